#pragma once

#include <QRgb>
#include "ui/widgets/tap_widget.h"
#include <optional>

namespace color_tabs {

// A 44-pixel rounded square of the palette tab: a preset swatch in its colour, or a
// memory slot with a white border that is clear with a "+" while empty. Slots also
// report a long press; the release that ends one is no tap.
class SwatchTile : public TapWidget {
    Q_OBJECT

public:
    enum class Kind { PresetSwatch, MemorySlot };

    explicit SwatchTile(Kind kind, std::optional<QRgb> color = std::nullopt, QWidget *parent = nullptr);

    Kind kind() const { return _kind; }
    std::optional<QRgb> color() const { return _color; }
    // Silent.
    void setColor(std::optional<QRgb> color);

    QSize sizeHint() const override;

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind _kind;
    std::optional<QRgb> _color;
};

} // namespace color_tabs
