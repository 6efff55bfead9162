/*
 * Shows a warning strip while the controller is not connected, provided it was connected before or
 * an attempt has failed; each changed signal runs _refresh to work this out again, and a language
 * change only renews the text.
 */
#include "ui/shell/link_away_line.h"

#include "controllers/pass_through_controller.h"
#include "services/localization.h"
#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"

#include <QEvent>
#include <QLabel>

LinkAwayLine::LinkAwayLine(PassThroughController &controller, QWidget *parent)
    : NoticeStrip(parent), _controller(controller)
{
    setObjectName(QStringLiteral("linkAwayLine"));
    setIcon(IconFont::kLinkOff, theme::kDanger);

    connect(&_controller, &PassThroughController::changed, this, &LinkAwayLine::_refresh);
    _retranslate();
    _refresh();
}

bool LinkAwayLine::linkAway() const
{
    if (_controller.isConnected())
        return false;
    return _seenConnected || _controller.lastFailure() != PassThroughController::AttemptOutcome::None;
}

void LinkAwayLine::_refresh()
{
    // Stays true from then on, so a later loss shows without a recorded failure.
    if (_controller.isConnected())
        _seenConnected = true;
    const bool away = linkAway();
    // isHidden is the line's own flag; isVisible would also be false under a hidden parent.
    if (away != !isHidden())
        setVisible(away);
}

void LinkAwayLine::_retranslate()
{
    label()->setText(AppLocalizations::of(this).t(QStringLiteral("link.away")));
}

void LinkAwayLine::changeEvent(QEvent *event)
{
    NoticeStrip::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}
