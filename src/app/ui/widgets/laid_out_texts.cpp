/*
 * Keeps prepared QStaticText objects by string for one font at a time, and works out where a text
 * goes in a rectangle.
 */
#include "ui/widgets/laid_out_texts.h"

#include <QTransform>

// The reference points into the hash: use it before the next call, which may clear or rehash the
// table.
const QStaticText &LaidOutTexts::get(const QString &text, const QFont &font)
{
    if (font != _font) {
        _font = font;
        _texts.clear();
    }
    auto found = _texts.find(text);
    if (found == _texts.end()) {
        if (_texts.size() >= kKept)
            _texts.clear();
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        found = _texts.insert(text, laid);
    }
    return *found;
}

QPointF LaidOutTexts::place(const QRectF &room, const QSizeF &size, Qt::Alignment alignment)
{
    // Text 40 wide centred in a room of 100 starts 30 in.
    double x = room.left();
    if (alignment & Qt::AlignHCenter)
        x += (room.width() - size.width()) / 2;
    else if (alignment & Qt::AlignRight)
        x += room.width() - size.width();
    double y = room.top();
    if (alignment & Qt::AlignVCenter)
        y += (room.height() - size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        y += room.height() - size.height();
    return {x, y};
}
