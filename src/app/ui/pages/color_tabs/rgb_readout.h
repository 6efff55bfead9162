#pragma once

#include <QRgb>
#include <QWidget>

namespace color_tabs {

// A read-only panel of three lines, "R", "G" and "B", each with its marker square and
// the channel of a colour as a number 0..255.
class RgbReadout : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb kRedMarker = 0xFFE11D48;
    static constexpr QRgb kGreenMarker = 0xFF22C55E;
    static constexpr QRgb kBlueMarker = 0xFF3B82F6;

    explicit RgbReadout(QWidget *parent = nullptr);

    QRgb color() const { return _color; }
    // Silent.
    void setColor(QRgb color);
    // The text of one line, e.g. "R 255"; index 0..2.
    QString lineText(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb _color = 0xFFFFFFFF;
};

} // namespace color_tabs
