/*
 * Paints a framed label whose look depends on two stored values, the text and the highlight. The
 * setters store a changed value and ask for a repaint, and paintEvent reads both when Qt delivers
 * it. An unchanged value returns early, so a page may push its whole state on every redraw at
 * little cost.
 */
#include "ui/pages/custom_page/mode_button.h"

#include "ui/pages/custom_page/custom_page_style.h"

#include <QLinearGradient>
#include <QPainter>

namespace custom_page {

namespace {
constexpr int kPreferredWidth = 160;
constexpr int kMinimumWidth = 60;
}

ModeButton::ModeButton(QWidget *parent) : TapWidget(parent)
{
    setFixedHeight(style::kModeButtonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ModeButton::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    // The label is painted by hand, so assistive tools can learn it only through the accessible
    // name.
    setAccessibleName(text);
    update();
}

void ModeButton::setHighlighted(bool highlighted)
{
    if (highlighted == _highlighted)
        return;
    _highlighted = highlighted;
    update();
}

QSize ModeButton::sizeHint() const { return {kPreferredWidth, style::kModeButtonHeight}; }

QSize ModeButton::minimumSizeHint() const { return {kMinimumWidth, style::kModeButtonHeight}; }

void ModeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double edge = _highlighted ? style::kHighlightEdgeWidth : 1.0;
    // A pen is centred on its outline, so the frame moves in by half the pen width: 1 px for the
    // highlighted border, 0.5 px for the plain one. Without this the outer half would be clipped
    // at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    if (_highlighted) {
        QLinearGradient light(frame.topLeft(), frame.bottomLeft());
        light.setColorAt(0, style::kHighlightTop);
        light.setColorAt(1, style::kHighlightBottom);
        painter.setBrush(light);
        painter.setPen(QPen(QColor::fromRgba(style::kHighlightEdge), edge));
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(style::kFaintEdge, edge));
    }
    painter.drawRoundedRect(frame, style::kButtonRadius, style::kButtonRadius);

    painter.setFont(theme::font(theme::kBodyPx, _highlighted ? QFont::DemiBold : QFont::Medium));
    painter.setPen(QColor::fromRgba(theme::kText));
    painter.drawText(rect(), Qt::AlignCenter, _text);
}

} // namespace custom_page
