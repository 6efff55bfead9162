/*
 * Lets QComboBox open its list, then shrinks and shifts the popup in global coordinates until it
 * fits the combo box's window.
 */
#include "ui/widgets/in_window_combo_box.h"

#include <QAbstractItemView>
#include <algorithm>

void InWindowComboBox::showPopup()
{
    QComboBox::showPopup();
    QWidget *popup = view()->window();
    if (!popup || popup == window())
        return;
    const QRect bounds(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    QRect placed = popup->geometry();
    // Shrink before sliding: std::clamp below needs a lower bound no greater than its upper one.
    if (placed.height() > bounds.height())
        placed.setHeight(bounds.height());
    if (placed.width() > bounds.width())
        placed.setWidth(bounds.width());
    // Slide it in from whichever edge it crossed.
    placed.moveLeft(std::clamp(placed.left(), bounds.left(), bounds.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), bounds.top(), bounds.bottom() - placed.height() + 1));
    popup->setGeometry(placed);
}
