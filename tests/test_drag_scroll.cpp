/*
 * Drags over a scroll area holding a label and a slider, to show that the area scrolls only when
 * the widget under the pointer leaves the press alone. DragScroll is installed once, before any
 * fixture exists, and no area is registered with it. PressTracker is tested without widgets: one
 * press, a series of moves and a release, with the deltas added up along the way.
 */
#include "ui/widgets/drag_scroll.h"
#include "ui/widgets/press_tracker.h"

#include "mouse_gestures.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace mouse_gestures;

namespace {

// A 200 × 200 area over a 200 × 1000 column: a label (ignores presses) above a slider
// (takes them).
struct Fixture {
    QScrollArea area;
    // Both belong to the content widget, which the area owns once setWidget() has taken it, so
    // nothing here is deleted by hand.
    QLabel *label = nullptr;
    QSlider *slider = nullptr;

    Fixture()
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        label = new QLabel(QStringLiteral("drag me"));
        label->setFixedHeight(150);
        slider = new QSlider(Qt::Horizontal);
        slider->setFixedHeight(60);
        layout->addWidget(label);
        layout->addWidget(slider);
        layout->addStretch();
        // 180 wide leaves room beside the content for the vertical scroll bar, and 1000 high gives
        // far more travel than the 100 the drag test needs.
        content->setFixedSize(180, 1000);
        area.setWidget(content);
        area.resize(200, 200);
        area.show();
    }
};

} // namespace

// Lets addColumn and QFETCH carry this type through the data table.
Q_DECLARE_METATYPE(PressTracker::Axes)

class TestDragScroll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DragScroll::install(); }

    void draggingContentScrollsTheArea()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        QCOMPARE(f.area.verticalScrollBar()->value(), 0);
        // As a hand drags: the pointer keeps to the screen while the area scrolls under it.
        drag(f.label, QPoint(50, 120), QPoint(50, 20), 10, Anchor::Screen);
        // From y 120 to 20 is 100, and all of it arrives: the stretch used up in recognising the
        // drag is not lost.
        QCOMPARE(f.area.verticalScrollBar()->value(), 100);
    }

    void aControlThatTakesThePressKeepsItsDrag()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        const int before = f.slider->value();
        // Mostly sideways for the slider, but also 20 upward, which would show on the scroll bar
        // if the drag were passed on as well.
        drag(f.slider, QPoint(10, 30), QPoint(150, 10), 10, Anchor::Screen);
        QCOMPARE(f.area.verticalScrollBar()->value(), 0);
        QVERIFY(f.slider->value() != before);
    }

    void aClickWithoutMovementScrollsNothing()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        QTest::mouseClick(f.label, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(f.area.verticalScrollBar()->value(), 0);
    }

    void pressTrackerTellsTapFromDrag_data()
    {
        QTest::addColumn<PressTracker::Axes>("axes");
        QTest::addColumn<QList<QPointF>>("moves");
        QTest::addColumn<bool>("tap");
        QTest::addColumn<QPointF>("followed");
        // The platform decides this distance, so the rows are built from it instead of fixed
        // numbers.
        const double d = QApplication::startDragDistance();
        using Axes = PressTracker::Axes;
        QTest::newRow("no move is a tap") << Axes::Both << QList<QPointF>{} << true << QPointF();
        // With a distance of 10 both points are 4 from the press. Moves are measured from there,
        // not added up along the path.
        QTest::newRow("a wiggle under the distance is a tap")
            << Axes::Both << QList<QPointF>{{d / 2 - 1, 0}, {0, d / 2 - 1}} << true << QPointF();
        // The two directions are summed: 5 + 5 reaches a distance of 10, though the straight line
        // is only about 7. Reaching it exactly is enough.
        QTest::newRow("the distance counts in both directions")
            << Axes::Both << QList<QPointF>{{d / 2, d / 2}, {d / 2, d / 2 + 30}} << false << QPointF(d / 2, d / 2 + 30);
        QTest::newRow("sideways does not count for a vertical drag")
            << Axes::Vertical << QList<QPointF>{{d * 3, 0}, {d * 3, d - 1}} << true << QPointF();
        // The axis decides only when the drag starts; once started, the sideways 4 is reported
        // too.
        QTest::newRow("a vertical drag follows from the press")
            << Axes::Vertical << QList<QPointF>{{0, -d}, {4, -d - 40}} << false << QPointF(4, -d - 40);
    }

    // Taps and drags of the controls that hand a drag to scrolling: a drag follows the
    // pointer all the way from the press, and its release is no tap.
    void pressTrackerTellsTapFromDrag()
    {
        QFETCH(PressTracker::Axes, axes);
        QFETCH(QList<QPointF>, moves);
        QFETCH(bool, tap);
        QFETCH(QPointF, followed);
        PressTracker press(axes);
        const QPointF origin(100, 200);
        press.press(origin);
        QPointF total;
        int starts = 0;
        for (const QPointF &move : std::as_const(moves)) {
            // Offsets in the table are from the press, while delta is the step since the last
            // report. The steps add up to the final offset only if the first one includes the way
            // covered before the drag was recognised.
            const PressTracker::Move result = press.move(origin + move);
            starts += result.started ? 1 : 0;
            total += result.delta;
        }
        // A drag announces its start exactly once, however many moves follow; a tap never does.
        QCOMPARE(starts, tap ? 0 : 1);
        QCOMPARE(total, followed);
        // release() both answers whether it was a tap and ends the press, so isPressed() is
        // checked after it.
        QCOMPARE(press.release(), tap);
        QVERIFY(!press.isPressed());
        // Moves after the release do nothing.
        QCOMPARE(press.move(origin + QPointF(0, 100)).delta, QPointF());
    }
};

QTEST_MAIN(TestDragScroll)
#include "test_drag_scroll.moc"
