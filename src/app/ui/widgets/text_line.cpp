#include "ui/widgets/text_line.h"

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
    _text = text;
    setAccessibleName(text);
    update();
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

void TextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), int(_alignment) | Qt::TextSingleLine, _text);
}

void TextLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
