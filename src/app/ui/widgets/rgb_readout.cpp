/*
 * Paints a colour's three channels as numbers, either as a panel of lines or as a row of badges.
 * setColor compares the old and new channels and requests a repaint of just the places whose
 * number changed. _valueRect gives those places to both the requests and the painting, which lets
 * the panel recognise a numbers-only repaint and skip its outline and letters. The badge look
 * redraws the whole row and leaves the clipping to the painter.
 */
#include "ui/widgets/rgb_readout.h"

#include "ui/theme/theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kChannels = 3;
constexpr std::array<QLatin1Char, kChannels> kLetters{QLatin1Char('R'), QLatin1Char('G'), QLatin1Char('B')};

// Panel: three lines on a rounded surface.
constexpr int kLineHeight = 20;
constexpr int kPanelPaddingX = 12;
constexpr int kPanelPaddingY = 8;
constexpr int kPanelWidth = 132;
constexpr double kPanelRadius = 12;
constexpr int kMarkerSize = 10;
constexpr double kMarkerRadius = 2;
constexpr int kMarkerGap = 8;
constexpr int kLetterWidth = 16;

// Badges: letter badge, value, next badge.
constexpr int kBadgeSize = 20;
constexpr double kBadgeRadius = 5;
constexpr int kBadgeGap = 6;
constexpr int kValueWidth = 28;
constexpr int kReadoutGap = 14;
// In a narrow dialog the read-outs move closer, down to this.
constexpr int kMinReadoutGap = 4;
// 20 + 6 + 28 = 54 pixels for one badge with its value.
constexpr int kReadoutWidth = kBadgeSize + kBadgeGap + kValueWidth;

// Any index but 0 and 1 reads as blue, so callers keep to 0..2; valueText checks its argument
// first.
int channelOf(QRgb color, int channel)
{
    switch (channel) {
    case 0: return qRed(color);
    case 1: return qGreen(color);
    default: return qBlue(color);
    }
}

} // namespace

RgbReadout::RgbReadout(Look look, QWidget *parent) : QWidget(parent), _look(look)
{
    // The panel keeps its hinted width, while the badge row may be squeezed to its minimum hint.
    // Neither look changes in height.
    setSizePolicy(look == Look::Panel ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize RgbReadout::sizeHint() const
{
    if (_look == Look::Panel)
        return {kPanelWidth, kChannels * kLineHeight + 2 * kPanelPaddingY};
    // 3 × 54 + 2 × 14 = 190 pixels; the minimum hint below, with gaps of 4, comes to 170.
    return {kChannels * kReadoutWidth + (kChannels - 1) * kReadoutGap, kBadgeSize};
}

QSize RgbReadout::minimumSizeHint() const
{
    if (_look == Look::Panel)
        return sizeHint();
    return {kChannels * kReadoutWidth + (kChannels - 1) * kMinReadoutGap, kBadgeSize};
}

void RgbReadout::setColor(QRgb color)
{
    if (color == _color)
        return;
    // Only the numbers that changed are written again: a followed desk changes the colour
    // at every frame, mostly one or two of its channels.
    const QRgb before = _color;
    // The new colour is stored before the updates, and update() only schedules painting, so the
    // paint reads the new numbers. A change from 0xFF102030 to 0xFF102040 repaints blue alone; a
    // change in alpha only is stored but repaints nothing.
    _color = color;
    for (int i = 0; i < kChannels; ++i)
        if (channelOf(before, i) != channelOf(color, i))
            update(_valueRect(i));
}

int RgbReadout::_badgeGap() const
{
    // The width left over by the three read-outs is shared between the two gaps: at 180 pixels,
    // (180 - 162) / 2 = 9. Below 170 the gap stays at 4 and the row's right end is cut off.
    return std::clamp((width() - kChannels * kReadoutWidth) / (kChannels - 1), kMinReadoutGap, kReadoutGap);
}

QRect RgbReadout::_valueRect(int channel) const
{
    if (_look == Look::Panel) {
        // 12 + 10 + 8 + 16 = 46, just where the letter's place ends. At the panel's width of 132
        // this leaves 132 - 46 - 12 = 74 pixels for the number.
        const int valueX = kPanelPaddingX + kMarkerSize + kMarkerGap + kLetterWidth;
        return {valueX, kPanelPaddingY + channel * kLineHeight, width() - valueX - kPanelPaddingX, kLineHeight};
    }
    const int left = channel * (kReadoutWidth + _badgeGap());
    return {left + kBadgeSize + kBadgeGap, 0, kValueWidth, height()};
}

QString RgbReadout::valueText(int channel) const
{
    if (channel < 0 || channel >= kChannels)
        return {};
    return QString::number(channelOf(_color, channel));
}

void RgbReadout::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_look == Look::Panel)
        _paintPanel(painter, event->region());
    else
        _paintBadges(painter);
}

void RgbReadout::_paintPanel(QPainter &painter, const QRegion &exposed) const
{
    QFont font = painter.font();
    font.setPixelSize(theme::kBodyPx);
    painter.setFont(font);
    // The numbers lie inside the panel's straight part: numbers alone are written on its
    // plain surface, and the rounded outline is drawn only when more is exposed.
    QRegion values;
    for (int i = 0; i < kChannels; ++i)
        values += _valueRect(i);
    // Holds when setColor alone caused the repaint, since it requests exactly these rectangles.
    // One exposed pixel outside them leads to the full path below.
    if ((exposed - values).isEmpty()) {
        for (int i = 0; i < kChannels; ++i) {
            const QRect value = _valueRect(i);
            if (!exposed.intersects(value))
                continue;
            // The number is drawn without a background, so the surface has to be laid down under
            // it first.
            painter.fillRect(value, QColor::fromRgba(theme::kSurface));
            _paintValue(painter, i);
        }
        return;
    }

    painter.setPen(QColor::fromRgba(theme::kSurfaceLine));
    painter.setBrush(QColor::fromRgba(theme::kSurface));
    // The half-pixel inset centres the one-pixel outline on whole pixels; on the widget's edge
    // half of it would be clipped away.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);

    const int letterX = kPanelPaddingX + kMarkerSize + kMarkerGap;
    for (int i = 0; i < kChannels; ++i) {
        const int top = kPanelPaddingY + i * kLineHeight;
        // A changed number repaints its own place only: the rest of the line stays.
        const QRect letter(letterX, top, kLetterWidth, kLineHeight);
        // QRect::right() is the last column inside, 45 here, so adding 1 makes the strip end at
        // 46, where the value's place begins. The strip and the value are thus tested separately
        // with no overlap.
        if (exposed.intersects(QRect(0, top, letter.right() + 1, kLineHeight))) {
            const QRectF marker(kPanelPaddingX, top + (kLineHeight - kMarkerSize) / 2.0, kMarkerSize, kMarkerSize);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(kPanelMarkers[size_t(i)]));
            painter.drawRoundedRect(marker, kMarkerRadius, kMarkerRadius);
            painter.setPen(QColor::fromRgba(theme::kTextMuted));
            painter.drawText(letter, Qt::AlignVCenter | Qt::AlignLeft, QString(kLetters[size_t(i)]));
        }
        if (exposed.intersects(_valueRect(i)))
            _paintValue(painter, i);
    }
}

void RgbReadout::_paintValue(QPainter &painter, int channel) const
{
    // A number's text is laid out once, the first time it is shown: a followed desk writes
    // them many times a second.
    const QStaticText &text = _levelTexts.get(valueText(channel), painter.font());
    painter.setPen(QColor::fromRgba(theme::kText));
    // drawStaticText takes a top-left point and no alignment, so the point is worked out from the
    // text's size.
    painter.drawStaticText(LaidOutTexts::place(_valueRect(channel), text.size(), Qt::AlignRight | Qt::AlignVCenter),
                           text);
}

void RgbReadout::_paintBadges(QPainter &painter) const
{
    QFont letterFont = font();
    letterFont.setBold(true);
    letterFont.setPixelSize(theme::kSmallPx);
    QFont valueFont = font();
    valueFont.setPixelSize(theme::kBodyPx);
    // The same gap that _valueRect works out for itself; a different one here would part the
    // badges from their numbers.
    const int gap = _badgeGap();
    for (int i = 0; i < kChannels; ++i) {
        const int left = i * (kReadoutWidth + gap);
        // Centred in the height like the values, which are centred in a place of the widget's full
        // height, so both stay level if the row is made taller.
        const QRect badge(left, (height() - kBadgeSize) / 2, kBadgeSize, kBadgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kBadges[size_t(i)]));
        painter.drawRoundedRect(QRectF(badge), kBadgeRadius, kBadgeRadius);
        painter.setFont(letterFont);
        painter.setPen(QColor::fromRgba(theme::kWhite));
        painter.drawText(badge, Qt::AlignCenter, QString(kLetters[size_t(i)]));

        painter.setFont(valueFont);
        // This look paints no surface of its own, so the text takes the palette's colour rather
        // than the panel's theme colour.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(_valueRect(i), Qt::AlignVCenter | Qt::AlignLeft, valueText(i));
    }
}
