#pragma once

#include <QWidget>

// A custom-painted widget that reports a tap: a left press and release inside it. A press
// it takes never reaches an enclosing scroll area. cancelTap() forgets the press in
// progress (a long press that fired), so its release is no tap. From the keyboard it takes
// Tab focus and Space or Enter taps it.
class TapWidget : public QWidget {
    Q_OBJECT
public:
    explicit TapWidget(QWidget *parent = nullptr);

    // While false, presses pass through to the parent and Tab passes it by (nothing to tap).
    void setTapEnabled(bool enabled)
    {
        _tapEnabled = enabled;
        setFocusPolicy(enabled ? Qt::TabFocus : Qt::NoFocus);
    }
    bool isTapEnabled() const { return _tapEnabled; }

signals:
    void tapped();

protected:
    void cancelTap() { _pressed = false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool _tapEnabled = true;
    bool _pressed = false;
};
