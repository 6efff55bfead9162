/*
 * Paints a shape into an image on first use, or when the target's pixel ratio changes, and
 * afterwards only copies it.
 */
#include "ui/widgets/shape_stamp.h"

#include <QPainter>
#include <cmath>
#include <utility>

ShapeStamp::ShapeStamp(QRectF extent, Paint paint) : _extent(extent), _paint(std::move(paint)) {}

void ShapeStamp::draw(QPainter &painter, QPointF origin)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (_image.isNull() || _image.devicePixelRatio() != ratio) {
        const QSize pixels(int(std::ceil(_extent.width() * ratio)), int(std::ceil(_extent.height() * ratio)));
        _image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        _image.setDevicePixelRatio(ratio);
        _image.fill(Qt::transparent);
        QPainter shape(&_image);
        shape.setRenderHint(QPainter::Antialiasing);
        // Moves the extent's top-left corner to the image's, so parts at negative coordinates are
        // kept.
        shape.translate(-_extent.topLeft());
        _paint(shape);
    }
    const QPointF corner = origin + _extent.topLeft();
    // At ratio 1.5 a corner at 10.4 is device pixel 15.6, which rounds to 16 and gives 10.67.
    const QPointF snapped(std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio);
    painter.drawImage(snapped, _image);
}
