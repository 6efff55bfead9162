/*
 * Fades a colour for painting: alpha 0.5 at opacity 0.5 becomes 0.25.
 */
#include "ui/pages/mode_page/mode_paint.h"

namespace mode_page::paint {

QColor withOpacity(QRgb color, double opacity)
{
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace mode_page::paint
