#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// A soft shadow or glow around a rounded rectangle: rings widening from `spread` to
// `spread` + `blur`, their opacities adding up to the colour's alpha near the shape and
// fading out towards the edge. The caller leaves spread + blur of room around `rect`.
void paintSoftShadow(QPainter &painter, const QRectF &rect, double radius, double blur, double spread,
                     QColor color);
