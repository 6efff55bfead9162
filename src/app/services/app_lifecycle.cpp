#include "services/app_lifecycle.h"

#include <QGuiApplication>

AppLifecycle::AppLifecycle()
{
    if (qGuiApp) {
        _state = QGuiApplication::applicationState();
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::setState);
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
