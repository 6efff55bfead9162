#pragma once

#include <QRgb>
#include <QScrollArea>
#include <array>

class SwatchTile;

// The colour dialogs' row of six quick colours as 44 x 44 swatches, scrolling sideways when
// the dialog is narrower than the row. A tap reports the colour.
class QuickColorRow : public QScrollArea {
    Q_OBJECT
public:
    // Names the colours for screen readers ("Preset colour 1" …) in the given pattern,
    // "{n}" standing for the number.
    void setAccessibleNames(const QString &pattern);

    static constexpr std::array<QRgb, 6> kColors{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                 0xFFFFFFFF, 0xFFFFFF00, 0xFFFF00FF};

    explicit QuickColorRow(QWidget *parent = nullptr);

    SwatchTile *swatch(int index) const { return _swatches.at(size_t(index)); }

signals:
    void colorTapped(QRgb color);

private:
    std::array<SwatchTile *, 6> _swatches{};
};
