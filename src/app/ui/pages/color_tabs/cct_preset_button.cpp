/*
 * Paints a circle in the mixed white of a fixed fraction with a label below, and turns a tap into
 * a whole percent for the page's state. The state is looked up at each tap and not kept, so the
 * button has no pointer that could outlive the page. The label can change later; the fraction is
 * fixed at construction.
 */
#include "ui/pages/color_tabs/cct_preset_button.h"

#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/pages/color_tabs/dial_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace color_tabs {

namespace {
constexpr int kLabelHeight = 18;
// A narrow window squeezes the three buttons down to this width each; the labels still fit.
constexpr int kMinimumWidth = 80;
constexpr double kCircleEdgeWidth = 1;
constexpr int kPercentPerUnit = 100;
} // namespace

CctPresetButton::CctPresetButton(const QString &label, double fraction, QWidget *parent)
    : TapWidget(parent), _label(label), _fraction(fraction)
{
    setFixedHeight(sizeHint().height());
    // The width may vary between the minimum and the hint, while the height stays fixed;
    // paintEvent() therefore centres on the actual width.
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(sizeHint().width());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The button holds no page: a tap finds the live one.
    connect(this, &TapWidget::tapped, this, [this] {
        // Without a live page the lookup gives null and the tap has no effect.
        if (ColorTabsState *state = _findState())
            state->applyCctPreset(percent());
    });
}

QSize CctPresetButton::sizeHint() const
{
    return {style::kCctPresetWidth, style::kCctPresetCircle + style::kCctPresetLabelGap + kLabelHeight};
}

void CctPresetButton::setLabel(const QString &label)
{
    // The tab hands over the labels at every redraw, so an unchanged one must not cause a repaint.
    if (label == _label)
        return;
    _label = label;
    update();
}

// Rounding matters because the product can fall just short of a whole number: 0.29 × 100 is
// slightly under 29 in a double and would be cut to 28.
int CctPresetButton::percent() const { return int(std::lround(_fraction * kPercentPerUnit)); }

void CctPresetButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the pen's width comes off the radius, since the stroke is centred on the outline and
    // would otherwise be cut at the widget's top edge.
    const double radius = style::kCctPresetCircle / 2.0 - kCircleEdgeWidth / 2;
    const QPointF centre(width() / 2.0, style::kCctPresetCircle / 2.0);
    painter.setPen(QPen(QColor::fromRgba(style::kCctPresetRing), kCircleEdgeWidth));
    painter.setBrush(QColor::fromRgba(_mixCctColor(_fraction)));
    painter.drawEllipse(centre, radius, radius);

    painter.setFont(theme::font(theme::kLabelPx));
    painter.setPen(QColor::fromRgba(theme::kText));
    const QRect labelBox(0, style::kCctPresetCircle + style::kCctPresetLabelGap, width(), kLabelHeight);
    painter.drawText(labelBox, Qt::AlignCenter, _label);
}



CctPresetButton *_cctPreset(const QString &label, double fraction, QWidget *parent)
{
    return new CctPresetButton(label, fraction, parent);
}

} // namespace color_tabs
