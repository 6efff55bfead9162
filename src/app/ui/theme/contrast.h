#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <initializer_list>

class QPainter;
class QStaticText;

// Readability of text on a ground, as the web's accessibility guidelines measure it: the
// relative luminance of sRGB colours and the contrast ratio between two of them (1 to 21).
// Body text needs 4.5:1.
namespace theme {

constexpr double kMinTextContrast = 4.5;

double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);
// The theme's light or dark text colour, whichever reads better on `ground`.
QColor readableTextOn(const QColor &ground);
// The same for text that crosses several grounds (a gradient's stops): the colour whose
// worst contrast over them is higher.
QColor readableTextOn(std::initializer_list<QColor> grounds);
// The lowest contrast of `text` over the grounds.
double worstContrast(const QColor &text, std::initializer_list<QColor> grounds);

// Where a text's colour is fixed and its ground too light or dark for it, a thin halo of the
// opposite lightness under the glyphs keeps it readable: its colour, composited over a
// ground, is what the text's edges stand against.
QColor haloFor(const QColor &text);
QColor compositeOver(const QColor &top, const QColor &ground);
bool needsHalo(const QColor &text, std::initializer_list<QColor> grounds);
// Draws `text` in `colour`, over a halo when `halo` is set.
void drawText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QColor &colour, bool halo);
void drawStaticText(QPainter &painter, const QPointF &at, const QStaticText &text, const QColor &colour, bool halo);

} // namespace theme
