/*
 * Reduces a saved program to what the button shows, then paints from that alone. setSlot keeps the
 * filled flag, the first colours and the mode label, and paintEvent draws either a plus sign or a
 * frame with chip and swatches. The button changes no slot itself: it reports gestures, and its
 * look follows the next setSlot call.
 */
#include "ui/pages/custom_page/slot_button.h"

#include "ui/pages/custom_page/custom_page_style.h"
#include "ui/widgets/long_press_filter.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace custom_page {

namespace {
constexpr int kPreferredWidth = 160;
constexpr int kMinimumWidth = 60;
}

SlotButton::SlotButton(QWidget *parent) : TapWidget(parent)
{
    setMinimumHeight(style::kSlotMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    auto *longPress = new LongPressFilter(this);
    longPress->setKeyboardRoute(true);
    connect(longPress, &LongPressFilter::longPressed, this, [this] {
        // Comes before the signal so that the release is no longer a tap. In CustomPageState a tap
        // on a slot just emptied would save the current program straight back into it.
        cancelTap();
        emit longPressed();
    });
}

void SlotButton::setSlot(const std::optional<model::SavedCustomConfig> &slot, const QString &modeLabel)
{
    const bool filled = slot.has_value();
    // Empty positions are skipped before the cut, so a program of ten colours keeps its first
    // eight and a shorter one keeps them all.
    QList<QRgb> swatches = filled ? model::orderedColors(slot->colors).mid(0, style::kSlotMaxSwatches) : QList<QRgb>();
    const QString label = filled ? modeLabel : QString();
    // Compares only what is drawn: a slot that differs just in brightness, speed or a ninth colour
    // causes no repaint.
    if (filled == _filled && swatches == _swatches && label == _modeLabel)
        return;
    _filled = filled;
    _swatches = std::move(swatches);
    _modeLabel = label;
    update();
}

QSize SlotButton::sizeHint() const { return {kPreferredWidth, style::kSlotMinHeight}; }

QSize SlotButton::minimumSizeHint() const { return {kMinimumWidth, style::kSlotMinHeight}; }

void SlotButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!_filled) {
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(style::kFaintEdge, 1));
        painter.drawRoundedRect(frame, style::kButtonRadius, style::kButtonRadius);
        painter.setFont(theme::font(theme::kGlyphPx));
        painter.setPen(style::kSlotPlus);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("+"));
        return;
    }

    const double edge = style::kHighlightEdgeWidth;
    // Inset by half the pen width, so the 2 px border stays inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    QLinearGradient light(frame.topLeft(), frame.bottomLeft());
    light.setColorAt(0, style::kHighlightTop);
    light.setColorAt(1, style::kHighlightBottom);
    painter.setBrush(light);
    painter.setPen(QPen(QColor::fromRgba(style::kHighlightEdge), edge));
    painter.drawRoundedRect(frame, style::kButtonRadius, style::kButtonRadius);

    // The chip at the right, then the swatches in the room left of it.
    const QFont chipFont = theme::font(theme::kCaptionPx, QFont::Medium);
    // The chip is measured with the font it is drawn in and grows with the label, taking room from
    // the swatches. A label 40 px wide gives a chip of 52.
    const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(_modeLabel) + 2 * style::kChipPaddingX;
    const QRectF chip(width() - style::kSlotPadding - chipWidth, (height() - style::kChipHeight) / 2.0, chipWidth,
                      style::kChipHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::kChipFill);
    // A radius of half the height rounds the ends fully.
    painter.drawRoundedRect(chip, style::kChipHeight / 2.0, style::kChipHeight / 2.0);
    painter.setFont(chipFont);
    painter.setPen(QColor::fromRgba(theme::kText));
    painter.drawText(chip, Qt::AlignCenter, _modeLabel);

    const double top = (height() - style::kSlotSwatchSide) / 2.0;
    const double right = chip.left() - style::kSlotSwatchGap;
    painter.setPen(QPen(style::kTileEdge, 0.5));
    for (int i = 0; i < _swatches.size(); ++i) {
        const double left = style::kSlotPadding + i * (style::kSlotSwatchSide + style::kSlotSwatchGap);
        // Swatches that would reach the chip are dropped whole, not clipped. At width 120 with a
        // 52 px chip, the limit is 56: the fourth swatch ends at 48 and is drawn, the fifth would
        // end at 58 and stops the loop.
        if (left + style::kSlotSwatchSide > right)
            break;
        // fromRgb ignores the alpha bits, so a swatch is painted opaque whatever the stored value
        // holds there.
        painter.setBrush(QColor::fromRgb(_swatches[i]));
        painter.drawRoundedRect(QRectF(left, top, style::kSlotSwatchSide, style::kSlotSwatchSide), style::kSlotSwatchRadius,
                                style::kSlotSwatchRadius);
    }
}

} // namespace custom_page
