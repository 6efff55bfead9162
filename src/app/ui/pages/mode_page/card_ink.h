#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace model {
struct ModeEffect;
}

namespace mode_page {

// Where a card's parts sit, for a card of a given size with its frame at the origin: one
// geometry for painting the card and for checking what lies under its words.
struct CardLayout {
    QRectF title;
    QRectF subtitle;
    QRectF icon;
    QRectF star;
};
CardLayout cardLayout(QSizeF card);

// The card's ground as it is painted: its two colours in a diagonal gradient, faded when
// the card is not the selected one.
void paintCardGround(QPainter &painter, const QRectF &frame, double radius, const model::ModeEffect &effect, bool selected);

// The colours of a card's words and star, light or dark, chosen from the colours actually
// under each of them (the gradient along the words' own extent, over the black page): the
// title and subtitle read at 4.5:1 at least, the star stands out at 3:1. Where a gradient
// runs from dark to light under the words so that neither reads all along, a plate of the
// opposite lightness, just opaque enough, lies under them.
struct CardInk {
    QString titleText;  // elided to the card's width
    QRectF titleBox;    // where the words are, in card coordinates
    QRectF subtitleBox;
    QColor title;
    QColor subtitle;
    QColor titlePlate;  // transparent when none is needed
    QColor subtitlePlate;
    QColor star;       // a favourite's filled star
    QColor plainStar;  // the outline of a star not marked
};
CardInk cardInk(const model::ModeEffect &effect, bool selected, QSizeF card, const QString &title, const QString &subtitle);
// The plates under the words, for a card whose frame starts at `origin`.
void paintCardPlates(QPainter &painter, const CardInk &ink, QPointF origin);

} // namespace mode_page
