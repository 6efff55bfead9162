#include "ui/pages/mode_page/preset_grid.h"

#include "ui/pages/mode_page/mode_colors.h"
#include "ui/pages/mode_page/mode_geometry.h"
#include "ui/pages/mode_page/preset_tile.h"
#include "ui/widgets/long_press_filter.h"
#include "ui/widgets/soft_shadow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <cmath>
#include <map>
#include <utility>

namespace mode_page {

namespace {
constexpr double kGlowOpacity = 0.65;
constexpr double kGlowSpread = 1;
// The glow ends inside the room the content keeps around the tiles.
constexpr double kGlowBlur = PresetGrid::kGlowRoom - kGlowSpread;
constexpr double kTileRadius = 16;
constexpr int kGlowRoom = PresetGrid::kGlowRoom;
constexpr int kKeyScrollMargin = 8;  // around a tile the keyboard scrolls into view
} // namespace

// The grid's content: paints the glow of the playing slot under the tiles.
class PresetGrid::Content : public QWidget {
public:
    explicit Content(PresetGrid &grid) : _grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        PresetTile *tile = _grid.tile(_grid._playing);
        if (!tile || !tile->preset() || tile->highlight() <= 0)
            return;
        // The glow at full strength: its shape is drawn once per tile size (six soft
        // rings; the columns' tiles may differ by a pixel, so each size keeps its own), then
        // tinted for each new colour with one fill; its share of the highlight is the
        // painter's opacity.
        const QRgb vivid = vividHighlight(activeColorForMode(tile->preset()->modeId));
        const QSize size = tile->size();
        const int room = kGlowRoom;
        const qreal dpr = devicePixelRatioF();
        if (_shapesRatio != dpr) {
            _shapes.clear();
            _shapesRatio = dpr;
        }
        QPixmap &shape = _shapes[{size.width(), size.height()}];
        if (shape.isNull()) {
            shape = QPixmap((QSizeF(size.width() + 2 * room, size.height() + 2 * room) * dpr).toSize());
            shape.setDevicePixelRatio(dpr);
            shape.fill(Qt::transparent);
            QPainter shapePainter(&shape);
            QColor white(Qt::white);
            white.setAlphaF(float(kGlowOpacity));
            paintSoftShadow(shapePainter, QRectF(room, room, size.width(), size.height()), kTileRadius, kGlowBlur,
                            kGlowSpread, white);
        }
        if (_glow.isNull() || _glowColor != vivid || _glowSize != size || _glow.devicePixelRatio() != dpr) {
            _glow = shape;
            QPainter tint(&_glow);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(_glow.rect(), QColor::fromRgb(vivid));
            _glowColor = vivid;
            _glowSize = size;
        }
        QPainter painter(this);
        painter.setOpacity(tile->highlight());
        painter.drawPixmap(tile->geometry().topLeft() - QPoint(room, room), _glow);
    }

private:
    PresetGrid &_grid;
    std::map<std::pair<int, int>, QPixmap> _shapes;
    qreal _shapesRatio = 0;
    QPixmap _glow;
    QRgb _glowColor = 0;
    QSize _glowSize;
};

PresetGrid::PresetGrid(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    _content = new Content(*this);
    _content->setObjectName(QStringLiteral("presetGridContent"));
    for (int slot = 0; slot < model::kPresetSlotCount; ++slot) {
        _tiles << new PresetTile(slot, _content);
        // However the focus arrives (Tab from the controls above, a click), the view follows.
        _tiles.last()->installEventFilter(this);
    }
    setWidget(_content);
    // Tab reaches the key tile only (the grid hands its focus on); the other tiles are
    // reached with the arrows.
    setFocusPolicy(Qt::TabFocus);
    _setKeySlot(0);
    _content->installEventFilter(this);
    _longPress = new LongPressFilter(_content);
    // Every tile takes part: a long press on an empty one does nothing, and its release
    // must not count as a tap either (that would store the current effect).
    _longPress->setRegion([this](QPoint position) { return slotAt(position) >= 0; });
    connect(_longPress, &LongPressFilter::longPressedAt, this, [this](QPoint position) {
        _press.cancel();
        const int slot = slotAt(position);
        if (slot >= 0 && _tiles[slot]->preset())
            emit slotLongPressed(slot);
    });
}

// The page redraws on every change of its state (a playlist step is several): the grid
// repaints only when a preset did change.
void PresetGrid::setPresets(const model::PresetSlots &slotList)
{
    bool changed = false;
    for (int slot = 0; slot < model::kPresetSlotCount; ++slot) {
        changed = changed || _tiles[slot]->preset() != slotList[size_t(slot)];
        _tiles[slot]->setPreset(slotList[size_t(slot)]);
    }
    if (changed)
        _content->update();
}

void PresetGrid::retranslate()
{
    for (PresetTile *tile : std::as_const(_tiles))
        tile->retranslate();
}

void PresetGrid::_setHighlight(int slot, double share)
{
    if (PresetTile *t = tile(slot)) {
        if (t->highlight() == share)
            return;
        t->setHighlight(share);
        const QRect room = t->geometry().adjusted(-kGlowRoom, -kGlowRoom, kGlowRoom, kGlowRoom);
        _content->update(room);
    }
}

void PresetGrid::setPlayingSlot(int slot)
{
    if (slot == _playing)
        return;
    // At once: the playlist moves the glow every step, and a fade would repaint two tiles
    // and their glow several times a step.
    _setHighlight(_playing, 0);
    _playing = slot;
    _setHighlight(slot, 1);
}

void PresetGrid::_setKeySlot(int slot)
{
    if (PresetTile *previous = tile(_keySlot); previous && slot != _keySlot)
        previous->setFocusPolicy(Qt::NoFocus);
    _keySlot = slot;
    _tiles[slot]->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(_tiles[slot]);
}

void PresetGrid::keyPressEvent(QKeyEvent *event)
{
    PresetTile *focused = tile(_keySlot);
    if (!focused || !focused->hasFocus()) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (isLongPressKey(event)) {
        event->accept();
        if (!event->isAutoRepeat() && focused->preset())
            emit slotLongPressed(_keySlot);
        return;
    }
    int target = _keySlot;
    switch (plain ? event->key() : Qt::Key_unknown) {
    case Qt::Key_Left: target -= 1; break;
    case Qt::Key_Right: target += 1; break;
    case Qt::Key_Up: target -= _columns; break;
    case Qt::Key_Down: target += _columns; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = model::kPresetSlotCount - 1; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        event->accept();
        if (!event->isAutoRepeat())
            emit slotTapped(_keySlot);
        return;
    default:
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // At an edge the focus stays where it is.
    if (target < 0 || target >= model::kPresetSlotCount || target == _keySlot)
        return;
    _setKeySlot(target);
    ensureWidgetVisible(_tiles[target], 0, kKeyScrollMargin);
    _tiles[target]->setFocus(Qt::TabFocusReason);
}

int PresetGrid::slotAt(QPointF point) const
{
    for (PresetTile *tile : _tiles)
        if (QRectF(tile->geometry()).contains(point))
            return tile->slot();
    return -1;
}

void PresetGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    _relayout();
}

void PresetGrid::_relayout()
{
    const QWidget *top = window();
    const bool landscape = top && top->width() > top->height();
    // Tiles keep the glow's room from every edge of the content.
    const int width = std::max(0, viewport()->width() - 2 * kGlowRoom);
    _columns = geometry::grid::columns(width, landscape);
    _aspect = geometry::grid::aspect(_columns);
    const int spacing = geometry::grid::kSpacing;
    const double tileWidth = (width - (_columns - 1) * spacing) / double(_columns);
    const double tileHeight = tileWidth / _aspect;
    const int rows = (model::kPresetSlotCount + _columns - 1) / _columns;
    for (int slot = 0; slot < model::kPresetSlotCount; ++slot) {
        const int row = slot / _columns;
        const int column = slot % _columns;
        const int left = int(std::round(column * (tileWidth + spacing)));
        const int right = int(std::round(column * (tileWidth + spacing) + tileWidth));
        const int top = int(std::round(row * (tileHeight + spacing)));
        const int bottom = int(std::round(row * (tileHeight + spacing) + tileHeight));
        _tiles[slot]->setGeometry(kGlowRoom + left, kGlowRoom + top, right - left, bottom - top);
    }
    _content->resize(viewport()->width(), int(std::ceil(rows * tileHeight + (rows - 1) * spacing)) + 2 * kGlowRoom);
}

bool PresetGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *focused = qobject_cast<PresetTile *>(watched))
            ensureWidgetVisible(focused, 0, kKeyScrollMargin);
        return false;
    }
    if (watched != _content)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        _press.press(mouse->globalPosition());
        _pressScroll = verticalScrollBar()->value();
        return true;
    }
    case QEvent::MouseMove: {
        if (!_press.isPressed())
            return false;
        const PressTracker::Move move = _press.move(static_cast<QMouseEvent *>(event)->globalPosition());
        if (move.started)
            _longPress->cancel();
        if (_press.isDragging())
            verticalScrollBar()->setValue(_pressScroll - int(std::round(_press.travel().y())));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!_press.isPressed() || mouse->button() != Qt::LeftButton)
            return false;
        if (_press.release()) {
            const int slot = slotAt(mouse->position());
            if (slot >= 0)
                emit slotTapped(slot);
        }
        return true;
    }
    default:
        return QScrollArea::eventFilter(watched, event);
    }
}

} // namespace mode_page
