/*
 * Paints a rounded colour square and, for memory slots, adds a long press to the tap it inherits.
 * Each kind runs through the same paint code, which picks pen, inset and "+" from the kind and
 * from whether a colour is set. When a long press fires, the press in progress is dropped first,
 * so one hold yields longPressed() and no tapped().
 */
#include "ui/widgets/swatch_tile.h"

#include "ui/widgets/long_press_filter.h"
#include "ui/theme/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// A swatch as light as the page's text gets a faint edge, so white stays a square on black.
constexpr QColor kSwatchEdge{255, 255, 255, 40};
constexpr double kSwatchEdgeWidth = 1;
constexpr double kSlotBorderWidth = 2;
constexpr QRgb kSlotBorder = theme::kWhite;
} // namespace

SwatchTile::SwatchTile(Kind kind, std::optional<QRgb> color, QWidget *parent)
    : TapWidget(parent), _kind(kind), _color(color)
{
    setFixedSize(theme::kTileSize, theme::kTileSize);
    setCursor(Qt::PointingHandCursor);
    if (_kind == Kind::MemorySlot) {
        auto *longPress = new LongPressFilter(this);
        longPress->setKeyboardRoute(true);
        connect(longPress, &LongPressFilter::longPressed, this, [this] {
            cancelTap();
            emit longPressed();
        });
    }
}

// Follows the fixed size, so a layout sees the side last set through setSide().
QSize SwatchTile::sizeHint() const { return size(); }

void SwatchTile::setSide(int side)
{
    setFixedSize(side, side);
}

void SwatchTile::setColor(std::optional<QRgb> color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void SwatchTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool slot = _kind == Kind::MemorySlot;
    // A pen is centred on its path, so the square moves in by half the pen width. A 44 px slot
    // with its 2 px border gets a 42 px square from 1 to 43, and none of the border is cut off.
    const double inset = slot ? kSlotBorderWidth / 2 : kSwatchEdgeWidth / 2;
    const QRectF square = QRectF(rect()).adjusted(inset, inset, -inset, -inset);

    painter.setPen(slot ? QPen(QColor::fromRgba(kSlotBorder), kSlotBorderWidth)
                        : QPen(kSwatchEdge, kSwatchEdgeWidth));
    painter.setBrush(_color ? QBrush(QColor::fromRgba(*_color)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(square, theme::kTileRadius, theme::kTileRadius);

    if (slot && !_color) {
        painter.setFont(theme::font(theme::kGlyphPx));
        painter.setPen(QColor::fromRgba(theme::kText));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("+"));
    }
}
