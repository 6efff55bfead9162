#pragma once

#include <QObject>

// The application's lifecycle state (active, inactive, hidden, suspended) for the root and
// the pages. It follows QGuiApplication's state; tests drive it through setState().
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static AppLifecycle &instance();

    Qt::ApplicationState state() const { return _state; }
    // Records a new state and emits stateChanged when it differs.
    void setState(Qt::ApplicationState state);

signals:
    void stateChanged(Qt::ApplicationState state);

private:
    AppLifecycle();
    Qt::ApplicationState _state = Qt::ApplicationActive;
};
