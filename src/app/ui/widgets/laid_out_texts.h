#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>

// Texts laid out once and kept, for a widget that draws the same few hundred texts again and
// again (a level a desk moves): a text shown before costs no layout and no shaping. A new font
// forgets them all.
class LaidOutTexts {
public:
    const QStaticText &get(const QString &text, const QFont &font);
    // Where text of `size` lies in `room` with `alignment`, as QPainter::drawText puts it.
    static QPointF place(const QRectF &room, const QSizeF &size, Qt::Alignment alignment);

private:
    static constexpr qsizetype kKept = 512;
    QHash<QString, QStaticText> _texts;
    QFont _font;
};
