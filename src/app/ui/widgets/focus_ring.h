#pragma once

#include <QPointer>
#include <QWidget>

// A visible focus ring for keyboard users, drawn over whichever control inside `host`
// holds the focus after Tab, Shift+Tab or a shortcut; a mouse click hides it again, so
// pointer users never see it. One ring serves every custom-painted control, which then
// need no focus look of their own. It takes no input and costs nothing while hidden.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget *host);

    // The control the ring surrounds, or null while it is hidden.
    QWidget *target() const { return isVisible() ? _target.data() : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _follow(QWidget *target);
    void _place();

    QPointer<QWidget> _host;
    QPointer<QWidget> _target;
};
