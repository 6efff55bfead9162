/*
 * Turns a left press and release inside the widget, or an activation key, into one tapped(). The
 * press sets a flag that the release consumes, so cancelTap() in between leaves the release with
 * nothing to report.
 */
#include "ui/widgets/tap_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

TapWidget::TapWidget(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::TabFocus); }

namespace {
// Auto-repeat is left out so that a held key taps once.
bool isActivationKey(const QKeyEvent *event)
{
    const int key = event->key();
    return !event->isAutoRepeat() && event->modifiers() == Qt::NoModifier
           && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select);
}
} // namespace

void TapWidget::keyPressEvent(QKeyEvent *event)
{
    if (_tapEnabled && isActivationKey(event)) {
        event->accept();
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TapWidget::mousePressEvent(QMouseEvent *event)
{
    if (!_tapEnabled || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    _pressed = true;
}

void TapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button's release ends the press, and the flag is cleared before tapped() runs its slots.
    const bool wasPressed = std::exchange(_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}
