#pragma once

#include <QPointer>
#include <QWidget>

// A visible focus ring for keyboard users, drawn over whichever control inside `host`
// holds the focus after Tab, Shift+Tab or a shortcut; a mouse click hides it again, so
// pointer users never see it. One ring serves every custom-painted control, which then
// need no focus look of their own. It takes no input and costs nothing while hidden.
// A layer with a ring of its own inside the host (a sheet) rings its controls itself.
// The ring is cut where the control is: a control scrolled partly out of its scroll area's
// view keeps its ring inside that view.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget *host);

    // The control the ring surrounds, or null while it is hidden.
    QWidget *target() const { return isVisible() ? _target.data() : nullptr; }
    // Whether any ring of the widget's window surrounds it now.
    static bool isShownOn(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _follow(QWidget *target);
    void _place();
    bool _ringsItself(const QWidget *widget) const;

    QPointer<QWidget> _host;
    QPointer<QWidget> _target;
    QRect _ring;  // the whole ring in this widget's coordinates; only the shown part fits it
};
