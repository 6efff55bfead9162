#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QRegion>

// Installed as an event filter: keeps the rectangle of every paint the watched widgets get,
// and everything they repainted.
struct PaintLog : QObject {
    QList<QRect> rects;
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            rects << static_cast<QPaintEvent *>(event)->rect();
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};
