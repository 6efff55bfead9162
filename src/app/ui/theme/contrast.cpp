/*
 * Measures how well text stands out from its ground, and draws text with or without a halo.
 * Colours pass through linear() and relativeLuminance() to contrastRatio(); worstContrast() takes
 * the lowest ratio over several grounds, and both readableTextOn() and needsHalo() decide by it.
 * The draw functions measure no contrast: their caller passes the decision as a flag.
 */
#include "ui/theme/contrast.h"

#include "ui/theme/theme.h"

#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>

namespace theme {

namespace {

constexpr int kHaloAlpha = 150;   // about 60 %
constexpr double kHaloOffset = 1;  // pixels each way around the glyphs

// Undoes the sRGB encoding of a channel in 0..1, since luminance is a weighted sum of linear
// light: 0.5 becomes about 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Swapping the colours changes nothing. The 0.05 keeps black from dividing by zero: white on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor &ground) { return readableTextOn({ground}); }

double worstContrast(const QColor &text, std::initializer_list<QColor> grounds)
{
    // 21 is the highest possible ratio, so any ground can only lower it; an empty list returns 21.
    double worst = 21;
    for (const QColor &ground : grounds)
        worst = std::min(worst, contrastRatio(text, ground));
    return worst;
}

QColor readableTextOn(std::initializer_list<QColor> grounds)
{
    const QColor light = QColor::fromRgba(kText);
    const QColor dark = QColor::fromRgba(kTextOnLight);
    return worstContrast(light, grounds) >= worstContrast(dark, grounds) ? light : dark;
}

QColor haloFor(const QColor &text)
{
    const bool lightText = relativeLuminance(text) > 0.5;
    QColor halo = QColor::fromRgba(lightText ? kBlack : kWhite);
    halo.setAlpha(kHaloAlpha);
    return halo;
}

// The ground's own alpha is ignored and the result is opaque. Black at alpha 150 over white: a is
// about 0.588, so each channel ends near 0.412.
QColor compositeOver(const QColor &top, const QColor &ground)
{
    const double a = top.alphaF();
    const auto blend = [a](double t, double g) { return t * a + g * (1 - a); };
    return QColor::fromRgbF(float(blend(top.redF(), ground.redF())), float(blend(top.greenF(), ground.greenF())),
                            float(blend(top.blueF(), ground.blueF())));
}

bool needsHalo(const QColor &text, std::initializer_list<QColor> grounds)
{
    return worstContrast(text, grounds) < kMinTextContrast;
}

void drawText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QColor &colour, bool halo)
{
    // The shifted copies go first, so the text covers their middle and only a rim stays visible.
    if (halo) {
        painter.setPen(haloFor(colour));
        for (const QPointF offset : {QPointF(-kHaloOffset, 0), QPointF(kHaloOffset, 0), QPointF(0, -kHaloOffset),
                                     QPointF(0, kHaloOffset)})
            painter.drawText(rect.translated(offset), flags, text);
    }
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
}

void drawStaticText(QPainter &painter, const QPointF &at, const QStaticText &text, const QColor &colour, bool halo)
{
    if (halo) {
        painter.setPen(haloFor(colour));
        for (const QPointF offset : {QPointF(-kHaloOffset, 0), QPointF(kHaloOffset, 0), QPointF(0, -kHaloOffset),
                                     QPointF(0, kHaloOffset)})
            painter.drawStaticText(at + offset, text);
    }
    painter.setPen(colour);
    painter.drawStaticText(at, text);
}

} // namespace theme
