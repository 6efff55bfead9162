/*
 * Checks the dial's geometry and colour helpers on their own, then drives the two dial widgets
 * with synthetic mouse events and reads back the pixels they paint. Values run clockwise from 0 at
 * 12 o'clock around the centre (160, 160), so 25 lies at 3 o'clock and 75 at 9 o'clock. The widget
 * tests keep two sources of a value apart: the page, which calls setValue() and causes no report,
 * and the pointer, which emits valueChanged. The painting test finds its sample points with the
 * same helpers, so the geometry rows with their written-out coordinates are what anchors it.
 */
#include "ui/pages/color_tabs/cct_dial.h"
#include "ui/pages/color_tabs/dial_geometry.h"
#include "ui/pages/color_tabs/mono_dial.h"

#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <memory>

using namespace color_tabs;

namespace {

// Opaque, with no red or green at all. Each scale colour used below has plenty of red, so a single
// channel is enough to tell a painted layer from the backdrop.
constexpr QRgb kBackground = 0xFF000040;

QString describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

// Any kind other than "cct" gives the single-colour dial, so a misspelt row would quietly test
// that one.
std::unique_ptr<Dial> makeDial(const QString &kind, double value, QRgb centre)
{
    std::unique_ptr<Dial> dial;
    if (kind == QLatin1String("cct"))
        dial = std::make_unique<CctDial>(value, centre);
    else
        dial = std::make_unique<MonoDial>(value, centre);
    // A known backdrop, so every painted layer can be told apart from it.
    QPalette palette = dial->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    dial->setPalette(palette);
    dial->setAutoFillBackground(true);
    return dial;
}

QRgb pixelAt(const QImage &image, QPointF p)
{
    // Points are in widget coordinates, while a grabbed image has more pixels on a high-density
    // screen: at a ratio of 2 the point (160, 20) is read from pixel (320, 40).
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(int(std::floor(p.x() * ratio)), int(std::floor(p.y() * ratio)));
}

// The point on the ring at the middle of the stroke for `value`.
QPointF ringPoint(double value)
{
    return dialPoint(screenAngle(value), kRingRadius);
}

} // namespace

class TestDials : public QObject {
    Q_OBJECT

private slots:
    // Sends standard paths to test locations, so nothing stored through them touches the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void valueFromPoint_data();
    void valueFromPoint();
    void valueNeverReachesHundred();
    void mixCctColor_data();
    void mixCctColor();
    void pointerTriangleGeometry_data();
    void pointerTriangleGeometry();
    void arcSpan_data();
    void arcSpan();

    void cctDialAlwaysTakesClampedPageValue();
    void monoDialTakesOnlyChangedPageValue();
    void mouseReportsPressAndMovesNotRelease_data();
    void mouseReportsPressAndMovesNotRelease();
    void hidingWhileHeldCancelsPointer();
    void paintedArcAndPointer_data();
    void paintedArcAndPointer();
};

void TestDials::valueFromPoint_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<double>("expected");
    QTest::newRow("12 o'clock") << QPointF(160, 20) << 0.0;
    QTest::newRow("3 o'clock") << QPointF(300, 160) << 25.0;
    QTest::newRow("6 o'clock") << QPointF(160, 300) << 50.0;
    QTest::newRow("9 o'clock") << QPointF(20, 160) << 75.0;
    // The centre has no direction, so its answer is a convention.
    // monoDialTakesOnlyChangedPageValue presses exactly here and counts on 25.
    QTest::newRow("exact centre") << QPointF(160, 160) << 25.0;
    // Only the direction counts, not the distance. The corner lies 315 degrees clockwise from the
    // top, and 315 / 360 * 100 is 87.5.
    QTest::newRow("top-left corner beyond the ring") << QPointF(0, 0) << 87.5;
    QTest::newRow("bottom-right corner beyond the ring") << QPointF(320, 320) << 37.5;
    QTest::newRow("inside the centre disc, up") << QPointF(160, 150) << 0.0;
}

void TestDials::valueFromPoint()
{
    QFETCH(QPointF, position);
    QFETCH(double, expected);
    const double value = color_tabs::valueFromPoint(position);
    QVERIFY2(std::abs(value - expected) < 1e-9,
             qPrintable(QStringLiteral("(%1,%2) gave %3, expected %4")
                            .arg(position.x()).arg(position.y()).arg(value).arg(expected)));
}

void TestDials::valueNeverReachesHundred()
{
    // Approaching 12 o'clock counter-clockwise comes ever closer to 100 without reaching it.
    for (double dx : {1.0, 1e-3, 1e-6, 1e-9, 1e-12, 1e-15}) {
        // The smallest step is lost to rounding: 160 - 1e-15 is exactly 160 as a double, which is
        // 12 o'clock itself. That is why 0 is accepted below as well as values just under 100.
        const QPointF position(160 - dx, 0);
        const double value = color_tabs::valueFromPoint(position);
        QVERIFY2(value < 100.0 && value >= 0.0,
                 qPrintable(QStringLiteral("dx %1 gave %2").arg(dx).arg(value, 0, 'g', 17)));
    }
    // Keeps the loop honest, since an answer of 0 for each position would pass it. One unit left
    // of the top at this height is about 0.36 degrees short of a full turn, or roughly 99.9.
    QVERIFY(color_tabs::valueFromPoint(QPointF(159, 0)) > 99.0);
}

void TestDials::mixCctColor_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("below range is white") << -1.0 << QRgb(0xFFFFFFFF);
    QTest::newRow("zero is white") << 0.0 << QRgb(0xFFFFFFFF);
    // Halfway from white to (253, 224, 71). Green is (255 + 224) / 2 = 239.5 and must become 240;
    // red and blue come out whole, so green alone shows the rounding.
    QTest::newRow("half rounds halves up") << 0.5 << qRgb(254, 240, 163);
    QTest::newRow("one is the warm end") << 1.0 << qRgb(253, 224, 71);
    QTest::newRow("above range is the warm end") << 2.0 << qRgb(253, 224, 71);
}

void TestDials::mixCctColor()
{
    QFETCH(double, t);
    QFETCH(QRgb, expected);
    const QRgb actual = _mixCctColor(t);
    QVERIFY2(actual == expected,
             qPrintable(QStringLiteral("t %1 gave %2, expected %3")
                            .arg(t).arg(describe(actual), describe(expected))));
}

void TestDials::pointerTriangleGeometry_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<QPointF>("baseMid");
    // The tip lies 113 from the centre and the base 98, so the pointer is 15 long; the other rows
    // turn the same shape by quarter circles.
    QTest::newRow("0 points up") << 0.0 << QPointF(160, 47) << QPointF(160, 62);
    QTest::newRow("25 points right") << 25.0 << QPointF(273, 160) << QPointF(258, 160);
    QTest::newRow("50 points down") << 50.0 << QPointF(160, 273) << QPointF(160, 258);
    QTest::newRow("75 points left") << 75.0 << QPointF(47, 160) << QPointF(62, 160);
}

void TestDials::pointerTriangleGeometry()
{
    QFETCH(double, value);
    QFETCH(QPointF, tip);
    QFETCH(QPointF, baseMid);
    const QPolygonF triangle = pointerTriangle(value);
    QCOMPARE(triangle.size(), 3);
    // Relies on the order of the points: the tip first, then the two ends of the base. Which end
    // comes first does not matter to the checks.
    const QPointF mid = (triangle[1] + triangle[2]) / 2;
    const QPointF base = triangle[1] - triangle[2];
    QVERIFY2(QLineF(triangle[0], tip).length() < 1e-9,
             qPrintable(QStringLiteral("tip for value %1").arg(value)));
    QVERIFY2(QLineF(mid, baseMid).length() < 1e-9,
             qPrintable(QStringLiteral("base middle for value %1").arg(value)));
    QVERIFY2(std::abs(QLineF(QPointF(), base).length() - 16) < 1e-9,
             qPrintable(QStringLiteral("base width for value %1").arg(value)));
    // The base is perpendicular to the radius through the tip.
    const QPointF radial = tip - kDialCenter;
    // The dot product of two perpendicular vectors is zero.
    QVERIFY2(std::abs(radial.x() * base.x() + radial.y() * base.y()) < 1e-9,
             qPrintable(QStringLiteral("base direction for value %1").arg(value)));
}

void TestDials::arcSpan_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("degrees");
    QTest::newRow("0 has no arc") << 0.0 << 0.0;
    QTest::newRow("25 is a quarter") << 25.0 << 90.0;
    QTest::newRow("100 is a full circle") << 100.0 << 360.0;
    // At 3.6 degrees per unit, 130 would sweep 468 degrees and run over its own start.
    QTest::newRow("130 is held at a full circle") << 130.0 << 360.0;
    QTest::newRow("negative is held at nothing") << -5.0 << 0.0;
}

void TestDials::arcSpan()
{
    QFETCH(double, value);
    QFETCH(double, degrees);
    QVERIFY2(std::abs(arcSpanDegrees(value) - degrees) < 1e-9,
             qPrintable(QStringLiteral("value %1 gave %2").arg(value).arg(arcSpanDegrees(value))));
}

void TestDials::cctDialAlwaysTakesClampedPageValue()
{
    // Starts above the range to show that the constructor clamps as well as setValue().
    CctDial dial(130, 0xFFFFFFFF);
    QSignalSpy reports(&dial, &Dial::valueChanged);
    QCOMPARE(dial.value(), 100.0);

    dial.setValue(40);
    QCOMPARE(dial.value(), 40.0);

    // 9 o'clock, so the pointer moves the dial to 75, away from the 40 the page last set. Without
    // that gap the repeated setValue(40) below would prove nothing.
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(20, 160));
    QTest::mouseRelease(&dial, Qt::LeftButton, {}, QPoint(20, 160));
    QCOMPARE(dial.value(), 75.0);

    // The same page value again still wins over the dragged one.
    dial.setValue(40);
    QCOMPARE(dial.value(), 40.0);
    dial.setValue(-3);
    QCOMPARE(dial.value(), 0.0);
    QCOMPARE(reports.count(), 1); // only the press reported; setters stay silent
}

void TestDials::monoDialTakesOnlyChangedPageValue()
{
    MonoDial dial(130, 0xFFFFFFFF);
    QSignalSpy reports(&dial, &Dial::valueChanged);
    QCOMPARE(dial.value(), 130.0); // not clamped

    dial.setValue(40);
    QCOMPARE(dial.value(), 40.0);

    // Presses the exact centre, which stands for 25.
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(160, 160));
    QTest::mouseRelease(&dial, Qt::LeftButton, {}, QPoint(160, 160));
    QCOMPARE(dial.value(), 25.0);

    // An unchanged page value leaves the dragged value in place; a new one replaces it.
    dial.setValue(40);
    // The new page value is compared with the page's previous one, not with the dial's current 25.
    // A page that repeats its old value after a drag therefore does not pull the dial back.
    QCOMPARE(dial.value(), 25.0);
    dial.setValue(41);
    QCOMPARE(dial.value(), 41.0);
    QCOMPARE(reports.count(), 1);
}

void TestDials::mouseReportsPressAndMovesNotRelease_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("colour-temperature dial") << QStringLiteral("cct");
    QTest::newRow("single-colour dial") << QStringLiteral("mono");
}

void TestDials::mouseReportsPressAndMovesNotRelease()
{
    QFETCH(QString, kind);
    auto dial = makeDial(kind, 10, 0xFFFFFFFF);
    QSignalSpy reports(dial.get(), &Dial::valueChanged);
    QSignalSpy downs(dial.get(), &Dial::pointerDown);
    QSignalSpy ups(dial.get(), &Dial::pointerUp);

    // Press, two moves and release sit at 3, 6, 9 and 12 o'clock. Were the release reported too,
    // it would add a fourth report and leave the dial at 0 instead of 75.
    QTest::mousePress(dial.get(), Qt::LeftButton, {}, QPoint(300, 160));
    QTest::mouseMove(dial.get(), QPoint(160, 300));
    QTest::mouseMove(dial.get(), QPoint(10, 160));
    QTest::mouseRelease(dial.get(), Qt::LeftButton, {}, QPoint(160, 10));

    QCOMPARE(downs.count(), 1);
    QCOMPARE(ups.count(), 1);
    QVERIFY2(reports.count() == 3, qPrintable(kind + QStringLiteral(": %1 reports").arg(reports.count())));
    const QList<double> expected{25.0, 50.0, 75.0};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(std::abs(reports.at(i).at(0).toDouble() - expected[i]) < 1e-9,
                 qPrintable(kind + QStringLiteral(" report %1").arg(i)));
    QCOMPARE(dial->value(), 75.0);

    // A move without a held button reports nothing.
    QTest::mouseMove(dial.get(), QPoint(300, 160));
    QCOMPARE(reports.count(), 3);
}

void TestDials::hidingWhileHeldCancelsPointer()
{
    CctDial dial(50, 0xFFFFFFFF);
    dial.show();
    // The dial must really be on screen first, as only a visible widget is told that it is being
    // hidden.
    QVERIFY(QTest::qWaitForWindowExposed(&dial));
    QSignalSpy ups(&dial, &Dial::pointerUp);
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(300, 160));
    dial.hide();
    // Hiding has to end the press by itself; otherwise whoever heard pointerDown would wait for a
    // pointerUp that may never come.
    QCOMPARE(ups.count(), 1);
    // The late release of the cancelled pointer is not a second one.
    QTest::mouseRelease(&dial, Qt::LeftButton, {}, QPoint(300, 160));
    QCOMPARE(ups.count(), 1);
}

void TestDials::paintedArcAndPointer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    // Differs from value only where the dial clamps: the colour-temperature dial given 130 paints
    // 100.
    QTest::addColumn<double>("paintedValue");
    QTest::addColumn<QRgb>("scale");
    QTest::newRow("cct 0 has no arc, points up") << QStringLiteral("cct") << 0.0 << 0.0 << qRgb(255, 255, 255);
    QTest::newRow("cct 50") << QStringLiteral("cct") << 50.0 << 50.0 << qRgb(254, 240, 163);
    QTest::newRow("cct 130 paints 100") << QStringLiteral("cct") << 130.0 << 100.0 << qRgb(253, 224, 71);
    // The single-colour scale is a grey of value percent of 255: 75 gives 191.25, painted as 191,
    // and 30 gives 76.5, painted as 77.
    QTest::newRow("mono 75") << QStringLiteral("mono") << 75.0 << 75.0 << qRgb(191, 191, 191);
    QTest::newRow("mono 30") << QStringLiteral("mono") << 30.0 << 30.0 << qRgb(77, 77, 77);
}

void TestDials::paintedArcAndPointer()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(double, paintedValue);
    QFETCH(QRgb, scale);
    const QRgb centre = 0xFF20A040;
    auto dial = makeDial(kind, value, centre);
    // Settles the expected colour against the table first, so a pixel mismatch further down points
    // at the painting and not at the colour calculation.
    QCOMPARE(dial->scaleColor(paintedValue), scale);
    // grab() renders the widget without showing it, so no window needs to be exposed here.
    const QImage image = dial->grab().toImage();
    const QString row = kind + QStringLiteral(" %1").arg(value);

    // The arc runs from 12 o'clock clockwise up to the value, in the scale colour.
    for (double fraction : {0.05, 0.5, 0.95}) {
        // At 0 there is no arc to sample.
        if (paintedValue <= 0)
            break;
        // The fractions stay clear of both ends, where smoothed edges would blend the colour. For
        // 50 the samples sit at 2.5, 25 and 47.5.
        const QRgb onArc = pixelAt(image, ringPoint(paintedValue * fraction));
        QVERIFY2(onArc == scale, qPrintable(row + QStringLiteral(": arc at %1 of it is %2")
                                                .arg(fraction).arg(describe(onArc))));
    }
    // Near a full circle no bare ring is left to sample: at 100, five units further would be back
    // on the arc. For 0 the sample is 12 o'clock itself, where a stray start of an arc would show.
    if (paintedValue < 90) {
        const QRgb beyond = pixelAt(image, ringPoint(paintedValue > 0 ? paintedValue + 5 : 0));
        QVERIFY2(beyond != scale && beyond != kBackground,
                 qPrintable(row + QStringLiteral(": bare ring past the arc is %1").arg(describe(beyond))));
    }

    QVERIFY2(pixelAt(image, kDialCenter) == centre, qPrintable(row + QStringLiteral(": centre disc")));

    // The pointer sits outside the centre disc in the value's direction, not opposite.
    const double phi = screenAngle(paintedValue);
    // Four units outward from the base is inside the triangle, away from its edges. Angles are in
    // radians, so adding pi gives the mirrored point across the centre.
    const QRgb pointer = pixelAt(image, dialPoint(phi, kPointerBaseRadius + 4));
    const QRgb opposite = pixelAt(image, dialPoint(phi + M_PI, kPointerBaseRadius + 4));
    QVERIFY2(pointer == scale, qPrintable(row + QStringLiteral(": pointer is %1").arg(describe(pointer))));
    // Only the backdrop, perhaps darkened by the disc's shadow, lies opposite.
    QVERIFY2(qRed(opposite) == 0 && qGreen(opposite) == 0 && qBlue(opposite) <= qBlue(kBackground),
             qPrintable(row + QStringLiteral(": opposite the pointer is %1").arg(describe(opposite))));
}

QTEST_MAIN(TestDials)
#include "test_dials.moc"
