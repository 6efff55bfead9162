/*
 * Checks the colour conversions and two round colour pickers, PalettePicker and RgbDiskPicker.
 * Most picker tests work on disk-local points, which become widget positions by adding the top
 * left of contentRect(). They either press there and compare the reported colour, or grab the
 * widget and read the painted pixel, and some do both to show that the two agree. Two further
 * tests log paint events to bound how much of the palette is redrawn when its colour changes.
 */
#include "model/color_math.h"
#include "paint_log.h"
#include "ui/pages/color_tabs/palette_picker.h"
#include "ui/widgets/hue_scale.h"
#include "ui/widgets/rgb_disk_picker.h"

#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>

using color_tabs::PalettePicker;

namespace {

// Opaque black, used both as the backdrop and as the exact value expected where a picker paints
// nothing.
constexpr QRgb kBackground = 0xFF000000;

QString describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

// Compares red, green and blue separately, with the tolerance included; alpha is ignored.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Gives the widget a known opaque background, so that translucent parts such as the halo blend
// with black and their pixels can be predicted.
void useBlackBackdrop(QWidget &widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QRgb pixelAt(const QImage &image, QPointF p)
{
    // Points are in logical units but the image is in device pixels: at a ratio of 2, the point
    // (10.3, 4) is read from pixel (20, 8).
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(int(std::floor(p.x() * ratio)), int(std::floor(p.y() * ratio)));
}

// The disk point at `fraction` of the radius in direction `degrees` clockwise from 3 o'clock.
QPointF diskPoint(double radius, double degrees, double fraction)
{
    // Widget y grows downwards, so a positive sine points down and angles run clockwise: radius
    // 160 at 90 degrees and fraction 1 gives (160, 320), which is 6 o'clock.
    const double a = degrees * std::numbers::pi / 180;
    return {radius + fraction * radius * std::cos(a), radius + fraction * radius * std::sin(a)};
}

// A press and release at disk point `local`; returns what the picker reported.
template <typename Picker>
QList<QRgb> tap(Picker &picker, QPointF local)
{
    // The spy must exist before the press, since it records only signals sent after its creation.
    // The release is covered too, so a picker that also reported on release would return two
    // colours.
    QSignalSpy reports(&picker, &Picker::colorChanged);
    // Mouse events take whole pixels, so a fractional disk point is rounded and the report may
    // belong to a spot up to half a pixel away on each axis.
    const QPoint at = (local + picker.contentRect().topLeft()).toPoint();
    QTest::mousePress(&picker, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, at);
    QList<QRgb> colours;
    for (const QList<QVariant> &report : reports)
        colours << report.at(0).value<QRgb>();
    return colours;
}

} // namespace

// Qt Test runs each function once for every row of the function with the same name and the ending
// _data. Tests named palette exercise PalettePicker, those named shared exercise RgbDiskPicker.
class TestColorPickers : public QObject {
    Q_OBJECT

private slots:
    // Runs before all the tests, so that every path later taken from QStandardPaths leads to test
    // locations and not to the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void colorMathHsv_data();
    void colorMathHsv();
    void colorMathChannelAndLerp();

    void paletteReports_data();
    void paletteReports();
    void paletteDragReportsEveryMoveNotRelease();
    void paletteFollowsNewColorOnly();
    void paletteMarkerIsPainted_data();
    void paletteMarkerIsPainted();
    void paletteRingHasDarkCentre();
    void paletteShowsReportedColours_data();
    void paletteShowsReportedColours();
    void paletteHaloShowsColourAtBrightness();
    void paletteSlowFadeRepaintsHaloOnlyWhenItMovesVisibly();
    void paletteRetintRepaintsTheBandOnly();

    void sharedReports_data();
    void sharedReports();
    void sharedInitialMarker();
    void sharedKeepsUserMarker();
    void sharedDiskShowsReportedColours_data();
    void sharedDiskShowsReportedColours();
};

// Hue is in degrees, saturation and value run from 0 to 1. Greys have no hue and are expected to
// give 0. For (102, 0, 51) the formula gives 60 * (0 - 51) / 102 = -30, which has to wrap to 330.
void TestColorPickers::colorMathHsv_data()
{
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("sat");
    QTest::addColumn<double>("val");
    QTest::newRow("black") << qRgb(0, 0, 0) << 0.0 << 0.0 << 0.0;
    QTest::newRow("white") << qRgb(255, 255, 255) << 0.0 << 0.0 << 1.0;
    QTest::newRow("mid grey") << qRgb(51, 51, 51) << 0.0 << 0.0 << 0.2;
    QTest::newRow("red") << qRgb(255, 0, 0) << 0.0 << 1.0 << 1.0;
    QTest::newRow("yellow-green") << qRgb(128, 255, 0) << 89.8824 << 1.0 << 1.0;
    QTest::newRow("cyan") << qRgb(0, 255, 255) << 180.0 << 1.0 << 1.0;
    QTest::newRow("dark magenta-red wraps below 360") << qRgb(102, 0, 51) << 330.0 << 1.0 << 0.4;
    QTest::newRow("pale blue") << qRgb(191, 191, 255) << 240.0 << 0.25098 << 1.0;
}

void TestColorPickers::colorMathHsv()
{
    QFETCH(QRgb, color);
    QFETCH(double, hue);
    QFETCH(double, sat);
    QFETCH(double, val);
    const color_math::Hsv hsv = color_math::toHsv(color);
    // The tolerances follow the precision of the rows: hues such as 89.8824 and saturations such
    // as 0.25098 are rounded decimals, while the values are exact fractions such as 51 / 255 =
    // 0.2.
    QVERIFY2(std::abs(hsv.hue - hue) < 1e-3 && std::abs(hsv.sat - sat) < 1e-4
                 && std::abs(hsv.val - val) < 1e-9,
             qPrintable(describe(color) + QStringLiteral(" gave %1 %2 %3").arg(hsv.hue).arg(hsv.sat).arg(hsv.val)));
    // Back again exactly, 8-bit channels surviving the round trip.
    const QRgb back = color_math::fromHsv(hsv);
    QVERIFY2(back == color, qPrintable(describe(color) + QStringLiteral(" came back as ") + describe(back)));
}

void TestColorPickers::colorMathChannelAndLerp()
{
    QCOMPARE(color_math::channel8(0.5), 128); // 127.5 rounds away from zero
    QCOMPARE(color_math::channel8(-0.1), 0);
    QCOMPARE(color_math::channel8(1.7), 255);
    QCOMPARE(color_math::fromHsv(90, 1, 1), qRgb(128, 255, 0));
    QCOMPARE(color_math::fromHsv(-90, 1, 1), color_math::fromHsv(270, 1, 1));
    // The fourth argument is the alpha; at 0 the colour channels are still kept as white.
    QCOMPARE(color_math::fromHsv(0, 0, 1, 0), qRgba(255, 255, 255, 0));
    QCOMPARE(color_math::lerpColor(0xFF000000, 0xFFFFFFFF, 0.5), qRgb(128, 128, 128));
    // A position beyond 1 is held at the end colour and does not extrapolate.
    QCOMPARE(color_math::lerpColor(0xFF000000, 0xFFFFFFFF, 1.5), qRgb(255, 255, 255));
    // Alpha is blended like the other channels: a quarter of 255 is 63.75, which rounds to 64 in
    // both red and alpha.
    QCOMPARE(color_math::lerpColor(qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 255), 0.25), qRgba(64, 0, 0, 64));
    QCOMPARE(color_math::wrapDegrees(725), 5.0);
    QCOMPARE(color_math::wrapDegrees(-1e-20), 0.0); // would round to 360 itself
}

// The points belong to a disk 320 wide with its centre at (160, 160), where the angle clockwise
// from 3 o'clock is the hue. The corner (0, 0) lies at 225 degrees, a quarter of the way from blue
// back to cyan, hence green 64; its distance of about 226 is held at the radius of 160. In ring
// mode only the direction counts, so even points near the centre give full saturation.
void TestColorPickers::paletteReports_data()
{
    QTest::addColumn<color_tabs::ColorPlateMode>("mode");
    QTest::addColumn<double>("brightness");
    QTest::addColumn<QPointF>("local");
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<double>("expectedSat");
    using color_tabs::ColorPlateMode;
    QTest::newRow("disk centre is the grey of the brightness")
        << ColorPlateMode::Disk << 0.5 << QPointF(160, 160) << qRgb(128, 128, 128) << 0.0;
    QTest::newRow("disk corner beyond the rim is fully saturated")
        << ColorPlateMode::Disk << 1.0 << QPointF(0, 0) << qRgb(0, 64, 255) << 1.0;
    QTest::newRow("disk rim at 6 o'clock is the HSV hue 90")
        << ColorPlateMode::Disk << 1.0 << QPointF(160, 320) << qRgb(128, 255, 0) << 1.0;
    QTest::newRow("disk halfway at 3 o'clock")
        << ColorPlateMode::Disk << 1.0 << QPointF(240, 160) << qRgb(255, 128, 128) << 0.5;
    QTest::newRow("disk with brightness 0 is black")
        << ColorPlateMode::Disk << 0.0 << QPointF(320, 160) << qRgb(0, 0, 0) << 1.0;
    QTest::newRow("brightness above 1 is held at 1")
        << ColorPlateMode::Disk << 1.4 << QPointF(320, 160) << qRgb(255, 0, 0) << 1.0;
    QTest::newRow("ring centre is fully saturated")
        << ColorPlateMode::Ring << 1.0 << QPointF(160, 160) << qRgb(255, 0, 0) << 1.0;
    QTest::newRow("ring near centre at 6 o'clock")
        << ColorPlateMode::Ring << 1.0 << QPointF(160, 170) << qRgb(128, 255, 0) << 1.0;
    QTest::newRow("ring with brightness 0 is black")
        << ColorPlateMode::Ring << 0.0 << QPointF(10, 160) << qRgb(0, 0, 0) << 1.0;
}

void TestColorPickers::paletteReports()
{
    QFETCH(color_tabs::ColorPlateMode, mode);
    QFETCH(double, brightness);
    QFETCH(QPointF, local);
    QFETCH(QRgb, expected);
    QFETCH(double, expectedSat);
    // White starts with its marker at the disk's centre, so the centre row also shows that a press
    // is reported when it leaves the marker where it was.
    PalettePicker picker(0xFFFFFFFF, brightness, mode);
    const QList<QRgb> reports = tap(picker, local);
    // A failed check returns from the test, which keeps the reads of reports[0] below from
    // touching an empty list.
    QVERIFY2(reports.size() == 1, qPrintable(QStringLiteral("%1 reports").arg(reports.size())));
    QVERIFY2(reports[0] == expected,
             qPrintable(QStringLiteral("(%1,%2) reported ").arg(local.x()).arg(local.y())
                        + describe(reports[0]) + QStringLiteral(", expected ") + describe(expected)));
    // Saturation is read from the marker because the colour can hide it: at brightness 0 the rim
    // reports black, yet the marker must remain at saturation 1.
    QVERIFY2(std::abs(picker.marker().sat - expectedSat) < 1e-9,
             qPrintable(QStringLiteral("(%1,%2) gave saturation %3").arg(local.x()).arg(local.y()).arg(picker.marker().sat)));
}

void TestColorPickers::paletteDragReportsEveryMoveNotRelease()
{
    PalettePicker picker;
    QSignalSpy reports(&picker, &PalettePicker::colorChanged);
    QSignalSpy downs(&picker, &PalettePicker::pointerDown);
    QSignalSpy ups(&picker, &PalettePicker::pointerUp);
    const QPointF origin = picker.contentRect().topLeft();
    // The press and the two moves visit hues 0, 90 and 180. The release happens at 12 o'clock, hue
    // 270, so a picker that took it up would show a fourth report or a marker that is not at 180.
    QTest::mousePress(&picker, Qt::LeftButton, {}, (origin + QPointF(320, 160)).toPoint());
    QTest::mouseMove(&picker, (origin + QPointF(160, 320)).toPoint());
    QTest::mouseMove(&picker, (origin + QPointF(0, 160)).toPoint());
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, (origin + QPointF(160, 0)).toPoint());
    QCOMPARE(downs.count(), 1);
    QCOMPARE(ups.count(), 1);
    QCOMPARE(reports.count(), 3);
    QCOMPARE(reports[0][0].value<QRgb>(), qRgb(255, 0, 0));
    QCOMPARE(reports[1][0].value<QRgb>(), qRgb(128, 255, 0));
    QCOMPARE(reports[2][0].value<QRgb>(), qRgb(0, 255, 255));
    QVERIFY(std::abs(picker.marker().hue - 180) < 1e-9);
}

void TestColorPickers::paletteFollowsNewColorOnly()
{
    PalettePicker picker(qRgb(0, 0, 255));
    QVERIFY(std::abs(picker.marker().hue - 240) < 1e-9 && picker.marker().sat == 1.0);

    // The user moves the marker to the centre while the owner's last colour is still blue, so the
    // two now disagree.
    tap(picker, QPointF(160, 160));
    QCOMPARE(picker.marker().sat, 0.0);

    // The owner repeating its previous colour leaves the user's marker alone...
    picker.setColor(qRgb(0, 0, 255));
    QCOMPARE(picker.marker().sat, 0.0);
    // ...a new colour moves it, silently.
    QSignalSpy reports(&picker, &PalettePicker::colorChanged);
    // The expected saturation is (255 - 128) / 255 = 0.498. The spy is already listening, so a
    // report caused by this call or by the mode change would be counted at the end.
    picker.setColor(qRgb(128, 255, 128));
    QVERIFY2(std::abs(picker.marker().hue - 120) < 1e-9 && std::abs(picker.marker().sat - 0.498) < 1e-3,
             qPrintable(QStringLiteral("marker %1 %2").arg(picker.marker().hue).arg(picker.marker().sat)));
    // A mode change keeps hue and saturation.
    picker.setMode(color_tabs::ColorPlateMode::Ring);
    QVERIFY(std::abs(picker.marker().hue - 120) < 1e-9 && std::abs(picker.marker().sat - 0.498) < 1e-3);
    QCOMPARE(reports.count(), 0);
}

// In the disk the marker's distance from the centre follows the saturation. In the ring it sits at
// 0.86 of the radius even for a half-saturated colour, because there the distance carries no
// meaning.
void TestColorPickers::paletteMarkerIsPainted_data()
{
    QTest::addColumn<color_tabs::ColorPlateMode>("mode");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QPointF>("markerLocal");
    using color_tabs::ColorPlateMode;
    // Blue is hue 240: up and to the left of the centre.
    QTest::newRow("disk, blue on the rim")
        << ColorPlateMode::Disk << qRgb(0, 0, 255) << diskPoint(160, 240, 1.0);
    QTest::newRow("disk, half-saturated green halfway out")
        << ColorPlateMode::Disk << qRgb(128, 255, 128) << diskPoint(160, 120, 128.0 / 255);
    QTest::newRow("ring, half-saturated green mid-band")
        << ColorPlateMode::Ring << qRgb(128, 255, 128) << diskPoint(160, 120, 0.86);
}

void TestColorPickers::paletteMarkerIsPainted()
{
    QFETCH(color_tabs::ColorPlateMode, mode);
    QFETCH(QRgb, color);
    QFETCH(QPointF, markerLocal);
    PalettePicker picker(color, 1.0, mode);
    useBlackBackdrop(picker);
    const QImage image = picker.grab().toImage();
    const QPointF origin = picker.contentRect().topLeft();
    const QRgb atMarker = pixelAt(image, origin + markerLocal);
    // The marker's centre is painted pure white, which neither blue nor pale green would show at
    // this spot without it.
    QVERIFY2(atMarker == qRgb(255, 255, 255),
             qPrintable(describe(color) + QStringLiteral(": marker centre is ") + describe(atMarker)));
    // Half a marker away it is the disk again, not white.
    const QRgb beside = pixelAt(image, origin + markerLocal + QPointF(0, 14));
    QVERIFY2(!near(beside, qRgb(255, 255, 255), 30),
             qPrintable(describe(color) + QStringLiteral(": beside the marker is ") + describe(beside)));
}

void TestColorPickers::paletteShowsReportedColours_data()
{
    QTest::addColumn<bool>("ring");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("fraction");
    // Eight directions, each with three disk points and one ring point, give 32 rows. The angle
    // and fraction are part of the row name, so a failure tells where it happened.
    for (int step = 0; step < 8; ++step) {
        const double degrees = step * 45.0;
        for (const double fraction : {0.3, 0.6, 0.95})
            QTest::addRow("disk, %g deg, %g R", degrees, fraction) << false << degrees << fraction;
        QTest::addRow("ring, %g deg, mid-band", degrees) << true << degrees << color_tabs::palette::kRingMarkerFraction;
    }
}

// At full brightness the colour painted under the pointer is the colour the picker
// reports there: a user picks what they see.
void TestColorPickers::paletteShowsReportedColours()
{
    QFETCH(bool, ring);
    QFETCH(double, degrees);
    QFETCH(double, fraction);
    const auto mode = ring ? color_tabs::ColorPlateMode::Ring : color_tabs::ColorPlateMode::Disk;
    // White puts the marker at the centre (and in ring mode at 3 o'clock, off every row's
    // point but the first, which lies under it: that one is read past the marker).
    PalettePicker picker(qRgb(255, 255, 255), 1.0, mode);
    useBlackBackdrop(picker);
    picker.resize(picker.sizeHint());
    // The grab has to come before the tap: the tap moves the marker to the tested point, and its
    // white centre would then hide the colour being compared.
    const QImage image = picker.grab().toImage();
    const double radius = picker.diameter() / 2;
    QPointF local = diskPoint(radius, degrees, fraction);
    // In this row the marker covers the middle of the band, so the sample moves inwards along the
    // same direction, which leaves the reported hue unchanged.
    if (ring && degrees == 0)
        local = diskPoint(radius, degrees, 0.76);
    const QRgb shown = pixelAt(image, picker.contentRect().topLeft() + local);
    const QList<QRgb> reports = tap(picker, local);
    QCOMPARE(reports.size(), 1);
    // The tolerance of 5 leaves room for the painted gradient and for the tap's rounding to a
    // whole pixel.
    QVERIFY2(near(shown, reports.first(), 5),
             qPrintable(QStringLiteral("%1° at %2 R shows ").arg(degrees).arg(fraction) + describe(shown)
                        + QStringLiteral(", reports ") + describe(reports.first())));
}

void TestColorPickers::paletteRingHasDarkCentre()
{
    PalettePicker picker(qRgb(255, 0, 0), 1.0, color_tabs::ColorPlateMode::Ring);
    useBlackBackdrop(picker);
    const QImage image = picker.grab().toImage();
    const QPointF origin = picker.contentRect().topLeft();
    // All three points lie inside the inner edge of the band, and their direction of 200 degrees
    // keeps them far from the marker of red at 3 o'clock. The bound of 31 allows a dark fill
    // there, not only the black backdrop.
    for (double fraction : {0.0, 0.4, 0.7}) {
        const QRgb inside = pixelAt(image, origin + diskPoint(160, 200, fraction));
        QVERIFY2(qRed(inside) <= 31 && qGreen(inside) <= 31 && qBlue(inside) <= 31,
                 qPrintable(QStringLiteral("at %1 R: ").arg(fraction) + describe(inside)));
    }
    // The band shows the HSV hue of its angle: pure red at 3 o'clock, blue at 240°.
    const QRgb red = pixelAt(image, origin + diskPoint(160, 2, 0.78));
    // At 2 degrees the hue is already 2/60 of the way to yellow, about 8 levels of green, which
    // the tolerance of 24 covers.
    QVERIFY2(near(red, qRgb(255, 0, 0), 24), qPrintable(QStringLiteral("band at 3 o'clock: ") + describe(red)));
    const QRgb blue = pixelAt(image, origin + diskPoint(160, 240, 0.94));
    QVERIFY2(near(blue, qRgb(0, 0, 255), 8), qPrintable(QStringLiteral("band at blue stop: ") + describe(blue)));
}

void TestColorPickers::paletteHaloShowsColourAtBrightness()
{
    PalettePicker lit(qRgb(0, 255, 0), 1.0);
    PalettePicker dark(qRgb(0, 255, 0), 0.0);
    useBlackBackdrop(lit);
    useBlackBackdrop(dark);
    // Just outside the rim at 9 o'clock, well away from the marker.
    const QPointF outside = lit.contentRect().topLeft() + diskPoint(160, 180, 1.03);
    // A fraction of 1.03 puts the sample 4.8 pixels outside the rim, where only the halo can add
    // colour to the black backdrop.
    const QRgb glow = pixelAt(lit.grab().toImage(), outside);
    QVERIFY2(qGreen(glow) > 10 && qRed(glow) == 0 && qBlue(glow) == 0,
             qPrintable(QStringLiteral("green halo at full brightness: ") + describe(glow)));
    // The dark picker has the same hue but brightness 0, so the backdrop must come through
    // exactly, with no tolerance.
    const QRgb none = pixelAt(dark.grab().toImage(), outside);
    QVERIFY2(none == kBackground, qPrintable(QStringLiteral("halo at brightness 0: ") + describe(none)));
}

void TestColorPickers::paletteSlowFadeRepaintsHaloOnlyWhenItMovesVisibly()
{
    PalettePicker picker(qRgb(255, 0, 0), 1.0);
    useBlackBackdrop(picker);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Lets the paints caused by showing the widget finish, so that the log installed next holds
    // only those caused by the fade.
    QCoreApplication::processEvents();
    PaintLog paints;
    picker.installEventFilter(&paints);
    // A desk fading from red to orange one level a step, as a followed universe does: the
    // marker moves at every step, the halo's colour by one level.
    constexpr int kSteps = 30;
    // Starts at 1 because step 0 would repeat the colour the picker already has, which does not
    // move the marker.
    for (int step = 1; step <= kSteps; ++step) {
        picker.setColor(qRgb(255, step, 0));
        // Events are processed after each step, otherwise Qt would merge the pending updates and
        // many steps would share one paint.
        QCoreApplication::processEvents();
    }
    // A marker's repaint covers its old and new places; the halo's spans the widget.
    const int markerSpan = 2 * int(PalettePicker::kMarkerDiameter);
    const auto isHalo = [&](const QRect &rect) { return rect.width() > markerSpan || rect.height() > markerSpan; };
    // Counted before the grabs below, because grabbing sends the picker a paint event for its
    // whole area, which the log would take for a halo repaint.
    const qsizetype haloPaints = std::count_if(paints.rects.begin(), paints.rects.end(), isHalo);
    QVERIFY2(paints.rects.size() >= kSteps, qPrintable(QStringLiteral("%1 paints").arg(paints.rects.size())));
    // For 30 steps the upper bound is 30 / 3 + 1 = 11 halo repaints. The lower bound of 1 rules
    // out a halo that never follows the fade.
    QVERIFY2(haloPaints >= 1 && haloPaints <= kSteps / 3 + 1,
             qPrintable(QStringLiteral("%1 halo repaints in %2 steps").arg(haloPaints).arg(kSteps)));
    // Every pixel shown stays within a level of the halo in the final colour.
    PalettePicker settled(qRgb(255, kSteps, 0), 1.0);
    useBlackBackdrop(settled);
    // The picker may still hold a halo from a few steps back, while the settled one is built
    // directly in the final colour; comparing them pixel by pixel limits that lag to one level per
    // channel.
    const QImage shown = picker.grab().toImage();
    const QImage exact = settled.grab().toImage();
    QCOMPARE(shown.size(), exact.size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QVERIFY2(near(shown.pixel(x, y), exact.pixel(x, y), 1),
                     qPrintable(QStringLiteral("at %1,%2: ").arg(x).arg(y) + describe(shown.pixel(x, y))
                                + QStringLiteral(" for ") + describe(exact.pixel(x, y))));
}

// A new halo colour repaints every pixel whose colour it changes, and little more: the band
// around the disk, not the square the disk sits in. What that repaint draws, over the picker
// as it was, is the whole picker in the new colour, the moved marker included.
void TestColorPickers::paletteRetintRepaintsTheBandOnly()
{
    QWidget window;
    auto *picker = new PalettePicker(qRgb(0, 200, 255), 1.0);
    // The window becomes the owner and deletes the picker. This must come before window.show(),
    // which shows the child along with it.
    picker->setParent(&window);
    useBlackBackdrop(*picker);
    window.resize(picker->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    // Grabbed before the log is installed, so that this full paint does not enter the recorded
    // region.
    const QImage before = picker->grab().toImage();
    PaintLog paints;
    picker->installEventFilter(&paints);
    // Both changes are made before events are processed, so the recorded region has to cover their
    // combined effect.
    picker->setBrightnessFactor(0.4);
    picker->setColor(qRgb(40, 255, 200));
    QCoreApplication::processEvents();
    // Removed before the next grab, whose full paint would otherwise widen the region to the whole
    // widget and make the checks below meaningless.
    picker->removeEventFilter(&paints);
    const QImage after = picker->grab().toImage();
    QCOMPARE(before.size(), after.size());
    QImage composed = before;
    // render() places the top left of the region's bounding rectangle at the given offset, so
    // passing that same corner keeps every pixel at its own position. Only the recorded region is
    // drawn over the old picture.
    picker->render(&composed, paints.painted.boundingRect().topLeft(), paints.painted);
    QCOMPARE(composed, after);

    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++changed;
                QVERIFY2(paints.painted.contains(QPoint(x, y)),
                         qPrintable(QStringLiteral("(%1, %2) changed but was not repainted").arg(x).arg(y)));
            }
    // Without a changed pixel the loop above would have checked nothing and passed.
    QVERIFY2(changed > 0, "the halo did not change");
    qint64 area = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up without counting a pixel
    // twice.
    for (const QRect &part : paints.painted)
        area += qint64(part.width()) * part.height();
    // Repainting the whole square around the disk would exceed a third of the widget and fail
    // here.
    QVERIFY2(area <= qint64(picker->width()) * picker->height() / 3,
             qPrintable(QStringLiteral("%1 of %2 pixels repainted").arg(area).arg(picker->width() * picker->height())));
}

// This disk is 240 wide with its centre at (120, 120) and has red at 12 o'clock, so the colour's
// hue is the angle from 3 o'clock plus 90. The corner (240, 240) lies at 45 degrees and therefore
// expects hue 135, held at the rim.
void TestColorPickers::sharedReports_data()
{
    QTest::addColumn<QPointF>("local");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("centre is white") << QPointF(120, 120) << qRgb(255, 255, 255);
    QTest::newRow("rim above the centre is red") << QPointF(120, 0) << qRgb(255, 0, 0);
    QTest::newRow("rim right of the centre") << QPointF(240, 120) << qRgb(128, 255, 0);
    QTest::newRow("rim below the centre is cyan") << QPointF(120, 240) << qRgb(0, 255, 255);
    QTest::newRow("rim left of the centre") << QPointF(0, 120) << qRgb(128, 0, 255);
    QTest::newRow("halfway up is pale red") << QPointF(120, 60) << qRgb(255, 128, 128);
    QTest::newRow("corner beyond the rim is held on it") << QPointF(240, 240)
                                                          << hue_scale::colorForHue(135);
}

void TestColorPickers::sharedReports()
{
    QFETCH(QPointF, local);
    QFETCH(QRgb, expected);
    RgbDiskPicker picker;
    // The rows are written for this size; with another diameter their points would mean other
    // places on the disk.
    QCOMPARE(picker.diameter(), 240.0);
    const QList<QRgb> reports = tap(picker, local);
    QVERIFY2(reports.size() == 1 && reports[0] == expected,
             qPrintable(QStringLiteral("(%1,%2) reported %3, expected ").arg(local.x()).arg(local.y())
                            .arg(reports.isEmpty() ? QStringLiteral("nothing") : describe(reports[0]))
                        + describe(expected)));
}

void TestColorPickers::sharedInitialMarker()
{
    RgbDiskPicker picker(qRgb(255, 0, 0));
    // The marker's hue is its angle on the disk, not the HSV hue of its colour: red has HSV hue 0
    // but stands at 270 degrees, 12 o'clock.
    QVERIFY2(std::abs(picker.marker().hue - 270) < 1e-9 && picker.marker().sat == 1.0,
             qPrintable(QStringLiteral("marker %1 %2").arg(picker.marker().hue).arg(picker.marker().sat)));
    QCOMPARE(picker.currentColor(), qRgb(255, 0, 0));

    useBlackBackdrop(picker);
    const QImage image = picker.grab().toImage();
    const QPointF top = picker.contentRect().topLeft() + QPointF(120, 0);
    QVERIFY2(pixelAt(image, top) == qRgb(255, 255, 255),
             qPrintable(QStringLiteral("crosshair centre: ") + describe(pixelAt(image, top))));
    // Between bar and ring, inside the disk, the red of the disk shows through.
    const QRgb between = pixelAt(image, top + QPointF(5, 5));
    // The sample lies about 115 of 120 pixels from the centre and slightly right of the top, where
    // the disk itself is roughly (255, 21, 10). A white crosshair filled in at this point would
    // fail the green bound.
    QVERIFY2(qRed(between) > 200 && qGreen(between) < 80,
             qPrintable(QStringLiteral("inside the crosshair: ") + describe(between)));
}

void TestColorPickers::sharedKeepsUserMarker()
{
    RgbDiskPicker picker(qRgb(255, 0, 0));
    QSignalSpy downs(&picker, &RgbDiskPicker::pointerDown);
    QSignalSpy ups(&picker, &RgbDiskPicker::pointerUp);
    tap(picker, QPointF(120, 240));
    QCOMPARE(downs.count(), 1);
    QCOMPARE(ups.count(), 1);
    // The marker stays at the tapped 6 o'clock, angle 90, and the current colour is the cyan found
    // there instead of the initial red.
    QVERIFY(std::abs(picker.marker().hue - 90) < 1e-9 && picker.marker().sat == 1.0);
    QCOMPARE(picker.currentColor(), qRgb(0, 255, 255));
}

// The fraction 0.97 samples 3.6 pixels inside the edge of the 120-pixel radius, near full
// saturation but still on the disk.
void TestColorPickers::sharedDiskShowsReportedColours_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("fraction");
    QTest::newRow("near the rim at 12 o'clock") << 270.0 << 0.97;
    QTest::newRow("near the rim at 3 o'clock") << 0.0 << 0.97;
    QTest::newRow("near the rim at 6 o'clock") << 90.0 << 0.97;
    QTest::newRow("near the rim at 9 o'clock") << 180.0 << 0.97;
    QTest::newRow("halfway at 2 o'clock") << 300.0 << 0.5;
    QTest::newRow("a quarter out at 8 o'clock") << 150.0 << 0.25;
}

void TestColorPickers::sharedDiskShowsReportedColours()
{
    QFETCH(double, degrees);
    QFETCH(double, fraction);
    RgbDiskPicker picker;
    useBlackBackdrop(picker);
    const QImage image = picker.grab().toImage();
    const QPointF local = diskPoint(120, degrees, fraction);
    const QRgb shown = pixelAt(image, picker.contentRect().topLeft() + local);
    // No press is made here: the point goes through the place and colour functions directly, so it
    // is not rounded to a whole pixel as it is in tap().
    const QRgb reported = rgb_disk::colorAt(hue_disk::placeAt(local, 120));
    QVERIFY2(near(shown, reported, 6),
             qPrintable(QStringLiteral("%1° at %2 R shows ").arg(degrees).arg(fraction) + describe(shown)
                        + QStringLiteral(", reports ") + describe(reported)));
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestColorPickers)
#include "test_color_pickers.moc"
