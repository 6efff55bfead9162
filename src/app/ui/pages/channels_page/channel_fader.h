#pragma once

#include "ui/pages/channels_page/channel_fader_state.h"

#include <QPixmap>
#include <QRgb>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <functional>

class DigitsField;
class LongPressFilter;

namespace channels {

// One channel's row: its label, then the track area with groove, coloured fill, knob and
// value box. The whole track area takes the pointer (press and every drag movement set
// the level; the end of a drag reports it once more); the label column leaves presses to
// the list, which scrolls. A press on the knob waits: a drag moves the level, a release
// sets it where the knob was pressed, and a long press opens the channel colour dialog
// and moves nothing; so does the Menu key or Shift+F10 in the value box. The value box
// applies its number on Enter or when the focus leaves it; Up/Down step the level by 1,
// Page Up/Page Down by kPageStep, each step reported like a fader move.
class ChannelFaderH : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageStep = 10;

    ChannelFaderH(const QString &label, int value, QRgb color, QWidget *parent = nullptr);

    // A level reported by the user's input; a colour confirmed in the dialog.
    std::function<void(int)> onValueChanged;
    std::function<void(QRgb)> onColorChanged;

    QString label() const { return _label; }
    int value() const { return _state.value(); }
    QRgb color() const { return _color; }
    DigitsField *valueBox() const { return _valueBox; }
    bool isWritingText() const { return _writingText; }

    // What the page hands on every redraw; silent.
    void setValue(int given);
    void setColor(QRgb color);

    // The track area's width W, and its parts in row coordinates.
    double trackWidth() const;
    QRectF knobRect() const;
    QRectF fillRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _updateByDx(double x);
    void _applyText(const QString &text);
    // Redraws and reports as the outcome says.
    void _apply(const ChannelFaderHState::Outcome &outcome);
    void _rewrite(const QString &text);
    void _repaintTrack();
    QCoro::Task<> _openColorDialog();
    const QPixmap &_knobPixmap();

    QString _label;
    QRgb _color;
    ChannelFaderHState _state;
    DigitsField *_valueBox;
    LongPressFilter *_longPress;
    bool _writingText = false;
    bool _pressed = false;
    bool _dragged = false;
    // A press on the knob that has not yet turned into a drag, a tap or a long press.
    bool _knobHeld = false;
    QPointF _pressAt;
    // The knob depends on the colour only; drawn once per colour.
    QPixmap _knob;
    QRgb _knobColor = 0;
};

} // namespace channels
