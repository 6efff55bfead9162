#pragma once

#include "model/mode_preset.h"
#include "ui/widgets/press_tracker.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QScrollArea>

class LongPressFilter;

namespace mode_page {

class PresetTile;

// The 50 preset slots in a grid that scrolls by itself: 3 to 6 columns by width and
// orientation, tile aspect by columns, 6 apart. A click on a tile taps it, a long press on
// a filled tile reports it; a drag scrolls. The slot being played glows. From the
// keyboard the grid is one Tab stop, its key tile: arrows, Home and End move the focus
// between tiles, Space or Enter tap it, the Menu key or Shift+F10 long-press it.
class PresetGrid : public QScrollArea {
    Q_OBJECT
public:
    // Room the content keeps around the tiles for the playing tile's glow.
    static constexpr int kGlowRoom = 12;

    explicit PresetGrid(QWidget *parent = nullptr);

    void setPresets(const model::PresetSlots &slotList);
    // The slot being played, or -1.
    void setPlayingSlot(int slot);
    int playingSlot() const { return _playing; }

    PresetTile *tile(int slot) const { return _tiles.value(slot); }
    // The tile Tab lands on: the one the keyboard used last.
    int keySlot() const { return _keySlot; }
    int columns() const { return _columns; }
    double aspect() const { return _aspect; }
    // The slot under a point of the content, or -1.
    int slotAt(QPointF contentPoint) const;
    QWidget *content() const { return widget(); }

    void retranslate();

signals:
    void slotTapped(int slot);
    void slotLongPressed(int slot);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Content;
    void _relayout();
    void _setHighlight(int slot, double share);
    void _setKeySlot(int slot);

    Content *_content = nullptr;
    QList<PresetTile *> _tiles;
    LongPressFilter *_longPress = nullptr;
    int _columns = 3;
    double _aspect = 0.84;
    int _keySlot = 0;
    int _playing = -1;

    PressTracker _press{PressTracker::Axes::Vertical};
    int _pressScroll = 0;
};

} // namespace mode_page
