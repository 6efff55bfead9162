/*
 * Paints a fixed-size round button: a circle of hues with either a dark dot or a white glow on
 * top, chosen by the stored mode. A tap does not change that mode here; the picture switches only
 * when setMode is called with a different one.
 */
#include "ui/pages/color_tabs/mode_toggle.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include "ui/widgets/hue_scale.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace color_tabs {

namespace {

// The hue circle starts at 3 o'clock, as on the palette picker.
constexpr double kRedDegrees = 0;
// Disk mode: a near-black dot leaves a ring of hues.
constexpr QRgb kRingCentre = 0xFF0A0A0C;
constexpr double kRingCentreFraction = 0.55;
constexpr QColor kEdge{255, 255, 255, 70};
constexpr double kEdgeWidth = 1;

} // namespace

ModeToggle::ModeToggle(QWidget *parent) : TapWidget(parent)
{
    setFixedSize(style::kToggleSize, style::kToggleSize);
    setCursor(Qt::PointingHandCursor);
}

QSize ModeToggle::sizeHint() const { return {style::kToggleSize, style::kToggleSize}; }

void ModeToggle::setMode(ColorPlateMode mode)
{
    if (mode == _mode)
        return;
    _mode = mode;
    update();
}

void ModeToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Leaves 21 of the 22 pixels, so the edge line, centred on the circle, ends at 21.5 and is not
    // cut off by the widget.
    const double radius = style::kToggleSize / 2.0 - kEdgeWidth;

    painter.setPen(QPen(kEdge, kEdgeWidth));
    painter.setBrush(hue_scale::sweep(centre, kRedDegrees));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);

    if (_mode == ColorPlateMode::Disk) {
        // About 11.6 pixels, which leaves a band of hues some 9 pixels wide.
        const double dot = kRingCentreFraction * radius;
        painter.setBrush(QColor::fromRgba(kRingCentre));
        painter.drawEllipse(centre, dot, dot);
    } else {
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor::fromRgba(theme::kWhite));
        // The mask clears only the alpha, so the glow fades to nothing and the hues show in full
        // at the rim.
        glow.setColorAt(1, QColor::fromRgba(theme::kWhite & RGB_MASK));
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
}

} // namespace color_tabs
