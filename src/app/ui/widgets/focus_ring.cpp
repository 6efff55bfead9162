/*
 * Draws one ring over the focused control by watching the application's events. Focus changes go
 * through _follow, which sets the target and shows or hides the ring; moves and resizes of the
 * target or its ancestors go through _place, which recomputes geometry and mask. The host and
 * target are guarded pointers, so either may be destroyed while the ring still refers to it.
 */
#include "ui/widgets/focus_ring.h"

#include "ui/theme/theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kGap = 2;    // between the control and the ring
constexpr int kWidth = 2;  // the ring's stroke
constexpr int kOutset = kGap + kWidth;
constexpr double kRadius = 8;

bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

FocusRing::FocusRing(QWidget *host) : QWidget(host), _host(host)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Focus, move and hide events go to the controls themselves, not to the host, so the filter
    // has to sit on the application.
    qApp->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A control that a nearer ring surrounds hides this one. Focus gained without the keyboard
    // hides it too, unless the control is already the target: switching back to the window then
    // keeps the ring, as FocusOut keeps it when the window is deactivated.
    case QEvent::FocusIn: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && _host && _host->isAncestorOf(widget)) {
            if (!_ringsItself(widget))
                _follow(nullptr);
            else if (isKeyboardReason(static_cast<QFocusEvent *>(event)->reason()))
                _follow(widget);
            else if (widget != _target)
                _follow(nullptr);
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == _target && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            _follow(nullptr);
        break;
    case QEvent::MouseButtonPress:
        if (_target && isVisible())
            _follow(nullptr);
        break;
    // The ring's own events are left out because _place changes its geometry and would otherwise
    // trigger itself.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // The control itself or anything around it (a scrolled page) moved.
        if (isVisible() && _target && watched != this) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && (widget == _target || widget->isAncestorOf(_target)))
                _place();
        }
        break;
    case QEvent::Hide:
        if (watched == _target)
            QWidget::hide();
        break;
    default:
        break;
    }
    return false;
}

// Finds rings at any depth in the window, including those of layers. target returns null for a
// hidden ring, so a remembered target does not count.
bool FocusRing::isShownOn(const QWidget *widget)
{
    if (!widget)
        return false;
    const QList<FocusRing *> rings = widget->window()->findChildren<FocusRing *>();
    return std::any_of(rings.begin(), rings.end(), [widget](const FocusRing *ring) { return ring->target() == widget; });
}

// True unless a ring nearer to the widget (a layer's own) surrounds it instead.
bool FocusRing::_ringsItself(const QWidget *widget) const
{
    // A ring is a direct child of its host, so looking one level down at each ancestor finds a
    // layer with its own. The walk stops before _host, whose ring is this one.
    for (QWidget *above = widget->parentWidget(); above && above != _host; above = above->parentWidget())
        if (above->findChild<FocusRing *>(QString(), Qt::FindDirectChildrenOnly))
            return false;
    return true;
}

void FocusRing::_follow(QWidget *target)
{
    _target = target;
    if (!target) {
        hide();
        return;
    }
    // Placed before it is shown, so the ring does not appear at its previous position first.
    _place();
    show();
    raise();
}

// A control at (100, 50) of 80 x 40 gets a whole ring at (96, 46) of 88 x 48. If its viewport
// starts at y = 60, this widget covers (96, 60) with 88 x 34 and _ring becomes (0, -14) with 88 x
// 48, so the top is cut off rather than squeezed.
void FocusRing::_place()
{
    if (!_target || !_host)
        return;
    const QRect area(_target->mapTo(_host, QPoint(0, 0)), _target->size());
    const QRect whole = area.adjusted(-kOutset, -kOutset, kOutset, kOutset);
    // What scrolls under a scroll area's edge (a tile under the top bar) is out of sight:
    // so is that part of its ring.
    QRect shown = _host->rect();
    for (QWidget *above = _target->parentWidget(); above && above != _host; above = above->parentWidget()) {
        auto *scroller = qobject_cast<QAbstractScrollArea *>(above->parentWidget());
        if (scroller && scroller->viewport() == above)
            shown &= QRect(above->mapTo(_host, QPoint(0, 0)), above->size());
    }
    const QRect visible = whole & shown;
    setGeometry(visible);
    _ring = whole.translated(-visible.topLeft());
    // Only the ring is ours: the control shows through the middle and takes the clicks.
    const QRect inner = _ring.adjusted(kOutset, kOutset, -kOutset, -kOutset);
    setMask(QRegion(rect()).subtracted(QRegion(inner.adjusted(kWidth, kWidth, -kWidth, -kWidth))));
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(theme::kAccent), kWidth));
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on its path; insetting by half its width puts it on the outer 2 px of
    // _ring.
    const double half = kWidth / 2.0;
    painter.drawRoundedRect(QRectF(_ring).adjusted(half, half, -half, -half), kRadius, kRadius);
}
