#pragma once

#include <QObject>
#include <QRgb>
#include <QCoro/QCoroTask>
#include <array>

class Clock;
class PassThroughController;

namespace channels {

// The Channels page's values without widgets: the 20 PWM levels (never stored, all 0 at
// every start) and the 20 display colours (conventional, then the stored ones). The page
// renders it; changed() is the page's redraw.
class ChannelsPageState : public QObject {
    Q_OBJECT

public:
    static constexpr int kChannelCount = 20;
    static constexpr int kMaxLevel = 255;
    // Between two frames of the bulk send, and after the last.
    static constexpr int kBulkPauseMs = 2;

    // The display colour a channel (from 1) has until the user picks another.
    static QRgb conventionalColor(int channel);
    // "CH" and the channel number.
    static QString labelFor(int channel);

    // Pauses of the bulk send run on `clock` (the controller's unless told otherwise).
    // The stored colours are loaded right after construction, not during it.
    explicit ChannelsPageState(PassThroughController &controller, QObject *parent = nullptr);
    ChannelsPageState(PassThroughController &controller, Clock &clock, QObject *parent = nullptr);

    PassThroughController &controller() const { return _controller; }
    const std::array<int, kChannelCount> &values() const { return _values; }
    const std::array<QRgb, kChannelCount> &colors() const { return _colors; }

    // A fader of `channel` (from 1) reported `level`: stored without a redraw and handed
    // to the controller's paced channel operation, which reads the level when it writes.
    void onValueChanged(int channel, int level);
    // The live input set `channel` (from 1) to `level`: the fader follows. Sends nothing.
    void followLive(int channel, int level);
    // A colour confirmed in the channel colour dialog: shown at once, stored in the background.
    void onColorChanged(int channel, QRgb color);

    // Every level again, channel 1 first, 2 ms after each frame; nothing at all while
    // the link is down. Levels are read as each channel's turn comes.
    QCoro::Task<> sendAllChannelsPublic();
    // A bulk send is under way (its last pause included).
    bool isSendingAll() const { return _bulkSends > 0; }

    void _applyConventionalDefaults();
    // Replaces colours by stored ones, channel after channel, then redraws.
    void _loadSavedColors();

    // Shows the colours the stores hold now (after a backup replaced them): the conventional
    // colour where none is stored.
    void reloadStored();

signals:
    void changed();

private:
    PassThroughController &_controller;
    Clock &_clock;
    std::array<int, kChannelCount> _values{};
    std::array<QRgb, kChannelCount> _colors{};
    int _bulkSends = 0;
};

} // namespace channels
