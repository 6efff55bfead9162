// Real window-system mouse delivery: the widget under the pointer gets the press, moves go
// to it while the button is held, and unaccepted events travel up to the parents.
#define QTEST_QPA_MOUSE_HANDLING

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "slider_gestures.h"
#include "mouse_gestures.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "services/key_value_store.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "ui/pages/color_tabs/brightness_slider.h"
#include "ui/pages/color_tabs/cct_dial.h"
#include "ui/pages/color_tabs/cct_preset_button.h"
#include "ui/pages/color_tabs/dial.h"
#include "ui/pages/color_tabs/dial_geometry.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/color_tabs/mono_dial.h"
#include "ui/pages/color_tabs/palette_picker.h"
#include "ui/pages/color_tabs/pill_tab_bar.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"
#include "ui/pages/color_tabs/tab_pager.h"
#include "ui/pages/color_tabs/tab_scroll_area.h"
#include "ui/widgets/drag_scroll.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>
#include <cmath>
#include <memory>

using namespace color_tabs;

namespace {

using test_link::hexList;

// Upper bound for the QTRY waits, not a delay: they poll and go on as soon as the condition holds,
// so a passing run does not pay for the long value.
constexpr int kFrameTimeoutMs = 5000;
// Must stay above the tile's own long-press time, because the slot is expected to empty while the
// button is still down.
constexpr int kLongPressWaitMs = 3000;
// The side-margin points at x = 6 and x = 370 in dragOnEmptySpace count on a page 380 px wide, so
// both page sizes share that width.
constexpr QSize kPageSize{380, 680};
// Short enough that every tab can scroll.
constexpr QSize kShortPageSize{380, 400};
// Compared with byte 2 of a frame. Together with 0x03 in byte 3 it picks out the frames whose
// colour rgbOfFrame can read.
constexpr int kRgbCode = 0x05;
// Moves per drag. A 140 px drag arrives as ten moves of 14 px, so the widgets see a path and not
// one jump.
constexpr int kDragSteps = 10;

// Text for failure messages, such as "(255,128,0)". Alpha is left out.
QString describe(QRgb c) { return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

// Reads bytes 2 and 3 without checking the length, so the frame must hold at least four bytes.
bool isRgbFrame(const QByteArray &frame) { return quint8(frame[2]) == kRgbCode && quint8(frame[3]) == 0x03; }

// Takes bytes 4 to 6 as red, green and blue, so check isRgbFrame first. qRgb sets alpha to opaque,
// which lets the result compare equal to ringColor().
QRgb rgbOfFrame(const QByteArray &frame) { return qRgb(quint8(frame[4]), quint8(frame[5]), quint8(frame[6])); }

// A linked controller and the Color page on it, shown as its own window.
struct Rig : test_link::PageRig<ColorTabsPage> {
    // Needs link() to have run, since the page is built on the controller it provides. With the
    // pager's animation off a tab switch is complete at once, and tests can check visibility and
    // isSettled() right after it.
    void build(QSize size = kPageSize)
    {
        page = std::make_unique<ColorTabsPage>(*controller);
        page->resize(size);
        page->findChild<TabPager *>()->setAnimated(false);
    }

    // Waits until the window system has exposed the window, because the mouse events of these
    // tests are delivered through it. Returns false if that does not happen in time.
    bool show()
    {
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }

    // Links, builds and shows, in that order: the page needs the controller, and its first show
    // reads values from it. Stops at the first step that fails, so call it inside QVERIFY.
    bool start(QSize size = kPageSize)
    {
        if (!link())
            return false;
        build(size);
        return show();
    }

    // Gives the state itself, not a copy. Calling its handlers has the effect of a control's
    // report without any mouse event.
    ColorTabsState &state() { return page->state(); }
};

} // namespace

// Each test builds its own Rig, throws away the frames of its setup with drain(), acts, and then
// compares what the next drain() returns. Where the whole list is compared, an extra frame or a
// wrong order fails just as a missing frame does. Slots ending in _data supply the rows for the
// slot of the same name, which runs once per row.
class TestColorTabsPage : public QObject {
    Q_OBJECT

    ThrowAwayHome _home;
    test_support::MemoryStore _store;

private slots:
    // Runs once, before the first test. A check that fails here keeps Qt Test from running the
    // tests at all.
    void initTestCase()
    {
        QVERIFY(_home.isValid());
        // As in the application: dragging empty space of any scroll area scrolls it.
        DragScroll::install();
    }
    // Qt Test calls init() before and cleanup() after every test function, and again for every
    // data row. The Rig is a local of the test, so the page and controller are gone before
    // cleanup() runs.
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    // Takes the steps of start() one by one so that a brightness can be set between building and
    // showing. A page that read the brightness in its constructor would fail the checks for 37.
    void initialValuesOnFirstShow()
    {
        Rig rig;
        QVERIFY(rig.link());
        rig.build();
        // The brightness is the controller's when the page is first shown, not when built.
        rig.controller->cmdBrightness(37);
        QVERIFY(rig.show());
        QCOMPARE(rig.state().tabIndex(), 0);
        // QRgb carries alpha in its top byte, so the comparison also demands an opaque white.
        QCOMPARE(rig.state().ringColor(), QRgb(0xFFFFFFFF));
        auto *readout = rig.part<RgbReadout>("rgbReadout");
        QCOMPARE((QStringList{readout->valueText(0), readout->valueText(1), readout->valueText(2)}),
                 (QStringList{"255", "255", "255"}));
        QCOMPARE(rig.state().warm(), 50);
        QCOMPARE(rig.state().cold(), 50);
        QCOMPARE(rig.part<QLabel>("cctMixText")->text(), QStringLiteral("Warm:50 Cool:50"));
        QCOMPARE(rig.state().single(), 50);
        QCOMPARE(rig.state().brightness(), 37);
        QCOMPARE(rig.part<TextLine>("paletteBrightnessText")->text(), QStringLiteral("Brightness: 37"));
        // A slot is an optional colour: empty is a state of its own and not the same as a stored
        // black.
        for (int slot = 0; slot < ColorTabsState::kMemorySlotCount; ++slot)
            QVERIFY2(!rig.state().memory(slot), qPrintable(QStringLiteral("slot %1").arg(slot)));
        // Showing the page sends nothing of its own.
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::brightness(37)});
    }

    // The ring colour keeps hue and saturation and raises the value to full, so the largest
    // channel becomes 255. For (100, 50, 0) the factor is 2.55: 100 gives 255 and 50 gives 127.5,
    // rounded to 128. Black and grey have no saturation, so both end at white.
    void paletteReportBecomesFullValueRingColour_data()
    {
        QTest::addColumn<QRgb>("reported");
        QTest::addColumn<QRgb>("ring");
        QTest::newRow("olive at half brightness -> yellow") << qRgb(128, 128, 0) << qRgb(255, 255, 0);
        QTest::newRow("dark orange -> orange") << qRgb(100, 50, 0) << qRgb(255, 128, 0);
        QTest::newRow("pure blue stays") << qRgb(0, 0, 255) << qRgb(0, 0, 255);
        QTest::newRow("black at brightness 0 -> white") << qRgb(0, 0, 0) << qRgb(255, 255, 255);
        QTest::newRow("grey -> white") << qRgb(64, 64, 64) << qRgb(255, 255, 255);
    }
    // Reports the colour straight to the state, without the picker. The frame must carry the ring
    // colour and not the reported one: the olive row expects 255, 255, 0 to be sent, not 128, 128,
    // 0.
    void paletteReportBecomesFullValueRingColour()
    {
        QFETCH(QRgb, reported);
        QFETCH(QRgb, ring);
        Rig rig;
        QVERIFY(rig.start());
        rig.state().onPaletteChanged(reported);
        QVERIFY2(rig.state().ringColor() == ring, qPrintable(describe(reported) + " gave " + describe(rig.state().ringColor())));
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::rawRgb(qRed(ring), qGreen(ring), qBlue(ring))});
    }

    // The expected colour does not get darker with the brightness: 50 and 100 give the same red.
    // Only 0 differs, and it ends at white like the black row of
    // paletteReportBecomesFullValueRingColour.
    void pickOnThePickerSendsItsHueAtFullValue_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<QRgb>("expected");
        // A tap beyond the rim at 3 o'clock picks red whatever the brightness, white at 0.
        QTest::newRow("brightness 50") << 50 << qRgb(255, 0, 0);
        QTest::newRow("brightness 100") << 100 << qRgb(255, 0, 0);
        QTest::newRow("brightness 0 gives white") << 0 << qRgb(255, 255, 255);
    }
    void pickOnThePickerSendsItsHueAtFullValue()
    {
        QFETCH(int, brightness);
        QFETCH(QRgb, expected);
        Rig rig;
        QVERIFY(rig.start());
        rig.state().onBrightnessChanged(brightness);
        // Drops the brightness frame, so that the comparison at the end sees the pick alone.
        rig.drain();
        auto *picker = rig.part<PalettePicker>("palettePicker");
        QCOMPARE(picker->brightnessFactor(), brightness / 100.0);
        // Just outside the rim, in the picker's margin: saturation 1.
        const QPoint rim = (picker->contentRect().center() + QPointF(picker->diameter() / 2 + 8, 0)).toPoint();
        // With a diameter of 320 the click lands 168 px right of the centre. It is still inside
        // the widget, so the picker gets the press, and the expected colour is fully saturated.
        QTest::mouseClick(picker, Qt::LeftButton, {}, rim);
        QCOMPARE(rig.state().ringColor(), expected);
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::rawRgb(qRed(expected), qGreen(expected), qBlue(expected))});
    }

    // The index names the tile and also selects the expected colour from kPresetSwatches, so the
    // rows must follow the order of that array. The names are only row labels.
    void presetSwatchSendsRingColourOnly_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const char *name : {"red", "green", "blue", "white", "yellow", "magenta"})
            QTest::newRow(name) << index++;
    }
    // A swatch goes out as a ringColorStatic frame, while a palette pick goes out as rawRgb. No
    // brightness follows it, unlike the first tap on a filled memory slot. The readout and the
    // picker must take over the colour as well.
    void presetSwatchSendsRingColourOnly()
    {
        QFETCH(int, index);
        Rig rig;
        QVERIFY(rig.start());
        // A palette pick first, so the swatch must win over it.
        rig.state().onPaletteChanged(qRgb(0, 128, 128));
        rig.drain();
        QTest::mouseClick(rig.part<SwatchTile>(QStringLiteral("presetSwatch%1").arg(index)), Qt::LeftButton);
        const QRgb colour = ColorTabsState::kPresetSwatches[index];
        QCOMPARE(rig.state().ringColor(), colour);
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::ringColorStatic(qRed(colour), qGreen(colour), qBlue(colour))});
        QCOMPARE(rig.part<RgbReadout>("rgbReadout")->color(), colour);
        QCOMPARE(rig.part<PalettePicker>("palettePicker")->color(), colour);
    }

    // A pick still waiting in the pacing must not reach the fixture after the swatch. Whether the
    // second pick is sent before the tap or dropped depends on timing, so only the last frame is
    // checked, not the whole list.
    void swatchAfterDragIsNotOverwritten()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Two picks in a row: the second waits for its 4 ms slot when the swatch is tapped.
        rig.state().onPaletteChanged(qRgb(0, 255, 0));
        rig.state().onPaletteChanged(qRgb(0, 0, 255));
        QTest::mouseClick(rig.part<SwatchTile>("presetSwatch4"), Qt::LeftButton);
        const QList<QByteArray> frames = rig.drain();
        QVERIFY2(!frames.isEmpty() && frames.last() == Protocol::ringColorStatic(255, 255, 0),
                 qPrintable("a palette colour came after the swatch: " + hexList(frames)));
        QCOMPARE(rig.state().ringColor(), qRgb(255, 255, 0));
    }

    // Takes one slot through its whole life: filled by a tap, applied twice, emptied by a long
    // press, then long-pressed again while empty. Each step starts from the state the one before
    // it left, so their order matters.
    void memorySlotsFillApplyAndEmpty()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *slot = rig.part<SwatchTile>("memorySlot2");
        rig.state().onPaletteChanged(qRgb(128, 0, 128));
        rig.drain();

        // Empty slot: remembers the ring colour, sends nothing.
        QTest::mouseClick(slot, Qt::LeftButton);
        // The slot keeps the ring colour and not the reported one: (128, 0, 128) was raised to
        // (255, 0, 255).
        QCOMPARE(rig.state().memory(2), std::optional<QRgb>(qRgb(255, 0, 255)));
        QCOMPARE(slot->color(), std::optional<QRgb>(qRgb(255, 0, 255)));
        QCOMPARE(rig.drain(), QList<QByteArray>{});

        // Filled slot: the colour, then the brightness (not sent this way before).
        QTest::mouseClick(rig.part<SwatchTile>("presetSwatch1"), Qt::LeftButton);
        rig.drain();
        // The ring shows another preset by now, so its return to (255, 0, 255) proves that the
        // slot's colour was applied.
        QTest::mouseClick(slot, Qt::LeftButton);
        QCOMPARE(rig.state().ringColor(), qRgb(255, 0, 255));
        QCOMPARE(rig.drain(), (QList<QByteArray>{Protocol::ringColorStatic(255, 0, 255), Protocol::brightness(100)}));
        // Again: the same brightness is not repeated.
        QTest::mouseClick(slot, Qt::LeftButton);
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::ringColorStatic(255, 0, 255)});

        // Long press empties a filled slot and sends nothing; on an empty slot it does nothing.
        QTest::mousePress(slot, Qt::LeftButton);
        // The button stays down during this wait. The wait runs the event loop, which the press
        // needs in order to turn into a long press.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.state().memory(2), kLongPressWaitMs);
        QTest::mouseRelease(slot, Qt::LeftButton);
        QVERIFY2(!rig.state().memory(2), "the release ending a long press must not fill the slot again");
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // The spy starts only after the slot was emptied, so it does not count that change. The
        // call goes to the state directly and must return without emitting changed().
        QSignalSpy changes(&rig.state(), &ColorTabsState::changed);
        rig.state().longPressMemorySlot(2);
        QCOMPARE(changes.count(), 0);
    }

    // Warm and cold add up to 100 in each row. The neutral row asks for 50/50, which is what the
    // page starts with.
    void cctPresetButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("warm");
        QTest::addColumn<int>("cold");
        QTest::newRow("warm white") << 0 << 100 << 0;
        QTest::newRow("neutral") << 1 << 50 << 50;
        QTest::newRow("cool white") << 2 << 0 << 100;
    }
    // The neutral row expects a frame although its values do not change, so a preset tap must send
    // even when the mix is already set. The dial shows the warm share.
    void cctPresetButtons()
    {
        QFETCH(int, index);
        QFETCH(int, warm);
        QFETCH(int, cold);
        Rig rig;
        QVERIFY(rig.start());
        rig.state().selectTab(ColorTabsState::kCctTab);
        // Switching tab sends nothing; the preset does.
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        QTest::mouseClick(rig.part<CctPresetButton>(QStringLiteral("cctPreset%1").arg(index)), Qt::LeftButton);
        QCOMPARE(rig.state().warm(), warm);
        QCOMPARE(rig.state().cold(), cold);
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::colorTemperature(warm, cold)});
        QCOMPARE(rig.part<CctDial>("cctDial")->value(), double(warm));
    }

    // Positions are in the dial's own coordinates, with the centre at (160, 160) and y growing
    // downwards. The value grows clockwise from 12 o'clock: 50 at 6, 75 at 9. The point (159, 20)
    // is 1 px left and 140 px up, about 0.4 degrees short of a full turn, so 99.9 rounds to 100.
    // The exact centre has no direction of its own and must still give a defined value, 25.
    void dialTapSendsRoundedValue_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("cct centre gives 25/75") << 1 << QPoint(160, 160) << Protocol::colorTemperature(25, 75);
        QTest::newRow("cct 6 o'clock gives 50/50") << 1 << QPoint(160, 300) << Protocol::colorTemperature(50, 50);
        QTest::newRow("single 9 o'clock gives 75") << 2 << QPoint(20, 160) << Protocol::colorSingle(75);
        QTest::newRow("single just left of 12 gives 100") << 2 << QPoint(159, 20) << Protocol::colorSingle(100);
    }
    // A click is a press and a release at the same point, and exactly one frame is expected for
    // both, so the release must not repeat the value.
    void dialTapSendsRoundedValue()
    {
        QFETCH(int, tab);
        QFETCH(QPoint, position);
        QFETCH(QByteArray, expected);
        Rig rig;
        QVERIFY(rig.start());
        rig.state().selectTab(tab);
        rig.drain();
        // The two dials have different types, so one branch is cast to QWidget to give the
        // conditional expression a common type.
        QWidget *dial = tab == ColorTabsState::kCctTab ? static_cast<QWidget *>(rig.part<CctDial>("cctDial"))
                                                       : rig.part<MonoDial>("monoDial");
        QTest::mouseClick(dial, Qt::LeftButton, {}, position);
        QCOMPARE(rig.drain(), QList<QByteArray>{expected});
        QVERIFY2(!rig.state().interacting(), "the release must end the interaction");
    }

    // The expected colours follow from the values set in the test: (200, 0, 200) raised to full
    // value is (255, 0, 255), 30.2 rounds to 30 with 70 as the rest, and 63.5 rounds to 64. The
    // palette colour is resent as ringColorStatic, not as the rawRgb of a pick.
    void sendCurrentValuesInOrder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QByteArray>("colour");
        QTest::newRow("palette tab") << 0 << Protocol::ringColorStatic(255, 0, 255);
        QTest::newRow("cct tab") << 1 << Protocol::colorTemperature(30, 70);
        QTest::newRow("single tab") << 2 << Protocol::colorSingle(64);
    }
    // All three tabs get a value of their own, so a colour taken from the wrong tab would show.
    // The selected tab decides which colour is sent, and brightness and speed must follow it in
    // that order.
    void sendCurrentValuesInOrder()
    {
        QFETCH(int, tab);
        QFETCH(QByteArray, colour);
        Rig rig;
        QVERIFY(rig.start());
        rig.state().onPaletteChanged(qRgb(200, 0, 200));
        rig.state().onCctDialChanged(30.2);
        rig.state().onSingleDialChanged(63.5);
        rig.state().onBrightnessChanged(42);
        // The speed is set on the controller and not through the page's state, yet the page has to
        // send it along with its own values.
        rig.controller->cmdSpeed(12);
        rig.state().selectTab(tab);
        rig.drain();
        // Runs an event loop until the coroutine has finished, so drain() is not called halfway
        // through the sequence.
        QCoro::waitFor(rig.page->sendCurrentValuesPublic());
        QCOMPARE(rig.drain(), (QList<QByteArray>{colour, Protocol::brightness(42), Protocol::speed(12)}));
    }

    // A value is clamped to 0..100 and rounded, then sent if it differs from the last level sent.
    // 40.2, 39.6 and 40.4 all round to 40, so one frame goes out. 40.5 must give 41: rounding to
    // even would give 40 and then 41 for 41.2, two frames. In the clamped row 130 becomes 100 and
    // is sent, the following 100 is not; -4 becomes 0 and the 0 after it is not sent again.
    void brightnessSendsOnlyChanges_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("equal after rounding") << QList<double>{40.2, 39.6, 40.4} << QList<int>{40};
        QTest::newRow("halves round away from zero") << QList<double>{40.5, 41.2} << QList<int>{41};
        QTest::newRow("each change") << QList<double>{10, 11, 10} << QList<int>{10, 11, 10};
        QTest::newRow("clamped") << QList<double>{130, 100, -4, 0} << QList<int>{100, 0};
    }
    // The first value counts as a change even if it equals the level the page starts with: the
    // clamped row expects a frame for 100, where the slider already stands.
    void brightnessSendsOnlyChanges()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<int>, sent);
        Rig rig;
        QVERIFY(rig.start());
        for (double value : values)
            rig.state().onBrightnessChanged(value);
        QList<QByteArray> expected;
        for (int level : sent)
            expected << Protocol::brightness(level);
        QCOMPARE(rig.drain(), expected);
        // Needs at least one level in sent, so a row that expects no frame at all would not work
        // here.
        QCOMPARE(rig.controller->brightness(), sent.last());
    }

    // The press alone already sets 20, the move sets 60, and the release at the same point adds
    // nothing, hence two frames. thumbX() gives the x of a value; cutting it to a whole pixel must
    // still leave a value that rounds to the same level.
    void sliderDragSendsBrightness()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *slider = rig.part<BrightnessSlider>("paletteBrightnessSlider");
        const int y = slider->height() / 4;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(slider->thumbX(20)), y));
        // The interaction lasts from press to release. The tabs read this flag to keep still
        // meanwhile, as dragOnEmptySpace checks.
        QVERIFY(rig.state().interacting());
        QTest::mouseMove(slider, QPoint(int(slider->thumbX(60)), y));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(slider->thumbX(60)), y));
        QVERIFY(!rig.state().interacting());
        QCOMPARE(rig.drain(), (QList<QByteArray>{Protocol::brightness(20), Protocol::brightness(60)}));
        QCOMPARE(rig.part<TextLine>("paletteBrightnessText")->text(), QStringLiteral("Brightness: 60"));
        QCOMPARE(rig.part<PalettePicker>("palettePicker")->brightnessFactor(), 0.6);
    }

    // The tab's brightness slider sends when the value changes: not for a click on its thumb
    // where it stands, nor for a drag of the thumb on past the end of the track.
    void brightnessSliderSendsNothingUnchanged_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("tab");
        // Qt Test wants the type of a cell to match its column, so the tab constants are cast to
        // int.
        QTest::newRow("palette") << "paletteBrightnessSlider" << int(ColorTabsState::kPaletteTab);
        QTest::newRow("white") << "cctBrightnessSlider" << int(ColorTabsState::kCctTab);
        QTest::newRow("single") << "singleBrightnessSlider" << int(ColorTabsState::kSingleTab);
    }
    void brightnessSliderSendsNothingUnchanged()
    {
        QFETCH(QString, slider);
        QFETCH(int, tab);
        Rig rig;
        QVERIFY(rig.start());
        rig.state().selectTab(tab);
        auto *control = rig.part<BrightnessSlider>(slider);
        QVERIFY(control);
        // The slider must be on screen before the gestures, because a hidden widget gets no mouse
        // events from the window.
        QTRY_VERIFY(control->isVisible());
        rig.drain();
        // The rest of the test depends on this start: at 100 the thumb is at the upper end, so a
        // drag on past that end cannot change the value, while a drag past the other end must
        // finish at 0.
        QCOMPARE(control->value(), 100.0);
        for (const int offset : {0, -4, 4})
            slider_gestures::clickThumb(control, offset);
        slider_gestures::dragThumbBeyondEnd(control, true);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // A real move still goes out, once.
        slider_gestures::dragThumbBeyondEnd(control, false);
        const QList<QByteArray> frames = rig.drain();
        // The way down may send levels in between, so these are not compared. What counts is that
        // 0 comes last and is not repeated while the pointer goes on past the end.
        QVERIFY2(frames.count(Protocol::brightness(0)) == 1 && frames.last() == Protocol::brightness(0),
                 qPrintable(test_link::hexList(frames)));
    }

    // While the manual clock stands still, the pacing slot cannot pass and every move replaces the
    // waiting colour. This makes the outcome the same on a slow machine as on a fast one.
    void lastColourOfFastDragIsDelivered()
    {
        Rig rig;
        QVERIFY(rig.start());
        // The link's pacing on a clock of the test's own: the moves of the drag all fall in
        // the 4 ms after its first frame, however long each takes to handle.
        ManualClock clock;
        rig.controller->setClock(clock);
        auto *picker = rig.part<PalettePicker>("palettePicker");
        const QPointF centre = picker->contentRect().center();
        const double radius = picker->diameter() / 2 - 4;
        // Positions round the rim: each a different hue.
        const auto rimPoint = [&](int step) {
            // 0.05 radians per step takes the 30 steps through 1.5 radians, almost a quarter turn.
            // At a radius of 156 px that is about 8 px per step, enough for neighbouring points to
            // stay apart after rounding to pixels.
            const double angle = step * 0.05;
            return (centre + radius * QPointF(std::cos(angle), std::sin(angle))).toPoint();
        };

        QTest::mousePress(picker, Qt::LeftButton, {}, rimPoint(0));
        // The time of the press's frame. As long as lastSendUs() keeps this value, none of the
        // moves has been written.
        const qint64 firstFrameUs = rig.controller->lastSendUs();
        for (int step = 1; step <= 30; ++step)
            QTest::mouseMove(picker, rimPoint(step));
        // Only the press's frame went out; the last colour waits for its slot.
        QCOMPARE(rig.controller->lastSendUs(), firstFrameUs);
        QTest::mouseRelease(picker, Qt::LeftButton, {}, rimPoint(30));
        // The release ends the interaction while the last colour is still waiting, and ending it
        // must not drop that colour.
        QVERIFY(!rig.state().interacting());
        // 5 ms is past the 4 ms slot, so the waiting colour may now go out.
        clock.advanceMs(5);

        const QRgb last = rig.state().ringColor();
        const QList<QByteArray> frames = rig.drain();
        // The order of the conditions matters: last() needs a list that is not empty, and the
        // colour bytes mean something only in an RGB frame.
        QVERIFY2(!frames.isEmpty() && isRgbFrame(frames.last()) && rgbOfFrame(frames.last()) == last,
                 qPrintable(QStringLiteral("last colour %1, frames %2").arg(describe(last), hexList(frames))));
    }

    // Every new touch on the palette sends its colour, even the colour sent last: the
    // fixture may show something else by now (power off) or the colour may be the only
    // one there is (brightness 0 picks white everywhere).
    void newTouchOnThePaletteAlwaysSends_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<bool>("powerOffBetween");
        QTest::addColumn<int>("taps");
        QTest::newRow("same spot after power off") << 100 << true << 2;
        QTest::newRow("same spot twice") << 100 << false << 2;
        QTest::newRow("three taps at brightness 0") << 0 << false << 3;
    }
    // The spot stays the same for all taps, so the ring colour repeats and a comparison with the
    // colour sent last would swallow each tap after the first. The expected colour is read back
    // from the state, because its exact hue does not matter here.
    void newTouchOnThePaletteAlwaysSends()
    {
        QFETCH(int, brightness);
        QFETCH(bool, powerOffBetween);
        QFETCH(int, taps);
        ManualClock clock; // each tap well after the previous write, and its mark a new time
        Rig rig;
        QVERIFY(rig.start());
        rig.state().onBrightnessChanged(brightness);
        rig.drain();
        rig.controller->setClock(clock);
        auto *picker = rig.part<PalettePicker>("palettePicker");
        const QPointF centre = picker->contentRect().center();
        const QPoint spot = (centre + QPointF(-40, 60)).toPoint();
        QList<QByteArray> expected;
        for (int tap = 0; tap < taps; ++tap) {
            // The power command comes between taps and not before the first, so that row expects
            // pick, power off, pick.
            if (tap > 0 && powerOffBetween) {
                rig.controller->cmdPower(false); // the shell's power button
                expected << Protocol::power(false);
            }
            // Read after the power command, so only the tap can account for a later mark. The
            // check asks for a strictly greater time, which is why the clock moves on before each
            // tap.
            const qint64 markBefore = rig.controller->lastColorCommandMs();
            clock.advanceMs(10);
            QTest::mouseClick(picker, Qt::LeftButton, {}, spot);
            const QRgb ring = rig.state().ringColor();
            expected << Protocol::rawRgb(qRed(ring), qGreen(ring), qBlue(ring));
            // A new colour command moves the mark the shell watches.
            QVERIFY2(rig.controller->lastColorCommandMs() > markBefore,
                     qPrintable(QStringLiteral("tap %1 wrote no colour command").arg(tap)));
        }
        if (brightness == 0)
            QCOMPARE(rig.state().ringColor(), qRgb(255, 255, 255));
        QCOMPARE(rig.drain(), expected);
    }

    // Single, white mix or palette value at V, another kind of colour command, then V
    // again: the fixture shows the other command's colour, so V is sent again.
    void valueAfterAnotherColourCommandIsSentAgain_data()
    {
        // The string selects the branch in the test. Whatever is neither "single" nor "cct" runs
        // the palette branch.
        QTest::addColumn<QString>("scenario");
        QTest::newRow("single 70, warm preset, single 70") << "single";
        QTest::newRow("cct dial, single dial, same cct") << "cct";
        QTest::newRow("palette pick, swatch, same pick") << "palette";
    }
    // Works through real clicks on tab bar, dials and tiles. Repeats must be judged against the
    // last colour command of any kind: comparing single with single only would take the second 70
    // as already shown, although the warm preset came between.
    void valueAfterAnotherColourCommandIsSentAgain()
    {
        QFETCH(QString, scenario);
        Rig rig;
        QVERIFY(rig.start());
        auto *bar = rig.part<PillTabBar>("colorTabBar");
        // QCOMPARE returns from this lambda only. A failed switch is recorded, but the test itself
        // goes on.
        const auto showTab = [&](int tab) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center().toPoint());
            QCOMPARE(rig.state().tabIndex(), tab);
        };
        // Turns a value into the pixel to click: value to angle, angle to a point on the ring,
        // then shifted by the corner of the content rect, since dialPoint() counts from there. The
        // widget passed in must be a Dial, because the cast does not check it.
        const auto dialAt = [](QWidget *dial, double value) {
            const QPointF local = dialPoint(screenAngle(value), kRingRadius);
            return (static_cast<Dial *>(dial)->contentRect().topLeft() + local).toPoint();
        };
        QList<QByteArray> expected;
        if (scenario == "single") {
            showTab(ColorTabsState::kSingleTab);
            auto *dial = rig.part<MonoDial>("monoDial");
            QTest::mouseClick(dial, Qt::LeftButton, {}, dialAt(dial, 70));
            showTab(ColorTabsState::kCctTab);
            QTest::mouseClick(rig.part<CctPresetButton>("cctPreset0"), Qt::LeftButton);
            showTab(ColorTabsState::kSingleTab);
            QTest::mouseClick(dial, Qt::LeftButton, {}, dialAt(dial, 70));
            expected = {Protocol::colorSingle(70), Protocol::colorTemperature(100, 0), Protocol::colorSingle(70)};
        } else if (scenario == "cct") {
            showTab(ColorTabsState::kCctTab);
            auto *cct = rig.part<CctDial>("cctDial");
            QTest::mouseClick(cct, Qt::LeftButton, {}, dialAt(cct, 70));
            showTab(ColorTabsState::kSingleTab);
            auto *mono = rig.part<MonoDial>("monoDial");
            QTest::mouseClick(mono, Qt::LeftButton, {}, dialAt(mono, 40));
            showTab(ColorTabsState::kCctTab);
            QTest::mouseClick(cct, Qt::LeftButton, {}, dialAt(cct, 70));
            // The cold share is what warm leaves of 100, so a dial at 70 sends 70/30.
            expected = {Protocol::colorTemperature(70, 30), Protocol::colorSingle(40), Protocol::colorTemperature(70, 30)};
        } else {
            auto *picker = rig.part<PalettePicker>("palettePicker");
            const QPoint spot = (picker->contentRect().center() + QPointF(50, -30)).toPoint();
            QTest::mouseClick(picker, Qt::LeftButton, {}, spot);
            const QRgb ring = rig.state().ringColor();
            // The pick goes out before the swatch's colour, after its pacing slot.
            QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->isHoldingFrames(), kFrameTimeoutMs);
            QTest::mouseClick(rig.part<SwatchTile>("presetSwatch2"), Qt::LeftButton);
            QTest::mouseClick(picker, Qt::LeftButton, {}, spot);
            QCOMPARE(rig.state().ringColor(), ring);
            // Both picks go out as rawRgb and the swatch between them as ringColorStatic, so the
            // list also shows which control each frame came from.
            const QByteArray pick = Protocol::rawRgb(qRed(ring), qGreen(ring), qBlue(ring));
            expected = {pick, Protocol::ringColorStatic(0, 0, 255), pick};
        }
        QCOMPARE(rig.drain(), expected);
    }

    // Every control of every tab lies wholly inside the page, from 300 px wide on.
    void everyControlFitsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {300, 340, 380, 700})
            QTest::addRow("%d px", width) << width;
    }
    // The height of 1000 px leaves the width as the only tight dimension.
    void everyControlFitsTheWidth()
    {
        QFETCH(int, width);
        Rig rig;
        QVERIFY(rig.start(QSize(width, 1000)));
        QCOMPARE(rig.page->width(), width); // no control holds the page wider
        QVERIFY(rig.page->minimumSizeHint().width() <= 300);
        // Returns an empty string when the widget lies inside the page, otherwise the reason, so
        // the same call serves as condition and as failure message. It looks the widget up and
        // maps it to page coordinates on each call, so a repeated check sees the current layout.
        const auto inside = [&](const char *name) {
            auto *widget = rig.part<QWidget>(name);
            if (!widget)
                return QStringLiteral("%1 missing").arg(name);
            const QRect box(widget->mapTo(rig.page.get(), QPoint(0, 0)), widget->size());
            return rig.page->rect().contains(box) ? QString()
                                                  : QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
        };
        // Of each tile row only tile 5 is listed: the tiles run from left to right, so a row that
        // is too wide shows there first.
        const QList<QPair<int, QList<const char *>>> tabs{
            {ColorTabsState::kPaletteTab,
             {"palettePicker", "modeToggle", "paletteBrightnessSlider", "presetSwatch5", "memorySlot5"}},
            {ColorTabsState::kCctTab, {"cctDial", "cctPreset2", "cctBrightnessSlider"}},
            {ColorTabsState::kSingleTab, {"monoDial", "singleBrightnessSlider"}}};
        for (const auto &[tab, names] : tabs) {
            rig.state().selectTab(tab);
            // Once the switch is laid out: waited for, however long the machine takes.
            for (const char *name : names)
                QTRY_VERIFY2_WITH_TIMEOUT(inside(name).isEmpty(),
                                          qPrintable(QStringLiteral("tab %1: ").arg(tab) + inside(name)), kFrameTimeoutMs);
        }
        // Swatches in a row never touch: at least the row's least gap apart.
        rig.state().selectTab(ColorTabsState::kPaletteTab);
        QTRY_VERIFY_WITH_TIMEOUT(rig.part<QWidget>(QStringLiteral("presetSwatch0")) &&
                                     rig.part<QWidget>(QStringLiteral("presetSwatch0"))->isVisible(),
                                 kFrameTimeoutMs);
        // Walks over neighbouring pairs until the next name does not exist. For the presets that
        // is 0-1 up to 4-5, ending when presetSwatch6 is not found.
        for (const char *row : {"presetSwatch%1", "memorySlot%1"}) {
            for (int i = 0;; ++i) {
                auto *left = rig.part<QWidget>(QString::fromLatin1(row).arg(i));
                auto *right = rig.part<QWidget>(QString::fromLatin1(row).arg(i + 1));
                if (!left || !right)
                    break;
                // The distance from the right edge of one tile to the left edge of the next, both
                // in page coordinates. Tiles that touch give 0 and overlapping ones a negative
                // number.
                const int gap = right->mapTo(rig.page.get(), QPoint()).x() - left->mapTo(rig.page.get(), QPoint(left->width(), 0)).x();
                QVERIFY2(gap >= color_tabs::style::kSwatchMinGap,
                         qPrintable(QStringLiteral("%1 and %2: %3 px apart").arg(left->objectName(), right->objectName()).arg(gap)));
                QCOMPARE(left->width(), left->height());
            }
        }

        // The wheel is as large as the room allows, up to its own size.
        auto *picker = rig.part<PalettePicker>("palettePicker");
        // A lower bound: on a narrow page the room counts, at 300 px that is 268 less both marker
        // margins; on a wide one the limit is 320. One pixel is allowed for rounding.
        QVERIFY2(picker->diameter() >= std::min(320, width - 2 * 16 - 2 * PalettePicker::kMarkerMargin) - 1,
                 qPrintable(QStringLiteral("diameter %1").arg(picker->diameter())));
    }

    // The wheel starts as a disk, so two clicks lead through the ring and back. The colour was
    // raised from 200 to 255 by the pick before, and the toggles must neither change nor resend
    // it.
    void modeToggleChangesShapeOnly()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.state().onPaletteChanged(qRgb(0, 0, 200));
        rig.drain();
        auto *picker = rig.part<PalettePicker>("palettePicker");
        auto *toggle = rig.part<QWidget>("modeToggle");
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(rig.state().plateMode(), ColorPlateMode::Ring);
        QCOMPARE(picker->mode(), ColorPlateMode::Ring);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(picker->mode(), ColorPlateMode::Disk);
        QCOMPARE(rig.state().ringColor(), qRgb(0, 0, 255));
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    // The page starts on tab 0, so going 2, 1, 0 makes each tap a real switch, the first one
    // across two tabs. State, bar and pager each hold an index, and all three must agree.
    void tabTapSwitchesAndSendsNothing()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *bar = rig.part<PillTabBar>("colorTabBar");
        auto *pager = rig.part<TabPager>("colorTabPager");
        for (int tab : {2, 1, 0}) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center().toPoint());
            QCOMPARE(rig.state().tabIndex(), tab);
            QCOMPARE(bar->currentIndex(), tab);
            QCOMPARE(pager->currentIndex(), tab);
            QVERIFY(pager->tab(tab)->isVisible());
        }
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    // The distances are long enough to matter: handed on to the parents, such moves could scroll
    // the short page or pull the pager aside.
    void dragOnControlNeitherScrollsNorSwitches_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QPoint>("delta");
        QTest::newRow("picker, vertical") << 0 << QPoint(0, 140);
        QTest::newRow("picker, sideways") << 0 << QPoint(-150, 0);
        QTest::newRow("cct dial, vertical") << 1 << QPoint(0, -140);
        QTest::newRow("cct dial, sideways") << 1 << QPoint(150, 0);
    }
    // Checks that the control keeps the whole drag to itself, and that the interaction starts with
    // the press and ends with the release.
    void dragOnControlNeitherScrollsNorSwitches()
    {
        QFETCH(int, tab);
        QFETCH(QPoint, delta);
        Rig rig;
        QVERIFY(rig.start(kShortPageSize));
        rig.state().selectTab(tab);
        auto *area = rig.part<TabScrollArea>(QStringLiteral("colorTabScroll%1").arg(tab));
        // Without room to scroll, the final check for position 0 would pass whatever the drag did.
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QWidget *control = tab == 0 ? static_cast<QWidget *>(rig.part<PalettePicker>("palettePicker"))
                                    : rig.part<CctDial>("cctDial");
        const QPoint from = control->rect().center();
        QTest::mousePress(control, Qt::LeftButton, {}, from);
        QVERIFY(rig.state().interacting());
        for (int i = 1; i <= kDragSteps; ++i)
            QTest::mouseMove(control, from + delta * i / kDragSteps);
        // Checked with the button still down, because after the release the pager could have gone
        // back to 0 and hidden a sideways move.
        QCOMPARE(rig.part<TabPager>("colorTabPager")->offset(), 0.0);
        QTest::mouseRelease(control, Qt::LeftButton, {}, from + delta);
        QVERIFY(!rig.state().interacting());
        QCOMPARE(area->verticalScrollBar()->value(), 0);
        QCOMPARE(rig.state().tabIndex(), tab);
        QVERIFY2(!rig.drain().isEmpty(), "the drag worked the control, so it sent its values");
    }

    void dragOnEmptySpace_data()
    {
        // With a control held, the palette and cct tabs keep still while the single tab still
        // scrolls. A swipe of 250 px changes the tab, one of 40 px does not, and the last tab has
        // no neighbour to go to. The swipe rows expect no scrolling, even where the path slopes by
        // 10 px.
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("interacting");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<int>("endTab");
        // Points are in the viewport of the tab, on its side margin: no control there.
        QTest::newRow("single tab, vertical drag scrolls") << 2 << false << QPoint(6, 300) << QPoint(6, 160) << true << 2;
        QTest::newRow("single tab scrolls while a control is held") << 2 << true << QPoint(6, 300) << QPoint(6, 160) << true << 2;
        QTest::newRow("palette tab, vertical drag scrolls") << 0 << false << QPoint(6, 300) << QPoint(6, 160) << true << 0;
        QTest::newRow("palette tab keeps still while a control is held") << 0 << true << QPoint(6, 300) << QPoint(6, 160) << false << 0;
        QTest::newRow("cct tab keeps still while a control is held") << 1 << true << QPoint(6, 300) << QPoint(6, 160) << false << 1;
        QTest::newRow("swipe left: palette to cct") << 0 << false << QPoint(370, 200) << QPoint(120, 210) << false << 1;
        QTest::newRow("swipe left: cct to single") << 1 << false << QPoint(370, 200) << QPoint(120, 190) << false << 2;
        QTest::newRow("swipe right: cct to palette") << 1 << false << QPoint(6, 200) << QPoint(260, 200) << false << 0;
        QTest::newRow("swipe left on the last tab stays") << 2 << false << QPoint(370, 200) << QPoint(120, 200) << false << 2;
        QTest::newRow("short swipe stays") << 0 << false << QPoint(370, 200) << QPoint(330, 200) << false << 0;
        QTest::newRow("no swipe while a control is held") << 0 << true << QPoint(370, 200) << QPoint(120, 200) << false << 0;
    }
    void dragOnEmptySpace()
    {
        QFETCH(int, tab);
        QFETCH(bool, interacting);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, scrolls);
        QFETCH(int, endTab);
        Rig rig;
        QVERIFY(rig.start(kShortPageSize));
        rig.state().selectTab(tab);
        // Sets the flag directly instead of pressing a control, since the one mouse button is
        // needed for the drag itself.
        rig.state().setInteracting(interacting);
        auto *area = rig.part<TabScrollArea>(QStringLiteral("colorTabScroll%1").arg(tab));
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        // Guards the start point: the child found there must be the tab's content widget itself.
        // If a control lay under the point, it would take the press and the drag would test
        // something else.
        QCOMPARE(area->viewport()->childAt(from), area->widget());

        // In page coordinates: the tab itself moves while it is swiped.
        QWidget *page = rig.page.get();
        mouse_gestures::drag(page, area->viewport()->mapTo(page, from), area->viewport()->mapTo(page, to), kDragSteps);
        const int scrolled = area->verticalScrollBar()->value();
        // Checks whether the tab scrolled, not how far, so the part of the drag used up before
        // scrolling starts does not matter.
        QVERIFY2(scrolls ? scrolled > 0 : scrolled == 0, qPrintable(QStringLiteral("scrolled by %1").arg(scrolled)));
        QCOMPARE(rig.state().tabIndex(), endTab);
        auto *pager = rig.part<TabPager>("colorTabPager");
        QCOMPARE(pager->currentIndex(), endTab);
        QVERIFY(pager->isSettled());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    // The language changes after the page is shown, so the texts must be renewed in place. The mix
    // text keeps its numbers and changes only the words.
    void textsFollowTheLanguage()
    {
        Rig rig;
        QVERIFY(rig.start());
        AppLocalizations::setScope(rig.page.get(), QStringLiteral("es"));
        QCOMPARE(rig.part<PillTabBar>("colorTabBar")->labels(),
                 (QStringList{QStringLiteral("Paleta"), QStringLiteral("CT"), QStringLiteral("Monocolor")}));
        QCOMPARE(rig.part<QLabel>("cctMixText")->text(), QStringLiteral("Cálido:50 Frío:50"));
        QCOMPARE(rig.part<CctPresetButton>("cctPreset2")->label(), QStringLiteral("Blanco frío"));
        QCOMPARE(rig.part<QLabel>("singleBrightnessHeading")->text(), QStringLiteral("Brillo"));
    }

    // Samples single pixels of the grabbed widgets. The red swatch and brightness 50 fix what to
    // expect: a fill in shades of red that ends at the middle of the track.
    void paintsSelectedPillAndBrightnessBar()
    {
        Rig rig;
        QVERIFY(rig.start());
        QTest::mouseClick(rig.part<SwatchTile>("presetSwatch0"), Qt::LeftButton);
        rig.state().onBrightnessChanged(50);

        auto *bar = rig.part<PillTabBar>("colorTabBar");
        const QImage tabs = bar->grab().toImage();
        // Both samples lie 3 px above the lower edge of their pill, on its middle line: for a pill
        // 40 px high that is 17 px below the centre.
        const QPointF selected = bar->tabRect(0).center() + QPointF(0, bar->tabRect(0).height() / 2 - 3);
        const QPointF other = bar->tabRect(1).center() + QPointF(0, bar->tabRect(1).height() / 2 - 3);
        // The trip through QColor makes the pixel opaque, so only red, green and blue are
        // compared.
        QCOMPARE(QColor(tabs.pixel(selected.toPoint())).rgb(), qRgb(255, 255, 255));
        QVERIFY2(qGray(tabs.pixel(other.toPoint())) < 64, "an unselected tab is dark");

        auto *slider = rig.part<BrightnessSlider>("paletteBrightnessSlider");
        const QImage image = slider->grab().toImage();
        const int barY = slider->height() - 4;
        // The fill ends at 50, so 48 lies just inside it, 2 at its dark beginning and 75 clearly
        // past it. The red must rise along the fill, and past it the track must be a dark grey
        // with red equal to green. The limits leave room for the exact shades.
        const QRgb nearFillEnd = image.pixel(int(slider->thumbX(48)), barY);
        const QRgb nearFillStart = image.pixel(int(slider->thumbX(2)), barY);
        const QRgb pastFill = image.pixel(int(slider->thumbX(75)), barY);
        QVERIFY2(qRed(nearFillEnd) > 200 && qGreen(nearFillEnd) < 40, qPrintable("fill end " + describe(nearFillEnd)));
        QVERIFY2(qRed(nearFillStart) < 40, qPrintable("fill start " + describe(nearFillStart)));
        QVERIFY2(qRed(pastFill) < 60 && qRed(pastFill) == qGreen(pastFill), qPrintable("past fill " + describe(pastFill)));
    }
};

QTEST_MAIN(TestColorTabsPage)
#include "test_color_tabs_page.moc"
