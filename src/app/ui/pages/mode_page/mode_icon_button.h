#pragma once

#include "ui/widgets/tap_widget.h"

#include <QRgb>

namespace mode_page {

// A small round button showing one icon glyph (clear all, order, play/stop).
class ModeIconButton : public TapWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 36;

    explicit ModeIconButton(char16_t glyph, QWidget *parent = nullptr);

    char16_t glyph() const { return _glyph; }
    void setGlyph(char16_t glyph);
    void setColor(QRgb color);

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t _glyph;
    QRgb _color = 0xFFFFFFFF;
};

} // namespace mode_page
