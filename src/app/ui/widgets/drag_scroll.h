#pragma once

#include "ui/widgets/press_tracker.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;

// Lets every scrollable area be scrolled by dragging its content with the mouse, as on a
// touch screen. Installed once on the application. A press that a child control accepts
// (a picker, a slider, a button) never reaches the viewport, so such controls keep their drags.
class DragScroll : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    QPointer<QAbstractScrollArea> _area;
    PressTracker _press;
    quint64 _pressTimestamp = 0;
};
