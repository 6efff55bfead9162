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
    _text = text;
    // Setting a name would look up this line's accessible object at every change, with or
    // without a screen reader: one that listens is told, and reads the text itself.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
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
    // Each text is laid out once, the first time it is shown: a level that a desk moves comes
    // back to the same few hundred texts.
    auto found = _laidOut.find(_text);
    if (found == _laidOut.end()) {
        if (_laidOut.size() >= kLaidOutKept)
            _laidOut.clear();
        QStaticText laid(_text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font());
        found = _laidOut.insert(_text, laid);
    }
    const QSizeF size = found->size();
    const QRectF room = rect();
    double x = room.left();
    if (_alignment & Qt::AlignHCenter)
        x += (room.width() - size.width()) / 2;
    else if (_alignment & Qt::AlignRight)
        x += room.width() - size.width();
    double y = room.top();
    if (_alignment & Qt::AlignVCenter)
        y += (room.height() - size.height()) / 2;
    else if (_alignment & Qt::AlignBottom)
        y += room.height() - size.height();
    painter.drawStaticText(QPointF(x, y), *found);
}

void TextLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        _laidOut.clear();
        updateGeometry();
    }
}
