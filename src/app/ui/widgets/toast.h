#pragma once

#include <QLabel>
#include <QPointer>
#include <functional>

class QPushButton;
class QTimer;

// A transient message at the bottom of a window (or any host widget): shown over the
// host's content, gone by itself after a few seconds. A new toast replaces the previous one.
// A toast may offer one action (Undo): a button at its right end that the pointer can press
// and that Tab reaches next from where the focus is (and Ctrl+Z, the undo key, presses
// while the toast is up); it stays while that button has the focus.
class Toast : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;
    // Longer with an action: time to read, decide and reach the button.
    static constexpr int kActionDurationMs = 8000;

    // Shows text at the bottom of host, bottomOffset logical pixels above its lower edge.
    static Toast *showMessage(QWidget *host, const QString &text, int bottomOffset = 0);
    // The same with an action: pressing it runs `action` once and closes the toast.
    static Toast *showMessage(QWidget *host, const QString &text, const QString &actionLabel,
                              std::function<void()> action, int bottomOffset = 0);
    // The toast host shows now, or null.
    static Toast *current(QWidget *host);

    // The action's button, or null for a plain message.
    QPushButton *actionButton() const { return _actionButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toast(QWidget *host, const QString &text, int bottomOffset);
    void _addAction(const QString &label, std::function<void()> action);
    void _runAction();
    void _place();

    QPointer<QWidget> _host;
    int _bottomOffset;
    QTimer *_lifetime = nullptr;
    QPushButton *_actionButton = nullptr;
    std::function<void()> _action;
};
