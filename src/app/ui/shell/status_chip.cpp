/*
 * Sizes and paints a rounded chip from a text and an optional icon glyph. sizeHint() and
 * paintEvent() add up the same padding, icon and gap constants, so a change to one must be matched
 * in the other or the text is cut. Setters that change the width call updateGeometry() for the
 * layout as well as update() for the paint.
 */
#include "ui/shell/status_chip.h"

#include "ui/shell/app_shell_style.h"
#include "ui/widgets/icon_font.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHeight = 24;
constexpr int kPaddingX = 7;
constexpr int kIconSize = 14;
constexpr int kIconGap = 3;
// Half of kHeight, so the ends are full half circles.
constexpr double kRadius = 12;

QFont textFont() { return theme::font(theme::kSmallPx, QFont::Bold); }

} // namespace

StatusChip::StatusChip(std::optional<char16_t> glyph, QWidget *parent) : TapWidget(parent), _glyph(glyph)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTapEnabled(false);
}

void StatusChip::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    updateGeometry();
    update();
}

void StatusChip::setTappable(bool tappable)
{
    setTapEnabled(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StatusChip::setIconShown(bool shown)
{
    if (shown == _iconShown)
        return;
    _iconShown = shown;
    updateGeometry();
    update();
}

QSize StatusChip::sizeHint() const
{
    // A text 20 px wide gives 2 * 7 + 20 = 34, and 34 + 14 + 3 = 51 with the icon.
    int width = 2 * kPaddingX + QFontMetrics(textFont()).horizontalAdvance(_text);
    if (iconShown())
        width += kIconSize + kIconGap;
    return {width, kHeight};
}

void StatusChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(theme::kChip));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);

    painter.setPen(QColor(theme::kText));
    int x = kPaddingX;
    if (iconShown()) {
        painter.setFont(IconFont::font(kIconSize));
        // iconShown() has already checked that _glyph holds a value.
        painter.drawText(QRect(x, 0, kIconSize, height()), Qt::AlignCenter, IconFont::glyph(*_glyph));
        x += kIconSize + kIconGap;
    }
    painter.setFont(textFont());
    painter.drawText(QRect(x, 0, width() - x - kPaddingX, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
}


