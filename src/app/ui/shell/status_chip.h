#pragma once

#include "ui/widgets/tap_widget.h"
#include <optional>

// One telemetry chip of the status strip: an optional icon glyph and a short text on a
// rounded dark ground. Reports taps only once made tappable.
class StatusChip : public TapWidget {
    Q_OBJECT
public:
    explicit StatusChip(std::optional<char16_t> glyph, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return _text; }
    void setTappable(bool tappable);
    // Without its icon the chip takes less room (a narrow window); the text stays whole.
    void setIconShown(bool shown);
    bool iconShown() const { return _glyph && _iconShown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<char16_t> _glyph;
    QString _text;
    bool _iconShown = true;
};
