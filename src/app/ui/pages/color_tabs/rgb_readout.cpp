/*
 * Shows the three channels of one colour as fixed-size rows of marker, letter and number.
 * setColor() stores the colour and asks for a repaint only when it changed; paintEvent() and
 * lineText() both take their letters from kLines and their numbers from channelOf(), so text and
 * picture agree.
 */
#include "ui/pages/color_tabs/rgb_readout.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QPainter>
#include <array>

namespace color_tabs {

namespace {

constexpr int kLineCount = 3;
constexpr int kLineHeight = 20;
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 8;
constexpr int kWidth = 132;
constexpr double kPanelRadius = 12;
constexpr int kMarkerSize = 10;
constexpr double kMarkerRadius = 2;
constexpr int kLetterX = kPaddingX + kMarkerSize + 8;
constexpr int kLetterWidth = 16;

struct Line {
    const char *letter;
    QRgb marker;
};
// The order must match the cases of channelOf(): entry 0 is red, 1 green, 2 blue.
constexpr std::array<Line, kLineCount> kLines{{{"R", RgbReadout::kRedMarker},
                                               {"G", RgbReadout::kGreenMarker},
                                               {"B", RgbReadout::kBlueMarker}}};

int channelOf(QRgb color, int index)
{
    switch (index) {
    case 0: return qRed(color);
    case 1: return qGreen(color);
    default: return qBlue(color);
    }
}

} // namespace

RgbReadout::RgbReadout(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

// Three rows of 20 plus 8 above and below make the panel 132 × 76.
QSize RgbReadout::sizeHint() const { return {kWidth, kLineCount * kLineHeight + 2 * kPaddingY}; }

void RgbReadout::setColor(QRgb color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

QString RgbReadout::lineText(int index) const
{
    if (index < 0 || index >= kLineCount)
        return {};
    return QStringLiteral("%1 %2").arg(QLatin1String(kLines[index].letter)).arg(channelOf(_color, index));
}

void RgbReadout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor::fromRgba(theme::kSurfaceLine));
    painter.setBrush(QColor::fromRgba(theme::kSurface));
    // Half a pixel in on each side centres the one-pixel outline on whole pixels; on the widget's
    // edge its outer half would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);

    painter.setFont(theme::font(theme::kBodyPx));
    for (int i = 0; i < kLineCount; ++i) {
        const int top = kPaddingY + i * kLineHeight;
        const QRectF marker(kPaddingX, top + (kLineHeight - kMarkerSize) / 2.0, kMarkerSize, kMarkerSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kLines[i].marker));
        painter.drawRoundedRect(marker, kMarkerRadius, kMarkerRadius);

        painter.setPen(QColor::fromRgba(theme::kTextMuted));
        painter.drawText(QRect(kLetterX, top, kLetterWidth, kLineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QLatin1String(kLines[i].letter));
        painter.setPen(QColor::fromRgba(theme::kText));
        // Starts at 30 + 16 = 46 and is 132 - 46 - 12 = 74 wide, so the right-aligned numbers end
        // at 120, one padding short of the edge.
        const QRect valueBox(kLetterX + kLetterWidth, top, width() - kLetterX - kLetterWidth - kPaddingX, kLineHeight);
        painter.drawText(valueBox, Qt::AlignVCenter | Qt::AlignRight, QString::number(channelOf(_color, i)));
    }
}

} // namespace color_tabs
