#include "main/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

WindowGeometry::WindowGeometry(QWidget *window, std::unique_ptr<QSettings> settings)
    : QObject(window), _window(window), _settings(std::move(settings))
{
    const QByteArray stored = _settings->value(QLatin1String(kKey)).toByteArray();
    _restored = !stored.isEmpty() && _window->restoreGeometry(stored);
    // A place remembered on a screen that is gone would open the window out of sight, and
    // a damaged value can hold an empty rectangle that restoreGeometry takes as it is.
    const QRect place = _window->geometry();
    if (_restored && (place.isEmpty() || !QGuiApplication::screenAt(place.center())))
        _restored = false;
    if (!_restored) {
        _window->resize(kDefaultSize);
        // restoreGeometry may have moved the window before the value was found unusable.
        if (!stored.isEmpty()) {
            QRect middle(QPoint(), kDefaultSize);
            middle.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
            _window->move(middle.topLeft());
        }
    }
    _window->installEventFilter(this);
}

WindowGeometry::~WindowGeometry() = default;

void WindowGeometry::save()
{
    _settings->setValue(QLatin1String(kKey), _window->saveGeometry());
    _settings->sync();
}

bool WindowGeometry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}
