/*
 * Mirrors the live input's mapping onto the page of its personality, at a limited rate. Each
 * applied signal reaches _onApplied, which either calls _follow at once or restarts the one-shot
 * timer whose callback is _follow. _follow reads the mapping afresh, so skipped changes are not
 * queued, and stamps _lastFollowMs, from which the next interval is measured.
 */
#include "ui/shell/live_page_follower.h"

#include "live_input/live_input.h"
#include "model/mode_effect.h"
#include "services/clock.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"

using live_input::LiveMapping;
using live_input::Personality;

LivePageFollower::LivePageFollower(live_input::LiveInput &input, AppShell &shell, Clock &clock, QObject *parent)
    : QObject(parent), _clock(clock), _timer(clock.createTimer([this] { _follow(); })), _input(&input), _shell(&shell)
{
    connect(&input, &live_input::LiveInput::applied, this, &LivePageFollower::_onApplied);
}

LivePageFollower::~LivePageFollower() = default;

void LivePageFollower::_onApplied()
{
    const qint64 now = _clock.nowMs();
    // With a change every 23 ms, the one at 0 ms is drawn, those at 23, 46 and 69 only restart the
    // timer, and the one at 92 is drawn here because 92 >= 70.
    if (!_lastFollowMs || now - *_lastFollowMs >= kFollowIntervalMs) {
        _timer->stop();
        _follow();
        return;
    }
    // Too soon: a later change shows the newest values once the interval has passed, so a
    // desk that keeps sending never needs a wake-up of the timer's own; when this was the
    // last change, the timer shows it an interval after it came.
    _timer->start(kFollowIntervalMs);
}

void LivePageFollower::_follow()
{
    _lastFollowMs = _clock.nowMs();
    if (!_input || !_shell)
        return;
    const LiveMapping &mapping = _input->mapping();
    switch (mapping.personality()) {
    case Personality::Colour:
        if (mapping.hasColor())
            _shell->colorPage()->state().followLive(mapping.color(), mapping.brightness());
        break;
    case Personality::Channels:
        for (int channel = 1; channel <= LiveMapping::kChannelCount; ++channel)
            if (mapping.channelLevel(channel) >= 0)
                _shell->channelsPage()->state().followLive(channel, mapping.channelLevel(channel));
        break;
    case Personality::Effect: {
        // The position indexes the catalogue, and one outside it leaves the page as it was. The
        // clamps keep brightness from going below 0 and speed below 1.
        const int position = mapping.effectPosition();
        if (position >= 0 && position < int(model::catalogue().size()))
            _shell->modePage()->state().followLive(model::catalogue()[size_t(position)].code, std::max(0, mapping.brightness()),
                                      std::max(1, mapping.speed()));
        break;
    }
    }
}
