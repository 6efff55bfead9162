#include "services/app_lifecycle.h"

#include <QGuiApplication>

AppLifecycle::AppLifecycle()
{
    // Only a GUI application has a state to follow; a console one (tests) has none.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        _state = QGuiApplication::applicationState();
        connect(gui, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::setState);
    }
}

AppLifecycle &AppLifecycle::instance()
{
    static AppLifecycle *lifecycle = new AppLifecycle;  // lives as long as the process
    return *lifecycle;
}

void AppLifecycle::setState(Qt::ApplicationState state)
{
    if (state == _state)
        return;
    _state = state;
    emit stateChanged(state);
}
