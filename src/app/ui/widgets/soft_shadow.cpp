#include "ui/widgets/soft_shadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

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
    // One ring per pixel of blur at least, so the falloff shows no bands.
    const int rings = std::max(kRings, int(std::ceil(blur)));
    for (int i = rings; i >= 1; --i) {
        const double grow = spread + blur * i / rings;
        QColor ring = color;
        ring.setAlphaF(float(alpha / rings));
        painter.setBrush(ring);
        painter.drawRoundedRect(rect.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.restore();
}
