#pragma once

#include "ui/widgets/laid_out_texts.h"

#include <QRgb>
#include <QWidget>
#include <array>

// A colour's red, green and blue as decimal numbers 0..255, each after its letter, read
// only. Two looks: the Color page's panel of three lines, each letter after a small marker
// square, and the colour dialogs' row, each letter on a rounded badge of its colour.
class RgbReadout : public QWidget {
    Q_OBJECT

public:
    enum class Look { Panel, Badges };

    static constexpr std::array<QRgb, 3> kPanelMarkers{0xFFE11D48, 0xFF22C55E, 0xFF3B82F6};
    static constexpr std::array<QRgb, 3> kBadges{0xFFE53935, 0xFF43A047, 0xFF1E88E5};

    explicit RgbReadout(Look look, QWidget *parent = nullptr);

    Look look() const { return _look; }
    QRgb color() const { return _color; }
    // Silent.
    void setColor(QRgb color);
    // The number shown for one channel, 0 red, 1 green, 2 blue; empty for any other.
    QString valueText(int channel) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws what lies in `exposed`.
    void _paintPanel(QPainter &painter, const QRegion &exposed) const;
    void _paintBadges(QPainter &painter) const;
    // Writes the panel's number of `channel`, right-aligned in its place.
    void _paintValue(QPainter &painter, int channel) const;
    // Where the value of `channel` is written.
    QRect _valueRect(int channel) const;
    int _badgeGap() const;

    Look _look;
    QRgb _color = 0xFFFFFFFF;
    // The panel's numbers, laid out in its font.
    mutable LaidOutTexts _levelTexts;
};
