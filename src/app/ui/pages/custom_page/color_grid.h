#pragma once

#include "model/custom_program.h"
#include "ui/widgets/press_tracker.h"

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <optional>

class LongPressFilter;

namespace custom_page {

// The 4 x 4 grid of the program: an add tile for each empty position, a colour tile for
// each filled one, the selected tile outlined in white. Taps and long presses are
// reported by position; tiles cannot be dragged, and a drag that starts on the grid
// scrolls the page around it instead. From the keyboard: arrows move a cursor over the
// cells, Space/Enter tap the cell under it, Delete, the Menu key or Shift+F10 long-press it.
class ColorGrid : public QWidget {
    Q_OBJECT

public:
    explicit ColorGrid(QWidget *parent = nullptr);

    // Silent.
    void setProgram(const model::Presets &presets, std::optional<int> selected);
    const model::Presets &presets() const { return _presets; }
    std::optional<int> selected() const { return _selected; }

    // The cell the keyboard acts on.
    int keyCursor() const { return _keyCursor; }

    // The centre of a position's cell, in the grid's coordinates.
    QPoint cellCenter(int position) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void addTileTapped(int position);
    void colorTileTapped(int position);
    void colorTileLongPressed(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A tile's picture, painted once per look and size: rounded shapes cost far more to
    // paint than to copy, and a grid shows few different looks.
    const QPixmap &_tile(std::optional<QRgb> color, bool selected, double side);
    void _paintAddTile(QPainter &painter, const QRectF &cell) const;
    void _paintColorTile(QPainter &painter, const QRectF &cell, QRgb color, bool selected) const;
    bool _isFilledAt(QPoint point) const;

    void _describeCursor();

    model::Presets _presets{};
    int _keyCursor = 0;
    std::optional<int> _selected;
    std::optional<int> _pressed;
    PressTracker _press;
    LongPressFilter *_longPress;
    QHash<quint64, QPixmap> _tiles;
    double _tileSide = 0;
    qreal _tileRatio = 0;
};

} // namespace custom_page
