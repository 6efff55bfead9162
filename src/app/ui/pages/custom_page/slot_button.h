#pragma once

#include "model/custom_program.h"
#include "ui/widgets/tap_widget.h"

#include <QList>
#include <optional>

namespace custom_page {

// One saved-slot button: a "+" while empty; when filled, up to 8 small swatches of the
// program's colours and a chip with its mode label. Reports taps and long presses (from
// the keyboard: the Menu key or Shift+F10); the release that ends a long press is no tap.
class SlotButton : public TapWidget {
    Q_OBJECT

public:
    explicit SlotButton(QWidget *parent = nullptr);

    // Silent. modeLabel is shown only for a filled slot.
    void setSlot(const std::optional<model::SavedCustomConfig> &slot, const QString &modeLabel);
    bool isFilled() const { return _filled; }
    // The swatch colours shown: the filled positions in order, at most 8.
    const QList<QRgb> &swatches() const { return _swatches; }
    QString modeLabel() const { return _modeLabel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _filled = false;
    QList<QRgb> _swatches;
    QString _modeLabel;
};

} // namespace custom_page
