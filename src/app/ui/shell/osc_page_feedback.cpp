/*
 * Publishes what the pages show to the OSC server's feedback. Change signals from the shell, the
 * page states, the controller and the server go through _schedule, which gathers them into one
 * deferred _publish, while sync publishes straight away. The signals are connected once, by
 * _start, when feedback first has a destination. They stay connected afterwards, so the later
 * steps ask sendsFeedback again before doing any work.
 */
#include "ui/shell/osc_page_feedback.h"

#include "controllers/pass_through_controller.h"
#include "osc/effect_names.h"
#include "osc/osc_dispatch.h"
#include "osc/osc_server.h"
#include "osc/show_controls.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"

#include <QTimer>

using osc::Argument;
using osc::Message;

namespace {

// Indexed by the shell's page index: the order must match the shell's pages, and a page added
// there needs a name here.
const char *const kPageNames[] = {"color", "mode", "custom", "channels"};

} // namespace

OscPageFeedback::OscPageFeedback(AppShell &shell, PassThroughController &controller, osc::OscServer &server,
                                 QObject *parent)
    : QObject(parent), _shell(&shell), _controller(controller), _server(&server), _prefix(osc::Dispatch::kRoot)
{
    // This also fires for later destinations; _start then does nothing, and sync sends the full
    // set to the new one. If feedback was switched off, sync returns early.
    connect(&server, &osc::OscServer::feedbackDestinationChanged, this, [this] {
        _start();
        sync();
    });
    // A destination set before this object existed is not signalled to it, so the constructor
    // checks for one itself.
    if (server.sendsFeedback()) {
        _start();
        sync();
    }
}

void OscPageFeedback::_start()
{
    // Without this guard each new destination would connect every signal once more.
    if (_watching || !_shell)
        return;
    _watching = true;
    const auto changed = [this] { _schedule(); };
    connect(&_controller, &PassThroughController::changed, this, changed);
    connect(_shell, &AppShell::powerChanged, this, changed);
    connect(_shell, &AppShell::currentIndexChanged, this, changed);
    connect(&_shell->colorPage()->state(), &color_tabs::ColorTabsState::changed, this, changed);
    connect(&_shell->modePage()->state(), &mode_page::ModePageState::changed, this, changed);
    connect(&_shell->customPage()->state(), &custom_page::CustomPageState::changed, this, changed);
    connect(&_shell->channelsPage()->state(), &channels::ChannelsPageState::changed, this, changed);
    if (_server)
        connect(_server, &osc::OscServer::feedbackValuesChanged, this, changed);
}

void OscPageFeedback::_schedule()
{
    if (_scheduled || !_server || !_server->sendsFeedback())
        return;
    _scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before publishing, so a change signalled during _publish schedules another round
        // instead of being lost. With this object as the timer's context, the callback does not
        // run after its destruction.
        _scheduled = false;
        _publish();
    });
}

void OscPageFeedback::sync()
{
    if (!_server || !_server->sendsFeedback())
        return;
    // The feedback holds back values it has already sent, so it must forget them first for
    // unchanged ones to go out again.
    _server->feedback().forgetSent();
    _publish();
}

void OscPageFeedback::_publish()
{
    if (!_shell || !_server || !_server->sendsFeedback())
        return;
    osc::Feedback &feedback = _server->feedback();
    const auto send = [&](const char *address, std::vector<Argument> arguments) {
        feedback.publish(Message{QString::fromLatin1(_prefix + address), std::move(arguments)});
    };
    const color_tabs::ColorTabsState &color = _shell->colorPage()->state();
    const mode_page::ModePageState &mode = _shell->modePage()->state();
    const custom_page::CustomPageState &custom = _shell->customPage()->state();
    const channels::ChannelsPageState &channels = _shell->channelsPage()->state();
    const int index = _shell->currentIndex();

    // Brightness is that of the page shown, matching the page an incoming brightness control would
    // act on. The Channels page has none of its own, so the controller's value stands.
    int brightness = _controller.brightness();
    if (index == AppShell::kColorPage)
        brightness = color.brightness();
    else if (index == AppShell::kModePage)
        brightness = mode.brightness();
    else if (index == AppShell::kCustomPage)
        brightness = custom.brightness();

    send("/power", {Argument::fromInt(_shell->isPowerOn() ? 1 : 0)});
    send("/brightness", {Argument::fromInt(brightness)});
    // The colour goes out as three integers from 0 to 255: a ring of 0xff8000 gives 255, 128, 0.
    const QRgb ring = color.ringColor();
    send("/color", {Argument::fromInt(qRed(ring)), Argument::fromInt(qGreen(ring)), Argument::fromInt(qBlue(ring))});
    send("/white", {Argument::fromInt(color.cold())});
    send("/effect", {Argument::fromInt(mode.modeId())});
    send("/effect/name", {Argument::fromText(osc::effectName(mode.modeId()))});
    send("/speed", {Argument::fromInt(mode.speed())});
    // Channel addresses count from 1 and the values from 0, so /channel/1 carries values()[0].
    for (int channel = 1; channel <= channels::ChannelsPageState::kChannelCount; ++channel)
        feedback.publish(Message{QString::fromLatin1(_prefix + "/channel/" + QByteArray::number(channel)),
                                 {Argument::fromInt(channels.values()[size_t(channel - 1)])}});
    // An index outside the page range sends no /page at all, which also keeps the name lookup
    // within its array.
    if (index >= 0 && index < AppShell::kPageCount)
        send("/page", {Argument::fromText(QString::fromLatin1(kPageNames[index]))});
    // Connected is asked first, so it wins if the controller reports both.
    const char *link = _controller.isConnected()    ? "connected"
                       : _controller.isConnectingUi() ? "connecting"
                                                      : "disconnected";
    send("/link", {Argument::fromText(QString::fromLatin1(link))});
    // The rig is optional; without one no /target is sent.
    if (const osc::RigControls *rig = _server->dispatch().rig())
        send("/target", {Argument::fromText(rig->targetName())});
}
