#pragma once

#include <QLabel>
#include <QPointer>

// A transient message at the bottom of a window (or any host widget): shown over the
// host's content, gone by itself after a few seconds. A new toast replaces the previous one.
class Toast : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows text at the bottom of host, bottomOffset logical pixels above its lower edge.
    static Toast *showMessage(QWidget *host, const QString &text, int bottomOffset = 0);
    // The toast host shows now, or null.
    static Toast *current(QWidget *host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toast(QWidget *host, const QString &text, int bottomOffset);
    void _place();

    QPointer<QWidget> _host;
    int _bottomOffset;
};
