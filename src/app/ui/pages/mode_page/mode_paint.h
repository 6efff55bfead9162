#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace mode_page::paint {

// A soft shadow or glow around a rounded rectangle: rings widening by up to `blur`, their
// opacities adding up to the colour's alpha near the shape and fading out towards the edge.
void softShadow(QPainter &painter, const QRectF &rect, double radius, double blur, double spread, QColor color);

// A colour with its alpha multiplied by `opacity`.
QColor withOpacity(QRgb color, double opacity);

} // namespace mode_page::paint
