/*
 * Paints a fixed-size round button with one icon glyph in its centre. The setters store the new
 * look and ask for a repaint only when it differs, so callers may set the same value repeatedly.
 */
#include "ui/pages/mode_page/mode_icon_button.h"

#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"

#include <QPainter>

namespace mode_page {

ModeIconButton::ModeIconButton(char16_t glyph, QWidget *parent) : TapWidget(parent), _glyph(glyph)
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
}

void ModeIconButton::setGlyph(char16_t glyph)
{
    if (glyph == _glyph)
        return;
    _glyph = glyph;
    update();
}

void ModeIconButton::setColor(QRgb color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void ModeIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme::kSurfaceHigh));
    // The inset of 1 keeps the smoothed edge of the circle inside the widget. The disc is drawn
    // before the opacity changes, so it stays solid when disabled.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    // Nothing to act on (no preset to clear): the glyph fades and taps do not reach it.
    if (!isEnabled())
        painter.setOpacity(theme::kDisabledOpacity);
    painter.setFont(IconFont::font(theme::kGlyphPx));
    painter.setPen(QColor::fromRgba(_color));
    painter.drawText(rect(), Qt::AlignCenter, IconFont::glyph(_glyph));
}

} // namespace mode_page
