/*
 * Works out where a mode card's title, subtitle, icon and star sit, and which colours keep the
 * words and star legible on the card's gradient. cardLayout gives the rectangles; cardInk samples
 * the gradient beneath the title, the subtitle and the star, laid over the page colour, and judges
 * an ink by its worst contrast there. A plate goes under words whose ink alone falls short. The
 * ground is painted first, the plates over it, and the words belong on top. Painting and sampling
 * share one geometry, one pair of colours and one opacity, so a change to one must reach the
 * other.
 */
#include "ui/pages/mode_page/card_ink.h"

#include "model/mode_effect.h"
#include "ui/pages/mode_page/mode_paint.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace mode_page {

namespace {

constexpr double kUnselectedOpacity = 0.65;
constexpr double kContentInset = 12;
constexpr double kLineGap = 6;
constexpr double kStarInset = 8;
constexpr double kStarSide = theme::kGlyphPx;
constexpr double kMinStarContrast = 3.0;
// Samples along the gradient over one part: a two-colour gradient is not monotone in
// lightness (red to green passes a dark olive), so its inside is sampled, not only its ends.
constexpr int kSamples = 9;

// Preferred inks: the softer ones first, the full ones where the softer do not read.
constexpr QRgb kDarkTitle = 0xDE000000;     // black at 87 %
constexpr QRgb kLightTitle = theme::kWhite;
constexpr QRgb kDarkSubtitle = 0x8A000000;  // black at 54 %
constexpr QRgb kLightSubtitle = theme::kOverlayText;
// Multiplies the star ink's own alpha, and is dropped where the fainter star would fall below
// kMinStarContrast.
constexpr double kPlainStarOpacity = 0.55;

constexpr double kPlatePadX = 6;
constexpr double kPlatePadY = 1;
constexpr double kPlateRadius = 6;
// Plate opacity grows by this much a try, so at most twenty tries lead to an opaque plate.
constexpr double kPlateStep = 0.05;

// Used by both the painting and the contrast check; if they differed, the check would judge
// colours that are not on screen.
double opacityOf(bool selected) { return selected ? 1.0 : kUnselectedOpacity; }

// Where along the gradient (0 at the top left corner, 1 at the bottom right) a point lies.
double gradientAt(const QRectF &frame, QPointF point)
{
    // Projects the point on the diagonal, as the painted gradient does. In a 200 by 100 frame the
    // centre gives 25000 / 50000 = 0.5 and the top right corner 40000 / 50000 = 0.8.
    const QPointF axis = frame.bottomRight() - frame.topLeft();
    const QPointF along = point - frame.topLeft();
    const double length = QPointF::dotProduct(axis, axis);
    // An empty frame has no diagonal to divide by and counts as the start. The clamp matches the
    // gradient holding its end colours beyond the corners.
    return length > 0 ? std::clamp(QPointF::dotProduct(along, axis) / length, 0.0, 1.0) : 0.0;
}

// The grounds under `part`, as they look on screen.
std::vector<QColor> groundsUnder(const model::ModeEffect &effect, bool selected, const QRectF &frame, const QRectF &part)
{
    // Reversed bounds, so the first corner sets both. The projection is linear, so its extremes
    // over a rectangle lie at the corners and four points are enough.
    double low = 1;
    double high = 0;
    for (const QPointF corner : {part.topLeft(), part.topRight(), part.bottomLeft(), part.bottomRight()}) {
        const double t = gradientAt(frame, corner);
        low = std::min(low, t);
        high = std::max(high, t);
    }
    const QColor page = QColor::fromRgba(theme::kBackground);
    const QColor a = paint::withOpacity(effect.colors[0], opacityOf(selected));
    const QColor b = paint::withOpacity(effect.colors[1], opacityOf(selected));
    std::vector<QColor> grounds;
    for (int i = 0; i < kSamples; ++i) {
        // The first sample falls on low and the last on high: from 0.2 to 0.6, i = 4 gives 0.4.
        const double t = low + (high - low) * i / (kSamples - 1);
        const auto mix = [t](double x, double y) { return x + (y - x) * t; };
        const QColor stop = QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                                             float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
        grounds.push_back(theme::compositeOver(stop, page));
    }
    return grounds;
}

double worstOver(const QColor &ink, const std::vector<QColor> &grounds)
{
    // 21:1, black on white, is the highest contrast there is, so a ground can only lower it.
    double worst = 21;
    // A translucent ink takes on some of the ground, so it is blended with each ground before
    // being compared with it.
    for (const QColor &ground : grounds)
        worst = std::min(worst, theme::contrastRatio(theme::compositeOver(ink, ground), ground));
    return worst;
}

// Of light and dark, the one that reads better; the softer pair when it reaches `needed`.
QColor choose(const std::vector<QColor> &grounds, QRgb softLight, QRgb softDark, double needed)
{
    // Each ink is judged by its weakest spot, not its average; a tie goes to the light one.
    const auto better = [&](QRgb light, QRgb dark) {
        const QColor l = QColor::fromRgba(light);
        const QColor d = QColor::fromRgba(dark);
        return worstOver(l, grounds) >= worstOver(d, grounds) ? l : d;
    };
    const QColor soft = better(softLight, softDark);
    if (worstOver(soft, grounds) >= needed)
        return soft;
    // The full inks are compared afresh. The result may still miss `needed`, so a caller that
    // depends on it must check again.
    return better(theme::kWhite, theme::kBlack);
}

// Words of `font` centred in `line`, as wide as they are.
QRectF wordsBox(const QRectF &line, const QFont &font, const QString &text)
{
    // Text wider than the line is capped to it: 60 px of words in a 100 px line start 20 px in,
    // 130 px of words fill the line.
    const double width = std::min(line.width(), QFontMetricsF(font).horizontalAdvance(text));
    return QRectF(line.center().x() - width / 2, line.top(), width, line.height());
}

// Both the sampling and the painting take the plate's extent from here, so the area checked is the
// area covered.
QRectF plateBox(const QRectF &words) { return words.adjusted(-kPlatePadX, -kPlatePadY, kPlatePadX, kPlatePadY); }

// The ink for words over `grounds`, and the faintest plate that makes it read where the
// ink alone does not.
void inkWithPlate(const std::vector<QColor> &grounds, QRgb softLight, QRgb softDark, QColor &ink, QColor &plate)
{
    ink = choose(grounds, softLight, softDark, theme::kMinTextContrast);
    plate = QColor(Qt::transparent);
    if (worstOver(ink, grounds) >= theme::kMinTextContrast)
        return;
    // The plate is worked out for a fully opaque ink, and takes the opposite lightness so that
    // each step widens the contrast.
    ink = theme::relativeLuminance(ink) > 0.5 ? QColor::fromRgba(theme::kWhite) : QColor::fromRgba(theme::kBlack);
    QColor under = QColor::fromRgba(theme::relativeLuminance(ink) > 0.5 ? theme::kBlack : theme::kWhite);
    // Repeated addition of 0.05 may end a hair above 1; the tolerance keeps that last, opaque try
    // and the min keeps its alpha in range.
    for (double alpha = kPlateStep; alpha <= 1.0 + 1e-9; alpha += kPlateStep) {
        under.setAlphaF(float(std::min(1.0, alpha)));
        std::vector<QColor> plated;
        for (const QColor &ground : grounds)
            plated.push_back(theme::compositeOver(under, ground));
        // Set before the test, so the strongest plate tried remains if the loop runs out.
        plate = under;
        if (worstOver(ink, plated) >= theme::kMinTextContrast)
            return;
    }
}

} // namespace

CardLayout cardLayout(QSizeF card)
{
    const QRectF frame(QPointF(0, 0), card);
    const QRectF content = frame.adjusted(kContentInset, kContentInset, -kContentInset, -kContentInset);
    // These fonts must match the ones cardInk measures with, or the boxes would not fit the words.
    const double titleHeight = QFontMetricsF(theme::font(theme::kHeadingPx, QFont::DemiBold)).height();
    const double subtitleHeight = QFontMetricsF(theme::font(theme::kCaptionPx, QFont::Medium)).height();
    const double iconHeight = theme::kGlyphHugePx;
    const double total = titleHeight + kLineGap + subtitleHeight + kLineGap + iconHeight;
    // Centres the stack of title, subtitle and icon: 150 px of content and a 130 px stack leave 10
    // px above. On a card too low for the stack the offset turns negative and it spills equally at
    // both ends.
    double y = content.top() + (content.height() - total) / 2;
    CardLayout layout;
    layout.title = QRectF(content.left(), y, content.width(), titleHeight);
    y += titleHeight + kLineGap;
    layout.subtitle = QRectF(content.left(), y, content.width(), subtitleHeight);
    y += subtitleHeight + kLineGap;
    layout.icon = QRectF(content.left(), y, content.width(), iconHeight);
    // Placed from the frame's corner and not from the padded content, so the star takes no room
    // from the centred stack.
    layout.star = QRectF(frame.right() - kStarInset - kStarSide, frame.bottom() - kStarInset - kStarSide, kStarSide,
                         kStarSide);
    return layout;
}

void paintCardGround(QPainter &painter, const QRectF &frame, double radius, const model::ModeEffect &effect, bool selected)
{
    // The same corner to corner axis as in gradientAt.
    QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
    gradient.setColorAt(0, paint::withOpacity(effect.colors[0], opacityOf(selected)));
    gradient.setColorAt(1, paint::withOpacity(effect.colors[1], opacityOf(selected)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(frame, radius, radius);
}

CardInk cardInk(const model::ModeEffect &effect, bool selected, QSizeF card, const QString &title, const QString &subtitle)
{
    const QRectF frame(QPointF(0, 0), card);
    const CardLayout layout = cardLayout(card);
    const QFont titleFont = theme::font(theme::kHeadingPx, QFont::DemiBold);
    const QFont subtitleFont = theme::font(theme::kCaptionPx, QFont::Medium);
    CardInk ink;
    // Elided before it is measured, so the box and the sampled ground belong to the shortened
    // words.
    ink.titleText = QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, layout.title.width());
    ink.titleBox = wordsBox(layout.title, titleFont, ink.titleText);
    ink.subtitleBox = wordsBox(layout.subtitle, subtitleFont, subtitle);
    // The plate reaches a little beyond the words; what it covers is what is checked.
    inkWithPlate(groundsUnder(effect, selected, frame, plateBox(ink.titleBox)), kLightTitle, kDarkTitle, ink.title,
                 ink.titlePlate);
    inkWithPlate(groundsUnder(effect, selected, frame, plateBox(ink.subtitleBox)), kLightSubtitle, kDarkSubtitle,
                 ink.subtitle, ink.subtitlePlate);
    const std::vector<QColor> underStar = groundsUnder(effect, selected, frame, layout.star);
    ink.star = choose(underStar, kLightTitle, kDarkTitle, kMinStarContrast);
    QColor faint = ink.star;
    // Scales the alpha the ink already has: the soft dark ink at 0.87 becomes about 0.48. If that
    // no longer stands out, the outline takes the filled star's ink.
    faint.setAlphaF(float(faint.alphaF() * kPlainStarOpacity));
    ink.plainStar = worstOver(faint, underStar) >= kMinStarContrast ? faint : ink.star;
    return ink;
}

void paintCardPlates(QPainter &painter, const CardInk &ink, QPointF origin)
{
    painter.setPen(Qt::NoPen);
    for (const auto &[box, plate] : {std::pair{ink.titleBox, ink.titlePlate}, std::pair{ink.subtitleBox, ink.subtitlePlate}}) {
        // Zero alpha is how inkWithPlate says that no plate is needed.
        if (plate.alpha() == 0)
            continue;
        painter.setBrush(plate);
        painter.drawRoundedRect(plateBox(box).translated(origin), kPlateRadius, kPlateRadius);
    }
}

} // namespace mode_page
