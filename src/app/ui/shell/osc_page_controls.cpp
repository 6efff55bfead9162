/*
 * Turns OSC controls into calls on the page states, as if the user had moved the control. Most
 * methods run the same path: check that the request can be met, _touch to take the light back,
 * _show the page, then call its state. The checks come first, so a control that returns false has
 * neither disturbed a live source nor changed the page. Channel levels also pass through
 * _followChannel, which paces the fader redraws with _followTimer and _lastFollowMs.
 */
#include "ui/shell/osc_page_controls.h"

#include "live_input/live_input.h"
#include "model/mode_effect.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "services/clock.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/live_page_follower.h"

namespace {
constexpr int kPercent = 100;
// A surface rides a fader as a desk does: the window follows it as it follows a desk.
constexpr int kFollowIntervalMs = LivePageFollower::kFollowIntervalMs;
} // namespace

OscPageControls::OscPageControls(AppShell &shell, live_input::LiveInput *input, Clock &clock,
                                 std::function<void()> onSync)
    : _shell(&shell), _input(input), _onSync(std::move(onSync)), _clock(clock),
      _followTimer(clock.createTimer([this] { _showFollowedChannel(); }))
{
}

OscPageControls::~OscPageControls() = default;

void OscPageControls::_touch()
{
    using State = live_input::LiveInput::State;
    // The input may be null, given so or destroyed since; then there is no live source to take the
    // light from.
    if (_input && (_input->state() == State::Following || _input->state() == State::Lost))
        _input->pageTouched();
}

void OscPageControls::_show(int index)
{
    if (_shell->currentIndex() != index)
        _shell->showPageFor(index);
}

bool OscPageControls::power(bool on)
{
    if (!_shell)
        return false;
    _touch();
    _shell->setPower(on);
    return true;
}

bool OscPageControls::brightness(int percent)
{
    if (!_shell)
        return false;
    // Brightness belongs to the page shown, so this is the one value control that picks its target
    // by the current page instead of switching to a page of its own.
    switch (_shell->currentIndex()) {
    case AppShell::kColorPage:
        _touch();
        _shell->colorPage()->state().onBrightnessChanged(percent);
        return true;
    case AppShell::kModePage:
        _touch();
        _shell->modePage()->state().onBrightnessSlider(percent);
        return true;
    case AppShell::kCustomPage:
        _touch();
        _shell->customPage()->state().setBrightnessFromSlider(percent);
        return true;
    default:
        // The Channels page has no brightness slider.
        return false;
    }
}

bool OscPageControls::color(QRgb color)
{
    if (!_shell)
        return false;
    _touch();
    _show(AppShell::kColorPage);
    color_tabs::ColorTabsState &state = _shell->colorPage()->state();
    // The tab is selected before the value is set, so the change arrives with its own control in
    // front.
    state.selectTab(color_tabs::ColorTabsState::kPaletteTab);
    state.onPaletteChanged(color);
    return true;
}

// A coolPercent of 30 sets the dial to 100 - 30 = 70.
bool OscPageControls::white(int coolPercent)
{
    if (!_shell)
        return false;
    _touch();
    _show(AppShell::kColorPage);
    color_tabs::ColorTabsState &state = _shell->colorPage()->state();
    state.selectTab(color_tabs::ColorTabsState::kCctTab);
    // The dial's value is the warm share.
    state.onCctDialChanged(kPercent - coolPercent);
    return true;
}

bool OscPageControls::effect(int code)
{
    // The page state takes a catalogue position, not a code; a negative position means the code is
    // not in the catalogue.
    const int position = model::positionOfCode(code);
    if (!_shell || position < 0)
        return false;
    _touch();
    _show(AppShell::kModePage);
    _shell->modePage()->state().chooseEffect(position);
    return true;
}

bool OscPageControls::stepEffect(int step)
{
    if (!_shell)
        return false;
    mode_page::ModePageState &state = _shell->modePage()->state();
    // Steps run over the cards shown, not the whole catalogue, and do not wrap. A negative shown
    // index counts as 0, so from there +1 taps card 1 and -1 is refused; +1 on the last card is
    // refused too.
    const int target = std::max(0, state.shownIndex()) + step;
    if (target < 0 || target >= int(state.shownPositions().size()))
        return false;
    _touch();
    _show(AppShell::kModePage);
    state.tapCard(target);
    return true;
}

bool OscPageControls::speed(int speed)
{
    if (!_shell)
        return false;
    _touch();
    _show(AppShell::kModePage);
    _shell->modePage()->state().onSpeedSlider(speed);
    return true;
}

bool OscPageControls::preset(int slot)
{
    if (!_shell)
        return false;
    _touch();
    _show(AppShell::kModePage);
    // Slots count from 1 in OSC and from 0 in the page state, so slot 1 taps 0.
    _shell->modePage()->state().tapSlot(slot - 1);
    return true;
}

bool OscPageControls::playlist(bool play)
{
    if (!_shell)
        return false;
    mode_page::ModePageState &state = _shell->modePage()->state();
    // The state offers only a toggle, so a request for what already holds must stop here: a second
    // "play" would otherwise stop the playlist.
    if (state.running() == play)
        return false;
    _touch();
    _show(AppShell::kModePage);
    state.togglePlay();
    return true;
}

bool OscPageControls::customSlot(int slot)
{
    if (!_shell)
        return false;
    custom_page::CustomPageState &state = _shell->customPage()->state();
    // Applying only: a tap on an empty slot would store the program there instead.
    if (slot < 1 || slot > int(state.savedSlots().size()) || !state.savedSlots()[size_t(slot - 1)])
        return false;
    _touch();
    _show(AppShell::kCustomPage);
    state.tapSlot(slot - 1);
    return true;
}

bool OscPageControls::channel(int channel, int level)
{
    if (!_shell)
        return false;
    _touch();
    _show(AppShell::kChannelsPage);
    // The level goes out as a moved fader's does; the fader shows it at its own pace.
    _shell->channelsPage()->state().onValueChanged(channel, level);
    _followChannel(channel);
    return true;
}

void OscPageControls::_followChannel(int channel)
{
    // Only the newest channel is remembered, and its level is read from the page state when the
    // redraw comes, so a delayed redraw shows the latest level.
    _followedChannel = channel;
    const qint64 nowMs = _clock.nowMs();
    if (!_lastFollowMs || nowMs - *_lastFollowMs >= kFollowIntervalMs) {
        _showFollowedChannel();
        return;
    }
    // A running timer is left alone, so steady messages cannot push the redraw back. After a
    // redraw at 1000 ms, a message at 1020 starts the timer for 1000 + 70 - 1020 = 50 ms; one at
    // 1040 changes nothing, and the redraw comes at about 1070.
    if (!_followTimer->isActive())
        _followTimer->start(int(*_lastFollowMs + kFollowIntervalMs - nowMs));
}

void OscPageControls::_showFollowedChannel()
{
    // A direct call may find the timer still pending; stopping it prevents a second redraw of the
    // same change.
    _followTimer->stop();
    // Channels count from 1, so 0 means none has been followed yet; going on would index values()
    // at -1.
    if (!_shell || !_followedChannel)
        return;
    _lastFollowMs = _clock.nowMs();
    channels::ChannelsPageState &state = _shell->channelsPage()->state();
    // The level is the state's already: this redraws the faders (and wakes the feedback).
    state.followLive(_followedChannel, state.values()[size_t(_followedChannel - 1)]);
}

bool OscPageControls::page(int index)
{
    if (!_shell)
        return false;
    // The navigation is no touch of a page's control: a live source keeps the light.
    _shell->selectPage(index);
    return true;
}

bool OscPageControls::sync()
{
    if (_onSync)
        _onSync();
    // The result tells whether there was a callback to run.
    return bool(_onSync);
}
