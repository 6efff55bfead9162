#pragma once

#include "ui/widgets/tap_widget.h"

#include <QRgb>
#include <optional>

// A rounded colour square (44 px unless told otherwise): a swatch in its colour, or a slot
// with a white border that is clear with a "+" while empty. Slots also report a long press
// (from the keyboard: the Menu key or Shift+F10); the release that ends one is no tap.
class SwatchTile : public TapWidget {
    Q_OBJECT

public:
    enum class Kind { PresetSwatch, MemorySlot };

    explicit SwatchTile(Kind kind, std::optional<QRgb> color = std::nullopt, QWidget *parent = nullptr);

    Kind kind() const { return _kind; }
    std::optional<QRgb> color() const { return _color; }
    // Silent.
    void setColor(std::optional<QRgb> color);
    // A square of another side.
    void setSide(int side);

    QSize sizeHint() const override;

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind _kind;
    std::optional<QRgb> _color;
};
