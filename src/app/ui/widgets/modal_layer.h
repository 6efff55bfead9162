#pragma once

#include <QPointer>
#include <QWidget>

class FocusRing;
class QPushButton;

// A layer over the whole window (an in-window dialog, a sheet) that holds the keyboard
// while it is shown: Tab and Shift+Tab cycle through its own controls, the window's
// shortcuts wait, focus that leaves for the page below is brought back, Enter presses the
// focused push button or else the default button, Escape dismisses it. When it hides, the
// focus goes back to the control that had it when the layer appeared, with the focus ring
// if that control showed one. The layer has a focus ring of its own for its controls.
class ModalLayer : public QWidget {
    Q_OBJECT
public:
    explicit ModalLayer(QWidget *parent);
    ~ModalLayer() override;

    // Pressed by Enter unless another push button of the layer has the focus. None by default.
    void setDefaultButton(QPushButton *button);
    QPushButton *defaultButton() const;

    // The control that had the focus when the layer appeared, while the layer is shown.
    QWidget *opener() const { return _opener; }
    FocusRing *focusRing() const { return _ring; }
    // True from showing to hiding.
    bool holdsKeyboard() const { return _holding; }

protected:
    // Escape or Back: the layer closes the way its kind does.
    virtual void dismiss() = 0;

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QList<QWidget *> _tabStops() const;
    bool _contains(const QWidget *widget) const;
    void _take();
    void _release();
    void _keepFocusInside(QWidget *old, QWidget *now);

    QPointer<QWidget> _opener;
    bool _openerRinged = false;
    QPointer<QPushButton> _defaultButton;
    FocusRing *_ring = nullptr;
    bool _holding = false;
};
