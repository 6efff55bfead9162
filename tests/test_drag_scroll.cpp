#include "ui/widgets/drag_scroll.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A 200 × 200 area over a 200 × 1000 column: a label (ignores presses) above a slider
// (takes them).
struct Fixture {
    QScrollArea area;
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
        content->setFixedSize(180, 1000);
        area.setWidget(content);
        area.resize(200, 200);
        area.show();
    }
};

// A mouse drag over `widget` as a hand makes it: screen positions fixed at the start, while
// the widget itself may move under the pointer as the area scrolls.
void drag(QWidget *widget, QPoint from, QPoint to)
{
    const QPoint globalFrom = widget->mapToGlobal(from);
    const QPoint globalTo = widget->mapToGlobal(to);
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        const QPoint global = globalFrom + (globalTo - globalFrom) * i / steps;
        QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(globalTo));
}

} // namespace

class TestDragScroll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DragScroll::install(); }

    void draggingContentScrollsTheArea()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        QCOMPARE(f.area.verticalScrollBar()->value(), 0);
        drag(f.label, QPoint(50, 120), QPoint(50, 20));
        QCOMPARE(f.area.verticalScrollBar()->value(), 100);
    }

    void aControlThatTakesThePressKeepsItsDrag()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        const int before = f.slider->value();
        drag(f.slider, QPoint(10, 30), QPoint(150, 10));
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
};

QTEST_MAIN(TestDragScroll)
#include "test_drag_scroll.moc"
