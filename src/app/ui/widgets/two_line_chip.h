#pragma once

#include "ui/widgets/tap_widget.h"

#include <optional>

// A chip of two short lines on the chip ground: a value above and what it belongs to below
// ("41℃" over "Stage left"), with an optional icon before them. The lower line is cut with
// an ellipsis past kMaxDetailWidth (the whole of it stays in the tool tip), so a long name
// never pushes the rest of a row out. Reports taps only once made tappable.
class TwoLineChip : public TapWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kMaxDetailWidth = 84;

    explicit TwoLineChip(std::optional<char16_t> glyph, QWidget *parent = nullptr);

    void setTexts(const QString &value, const QString &detail);
    QString value() const { return _value; }
    QString detail() const { return _detail; }
    void setTappable(bool tappable);
    // Without its icon the chip takes less room; the texts stay whole.
    void setIconShown(bool shown);
    bool iconShown() const { return _glyph && _iconShown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _detailWidth() const;

    std::optional<char16_t> _glyph;
    QString _value;
    QString _detail;
    bool _iconShown = true;
};
