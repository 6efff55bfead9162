/*
 * Paints one centred glyph in a fixed square and turns an unmodified Enter into a click, leaving
 * other keys to QAbstractButton.
 */
#include "ui/shell/top_bar_button.h"

#include "ui/shell/app_shell_style.h"
#include "ui/widgets/icon_font.h"

#include <QKeyEvent>
#include <QPainter>

TopBarButton::TopBarButton(char16_t glyph, QWidget *parent)
    : QAbstractButton(parent), _glyph(glyph), _color(theme::kText)
{
    // Tab reaches the button but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void TopBarButton::setGlyphColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

QSize TopBarButton::sizeHint() const { return {shell_style::kTopBarButtonSize, shell_style::kTopBarButtonSize}; }

void TopBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(_color);
    painter.setFont(IconFont::font(shell_style::kTopBarIconSize));
    painter.drawText(rect(), Qt::AlignCenter, IconFont::glyph(_glyph));
}

void TopBarButton::keyPressEvent(QKeyEvent *event)
{
    // A stock button takes only Space; Enter presses too, as everywhere in the app.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out before the test.
    // Auto-repeat is excluded, or holding the key down would click again and again.
    if (plain && !event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
