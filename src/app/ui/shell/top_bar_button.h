#pragma once

#include <QAbstractButton>
#include <QColor>

// A bare icon button of the top bar: one glyph of the icon font in one colour, nothing
// else painted (no frame, hover or focus marks). Space or Enter press it.
class TopBarButton : public QAbstractButton {
    Q_OBJECT
public:
    TopBarButton(char16_t glyph, QWidget *parent = nullptr);

    void setGlyphColor(const QColor &color);
    QColor glyphColor() const { return _color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    char16_t _glyph;
    QColor _color;
};
