#include "ui/widgets/soft_shadow.h"

#include <QPainter>

namespace {
constexpr int kRings = 6;
}

void paintSoftShadow(QPainter &painter, const QRectF &rect, double radius, double blur, double spread,
                     QColor color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double alpha = color.alphaF();
    // Each ring adds a share; the inner area gets all of them, the outer rim only the last.
    for (int i = kRings; i >= 1; --i) {
        const double grow = spread + blur * i / kRings;
        QColor ring = color;
        ring.setAlphaF(float(alpha / kRings));
        painter.setBrush(ring);
        painter.drawRoundedRect(rect.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.restore();
}
