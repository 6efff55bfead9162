/*
 * Draws the program's cells and turns mouse and keyboard input into signals that carry a position;
 * the colours themselves change only through setProgram(). Painting and hit testing take their
 * geometry from the same grid functions at the current width, so they agree on where a cell lies.
 * Tile pictures come from a cache keyed by their look. A left press is remembered and counts as a
 * tap only if it is released on the same cell without having become a drag or a long press.
 */
#include "ui/pages/custom_page/color_grid.h"

#include "ui/pages/custom_page/custom_page_style.h"
#include "ui/pages/custom_page/grid_geometry.h"
#include "ui/theme/theme.h"
#include "ui/widgets/long_press_filter.h"
#include "ui/widgets/soft_shadow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace custom_page {

namespace {
constexpr int kPreferredWidth = 348;
constexpr int kMinimumWidth = 120;
// Room around a tile's picture for the glow of the selected one.
// Whole pixels, so the picture is copied without resampling.
const double kTileMargin = std::ceil(style::kShadowBlur + 1);
} // namespace

ColorGrid::ColorGrid(QWidget *parent) : QWidget(parent), _longPress(new LongPressFilter(this))
{
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    // True only over a cell that holds a colour; add tiles and points outside the cells give
    // false.
    _longPress->setRegion([this](QPoint point) { return _isFilledAt(point); });
    connect(_longPress, &LongPressFilter::longPressedAt, this, [this](QPoint point) {
        const std::optional<int> position = grid::positionAt(point, width());
        // Forgetting the press keeps the release that ends a long press from also being reported
        // as a tap.
        _pressed.reset();
        if (position && _presets[size_t(*position)])
            emit colorTileLongPressed(*position);
    });
}

void ColorGrid::setProgram(const model::Presets &presets, std::optional<int> selected)
{
    // An unchanged program causes no repaint, so the page can pass its whole state on after any
    // change.
    if (presets == _presets && selected == _selected)
        return;
    _presets = presets;
    _selected = selected;
    update();
}

QPoint ColorGrid::cellCenter(int position) const
{
    return grid::cellRect(position, width()).center().toPoint();
}

int ColorGrid::heightForWidth(int width) const { return int(std::ceil(grid::height(width))); }

QSize ColorGrid::sizeHint() const { return {kPreferredWidth, heightForWidth(kPreferredWidth)}; }

QSize ColorGrid::minimumSizeHint() const { return {kMinimumWidth, heightForWidth(kMinimumWidth)}; }

void ColorGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout of a scrolled column does not always ask for height-for-width.
    const int wanted = heightForWidth(width());
    // Setting the height brings another resize event. The wanted height depends on the width
    // alone, so it matches there and the exchange ends.
    if (height() != wanted)
        setFixedHeight(wanted);
}

bool ColorGrid::_isFilledAt(QPoint point) const
{
    const std::optional<int> position = grid::positionAt(point, width());
    return position && _presets[size_t(*position)];
}

void ColorGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (int position = 0; position < model::kPositionCount; ++position) {
        const QRectF cell = grid::cellRect(position, width());
        // The picture is larger than the cell by the glow's margin on each side, so both the test
        // for what needs painting and the drawing position use this larger area.
        const QRectF area = cell.adjusted(-kTileMargin, -kTileMargin, kTileMargin, kTileMargin);
        if (!event->rect().intersects(area.toAlignedRect()))
            continue;
        const std::optional<QRgb> color = _presets[size_t(position)];
        // An empty position is drawn as a plain add tile even if _selected names it.
        painter.drawPixmap(area.topLeft(), _tile(color, color && _selected == position, cell.width()));
    }
    if (hasFocus()) {
        // The keyboard's cell, outlined in the focus colour.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(theme::kAccent), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(grid::cellRect(_keyCursor, width()).adjusted(-3, -3, 3, 3), 10, 10);
    }
}

void ColorGrid::keyPressEvent(QKeyEvent *event)
{
    constexpr int kColumns = 4;
    // Arrow keys change this copy and go on below the switch; the other keys return from inside
    // it.
    int cursor = _keyCursor;
    switch (event->key()) {
    case Qt::Key_Left: cursor -= 1; break;
    case Qt::Key_Right: cursor += 1; break;
    case Qt::Key_Up: cursor -= kColumns; break;
    case Qt::Key_Down: cursor += kColumns; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (_presets[size_t(_keyCursor)])
            emit colorTileTapped(_keyCursor);
        else
            emit addTileTapped(_keyCursor);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (_presets[size_t(_keyCursor)])
            emit colorTileLongPressed(_keyCursor);
        return;
    default:
        if (isLongPressKey(event)) {
            if (_presets[size_t(_keyCursor)])
                emit colorTileLongPressed(_keyCursor);
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    // A step off the grid is dropped: Down from 13 would give 17, so the cursor stays. Left and
    // Right do cross row ends, as from 3 to 4.
    if (cursor < 0 || cursor >= model::kPositionCount)
        return;
    // The focus outline lies 3 pixels outside the cell with a pen 2 wide, so it reaches 4 pixels
    // out. A margin of 5 covers that and its smoothed edge, at the old cell and the new one.
    const QRect before = grid::cellRect(_keyCursor, width()).adjusted(-5, -5, 5, 5).toAlignedRect();
    _keyCursor = cursor;
    update(before);
    update(grid::cellRect(_keyCursor, width()).adjusted(-5, -5, 5, 5).toAlignedRect());
    _describeCursor();
}

void ColorGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    _describeCursor();
    update();
}

void ColorGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// What a screen reader says about the cell under the cursor: its number and colour.
void ColorGrid::_describeCursor()
{
    const std::optional<QRgb> color = _presets[size_t(_keyCursor)];
    // Positions are counted from 1 here: red in the first cell reads "1: #ff0000", an empty second
    // cell "2: +".
    setAccessibleDescription(QStringLiteral("%1: %2").arg(_keyCursor + 1).arg(
        color ? QColor::fromRgb(*color).name() : QStringLiteral("+")));
}

// The result refers to an entry of the cache. Use it before the next call, which may clear the
// cache or move its entries.
const QPixmap &ColorGrid::_tile(std::optional<QRgb> color, bool selected, double side)
{
    const qreal ratio = devicePixelRatioF();
    // The key holds neither size nor pixel ratio, so a change of either makes every stored picture
    // stale.
    if (side != _tileSide || ratio != _tileRatio) {
        _tiles.clear();
        _tileSide = side;
        _tileRatio = ratio;
    }
    // The low 32 bits hold the colour, bit 32 marks a filled cell and bit 33 the selected look.
    // Without bit 32, a colour value of 0 would share its key with the add tile. Opaque black,
    // selected, gives 0x3ff000000.
    const quint64 key = (color ? (quint64(1) << 32) | *color : 0) | (selected ? quint64(1) << 33 : 0);
    auto it = _tiles.find(key);
    if (it == _tiles.end()) {
        const double extent = side + 2 * kTileMargin;
        // Rounded up to whole device pixels so that the far edges are not cut off: an extent of
        // 100.5 at ratio 1.5 is 150.75, which becomes 151.
        QPixmap picture(QSize(int(std::ceil(extent * ratio)), int(std::ceil(extent * ratio))));
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF cell(kTileMargin, kTileMargin, side, side);
        if (color)
            _paintColorTile(painter, cell, *color, selected);
        else
            _paintAddTile(painter, cell);
        it = _tiles.insert(key, picture);
    }
    return *it;
}

void ColorGrid::_paintAddTile(QPainter &painter, const QRectF &cell) const
{
    // A pen is centred on its outline, so moving in by half its width keeps the whole edge inside
    // the cell.
    const double inset = style::kTileEdgeWidth / 2;
    painter.setPen(QPen(style::kAddTileEdge, style::kTileEdgeWidth));
    painter.setBrush(style::kAddTileFill);
    painter.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), style::kTileRadius, style::kTileRadius);
    painter.setFont(theme::font(theme::kGlyphLargePx));
    painter.setPen(style::kAddTilePlus);
    painter.drawText(cell, Qt::AlignCenter, QStringLiteral("+"));
}

void ColorGrid::_paintColorTile(QPainter &painter, const QRectF &cell, QRgb color, bool selected) const
{
    // The glow goes first, so that the tile painted after it covers its middle.
    if (selected) {
        QColor glow = QColor::fromRgba(style::kSelectedEdge);
        glow.setAlpha(style::kShadowAlpha);
        paintSoftShadow(painter, cell, style::kTileRadius, style::kShadowBlur, 0, glow);
    }
    const double edge = selected ? style::kSelectedEdgeWidth : style::kTileEdgeWidth;
    const double inset = edge / 2;
    painter.setPen(selected ? QPen(QColor::fromRgba(style::kSelectedEdge), edge) : QPen(style::kTileEdge, edge));
    painter.setBrush(QColor::fromRgb(color));
    painter.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), style::kTileRadius, style::kTileRadius);
}

void ColorGrid::mousePressEvent(QMouseEvent *event)
{
    const std::optional<int> position = grid::positionAt(event->position(), width());
    if (event->button() != Qt::LeftButton || !position) {
        // An ignored press is offered to the parent widget, as if the grid were not there.
        event->ignore();
        return;
    }
    event->accept();
    _pressed = position;
    _press.press(event->globalPosition());
}

void ColorGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const PressTracker::Move move = _press.move(event->globalPosition());
    // No tile follows the pointer: the press becomes a scroll of the page.
    if (move.started)
        _pressed.reset();
    if (_press.isDragging())
        scrollWithPointer(enclosingScrollArea(this), move.delta, false);
}

void ColorGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken and cleared before any check, so a press cannot be used by a second release.
    const std::optional<int> pressed = std::exchange(_pressed, std::nullopt);
    _press.release();
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    // Letting go anywhere but on the pressed cell cancels the tap.
    if (grid::positionAt(event->position(), width()) != pressed)
        return;
    if (_presets[size_t(*pressed)])
        emit colorTileTapped(*pressed);
    else
        emit addTileTapped(*pressed);
}

} // namespace custom_page
