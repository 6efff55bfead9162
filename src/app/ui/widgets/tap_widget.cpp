#include "ui/widgets/tap_widget.h"

#include <QMouseEvent>
#include <utility>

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
    const bool wasPressed = std::exchange(_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}
