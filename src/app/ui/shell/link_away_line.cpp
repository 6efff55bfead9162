#include "ui/shell/link_away_line.h"

#include "controllers/pass_through_controller.h"
#include "services/localization.h"
#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kMarginH = 12;
constexpr int kMarginV = 8;
constexpr int kSpacing = 8;
} // namespace

LinkAwayLine::LinkAwayLine(PassThroughController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("linkAwayLine"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(theme::kSurfaceHigh));
    colours.setColor(QPalette::WindowText, QColor::fromRgba(theme::kText));
    setPalette(colours);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMarginH, kMarginV, kMarginH, kMarginV);
    layout->setSpacing(kSpacing);
    _icon = new QLabel(IconFont::glyph(IconFont::kLinkOff), this);
    IconFont::ensureLoaded();
    _icon->setFont(IconFont::font(theme::kGlyphSmallPx));
    QPalette danger = _icon->palette();
    danger.setColor(QPalette::WindowText, QColor::fromRgba(theme::kDanger));
    _icon->setPalette(danger);
    _label = new QLabel(this);
    _label->setWordWrap(true);
    _label->setFont(theme::font(theme::kSmallPx));
    layout->addWidget(_icon, 0, Qt::AlignTop);
    layout->addWidget(_label, 1);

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
    if (_controller.isConnected())
        _seenConnected = true;
    const bool away = linkAway();
    if (away != !isHidden())
        setVisible(away);
}

void LinkAwayLine::_retranslate()
{
    _label->setText(AppLocalizations::of(this).t(QStringLiteral("link.away")));
}

void LinkAwayLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}
