#include "ui/widgets/text_line.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

TextLine::TextLine(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLine::setText(const QString &text)
{
    if (text == _text)
        return;
    // Only where the old and the new text lie is drawn again: a level that a desk moves
    // changes a few figures of a line as wide as the page.
    const QRect before = isVisible() ? _inkRect(_text) : QRect();
    _text = text;
    // Setting a name would look up this line's accessible object at every change, with or
    // without a screen reader: one that listens is told, and reads the text itself.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (isVisible())
        update(before.united(_inkRect(_text)));
}

void TextLine::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

QSize TextLine::sizeHint() const
{
    return {0, fontMetrics().height()};
}

QSize TextLine::minimumSizeHint() const
{
    return sizeHint();
}

QRect TextLine::_inkRect(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QSizeF size = _laidOut.get(text, font()).size();
    // Glyphs may reach a little past their advances.
    const int reach = fontMetrics().height() / 4 + 1;
    return QRectF(LaidOutTexts::place(rect(), size, _alignment), size).toAlignedRect().adjusted(-reach, 0, reach, 0)
           & rect();
}

void TextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QStaticText &text = _laidOut.get(_text, font());
    painter.drawStaticText(LaidOutTexts::place(rect(), text.size(), _alignment), text);
}

void TextLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
