#pragma once

#include "live_input/dmx_packet.h"

#include <QObject>
#include <QRgb>
#include <array>
#include <cstdint>
#include <memory>

class OneShotTimer;
class PassThroughController;

namespace live_input {

// How many slots from the start address drive the fixture, and as what.
enum class Personality { Colour, Channels, Effect };

// Slots a personality reads from the start address on.
int footprint(Personality personality);

// Turns the slots at the start address into the controller's own operations, as the pages
// send them: colour (dimmer, red, green, blue) as a palette drag does, 20 channel levels
// as the Channels page's faders do, effect, speed and brightness as the Mode page does.
// Only values that changed are handed on, at most once per kFlushSpacingMs (a sender may
// repeat a universe far faster than DMX's 44 Hz; the fixture's link must not carry every
// repeat); the paced operations read the values when they write, so the newest value wins
// and none older follows it.
class LiveMapping : public QObject {
    Q_OBJECT
public:
    static constexpr int kChannelCount = 20;
    static constexpr int kMaxAddress = kSlotCount;
    static constexpr int kFlushSpacingMs = 10;

    explicit LiveMapping(PassThroughController &controller, QObject *parent = nullptr);
    ~LiveMapping() override;

    Personality personality() const { return _personality; }
    int startAddress() const { return _startAddress; }
    // Either change forgets what was sent, so the next levels are sent in full.
    void setPersonality(Personality personality);
    void setStartAddress(int address); // clamped to 1..512

    // The merged levels of the universe; slotCount of them are present. Slots the sources
    // do not send keep their last value. Handed on now, or when the spacing since the last
    // hand-over has passed (on the controller's clock).
    void apply(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount);
    // Forgets what was sent: the next apply sends every slot of the footprint.
    void reset();

    // What the fixture was last told, in the pages' units; -1 where nothing was sent yet.
    int brightness() const { return _brightness; }  // 0..100 (colour and effect)
    QRgb color() const { return _color; }           // colour
    bool hasColor() const { return _hasColor; }
    int channelLevel(int channel) const;            // channel from 1; 0..255
    int effectPosition() const { return _effectPosition; } // catalogue position
    int speed() const { return _speed; }            // 1..100

    // The pages' units from a slot level.
    static int percentOf(int level);
    static int speedOf(int level);
    static int effectPositionOf(int level);

signals:
    // New values went to the controller: a page showing them may follow.
    void applied();

private:
    void _flush();
    void _stopFlushTimer();
    // The slot at the start address + offset, or -1 when the sources do not send it.
    int _slot(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount, int offset) const;
    bool _applyColour(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount);
    bool _applyChannels(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount);
    bool _applyEffect(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount);
    void _sendBrightness();

    PassThroughController &_controller;
    std::unique_ptr<OneShotTimer> _flushTimer;
    std::array<std::uint8_t, kSlotCount> _pendingLevels{};
    int _pendingSlotCount = 0;
    bool _pending = false;
    qint64 _lastFlushUs = 0;
    bool _flushedOnce = false;
    Personality _personality = Personality::Colour;
    int _startAddress = 1;
    int _brightness = -1;
    QRgb _color = 0;
    bool _hasColor = false;
    std::array<int, kChannelCount> _channels{};
    int _effectPosition = -1;
    int _speed = -1;
};

} // namespace live_input
