#pragma once

#include <QImage>
#include <QRectF>
#include <functional>

class QPainter;

// A small antialiased shape (a marker, a slider's thumb) painted once into an image and
// copied wherever it is drawn. The raster engine hands an antialiased fill of more than
// about a hundred spans, which a circle a finger wide already is, to the thread pool: two
// thread wake-ups for every circle of every frame. A copy of the image is one short pass on
// the painting thread.
class ShapeStamp {
public:
    using Paint = std::function<void(QPainter &)>;

    // `paint` draws the shape, antialiased, around the origin and inside `extent`.
    ShapeStamp(QRectF extent, Paint paint);

    // Draws the shape with its origin at `origin`, moved to the nearest device pixel so
    // the copy stays a copy.
    void draw(QPainter &painter, QPointF origin);
    // The shape's look changed: the next draw paints it again.
    void invalidate() { _image = QImage(); }

private:
    QRectF _extent;
    Paint _paint;
    QImage _image;
};
