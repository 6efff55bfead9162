#include "ui/shell/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget &widget, std::function<void()> then)
    : QObject(&widget), _then(std::move(then))
{
    widget.installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // After the frame that shows the widget; the watcher's work is done then.
        QTimer::singleShot(0, this, [this] {
            if (_then)
                _then();
            deleteLater();
        });
    }
    return QObject::eventFilter(watched, event);
}
