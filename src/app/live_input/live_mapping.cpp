/*
 * Feeds a fixture from a DMX universe, handing the controller only the values that changed. apply
 * keeps the newest frame and either flushes it at once or leaves it for a one-shot timer; _flush
 * then passes it to the handler of the current personality. The handlers convert levels to the
 * pages' units and compare them with the remembered values, where -1 stands for nothing sent.
 * Paced commands get a provider that reads this memory at write time, so it must be updated before
 * the command is queued.
 */
#include "live_input/live_mapping.h"

#include "controllers/effect_start.h"
#include "controllers/pass_through_controller.h"
#include "model/mode_effect.h"
#include "services/clock.h"

#include <QPointer>
#include <algorithm>

namespace live_input {

namespace {

constexpr int kLevelMax = 255;
constexpr int kPercentMax = 100;
constexpr int kSpeedMin = 1;
constexpr int kSpeedMax = 100;
// The slider path of the pages: written at once when it differs from the last one.
constexpr int kBrightnessIntervalMs = 4;

// round(a / b) for non-negative a and positive b, halves up.
int roundedDivision(int a, int b) { return (2 * a + b) / (2 * b); }

} // namespace

// These widths must match the offsets the _apply methods read: 0 to 3 for colour, 0 to 19 for
// channels, 0 to 2 for effect.
int footprint(Personality personality)
{
    switch (personality) {
    case Personality::Colour:
        return 4;
    case Personality::Channels:
        return LiveMapping::kChannelCount;
    case Personality::Effect:
        return 3;
    }
    return 0;
}

// Multiplies before dividing to keep the precision: level 128 gives 12800 / 255, rounded to 50.
// Level 1 rounds to 0 percent, level 2 to 1.
int LiveMapping::percentOf(int level)
{
    return roundedDivision(std::clamp(level, 0, kLevelMax) * kPercentMax, kLevelMax);
}

// Scales over the 99 steps above the minimum, so level 0 gives 1, 128 gives 51 and 255 gives 100.
int LiveMapping::speedOf(int level)
{
    return kSpeedMin + roundedDivision(std::clamp(level, 0, kLevelMax) * (kSpeedMax - kSpeedMin), kLevelMax);
}

// Dividing by 256 rather than 255 keeps level 255 below the catalogue size, so the result can
// index the catalogue.
int LiveMapping::effectPositionOf(int level)
{
    // 256 levels spread evenly over the catalogue: each entry gets a band of about 1.4.
    return std::clamp(level, 0, kLevelMax) * model::kCatalogueSize / (kLevelMax + 1);
}

LiveMapping::LiveMapping(PassThroughController &controller, QObject *parent)
    : QObject(parent), _controller(controller)
{
    // The channel memory starts out as zeros; reset fills it with -1, without which a first level
    // of 0 would count as already sent.
    reset();
}

LiveMapping::~LiveMapping() = default;

// The reset also drops a frame still waiting for the timer, so it is not read with the new layout.
void LiveMapping::setPersonality(Personality personality)
{
    _personality = personality;
    reset();
}

void LiveMapping::setStartAddress(int address)
{
    // Near the end of the universe part of the footprint may lie past the last slot; _slot reports
    // that part as missing.
    _startAddress = std::clamp(address, 1, kMaxAddress);
    reset();
}

void LiveMapping::reset()
{
    _stopFlushTimer();
    _pending = false;
    // Lets the next apply flush at once instead of waiting out the spacing.
    _flushedOnce = false;
    _brightness = -1;
    _hasColor = false;
    _channels.fill(-1);
    _effectPosition = -1;
    _speed = -1;
}

int LiveMapping::channelLevel(int channel) const
{
    if (channel < 1 || channel > kChannelCount)
        return -1;
    return _channels[size_t(channel - 1)];
}

int LiveMapping::_slot(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount, int offset) const
{
    // Addresses count from 1, the array from 0: start 510 with offset 3 gives index 512, which is
    // past the end and yields -1.
    const int index = _startAddress - 1 + offset;
    if (index < 0 || index >= std::min(slotCount, kSlotCount))
        return -1;
    return levels[size_t(index)];
}

void LiveMapping::apply(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount)
{
    // Replaces a frame that has not been flushed yet, so intermediate frames are skipped rather
    // than queued.
    _pendingLevels = levels;
    _pendingSlotCount = slotCount;
    _pending = true;
    // The timer comes from the controller's clock, which a test may install after this
    // object was made.
    if (!_flushTimer)
        _flushTimer = _controller.clock().createTimer([this] { _flush(); });
    const qint64 sinceUs = _controller.clock().nowUs() - _lastFlushUs;
    const qint64 spacingUs = qint64(kFlushSpacingMs) * 1000;
    if (!_flushedOnce || sinceUs >= spacingUs) {
        _flush();
        return;
    }
    // A running timer keeps its deadline and delivers the newer frame. The wait is rounded up so
    // it does not end early: 3200 us after a flush, 6800 us remain and the timer gets 7 ms.
    if (!_flushTimer->isActive())
        _flushTimer->start(int((spacingUs - sinceUs + 999) / 1000));
}

void LiveMapping::_stopFlushTimer()
{
    // Stopping costs a system call: only a timer that runs is stopped, which at a steady
    // 44 Hz is none.
    if (_flushTimer && _flushTimer->isActive())
        _flushTimer->stop();
}

void LiveMapping::_flush()
{
    // apply can get here directly while the timer is still due, which would otherwise fire for a
    // frame already handed on.
    _stopFlushTimer();
    if (!_pending)
        return;
    // Settled before the controller is called and applied() is emitted, so an apply made from a
    // connected slot meets the spacing instead of flushing again at once. A frame without changes
    // also starts a new spacing.
    _pending = false;
    _flushedOnce = true;
    _lastFlushUs = _controller.clock().nowUs();
    bool sent = false;
    switch (_personality) {
    case Personality::Colour:
        sent = _applyColour(_pendingLevels, _pendingSlotCount);
        break;
    case Personality::Channels:
        sent = _applyChannels(_pendingLevels, _pendingSlotCount);
        break;
    case Personality::Effect:
        sent = _applyEffect(_pendingLevels, _pendingSlotCount);
        break;
    }
    if (sent)
        emit applied();
}

void LiveMapping::_sendBrightness()
{
    // The provider may run after this mapping is gone; the QPointer then is null and the value
    // captured here is used.
    _controller.sendBrightnessFromProvider(
        [self = QPointer<LiveMapping>(this), last = _brightness] { return self ? self->_brightness : last; },
        kBrightnessIntervalMs);
}

bool LiveMapping::_applyColour(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount)
{
    bool sent = false;
    const int dimmer = _slot(levels, slotCount, 0);
    // Compared in percent, not in levels: a dimmer moving from 127 to 128 stays at 50 and sends
    // nothing.
    if (dimmer >= 0 && percentOf(dimmer) != _brightness) {
        _brightness = percentOf(dimmer);
        _sendBrightness();
        sent = true;
    }
    const int red = _slot(levels, slotCount, 1);
    const int green = _slot(levels, slotCount, 2);
    const int blue = _slot(levels, slotCount, 3);
    // A colour needs all three slots; with one missing the old colour stays, though the dimmer may
    // already have been sent.
    if (red < 0 || green < 0 || blue < 0)
        return sent;
    const QRgb color = qRgb(red, green, blue);
    // The flag is needed because reset leaves _color as it was: without it, the same colour would
    // not be sent again after a reset.
    if (_hasColor && color == _color)
        return sent;
    _color = color;
    _hasColor = true;
    // The controller holds a colour back for its 4 ms spacing and reads this when it writes.
    _controller.sendRgbFromProvider([self = QPointer<LiveMapping>(this), color] {
        const QRgb now = self ? self->_color : color;
        return QList<int>{qRed(now), qGreen(now), qBlue(now)};
    });
    return true;
}

bool LiveMapping::_applyChannels(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount)
{
    bool sent = false;
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        const int level = _slot(levels, slotCount, channel - 1);
        // A reference into the memory, so the assignment below is also what the provider and
        // channelLevel read.
        int &last = _channels[size_t(channel - 1)];
        if (level < 0 || level == last)
            continue;
        last = level;
        _controller.sendChannelPwmFromProvider(channel, [self = QPointer<LiveMapping>(this), channel, level] {
            return self ? self->_channels[size_t(channel - 1)] : level;
        });
        sent = true;
    }
    return sent;
}

bool LiveMapping::_applyEffect(const std::array<std::uint8_t, kSlotCount> &levels, int slotCount)
{
    const int effect = _slot(levels, slotCount, 0);
    const int speed = _slot(levels, slotCount, 1);
    const int dimmer = _slot(levels, slotCount, 2);
    // A missing slot falls back to the remembered value, so it never counts as a change; if
    // nothing was sent yet it stays -1 and is skipped.
    const int position = effect >= 0 ? effectPositionOf(effect) : _effectPosition;
    const int newSpeed = speed >= 0 ? speedOf(speed) : _speed;
    const int newBrightness = dimmer >= 0 ? percentOf(dimmer) : _brightness;
    bool sent = false;
    // Moving the effect slot within one band of levels gives the same position and does not
    // restart the effect.
    if (position >= 0 && position != _effectPosition) {
        // A new effect goes out with speed and brightness, as the Mode page sends it.
        _effectPosition = position;
        _speed = newSpeed;
        _brightness = newBrightness;
        startEffect(_controller, model::catalogue()[size_t(position)].code,
                    _speed >= 0 ? std::optional<int>(_speed) : std::nullopt,
                    _brightness >= 0 ? std::optional<int>(_brightness) : std::nullopt);
        // Speed and brightness went out with the effect, so the separate commands below are not
        // needed.
        return true;
    }
    if (newSpeed >= 0 && newSpeed != _speed) {
        _speed = newSpeed;
        _controller.sendSpeedFromProvider(
            [self = QPointer<LiveMapping>(this), last = _speed] { return self ? self->_speed : last; });
        sent = true;
    }
    if (newBrightness >= 0 && newBrightness != _brightness) {
        _brightness = newBrightness;
        _sendBrightness();
        sent = true;
    }
    return sent;
}

} // namespace live_input
