/*
 * Draws a value over a muted detail line on a rounded ground, with an optional icon at the left.
 * sizeHint() and paintEvent() use the same paddings, fonts and icon space, so a change to one must
 * be made in the other. Changes to the texts or the icon ask for both a new layout and a repaint,
 * as the chip's fixed size policy ties its width to the hint.
 */
#include "ui/widgets/two_line_chip.h"

#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kPaddingX = 6;
constexpr int kPaddingY = 3;
constexpr int kIconSize = 14;
constexpr int kIconGap = 3;
constexpr double kRadius = 10;
// Measured and drawn widths round differently: a text measured to fit must not be elided.
constexpr int kRoundingSlack = 2;

QFont valueFont() { return theme::font(theme::kSmallPx, QFont::Bold); }
QFont detailFont() { return theme::font(theme::kCaptionPx); }

} // namespace

TwoLineChip::TwoLineChip(std::optional<char16_t> glyph, QWidget *parent) : TapWidget(parent), _glyph(glyph)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // TapWidget starts out enabled; a plain chip must let presses through and stay out of the Tab
    // order.
    setTapEnabled(false);
}

void TwoLineChip::setTexts(const QString &value, const QString &detail)
{
    if (value == _value && detail == _detail)
        return;
    _value = value;
    _detail = detail;
    setToolTip(detail.isEmpty() ? value : value + QStringLiteral(" · ") + detail);
    updateGeometry();
    update();
}

void TwoLineChip::setTappable(bool tappable)
{
    setTapEnabled(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TwoLineChip::setIconShown(bool shown)
{
    if (shown == _iconShown)
        return;
    _iconShown = shown;
    updateGeometry();
    update();
}

// Only the detail is capped, at 84 px; the value always gets its full width.
int TwoLineChip::_detailWidth() const
{
    return std::min(kMaxDetailWidth, QFontMetrics(detailFont()).horizontalAdvance(_detail));
}

QSize TwoLineChip::sizeHint() const
{
    // With a 30 px value and a 120 px detail this is 12 + 2 + 84 = 98, and 115 with the icon and
    // its gap.
    int width = 2 * kPaddingX + kRoundingSlack + std::max(QFontMetrics(valueFont()).horizontalAdvance(_value), _detailWidth());
    if (iconShown())
        width += kIconSize + kIconGap;
    return {width, kHeight};
}

void TwoLineChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(theme::kChip));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);

    int x = kPaddingX;
    if (iconShown()) {
        painter.setPen(QColor(theme::kText));
        painter.setFont(IconFont::font(kIconSize));
        // iconShown() is true only when there is a glyph, so _glyph holds a value here.
        painter.drawText(QRect(x, 0, kIconSize, height()), Qt::AlignCenter, IconFont::glyph(*_glyph));
        x += kIconSize + kIconGap;
    }
    const int textWidth = width() - x - kPaddingX;
    // At the 40 px height each line gets (40 - 6) / 2 = 17 px; the value sits at the bottom of its
    // half and the detail at the top of the other, so they meet in the middle.
    const int half = (height() - 2 * kPaddingY) / 2;
    painter.setPen(QColor(theme::kText));
    painter.setFont(valueFont());
    // A value on its own is centred over the full height.
    if (_detail.isEmpty()) {
        painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, _value);
        return;
    }
    painter.drawText(QRect(x, kPaddingY, textWidth, half), Qt::AlignLeft | Qt::AlignBottom, _value);
    painter.setPen(QColor(theme::kTextMuted));
    painter.setFont(detailFont());
    const QString detail = QFontMetrics(detailFont()).elidedText(_detail, Qt::ElideRight, textWidth);
    painter.drawText(QRect(x, kPaddingY + half, textWidth, half), Qt::AlignLeft | Qt::AlignTop, detail);
}
