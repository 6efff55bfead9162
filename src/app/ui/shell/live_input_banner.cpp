/*
 * Turns the live input's state into a strip of words with a pause or resume button. Signals from
 * the input and a one-second timer lead to _refresh, which asks the static text() for the words
 * and then sets label, button, timer and visibility together. The button only calls the input; the
 * strip changes when the input signals back. Packets redraw the strip only while the rate is still
 * unknown.
 */
#include "ui/shell/live_input_banner.h"

#include "live_input/live_input.h"
#include "services/localization.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <cmath>

using live_input::InputProtocol;
using live_input::LiveInput;

namespace {

constexpr int kRateRefreshMs = 1000;

// Off has no name and gives an empty string. With no default case, a compiler can warn when a new
// protocol is not handled here.
QString protocolLabel(InputProtocol protocol)
{
    switch (protocol) {
    case InputProtocol::Sacn:
        return QStringLiteral("sACN");
    case InputProtocol::ArtNet:
        return QStringLiteral("Art-Net");
    case InputProtocol::Ola:
        return QStringLiteral("OLA");
    case InputProtocol::Off:
        break;
    }
    return QString();
}

// The name the source gives itself, with its address to tell two of a name apart.
QString sourceWords(const live_input::SourceMerger::SourceInfo &source)
{
    if (source.name.isEmpty())
        return source.label;
    return QStringLiteral("%1 (%2)").arg(source.name, source.label);
}

} // namespace

LiveInputBanner::LiveInputBanner(LiveInput &input, QWidget *parent) : NoticeStrip(parent), _input(&input)
{
    setObjectName(QStringLiteral("liveInputBanner"));
    _action = new QPushButton(this);
    _action->setObjectName(QStringLiteral("liveInputAction"));
    addTrailing(_action);
    connect(_action, &QPushButton::clicked, this, &LiveInputBanner::_onAction);

    connect(&input, &LiveInput::stateChanged, this, &LiveInputBanner::_refresh);
    connect(&input, &LiveInput::sourcesChanged, this, &LiveInputBanner::_refresh);
    // Until the rate is known (a second packet) the words wait for packets, not the timer.
    connect(&input, &LiveInput::packetTaken, this, [this] {
        // Lets the first known rate appear without waiting for the next tick. After that the flag
        // is false and packets cost no redraw.
        if (_rateUnknown)
            _refresh();
    });
    _rateTimer.setInterval(kRateRefreshMs);
    connect(&_rateTimer, &QTimer::timeout, this, &LiveInputBanner::_refresh);
    // Sets the first words and visibility, since the input may already be following when the
    // banner is made.
    _refresh();
}

QString LiveInputBanner::text(const LiveInput &input, const AppLocalizations &texts)
{
    switch (input.state()) {
    case LiveInput::State::Following: {
        // There may be no leader even while following: source and priority then become empty and
        // the rate reads "--".
        const auto leader = input.leader();
        const InputProtocol protocol = input.settings().protocol;
        // Art-Net has no priority to show.
        const bool withPriority = protocol != InputProtocol::ArtNet && leader.has_value();
        // Each template is filled by the same chain; a placeholder it lacks is skipped. A rate of
        // 43.6 becomes 44, and one of 0 becomes "--". The fixtures part is filled separately and
        // added only for two or more followers, so one follower adds nothing and three add a count
        // of 3.
        return texts.t(withPriority ? QStringLiteral("live.banner.following_priority")
                                    : QStringLiteral("live.banner.following"))
            .replace(QLatin1String("{protocol}"), protocolLabel(protocol))
            .replace(QLatin1String("{universe}"), live_input::universeText(protocol, input.settings().universe))
            .replace(QLatin1String("{source}"), leader ? sourceWords(*leader) : QString())
            .replace(QLatin1String("{priority}"), leader ? QString::number(leader->priority) : QString())
            .replace(QLatin1String("{rate}"), leader && leader->rateHz > 0 ? QString::number(std::lround(leader->rateHz))
                                                                            : QStringLiteral("--"))
            + (input.followerCount() > 1
                   ? texts.t(QStringLiteral("live.banner.fixtures"))
                         .replace(QLatin1String("{count}"), QString::number(input.followerCount()))
                   : QString());
    }
    case LiveInput::State::Lost:
        return texts.t(QStringLiteral("live.banner.lost"));
    case LiveInput::State::Paused:
        return texts.t(QStringLiteral("live.banner.paused"));
    // These states fall through to the empty string, which is what hides the banner in _refresh.
    case LiveInput::State::Off:
    case LiveInput::State::Listening:
        break;
    }
    return QString();
}

void LiveInputBanner::_refresh()
{
    if (!_input)
        return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString words = text(*_input, texts);
    const LiveInput::State state = _input->state();
    label()->setText(words);
    // Lost shows its words without a button: only Following can be paused and only Paused resumed.
    _action->setVisible(state == LiveInput::State::Following || state == LiveInput::State::Paused);
    _action->setText(texts.t(state == LiveInput::State::Paused ? QStringLiteral("live.resume")
                                                               : QStringLiteral("live.pause")));
    const auto leader = _input->leader();
    // Worked out again on each refresh, so the packet path switches itself off as soon as the
    // leader's rate is above 0 and on again if the rate is lost.
    _rateUnknown = state == LiveInput::State::Following && (!leader || leader->rateHz <= 0);
    if (state == LiveInput::State::Following) {
        // Starting a running timer would begin its second again, and refreshes coming faster than
        // that would keep the tick from ever arriving.
        if (!_rateTimer.isActive())
            _rateTimer.start();
    } else {
        _rateTimer.stop();
    }
    setVisible(!words.isEmpty());
}

void LiveInputBanner::_onAction()
{
    if (!_input)
        return;
    // Asks for the state at the time of the click. Nothing is redrawn here; that waits for the
    // input's signal.
    if (_input->state() == LiveInput::State::Paused)
        _input->resume();
    else
        _input->pause();
}

void LiveInputBanner::changeEvent(QEvent *event)
{
    NoticeStrip::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _refresh();
}
