#pragma once

#include <QRgb>
#include <QWidget>

class QLabel;

// The read-out row of the colour dialogs: "R", "G" and "B" each on a small badge of its
// own colour, followed by the component in decimal (0-255). Not editable.
class RgbInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kRedBadge = 0xFFE53935;
    static constexpr QRgb kGreenBadge = 0xFF43A047;
    static constexpr QRgb kBlueBadge = 0xFF1E88E5;

    explicit RgbInfo(QWidget *parent = nullptr);

    QRgb color() const { return _color; }
    // Shows the components of color.
    void setColor(QRgb color);
    // The text of one read-out: 0 red, 1 green, 2 blue.
    QString valueText(int component) const;

private:
    QRgb _color = 0xFFFFFFFF;
    QLabel *_values[3] = {};
};
