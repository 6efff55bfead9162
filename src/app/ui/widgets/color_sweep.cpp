#include "ui/widgets/color_sweep.h"

#include <QColor>

QConicalGradient clockwiseSweep(QPointF centre, double startDegrees, std::span<const QRgb> stops)
{
    QConicalGradient sweep(centre, startDegrees);
    const int last = int(stops.size()) - 1;
    if (last < 1) {
        if (last == 0)
            sweep.setColorAt(0, QColor::fromRgba(stops[0]));
        return sweep;
    }
    // Laid in from the far end, so that increasing the angle clockwise walks the stops.
    for (int i = 0; i <= last; ++i)
        sweep.setColorAt(1.0 - double(i) / last, QColor::fromRgba(stops[i]));
    return sweep;
}
