#pragma once

#include <QRgb>
#include <QWidget>
#include <array>

class SwatchTile;

// The row of six quick colours as swatches spread over the row's width: 44 × 44 where
// there is room, smaller where the row is narrower, so all six are always whole. A tap
// reports the colour and its place.
class QuickColorRow : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<QRgb, 6> kColors{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                 0xFFFFFFFF, 0xFFFFFF00, 0xFFFF00FF};
    // The least room between two swatches, and the smallest swatch.
    static constexpr int kMinGap = 6;
    static constexpr int kMinSide = 24;

    explicit QuickColorRow(QWidget *parent = nullptr);

    // Names the colours for screen readers ("Preset colour 1" …) in the given pattern,
    // "{n}" standing for the number.
    void setAccessibleNames(const QString &pattern);

    SwatchTile *swatch(int index) const { return _swatches.at(size_t(index)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorTapped(QRgb color);
    void indexTapped(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::array<SwatchTile *, kColors.size()> _swatches{};
};
