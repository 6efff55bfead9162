// The Custom page driven through its widgets with real mouse events, against a loopback
// peer: the add-colour dialog, tile taps and long presses, mode buttons, slot buttons, and
// what reaches the wire and the stores.
#define QTEST_QPA_MOUSE_HANDLING

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "memory_store.h"
#include "model/custom_codec.h"
#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "services/simple_store.h"
#include "slider_gestures.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/pages/custom_page/color_grid.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/custom_page/custom_page_style.h"
#include "ui/pages/custom_page/grid_geometry.h"
#include "ui/pages/custom_page/mode_button.h"
#include "ui/pages/custom_page/slot_button.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/drag_scroll.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_disk_picker.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/value_slider.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace custom_page;

namespace {

using test_link::hexList;

// Upper limit for a dialog to appear or vanish. The QTRY macros return as soon as their condition
// holds, so a passing run does not wait this long.
constexpr int kFrameTimeoutMs = 5000;
// Has to outlast the hold time of a long press: the tests keep the button down and poll until the
// tile or slot has been emptied.
constexpr int kLongPressWaitMs = 3000;
// Kept low enough that the page is taller than its window; dragOnTheGridScrollsThePage needs
// something to scroll.
constexpr QSize kPageSize{380, 680};
const QString kPresetsKey = QString::fromLatin1(CustomPageState::kPresetsKey);
const QString kSlotsKey = QString::fromLatin1(CustomPageState::kSlotsKey);

// Builds the frames expected for one program: one custom frame per colour, each carrying the total
// count, then brightness, then speed. modeIndex counts from 0 while the page's mode codes count
// from 1, so mode 4 is passed as 3. Eight colours give 10 frames, nine give 11. Tests compare the
// whole list, so the order counts too.
QList<QByteArray> programFrames(int modeIndex, const QList<QRgb> &colors, int brightness, int speed)
{
    QList<QByteArray> frames;
    for (const QRgb c : colors)
        frames << Protocol::custom(modeIndex, qRed(c), qGreen(c), qBlue(c), int(colors.size()));
    frames << Protocol::brightness(brightness) << Protocol::speed(speed);
    return frames;
}

// A linked controller and the Custom page on it, shown as its own window.
struct Rig : test_link::PageRig<CustomPage> {
    bool start(QSize size = kPageSize) { return PageRig::start(size); }

    CustomPageState &state() { return page->state(); }
    ColorGrid *grid() const { return part<ColorGrid>(QStringLiteral("customGrid")); }
    // Searches from the window, not from the page, and gives null when no such dialog exists.
    // Tests call it afresh on each poll to see the dialog come and go, so a pointer taken from it
    // must not be used once the dialog has closed.
    DialogFrame *dialog() const { return page->window()->findChild<DialogFrame *>(QStringLiteral("addColorDialog")); }

    // Brings a widget of the page into view, so real mouse events reach it.
    void reveal(QWidget *widget)
    {
        // The events are processed afterwards so that the scroll has taken effect before a caller
        // works out where to click.
        part<QScrollArea>(QStringLiteral("customScroll"))->ensureWidgetVisible(widget, 0, 0);
        QCoreApplication::processEvents();
    }

    // Everything sent so far, known complete: no program send is under way. Clears the record.
    QList<QByteArray> drain()
    {
        // The predicate holds the drain back while the page is still sending, so a program is not
        // cut in half between two drains.
        return test_link::drain(module, *controller, {}, [this] { return !state().isSending(); });
    }

    // Clicks the middle of a cell; positions run row by row from 0, four to a row. What follows
    // depends on the cell: a colour tile is highlighted and the program sent, an empty one opens
    // the add-colour dialog.
    void tapCell(int position)
    {
        reveal(grid());
        QTest::mouseClick(grid(), Qt::LeftButton, {}, grid()->cellCenter(position));
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists. Each
// page test builds its own Rig and relies on the page's starting state: eight colours at positions
// 0 to 7, positions 8 to 15 empty, mode 1, brightness 100 and speed 80. The first drain in most
// tests checks that opening the page sent nothing, so later drains hold only what the test caused.
class TestCustomPage : public QObject {
    Q_OBJECT

    std::unique_ptr<ThrowAwayHome> _home;
    // Set up in init() and taken down in cleanup(), around every test and data row, so what one
    // stores is not there for the next.
    test_support::MemoryStore _store;

    // A missing key reads as a null string, so a comparison with the expected text fails cleanly
    // instead of reading an empty optional.
    QString platformText(const QString &key) const { return _store->getString(key).value_or(QString()); }

private slots:
    void initTestCase()
    {
        // Done once for the whole run, ahead of the first page; the grid drag test depends on
        // drags scrolling the page.
        DragScroll::install();
    }
    void init()
    {
        _home = std::make_unique<ThrowAwayHome>();
        QVERIFY(_home->isValid());
        _store.init();
    }
    void cleanup() { _store.cleanup(); }

    // At width 370 the glow takes 16 px and leaves 354, which is four cells of 84 and three gaps
    // of 6. Columns therefore start at 8, 98, 188 and 278, and the last one ends at 362; rows
    // follow the same numbers. The points sit just inside or just outside these edges.
    void gridGeometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("position");  // -1: none
        // Width 370: 8 px of room for the glow on each side, cells of 84 at a pitch of 90.
        QTest::newRow("top left corner") << 370.0 << QPointF(8, 8) << 0;
        QTest::newRow("in the glow room") << 370.0 << QPointF(7, 20) << -1;
        // The first cell covers 8 up to 92 on both axes, so 91.9 is still in it.
        QTest::newRow("inside the first cell's far edge") << 370.0 << QPointF(91.9, 91.9) << 0;
        // The gap runs from 92 to 98; a point there belongs to neither neighbour.
        QTest::newRow("in the gap after it") << 370.0 << QPointF(94, 18) << -1;
        QTest::newRow("second column") << 370.0 << QPointF(98, 18) << 1;
        // 308 less 8 is 300, which is three pitches of 90 and 30 px into the fourth row: 3 * 4 + 0
        // = 12.
        QTest::newRow("position 12, row 4") << 370.0 << QPointF(18, 308) << 12;
        QTest::newRow("bottom right") << 370.0 << QPointF(361, 361) << 15;
        QTest::newRow("below the grid") << 370.0 << QPointF(18, 363) << -1;
        QTest::newRow("right of it") << 370.0 << QPointF(362.5, 18) << -1;
        // 372 less 16 leaves 356, and less the gaps 338, or 84.5 a cell. Cells stay at 84, and the
        // 2 px left over shift the first column from 8 to 9, so 8.5 misses it.
        QTest::newRow("two spare pixels split to both sides") << 372.0 << QPointF(8.5, 9) << -1;
        // 26 less 16 is 10, less than the 18 px the three gaps need, so there is no cell to hit.
        QTest::newRow("no room") << 26.0 << QPointF(13, 13) << -1;
    }
    void gridGeometry()
    {
        QFETCH(double, width);
        QFETCH(QPointF, point);
        QFETCH(int, position);
        // An empty result becomes -1, so one column of the table covers both hits and misses.
        QCOMPARE(grid::positionAt(point, width).value_or(-1), position);
        if (position >= 0) {
            // Painting and hit-testing agree: the cell's rectangle holds the point.
            QVERIFY(grid::cellRect(position, width).contains(point));
            // The way back as well: the centre of the rectangle for a position must give that
            // position again.
            QCOMPARE(grid::positionAt(grid::cellRect(position, width).center(), width), std::optional<int>(position));
        }
        // Four rows with the same cells, gaps and glow room make the grid as high as it is wide.
        QCOMPARE(grid::height(370), 370.0);
    }

    // The whole path: a tap on an add tile, a colour chosen in the dialog, OK; the colour is
    // stored, highlighted and sent after the ones at lower positions.
    void addColourThroughTheDialog()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // Position 11 leaves 8 to 10 empty, so the test also covers gaps in the program and in the
        // stored text.
        rig.tapCell(11);
        // The null check comes first because the condition is polled from before the dialog
        // exists.
        QTRY_VERIFY_WITH_TIMEOUT(rig.dialog() && rig.dialog()->isVisible(), kFrameTimeoutMs);
        DialogFrame *dialog = rig.dialog();
        auto *picker = dialog->findChild<RgbDiskPicker *>(QStringLiteral("addColorPicker"));
        auto *info = dialog->findChild<RgbReadout *>(QStringLiteral("addColorInfo"));
        auto *swatch = dialog->findChild<SwatchTile *>(QStringLiteral("addColorSwatch"));
        QVERIFY(picker && info && swatch);
        QCOMPARE(picker->diameter(), 240.0);
        // The marker starts at the current colour, white: the centre.
        QCOMPARE(picker->marker().sat, 0.0);

        // A touch on the disk straight above the centre: red, and the marker goes there.
        const QPointF centre = picker->contentRect().center();
        // The radius is 120, so 119 px up is just inside the rim; y grows downwards, hence the
        // minus. Rounding to whole pixels is why the saturation is checked as above 0.9 and not as
        // exactly 1.
        QTest::mouseClick(picker, Qt::LeftButton, {}, (centre - QPointF(0, 119)).toPoint());
        QCOMPARE(info->valueText(0), QStringLiteral("255"));
        // A copy taken before the quick colours are clicked, to compare the marker with
        // afterwards.
        const hue_disk::Place marker = picker->marker();
        QVERIFY(marker.sat > 0.9);

        // A quick colour changes the read-outs and the swatch, not the marker.
        auto *quick = dialog->findChild<QuickColorRow *>(QStringLiteral("addColorQuick"));
        QTest::mouseClick(quick->swatch(4), Qt::LeftButton);  // yellow
        QCOMPARE((QStringList{info->valueText(0), info->valueText(1), info->valueText(2)}),
                 (QStringList{"255", "255", "0"}));
        QCOMPARE(swatch->color(), std::optional<QRgb>(0xFFFFFF00));
        QCOMPARE(picker->marker().hue, marker.hue);
        QCOMPARE(picker->marker().sat, marker.sat);
        QTest::mouseClick(quick->swatch(3), Qt::LeftButton);  // white
        QCOMPARE((QStringList{info->valueText(0), info->valueText(1), info->valueText(2)}),
                 (QStringList{"255", "255", "255"}));
        // Back to yellow before OK: white is also the page's starting colour, so adding it would
        // not show that the dialog's choice was taken over.
        QTest::mouseClick(quick->swatch(4), Qt::LeftButton);

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("addColorOk")), Qt::LeftButton);
        // From here on the pointers into the dialog are stale; the checks below go through rig.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog(), kFrameTimeoutMs);
        QCOMPARE(rig.state().presets()[11], std::optional<QRgb>(0xFFFFFF00));
        QCOMPARE(rig.state().selectedIndex(), std::optional<int>(11));
        QCOMPARE(rig.state().currentColor(), QRgb(0xFFFFFF00));
        QCOMPARE(rig.grid()->selected(), std::optional<int>(11));

        // The eight starting colours in position order, then the new one from position 11. Empty
        // places are skipped and duplicates kept: yellow is sent for position 3 and again at the
        // end. That makes nine custom frames, each with a count of 9, plus brightness and speed.
        const QList<QRgb> program{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                                  0xFFFF00FF, 0xFFFFFFFF, 0xFFFF7F00, 0xFFFFFF00};
        const QList<QByteArray> wire = rig.drain();
        QVERIFY2(wire == programFrames(0, program, 100, 80), qPrintable(hexList(wire)));
        // Sixteen entries, one per position, with null for an empty place. Colours are unsigned
        // decimal ARGB values: 0xFFFF0000 is 4294901760 and 0xFFFFFF00 is 4294967040.
        const QString stored = QStringLiteral(
            "[4294901760,4278255360,4278190335,4294967040,4278255615,4294902015,4294967295,4294934272,"
            "null,null,null,4294967040,null,null,null,null]");
        // The same text has to be in both stores.
        QCOMPARE(platformText(kPresetsKey), stored);
        QCOMPARE(SimpleStore::getString(kPresetsKey).value_or(QString()), stored);

        // The next dialog starts from the colour just added.
        rig.tapCell(12);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dialog() && rig.dialog()->isVisible(), kFrameTimeoutMs);
        QCOMPARE(rig.dialog()->findChild<RgbReadout *>(QStringLiteral("addColorInfo"))->color(), QRgb(0xFFFFFF00));
        QTest::keyClick(rig.dialog(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog(), kFrameTimeoutMs);
    }

    void dismissingTheDialogChangesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape key") << true;
        QTest::newRow("press outside the card") << false;
    }
    void dismissingTheDialogChangesNothing()
    {
        QFETCH(bool, escape);
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        const model::Presets before = rig.state().presets();
        rig.tapCell(9);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dialog() && rig.dialog()->isVisible(), kFrameTimeoutMs);
        DialogFrame *dialog = rig.dialog();
        // Changes the colour inside the dialog first, so that closing it has a pending choice to
        // discard.
        QTest::mouseClick(dialog->findChild<QuickColorRow *>(QStringLiteral("addColorQuick"))->swatch(0),
                          Qt::LeftButton);
        // The dialog widget reaches beyond its card, so a click at (2, 2) lands on the dialog
        // itself but outside the card.
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog(), kFrameTimeoutMs);
        QCOMPARE(rig.state().presets(), before);
        QCOMPARE(rig.state().currentColor(), QRgb(0xFFFFFFFF));
        QVERIFY(!rig.state().selectedIndex());
        // The key must be absent, not merely unchanged: neither opening the page nor dismissing
        // the dialog may write the presets.
        QVERIFY(!_store->contains(kPresetsKey));
        QVERIFY(!SimpleStore::getString(kPresetsKey));
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    void tapAndLongPressOnColourTiles()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // A tap highlights the tile and sends the program.
        rig.tapCell(2);
        QCOMPARE(rig.state().selectedIndex(), std::optional<int>(2));
        // A tap sends all eight colours in position order; the tapped one is not sent alone or
        // moved to the front.
        const QList<QRgb> palette{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                  0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFF7F00};
        QCOMPARE(rig.drain(), programFrames(0, palette, 100, 80));
        // The highlighted tile has a white border; the others do not.
        const QImage image = rig.grid()->grab().toImage();
        // The grabbed image is in device pixels while cellRect works in logical ones, so sample
        // points are scaled by this ratio.
        const double dpr = image.devicePixelRatio();
        const QRectF selected = grid::cellRect(2, rig.grid()->width());
        const QRectF plain = grid::cellRect(0, rig.grid()->width());
        const auto pixel = [&](QPointF p) { return image.pixelColor((p * dpr).toPoint()).rgb(); };
        // Half a pixel below the middle of the top edge, which falls on the border and not on the
        // tile's fill.
        QCOMPARE(pixel({selected.center().x(), selected.top() + 0.5}), qRgb(255, 255, 255));
        QVERIFY(pixel({plain.center().x(), plain.top() + 0.5}) != qRgb(255, 255, 255));

        // A long press on the highlighted tile removes it, leaves nothing highlighted and
        // sends nothing.
        rig.reveal(rig.grid());
        // Press without release: the polling below runs the event loop, so the hold time passes
        // with the button still down. The release afterwards must not count as a tap, which on the
        // emptied place would open the dialog.
        QTest::mousePress(rig.grid(), Qt::LeftButton, {}, rig.grid()->cellCenter(2));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.state().presets()[2], kLongPressWaitMs);
        QTest::mouseRelease(rig.grid(), Qt::LeftButton, {}, rig.grid()->cellCenter(2));
        QVERIFY(!rig.state().selectedIndex());
        QVERIFY(!rig.grid()->selected());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        QCOMPARE(platformText(kPresetsKey), model::custom_codec::encodePresets(rig.state().presets()));
        // The emptied place is an add tile now: a tap opens the dialog.
        rig.tapCell(2);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dialog() && rig.dialog()->isVisible(), kFrameTimeoutMs);
        QTest::keyClick(rig.dialog(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog(), kFrameTimeoutMs);
    }

    // The long press still removes at once; the message that says so offers Undo, by
    // pointer or keyboard, and Undo puts the colour back at its place and sends it.
    void removedColourComesBackWithUndo_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("click on Undo") << "click";
        QTest::newRow("Tab to Undo, Space") << "tab";
        QTest::newRow("Ctrl+Z") << "undo key";
    }
    void removedColourComesBackWithUndo()
    {
        QFETCH(QString, route);
        Rig rig;
        QVERIFY(rig.start());
        // The Tab and Ctrl+Z routes go through QApplication::focusWidget(), which needs an active
        // window.
        rig.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        rig.drain();
        rig.tapCell(2);
        const QList<QRgb> palette{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                  0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFF7F00};
        QCOMPARE(rig.drain(), programFrames(0, palette, 100, 80));
        // Taken after the tap and before the removal; Undo must restore exactly this.
        const model::Presets before = rig.state().presets();
        // Gives the keyboard routes a known starting point: Tab moves on from the grid, and Ctrl+Z
        // is typed into it.
        rig.grid()->setFocus(Qt::MouseFocusReason);

        rig.reveal(rig.grid());
        QTest::mousePress(rig.grid(), Qt::LeftButton, {}, rig.grid()->cellCenter(2));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.state().presets()[2], kLongPressWaitMs);
        QTest::mouseRelease(rig.grid(), Qt::LeftButton, {}, rig.grid()->cellCenter(2));
        // The removal sends nothing, so the frames drained after Undo come from Undo alone.
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        QCOMPARE(platformText(kPresetsKey), model::custom_codec::encodePresets(rig.state().presets()));

        Toast *toast = Toast::current(rig.page.get());
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("Color removed"));
        QPushButton *undo = toast->actionButton();
        QVERIFY(undo && undo->isVisible());
        QCOMPARE(undo->text(), QStringLiteral("Undo"));
        // The button sits inside the toast, clear of its words, and on screen.
        QVERIFY(toast->rect().contains(undo->geometry()));
        QVERIFY(rig.page->rect().contains(toast->geometry()));
        if (route == QLatin1String("click")) {
            QTest::mouseClick(undo, Qt::LeftButton);
        } else if (route == QLatin1String("tab")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Checked before Space is pressed, so a wrong tab order fails here and not as a
            // missing undo.
            QCOMPARE(QApplication::focusWidget(), undo);
            QTest::keyClick(undo, Qt::Key_Space);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(rig.state().presets()[2], std::optional<QRgb>(0xFF0000FF));
        // The long press had cleared the highlight; Undo sets it on the restored tile.
        QCOMPARE(rig.state().selectedIndex(), std::optional<int>(2));
        // Blue is third again, so the program equals the one sent before the removal; a colour put
        // back at the end would change the order.
        QCOMPARE(rig.drain(), programFrames(0, palette, 100, 80));
        QVERIFY(rig.state().presets() == before);
        QCOMPARE(platformText(kPresetsKey), model::custom_codec::encodePresets(before));
        // The message goes away once Undo has been used, so it cannot be triggered twice.
        QTRY_VERIFY(!Toast::current(rig.page.get()));
    }

    void modeButtons()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        const QStringList labels{"Jump", "Breath", "Strobe", "Fade"};
        QList<ModeButton *> buttons;
        // Object names use the mode codes 1 to 4, while the list of labels counts from 0.
        for (int code = 1; code <= 4; ++code) {
            buttons << rig.part<ModeButton>(QStringLiteral("customMode%1").arg(code));
            QCOMPARE(buttons.last()->text(), labels[code - 1]);
        }
        // Two columns, 6 px apart, 40 px high.
        QCOMPARE(buttons[1]->x() - (buttons[0]->x() + buttons[0]->width()), 6);
        QCOMPARE(buttons[0]->width(), buttons[1]->width());
        QCOMPARE(buttons[2]->y() - (buttons[0]->y() + buttons[0]->height()), 6);
        QCOMPARE(buttons[0]->height(), 40);
        QVERIFY(buttons[0]->isHighlighted());

        rig.reveal(buttons[3]);
        QTest::mouseClick(buttons[3], Qt::LeftButton);
        QCOMPARE(rig.state().mode(), 4);
        QVERIFY(buttons[3]->isHighlighted());
        QVERIFY(!buttons[0]->isHighlighted());
        const QList<QRgb> palette{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                  0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFF7F00};
        // Mode code 4 goes out as index 3, and the choice of a mode sends the colours, brightness
        // and speed along with it.
        QCOMPARE(rig.drain(), programFrames(3, palette, 100, 80));
        // The highlighted one again sends again.
        QTest::mouseClick(buttons[3], Qt::LeftButton);
        QCOMPARE(rig.drain(), programFrames(3, palette, 100, 80));
    }

    void slidersSendOnTheirOwn()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        auto *brightness = rig.part<ValueSlider>(QStringLiteral("customBrightness"));
        rig.reveal(brightness);
        // Clicks on the track where the thumb would stand for 40, at half the slider's height.
        QTest::mouseClick(brightness, Qt::LeftButton, {},
                          QPoint(int(brightness->thumbX(40)), brightness->height() / 2));
        QCOMPARE(rig.state().brightness(), 40);
        QCOMPARE(brightness->valueLabelText(), QStringLiteral("40"));
        // A single brightness frame: the colours and the speed are not sent again.
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::brightness(40)});
    }

    // Both sliders send when their value changes, never the same value again: a drag of
    // the thumb on past the end of the track, or clicks on the thumb where it stands.
    void slidersSendOnlyChanges_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<bool>("toMaximum");
        QTest::newRow("speed to the right") << "customSpeed" << true;
        QTest::newRow("speed to the left") << "customSpeed" << false;
        QTest::newRow("brightness to the left") << "customBrightness" << false;
        QTest::newRow("brightness, already at the right") << "customBrightness" << true;
    }
    void slidersSendOnlyChanges()
    {
        QFETCH(QString, slider);
        QFETCH(bool, toMaximum);
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        auto *control = rig.part<ValueSlider>(slider);
        QVERIFY(control);
        rig.reveal(control);
        const bool speed = slider == QLatin1String("customSpeed");
        // The slider works in doubles and the frames take integers, so the end value is converted
        // once for both uses.
        const int endValue = int(toMaximum ? control->maximum() : control->minimum());
        const QByteArray endFrame = speed ? Protocol::speed(endValue) : Protocol::brightness(endValue);
        // Has to be read before the drag, which moves the thumb to the end. It decides whether one
        // end frame is expected or none, as when brightness already stands at its maximum.
        const bool atEnd = control->value() == endValue;

        slider_gestures::dragThumbBeyondEnd(control, toMaximum);
        QCOMPARE(control->value(), double(endValue));
        const QList<QByteArray> dragged = rig.drain();
        // Values passed on the way may send frames of their own; only the end value's frame is
        // counted, since going on past the end must not repeat it.
        QVERIFY2(dragged.count(endFrame) == (atEnd ? 0 : 1), qPrintable(hexList(dragged)));
        // Compares neighbours only, starting at the second frame; with no frame or just one there
        // is nothing to compare.
        for (qsizetype i = 1; i < dragged.size(); ++i)
            QVERIFY2(dragged[i] != dragged[i - 1], qPrintable(hexList(dragged)));

        slider_gestures::dragThumbBeyondEnd(control, toMaximum, 12);
        // The thumb already stands at the end value, so clicks on its middle and to either side
        // must neither move it nor send.
        for (const int offset : {0, -4, 4})
            slider_gestures::clickThumb(control, offset);
        QCOMPARE(control->value(), double(endValue));
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    void slotButtons()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // Nine colours: a slot shows only the first eight.
        rig.state().addColorAt(15, 0xFF102030);
        // Nine custom frames, brightness and speed.
        QCOMPARE(rig.drain().size(), 11);
        rig.state().chooseMode(2);
        QCOMPARE(rig.drain().size(), 11);
        auto *slot = rig.part<SlotButton>(QStringLiteral("customSlot1"));
        rig.reveal(slot);
        QVERIFY(!slot->isFilled());
        // A tap on an empty slot saves the current colours and mode 2 into it, without sending
        // anything.
        QTest::mouseClick(slot, Qt::LeftButton);
        QVERIFY(slot->isFilled());
        QCOMPARE(slot->swatches().size(), 8);
        QCOMPARE(slot->swatches().first(), QRgb(0xFFFF0000));
        QCOMPARE(slot->modeLabel(), QStringLiteral("Breath"));
        QCOMPARE(platformText(kSlotsKey), model::custom_codec::encodeSlots(rig.state().savedSlots()));
        QCOMPARE(rig.drain(), QList<QByteArray>{});

        // A tap on the filled slot applies it: its program is sent.
        rig.state().chooseMode(4);
        // Drops the program sent for mode 4, so the next count belongs to the slot alone.
        rig.drain();
        QTest::mouseClick(slot, Qt::LeftButton);
        QCOMPARE(rig.state().mode(), 2);
        QVERIFY(rig.part<ModeButton>(QStringLiteral("customMode2"))->isHighlighted());
        // Eleven frames again, so all nine colours are sent although the slot shows eight
        // swatches.
        QCOMPARE(rig.drain().size(), 11);

        // A long press clears it, and the release is no tap.
        QTest::mousePress(slot, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.state().savedSlots()[1], kLongPressWaitMs);
        QTest::mouseRelease(slot, Qt::LeftButton);
        // A release taken for a tap would have filled the empty slot again at once.
        QVERIFY(!slot->isFilled());
        QVERIFY(!rig.state().savedSlots()[1]);
        // Clearing the last filled slot keeps the key and writes a null for each of the four
        // slots.
        QCOMPARE(platformText(kSlotsKey), QStringLiteral("[null,null,null,null]"));
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    void dragOnTheGridScrollsThePage()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        QScrollBar *bar = rig.part<QScrollArea>(QStringLiteral("customScroll"))->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the page should be taller than the window");
        ColorGrid *grid = rig.grid();
        // A cell in the bottom row, which leaves room on the grid for the upward drag.
        const QPoint from = grid->cellCenter(13);
        QTest::mousePress(grid, Qt::LeftButton, {}, from);
        // Ten steps of 12 px, 120 px upwards in all; small steps make it a drag and not one jump.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(grid, from - QPoint(0, 12 * i));
        // The grid moves under the pointer as the page scrolls, so the release point is worked out
        // from the cursor's place on the screen.
        QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->mapFromGlobal(QCursor::pos()));
        // Dragging the content upwards moves the scroll bar down from 0.
        QVERIFY(bar->value() > 0);
        // No tile moved, none was tapped, nothing was sent.
        QCOMPARE(model::custom_codec::encodePresets(rig.state().presets()), model::custom_codec::encodePresets(model::defaultPresets()));
        QVERIFY(!rig.dialog());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    // In a wide, tall window (700 x 900, the page gets 780 px of it) the grid's cells stop
    // growing, so the modes, the sliders and the first saved slots are in view without
    // scrolling; the grid stays centred.
    void wideWindowKeepsTheControlsInView()
    {
        Rig rig;
        QVERIFY(rig.start(QSize(700, 780)));
        // Lets the layout settle, as everything below measures positions.
        QCoreApplication::processEvents();
        auto *scroll = rig.part<QScrollArea>(QStringLiteral("customScroll"));
        const int fold = scroll->viewport()->height();
        // The positions below are taken relative to the viewport, so they only mean "without
        // scrolling" while the page is at its top.
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        const QRectF first = grid::cellRect(0, rig.grid()->width());
        QVERIFY2(first.width() <= style::kGridMaxCellSide, qPrintable(QString::number(first.width())));
        // Position 3 ends the first row. The space to its right must match the space left of
        // position 0, give or take the one pixel that an uneven split leaves.
        const QRectF last = grid::cellRect(3, rig.grid()->width());
        QVERIFY(qAbs(first.left() - (rig.grid()->width() - last.right())) <= 1);
        const QString lastMode = QStringLiteral("customMode%1").arg(model::kModeCodes.back());
        for (const QString &name : {lastMode, QStringLiteral("customSpeed"), QStringLiteral("customSlot0"), QStringLiteral("customSlot1")}) {
            auto *part = rig.part<QWidget>(name);
            QVERIFY2(part, qPrintable(name));
            // The part's bottom edge in viewport coordinates; at most the viewport's height means
            // it is fully above the fold.
            const int bottom = part->mapTo(scroll->viewport(), QPoint(0, part->height())).y();
            QVERIFY2(bottom <= fold, qPrintable(QStringLiteral("%1 ends at %2 below %3").arg(name).arg(bottom).arg(fold)));
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include follows because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCustomPage)
#include "test_custom_page.moc"
