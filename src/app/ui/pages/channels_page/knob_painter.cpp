/*
 * Derives the knob's outlines from its size alone and paints them in layers. shape() does the
 * arithmetic without a painter, and paint() draws its result: each wing with its grip lines, then
 * the body over their inner edges.
 */
#include "ui/pages/channels_page/knob_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace channels {

namespace {

constexpr double kBodyShare = 0.6;       // of the height
constexpr double kBodyMin = 14;
constexpr double kBodyMaxShare = 0.8;    // of the width
constexpr double kRadiusShare = 0.08;    // of the height
constexpr double kGripHaloWidth = 3;
constexpr double kGripWidth = 1;
constexpr double kShadeOffset = 0.5;

void drawGrip(QPainter &painter, double x, double towardsBody, double top, double bottom)
{
    using K = KnobPainterRectTrapezoid;
    // Widest stroke first: the halo would cover the thin line if it came later. The translucent
    // shade goes on last, half a unit towards the body.
    painter.setPen(QPen(QColor::fromRgba(K::kGripHalo), kGripHaloWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    painter.setPen(QPen(QColor::fromRgba(K::kGripLine), kGripWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    painter.setPen(QPen(QColor::fromRgba(K::kGripShade), kGripWidth, Qt::SolidLine, Qt::FlatCap));
    const double shadeX = x + towardsBody * kShadeOffset;
    painter.drawLine(QPointF(shadeX, top), QPointF(shadeX, bottom));
}

} // namespace

KnobPainterRectTrapezoid::Shape KnobPainterRectTrapezoid::shape(QSizeF size)
{
    const double W = size.width();
    const double H = size.height();
    Shape s;
    // The lower limit wins when the knob is too narrow for both.
    s.bodyWidth = std::max(kBodyMin, std::min(kBodyShare * H, kBodyMaxShare * W));
    // A knob 44 wide and 20 high: the body's share is min(12, 35.2) = 12, raised to the minimum of
    // 14, which leaves 15 for each wing.
    s.wingWidth = (W - s.bodyWidth) / 2;
    s.radius = kRadiusShare * H;
    const double a = s.wingWidth;
    const double w = s.bodyWidth;
    const double r = s.radius;
    s.gripTop = -kFlare * H;
    s.gripBottom = (1 + kFlare) * H;
    // Each wing starts at the body's edge, shortened by the corner radius, and widens outwards. At
    // height 20 it runs from 1.6 to 18.4 at the body and from -2.4 to 22.4 at its outer edge.
    s.leftWing = QPolygonF{{a, r}, {0, s.gripTop}, {0, s.gripBottom}, {a, H - r}};
    s.rightWing = QPolygonF{{a + w, r}, {W, s.gripTop}, {W, s.gripBottom}, {a + w, H - r}};
    s.leftGrips = {0.75 * a, 0.5 * a, 0.25 * a};
    s.rightGrips = {a + w + a / 4, a + w + a / 2, a + w + 3 * a / 4};
    return s;
}

void KnobPainterRectTrapezoid::paint(QPainter &painter, QSizeF size) const
{
    const Shape s = shape(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const auto wing = [&](const QPolygonF &polygon, const std::array<double, 3> &grips, double towardsBody) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kWing));
        painter.drawPolygon(polygon);
        QPainterPath clip;
        clip.addPolygon(polygon);
        clip.closeSubpath();
        // The grip lines are drawn over the full flared height and only the clip trims them to the
        // slanted edges. The inner save and restore drop that clip again; otherwise it would cut
        // off the other wing and the body.
        painter.save();
        painter.setClipPath(clip, Qt::IntersectClip);
        for (const double x : grips)
            drawGrip(painter, x, towardsBody, s.gripTop, s.gripBottom);
        painter.restore();
    };
    // The sign points from the wing to the body: rightwards for the left wing, leftwards for the
    // right one.
    wing(s.leftWing, s.leftGrips, +1);
    wing(s.rightWing, s.rightGrips, -1);

    // The body last, on top.
    painter.setPen(QPen(QColor::fromRgba(kOutline), 1));
    painter.setBrush(QColor::fromRgba(_color));
    painter.drawRoundedRect(QRectF(s.wingWidth, 0, s.bodyWidth, size.height()), s.radius, s.radius);
    painter.restore();
}

} // namespace channels
