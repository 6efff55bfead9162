/*
 * Holds the level and display colour of each channel and passes changes between the page, the
 * controller and the stored colours. A fader's level goes to the controller without a changed
 * signal; live levels and colours emit changed, on which the page redraws its faders. Channel
 * numbers outside the valid range are ignored by the input methods.
 */
#include "ui/pages/channels_page/channels_page_state.h"

#include "controllers/pass_through_controller.h"
#include "services/channel_prefs.h"
#include "services/clock.h"
#include "ui/theme/theme.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace channels {

namespace {

// Channels 1 to 7; every later channel is white.
constexpr std::array<QRgb, 7> kConventional{theme::kWhite,      0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                            theme::kWhite,      0xFFFFFF00, 0xFFFF00FF};

int clampLevel(int level)
{
    return std::clamp(level, 0, ChannelsPageState::kMaxLevel);
}

bool isChannel(int channel)
{
    return channel >= 1 && channel <= ChannelsPageState::kChannelCount;
}

} // namespace

// Channel 2 gives entry 1, red; 0 and 8 lie outside the table and give white.
QRgb ChannelsPageState::conventionalColor(int channel)
{
    if (channel >= 1 && channel <= int(kConventional.size()))
        return kConventional[size_t(channel - 1)];
    return theme::kWhite;
}

QString ChannelsPageState::labelFor(int channel)
{
    return QStringLiteral("CH") + QString::number(channel);
}

ChannelsPageState::ChannelsPageState(PassThroughController &controller, QObject *parent)
    : ChannelsPageState(controller, controller.clock(), parent)
{
}

// Stored colours load from the event loop, after the page's constructor has connected to changed.
ChannelsPageState::ChannelsPageState(PassThroughController &controller, Clock &clock, QObject *parent)
    : QObject(parent), _controller(controller), _clock(clock)
{
    _colors.fill(theme::kWhite);
    _applyConventionalDefaults();
    // The first drawing shows the conventional colours; the stored ones follow.
    QTimer::singleShot(0, this, &ChannelsPageState::_loadSavedColors);
}

void ChannelsPageState::onValueChanged(int channel, int level)
{
    if (!isChannel(channel))
        return;
    const size_t index = size_t(channel - 1);
    _values[index] = clampLevel(level);
    // The level is read when the controller calls the function, not now: if the fader moves on
    // from 10 to 30 first, 30 is sent. The guarded pointer covers a call after this object is
    // gone.
    QPointer<ChannelsPageState> self(this);
    _controller.sendChannelPwmFromProvider(channel, [self, index] {
        return self ? self->_values[index] : 0;
    });
}

// Nothing is sent from here, so a followed level is not echoed to the controller.
void ChannelsPageState::followLive(int channel, int level)
{
    if (!isChannel(channel))
        return;
    _values[size_t(channel - 1)] = clampLevel(level);
    emit changed();
}

void ChannelsPageState::onColorChanged(int channel, QRgb color)
{
    if (!isChannel(channel))
        return;
    _colors[size_t(channel - 1)] = color;
    emit changed();
    ChannelColorPrefs::save(channel, color);
}

QCoro::Task<> ChannelsPageState::sendAllChannelsPublic()
{
    if (!_controller.isConnected())
        co_return;
    QPointer<ChannelsPageState> self(this);
    // Held apart from `this`: the page may go away during a pause.
    PassThroughController *controller = &_controller;
    Clock *clock = &_clock;
    // A counter, not a flag, because a second send can start while the first is pausing.
    ++_bulkSends;
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (!self)
            co_return;
        // Read on each turn, so a fader moved during the send goes out with its new level.
        const int level = clampLevel(self->_values[size_t(channel - 1)]);
        // A frame that cannot be written is dropped by the controller; the loop goes on.
        controller->cmdChannelPwm(channel, level);
        co_await sleepOn(*clock, kBulkPauseMs);
    }
    if (self)
        --self->_bulkSends;
}

// Defaults come first because loading only overwrites channels that have a stored colour; without
// them the others would keep their old colour. Levels stay as they are.
void ChannelsPageState::reloadStored()
{
    _applyConventionalDefaults();
    _loadSavedColors();
}

void ChannelsPageState::_applyConventionalDefaults()
{
    for (int channel = 1; channel <= kChannelCount; ++channel)
        _colors[size_t(channel - 1)] = conventionalColor(channel);
}

void ChannelsPageState::_loadSavedColors()
{
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (const std::optional<QRgb> stored = ChannelColorPrefs::load(channel))
            _colors[size_t(channel - 1)] = *stored;
    }
    emit changed();
}

} // namespace channels
