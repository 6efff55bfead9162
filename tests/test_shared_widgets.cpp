/*
 * Drives the pages' shared widgets with synthetic mouse, key and wheel events and checks what they
 * report, show and paint. Qt Test calls each slot ending in _data first and then runs the slot of
 * the same name once per row, reading the row through QFETCH. The class has no fields, so every
 * test builds its own widgets. Signals are counted with QSignalSpy, dialog results arrive through
 * a coroutine awaiting exec(), and repaints are checked by comparing images pixel for pixel. Tests
 * that depend on layout or on real paint events show a window and wait for its exposure before
 * they measure anything.
 */
#include "ui/widgets/color_pick_dialog.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/digits_field.h"
#include "ui/widgets/long_press_filter.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/value_slider.h"
#include "manual_clock.h"
#include "slider_gestures.h"
#include "ui/widgets/value_slider_geometry.h"
#include "ui/widgets/wrapping_button.h"
#include "ui/theme/accessibility.h"
#include "ui/theme/theme.h"
#include "paint_log.h"

#include <QAccessible>
#include <QCoro/QCoroTask>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using slider_geometry::Scale;

// Makes the enum known to the meta-type system, since the table of dialogDefaultButton stores
// lists of it as column values and QFETCH reads them back by type.
Q_DECLARE_METATYPE(DialogFrame::ButtonRole)

// The controls the pages share: each tested through real events on a real widget.
class TestSharedWidgets : public QObject {
    Q_OBJECT

private slots:
    // Rows for valueAt on a track that starts at x = 10 and is 300 long. Positions off either end
    // must clamp to the nearest end of the range; steps = 0 means a continuous scale.
    void sliderGeometry_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("value");
        // Track from 10 to 310 (300 long).
        QTest::newRow("left end") << 1.0 << 100.0 << 99 << 10.0 << 1.0;
        QTest::newRow("left of the track") << 1.0 << 100.0 << 99 << -50.0 << 1.0;
        QTest::newRow("right end") << 1.0 << 100.0 << 99 << 310.0 << 100.0;
        QTest::newRow("past the right end") << 1.0 << 100.0 << 99 << 900.0 << 100.0;
        // x = 160 is halfway: 1 + 0.5 * 99 = 50.5, which lies between two steps and must round up
        // to 51. The duration row does the same with 1 + 0.5 * 179 = 90.5, giving 91.
        QTest::newRow("middle snaps to a step") << 1.0 << 100.0 << 99 << 160.0 << 51.0;
        QTest::newRow("duration scale") << 1.0 << 180.0 << 179 << 160.0 << 91.0;
        // (43 - 10) / 300 = 0.11 of the track, or 0.99 of the 9 steps, so it rounds to step 1 and
        // the value 2.
        QTest::newRow("weight scale") << 1.0 << 10.0 << 9 << 43.0 << 2.0;
        // (11.5 - 10) / 300 = 0.005 of a range of 100 gives 0.5, which must come back unrounded as
        // there are no steps.
        QTest::newRow("continuous keeps fractions") << 0.0 << 100.0 << 0 << 11.5 << 0.5;
    }

    void sliderGeometry()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, steps);
        QFETCH(double, x);
        QFETCH(double, value);
        const Scale scale{minimum, maximum, steps};
        const double got = slider_geometry::valueAt(scale, 10, 300, x);
        // qFuzzyCompare allows an error relative to the smaller operand, so a row expecting 0
        // would tolerate no rounding error at all. The present rows all expect non-zero values.
        QVERIFY2(qFuzzyCompare(got, value), qPrintable(QString::number(got)));
        // The thumb of that value lies where the value is read back.
        const double thumb = slider_geometry::thumbX(scale, 10, 300, got);
        // Starts from the value just read, not from x: for 51 the thumb sits at 10 + 300 * 50 /
        // 99, about 161.5, not at the pressed 160, yet must read back as 51.
        QVERIFY(qFuzzyCompare(slider_geometry::valueAt(scale, 10, 300, thumb), got));
    }

    // Separates changes made by code, which must update the label but emit nothing, from changes
    // made by the pointer, which must each emit the new value once.
    void sliderReportsUserMovesOnly()
    {
        ValueSlider slider;
        slider.resize(320, ValueSlider::kTrackAreaHeight);
        slider.setRange(1, 100, 99);
        slider.setValueLabelVisible(true);
        slider.setValueLabelSuffix(QStringLiteral("%"));
        QSignalSpy moved(&slider, &ValueSlider::valueChanged);

        slider.setValue(80); // from the page: silent
        QCOMPARE(moved.size(), 0);
        QCOMPARE(slider.valueLabelText(), QStringLiteral("80%"));

        const int y = slider.height() / 2;
        // Pressing the track away from the thumb jumps to that value at once. The cast to int
        // drops a fraction of a pixel, which snapping to steps absorbs, so exactly 20 is expected.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(int(slider.thumbX(20)), y));
        QVERIFY(slider.isPointerHeld());
        QTest::mouseMove(&slider, QPoint(int(slider.thumbX(40)), y));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(int(slider.thumbX(40)), y));
        QVERIFY(!slider.isPointerHeld());
        // One report for the press and one for the move; the release happens where the move ended
        // and so must add none.
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved[0][0].toDouble(), 20.0);
        QCOMPARE(moved[1][0].toDouble(), 40.0);
        // The label leaves the track room for "100%".
        QVERIFY(slider.trackRect().right() < slider.width() - 20);
    }

    // Every row starts from 50 on a 1 to 100 scale with steps of 1: arrows go one step, Page Up
    // and Page Down go ten, Home and End jump to the limits.
    void sliderKeysAndWheel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("value");
        QTest::newRow("right") << int(Qt::Key_Right) << 51.0;
        QTest::newRow("up") << int(Qt::Key_Up) << 51.0;
        QTest::newRow("left") << int(Qt::Key_Left) << 49.0;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 60.0;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 40.0;
        QTest::newRow("home") << int(Qt::Key_Home) << 1.0;
        QTest::newRow("end") << int(Qt::Key_End) << 100.0;
    }

    void sliderKeysAndWheel()
    {
        QFETCH(int, key);
        QFETCH(double, value);
        ValueSlider slider;
        slider.resize(320, ValueSlider::kTrackAreaHeight);
        slider.setRange(1, 100, 99);
        slider.setValue(50);
        QSignalSpy moved(&slider, &ValueSlider::valueChanged);
        QTest::keyClick(&slider, Qt::Key(key));
        QCOMPARE(slider.value(), value);
        // Each key press must produce one report, also for the jumps that pass over many steps.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved[0][0].toDouble(), value);
    }

    void sliderWheelStepsPerNotchAndStopsAtTheEnds()
    {
        ValueSlider slider;
        slider.resize(320, ValueSlider::kTrackAreaHeight);
        // Starting at 9 of 10 leaves room for one step up, so the first notch reaches the end and
        // the second has nowhere to go.
        slider.setRange(1, 10, 9);
        slider.setValue(9);
        QSignalSpy moved(&slider, &ValueSlider::valueChanged);
        const QPointF at(100, 16);
        // An angle delta of 120 is one notch of an ordinary wheel, as Qt counts in eighths of a
        // degree. sendEvent does not take ownership, so the same stack object can be sent twice.
        QWheelEvent up(at, slider.mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &up);
        QCOMPARE(slider.value(), 10.0);
        QApplication::sendEvent(&slider, &up);
        QCOMPARE(slider.value(), 10.0);
        QTest::keyClick(&slider, Qt::Key_End); // already at the end: no report
        QCOMPARE(moved.size(), 1);  // the notch past the end changed nothing
        QCOMPARE(moved.last()[0].toDouble(), 10.0);
    }

    // Only changes are reported, on a stepped and on a continuous scale: a drag of the thumb
    // on past an end reports that end once, a press on the thumb takes it where it stands,
    // and a drag from it moves it by the pointer's travel.
    void sliderReportsOnlyChanges_data()
    {
        // steps = 99 snaps to whole numbers, while 0 leaves fractions, where a thumb shifted by
        // less than a pixel would already count as a change.
        QTest::addColumn<int>("steps");
        QTest::newRow("stepped 1-100") << 99;
        QTest::newRow("continuous") << 0;
    }
    void sliderReportsOnlyChanges()
    {
        QFETCH(int, steps);
        ValueSlider slider;
        slider.resize(320, ValueSlider::kTrackAreaHeight);
        slider.setRange(1, 100, steps);
        slider.setValue(90);
        QSignalSpy moved(&slider, &ValueSlider::valueChanged);

        // First drag, from 90: it has to pass through growing values and end at 100.
        slider_gestures::dragThumbBeyondEnd(&slider, true, 30);
        QCOMPARE(slider.value(), 100.0);
        QCOMPARE(moved.last()[0].toDouble(), 100.0);
        // Strict growth from one report to the next proves both that no value is repeated and that
        // 100 is reported once, however far the pointer goes on past the end.
        for (qsizetype i = 1; i < moved.size(); ++i)
            QVERIFY(moved[i][0].toDouble() > moved[i - 1][0].toDouble());
        // From here the slider already stands at 100, so neither another drag past the end nor
        // clicks on the thumb, at its centre or 6 px to either side, may report anything.
        moved.clear();
        slider_gestures::dragThumbBeyondEnd(&slider, true, 30);
        for (const int offset : {0, -6, 6})
            slider_gestures::clickThumb(&slider, offset);
        QCOMPARE(moved.size(), 0);

        // Taken 6 px right of its centre and moved 40 px left: the thumb goes 40 px left.
        slider.setValue(50);
        const double thumb = slider.thumbX(50);
        // The press point is rounded to whole pixels, but the drag counts as the difference of two
        // such points, so the rounding cancels out and the expected value below can use the
        // unrounded thumb position.
        const QPoint from(int(std::lround(thumb)) + 6, slider_gestures::trackY());
        QTest::mousePress(&slider, Qt::LeftButton, {}, from);
        // The press by itself must not pull the thumb's centre under the pointer; if it did, a
        // report would already be here and the result would be 6 px off.
        QCOMPARE(moved.size(), 0);
        QTest::mouseMove(&slider, from - QPoint(40, 0));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, from - QPoint(40, 0));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(slider.value(), slider.valueAt(thumb - 40));
    }

    // Samples one pixel on each side of the thumb: at value 20, left of the thumb at 50, and at
    // value 85, right of it. Both points are far enough from 50 to miss the thumb itself.
    void sliderPaintsTrackInTheAccent()
    {
        ValueSlider slider;
        slider.resize(200, ValueSlider::kTrackAreaHeight);
        slider.setRange(0, 100, 100);
        slider.setValue(50);
        slider.setAccentColor(0xFFFF0000);
        QPalette black = slider.palette();
        // A black background, filled in by the widget itself, makes the faint part of the track
        // measurable: a quarter of red 255 over black is about 64, within the accepted 46 to 84.
        black.setColor(QPalette::Window, Qt::black);
        slider.setPalette(black);
        slider.setAutoFillBackground(true);
        const QImage image = slider.grab().toImage();
        const int y = int(slider.trackRect().center().y());
        const QRgb active = image.pixel(int(slider.thumbX(20)), y);
        const QRgb inactive = image.pixel(int(slider.thumbX(85)), y);
        QVERIFY2(qRed(active) > 200 && qGreen(active) < 40, "active track in the accent");
        // A quarter of the accent over black.
        QVERIFY2(qRed(inactive) > 45 && qRed(inactive) < 85 && qGreen(inactive) < 10,
                 qPrintable(QString::asprintf("inactive track: the accent, faint (%08x)", inactive)));
    }

    // The field is built with a limit of 3, so "12345" stops at "123". In "a1-2.b" the rejected
    // characters must not use up the limit or stop the later digits from being taken.
    void digitsFieldTakesDigitsOnlyUpToItsLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << "42" << "42";
        QTest::newRow("too many") << "12345" << "123";
        QTest::newRow("letters and signs dropped") << "a1-2.b" << "12";
        // Characters such as the Arabic-Indic digits are digits to Unicode too, so a check with
        // QChar::isDigit would let them in; just the ASCII 3 may remain.
        QTest::newRow("other scripts' digits dropped") << QStringLiteral("١٢3") << "3";
    }

    void digitsFieldTakesDigitsOnlyUpToItsLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        DigitsField field(3);
        QSignalSpy edited(&field, &QLineEdit::textEdited);
        // Typed key by key, as a keyboard would (QTest::keyClicks only knows ASCII).
        for (const QChar c : typed) {
            // The key code is 0 and the character travels as the event's text, which is what a
            // line edit inserts from.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&field, &press);
        }
        QCOMPARE(field.text(), text);
        // Typing must emit textEdited, in contrast to rewrite() below, which changes the text from
        // code and must stay silent.
        QVERIFY(!edited.isEmpty());

        edited.clear();
        // Puts the cursor at the start so that position 1 afterwards shows that rewrite() left it
        // behind the new digit.
        field.setCursorPosition(0);
        field.rewrite(QStringLiteral("7"));
        QCOMPARE(field.text(), QStringLiteral("7"));
        QCOMPARE(field.cursorPosition(), 1);
        QCOMPARE(edited.size(), 0);
    }

    // Each row names a way to end the dialog and the result exec() must give. 99 is not a result
    // but a marker for "must still be open".
    void dialogCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("second button") << "button" << 2;
        QTest::newRow("escape") << "escape" << int(DialogFrame::kDismissed);
        QTest::newRow("press outside the card") << "outside" << int(DialogFrame::kDismissed);
        QTest::newRow("press on the card stays open") << "card" << 99;
        QTest::newRow("destroyed while open") << "destroy" << int(DialogFrame::kDismissed);
    }

    // Opens a dialog through exec() and ends it in the way the row names. The result is checked
    // right after the action, without running the event loop, so it has to reach the awaiting
    // coroutine before the triggering call returns.
    void dialogCloses()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QWidget window;
        window.resize(380, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *dialog = new DialogFrame(&window);
        dialog->setTitle(QStringLiteral("Title"));
        dialog->contentLayout()->addWidget(new QWidget);
        dialog->addButton(QStringLiteral("One"), 1);
        dialog->addButton(QStringLiteral("Two"), 2, DialogFrame::ButtonRole::Primary);
        // Stays empty until exec() finishes, which lets the test tell "still waiting" from any
        // result code.
        std::optional<int> got;
        // The coroutine uses the lambda's captures after it is suspended, so the lambda must be a
        // named local that outlives the wait, not a temporary.
        auto waiter = [&]() -> QCoro::Task<void> { got = co_await dialog->exec(); };
        // A QCoro task starts running at once, up to its first suspension, so exec() has already
        // opened the dialog when the next line checks it.
        auto task = waiter();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->geometry(), window.rect());
        // At least 16 px stay free on each side: in a window 380 wide the card may be at most 348.
        QVERIFY(dialog->card()->width() <= 380 - 2 * 16);

        if (how == QLatin1String("button"))
            QTest::mouseClick(dialog->buttons().at(1), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog->buttons().at(0), Qt::Key_Escape); // from a child: travels up
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else if (how == QLatin1String("card"))
            QTest::mouseClick(dialog->card(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            delete dialog;

        // For the press on the card: nothing may have been delivered yet. done(7) then closes the
        // dialog from code, and the check below expects 7 like any other result.
        if (result == 99) {
            QVERIFY(!got.has_value());
            QVERIFY(dialog->isOpen());
            dialog->done(7);
            result = 7;
        }
        // -100 stands in when no result came, so a coroutine that was never resumed fails the
        // comparison instead of reading an empty optional.
        QCOMPARE(got.value_or(-100), result);
    }

    // One default button per dialog, pressed by Enter from wherever the focus is in it: the
    // primary one, else the first plain one; a destructive one only when chosen so.
    void dialogDefaultButton_data()
    {
        using Role = DialogFrame::ButtonRole;
        QTest::addColumn<QList<Role>>("roles");
        QTest::addColumn<int>("pressed");  // the index of the button Enter presses, or -1
        // The primary button wins although it comes last and a plain one stands before it.
        QTest::newRow("the primary one") << QList<Role>{Role::Destructive, Role::Normal, Role::Primary} << 2;
        QTest::newRow("the first plain one") << QList<Role>{Role::Destructive, Role::Normal, Role::Normal} << 1;
        // With nothing but a destructive button there is no default, so Enter must leave the
        // dialog open.
        QTest::newRow("never a destructive one") << QList<Role>{Role::Destructive} << -1;
    }
    void dialogDefaultButton()
    {
        QFETCH(QList<DialogFrame::ButtonRole>, roles);
        QFETCH(int, pressed);
        QWidget window;
        window.resize(380, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *dialog = new DialogFrame(&window);
        auto *field = new QWidget;
        // A plain widget that can take focus but has no use for Enter, so the key press passes up
        // through its parents to the dialog.
        field->setFocusPolicy(Qt::StrongFocus);
        dialog->contentLayout()->addWidget(field);
        // Each button's result code is its own index, which lets the awaited result be compared
        // directly with the expected index.
        for (int i = 0; i < roles.size(); ++i)
            dialog->addButton(QString::number(i), i, roles[i]);
        std::optional<int> got;
        auto waiter = [&]() -> QCoro::Task<void> { got = co_await dialog->exec(); };
        auto task = waiter();
        QCOMPARE(dialog->defaultButton(), pressed >= 0 ? dialog->buttons().at(pressed) : nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        if (pressed < 0) {
            QVERIFY(!got.has_value());
            QVERIFY(dialog->isOpen());
            // Deleting the open dialog ends the wait with kDismissed while got is still alive.
            // Left to the window, which is declared earlier and destroyed later, the dialog would
            // go only after got was gone.
            delete dialog;
        }
        QCOMPARE(got.value_or(-100), pressed < 0 ? int(DialogFrame::kDismissed) : pressed);
    }

    // The channels of 0xFF0A80FF are 0x0A = 10, 0x80 = 128 and 0xFF = 255, indexed red, green,
    // blue. The swatch clicks tie positions 3 and 5 to white and magenta, so reordering the quick
    // colours breaks this test.
    void rgbInfoAndQuickColours()
    {
        RgbReadout info(RgbReadout::Look::Badges);
        info.setColor(0xFF0A80FF);
        QCOMPARE(info.valueText(0), QStringLiteral("10"));
        QCOMPARE(info.valueText(1), QStringLiteral("128"));
        QCOMPARE(info.valueText(2), QStringLiteral("255"));

        QuickColorRow row;
        row.resize(300, 44);
        QSignalSpy tapped(&row, &QuickColorRow::colorTapped);
        QTest::mouseClick(row.swatch(3), Qt::LeftButton);
        QTest::mouseClick(row.swatch(5), Qt::LeftButton);
        QCOMPARE(tapped.size(), 2);
        QCOMPARE(tapped[0][0].value<QRgb>(), QRgb(0xFFFFFFFF));
        QCOMPARE(tapped[1][0].value<QRgb>(), QRgb(0xFFFF00FF));
    }

    // A new colour repaints only the numbers that changed, and the panel then looks exactly as
    // a whole repaint at that colour draws it.
    void rgbPanelRepaintsChangedNumbersAsAWholePanel()
    {
        QWidget window;
        auto *panel = new RgbReadout(RgbReadout::Look::Panel, &window);
        panel->resize(panel->sizeHint());
        window.resize(panel->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel->setColor(qRgb(7, 128, 200));
        // setColor() only asks for a repaint, which comes with the event loop. Handling it here
        // keeps this first paint out of the log started below.
        QCoreApplication::processEvents();
        // Taken before the filter goes on, because grab() makes the widget paint as well and would
        // be logged as a full repaint.
        QImage shown = panel->grab().toImage();

        PaintLog paints;
        panel->installEventFilter(&paints);
        // Red stays 7, while green goes from 128 to 255 and blue from 200 to 19, so two of the
        // three lines have to be painted.
        panel->setColor(qRgb(7, 255, 19));
        QCoreApplication::processEvents();
        // Removed before render() and grab() below, whose own painting would otherwise extend the
        // recorded region.
        panel->removeEventFilter(&paints);
        QVERIFY(!paints.painted.isEmpty());
        // Red kept its number: its line is not painted, nor the panel's rounded corners.
        const int lines = 3;
        // The three numbers are stacked with red on top, so the first third of the height is the
        // line that must stay untouched.
        const QRect redLine(0, 0, panel->width(), panel->height() / lines);
        QVERIFY(!paints.painted.intersects(redLine));
        QVERIFY(!paints.painted.contains(QPoint(1, panel->height() - 2)));

        // What those paints drew, laid over the panel as it was, is the whole panel at the new colour.
        panel->render(&shown, paints.painted.boundingRect().topLeft(), paints.painted);
        const QImage whole = panel->grab().toImage();
        QCOMPARE(shown, whole);
        QCOMPARE(panel->valueText(2), QStringLiteral("19"));
    }

    // Window widths on both sides of the point where the card stops being limited by the window,
    // each with and without a second swatch row, as that row also makes demands on the card's
    // width.
    void colorPickDialogShowsEveryQuickColourWhole_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("withSwatchRow");
        for (const int width : {300, 380, 700}) {
            QTest::addRow("%d px wide", width) << width << false;
            QTest::addRow("%d px wide, with a second swatch row", width) << width << true;
        }
    }

    // Both colour dialogs are this dialog: all six quick colours fit in its card, none cut
    // by the card's edge or the row around them, and none touching its neighbour.
    void colorPickDialogShowsEveryQuickColourWhole()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, withSwatchRow);
        QWidget window;
        window.resize(windowWidth, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *dialog = new ColorPickDialog(&window, 0xFFFF0000);
        if (withSwatchRow)
            dialog->addSwatchRow(new QPushButton(QStringLiteral("Reset to conventional colors")));
        dialog->addButton(QStringLiteral("OK"), 1, DialogFrame::ButtonRole::Primary);
        dialog->open();
        QVERIFY(dialog->isVisible());
        // The card has its full width if the window allows it, else the window's width less a gap
        // on each side. The swatches have to fit whichever is smaller.
        QCOMPARE(dialog->card()->width(), std::min(ColorPickDialog::kCardWidth, windowWidth - 2 * theme::kDialogSideGap));

        const QRect inner = dialog->card()->rect().marginsRemoved(
            QMargins(theme::kDialogMargin, theme::kDialogMargin, theme::kDialogMargin, theme::kDialogMargin));
        QRect previous;
        for (int i = 0; i < int(QuickColorRow::kColors.size()); ++i) {
            SwatchTile *swatch = dialog->quickColors()->swatch(i);
            // Swatch positions are relative to the row, so they are mapped to the card before
            // being compared with its content area.
            const QRect onCard(swatch->mapTo(dialog->card(), QPoint(0, 0)), swatch->size());
            const QString where = QStringLiteral("swatch %1 at (%2,%3) %4x%5 in card content (%6,%7) %8x%9")
                                      .arg(i).arg(onCard.x()).arg(onCard.y()).arg(onCard.width()).arg(onCard.height())
                                      .arg(inner.x()).arg(inner.y()).arg(inner.width()).arg(inner.height());
            QVERIFY2(swatch->isVisible() && inner.contains(onCard), qPrintable(where));
            // Lying inside the card is not enough, since a row that is too small would still cut
            // its children. The visible region equals the full rectangle only if no parent clips
            // it.
            QVERIFY2(swatch->visibleRegion() == QRegion(swatch->rect()), qPrintable(where + QStringLiteral(" is clipped")));
            QVERIFY2(swatch->width() >= QuickColorRow::kMinSide && swatch->width() <= theme::kTileSize, qPrintable(where));
            // QRect::right() is the last pixel inside, hence the extra 1: a swatch over pixels 0
            // to 39 and the next from 48 leave 48 - 39 - 1 = 8 free. The first swatch has no
            // neighbour and skips this check.
            QVERIFY2(previous.isNull() || onCard.left() - previous.right() - 1 >= QuickColorRow::kMinGap,
                     qPrintable(where + QStringLiteral(" touches its neighbour")));
            previous = onCard;
        }
        delete dialog;
    }

    // Uses a hand-driven clock, so the delay passes without waiting and can be tested to the
    // millisecond. The region accepts x from 100 on; a press at 20 must stay silent even after
    // twice the delay.
    void longPressLimitedToARegion()
    {
        QWidget area;
        area.resize(200, 50);
        ManualClock clock;
        auto *filter = new LongPressFilter(&area, clock);
        filter->setRegion([](QPoint p) { return p.x() >= 100; });
        QSignalSpy pressed(filter, &LongPressFilter::longPressedAt);

        QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(20, 20));
        clock.advanceMs(LongPressFilter::kDelayMs * 2);
        QTest::mouseRelease(&area, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(pressed.size(), 0);

        QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(150, 20));
        // One millisecond short of the delay nothing may fire, and the next one must fire while
        // the button is still held, before the release.
        clock.advanceMs(LongPressFilter::kDelayMs - 1);
        QCOMPARE(pressed.size(), 0);
        clock.advanceMs(1);
        QCOMPARE(pressed.size(), 1);
        QTest::mouseRelease(&area, Qt::LeftButton, {}, QPoint(150, 20));
        QCOMPARE(pressed[0][0].toPoint(), QPoint(150, 20));
    }
    // A button too narrow for its words shows them on two lines, each whole; given room, one.
    void wrappingButtonKeepsItsWordsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << QStringLiteral("Restore the state before the last import");
        // Text without spaces has no word gaps to break at, so the button must also be able to
        // break between characters.
        QTest::newRow("no spaces") << QStringLiteral("前回の読み込み前の状態に戻す");
    }
    void wrappingButtonKeepsItsWordsWhole()
    {
        QFETCH(QString, text);
        QWidget host;
        host.setStyleSheet(theme::styleSheet());
        auto *layout = new QVBoxLayout(&host);
        auto *button = new WrappingButton(&host);
        layout->addWidget(button);
        button->setWrappedText(text);
        button->ensurePolished();  // the style sheet's font
        const int oneLine = button->fontMetrics().horizontalAdvance(text);
        // Twice the text's width leaves ample room for one line, so the button must show the text
        // unchanged.
        host.resize(oneLine * 2, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(button->text(), text);

        // Two thirds of the text's width cannot hold it in one line: a text 300 px wide gets a 200
        // px host. The layout passes the new size on later, hence the retrying check.
        host.resize(oneLine * 2 / 3, 200);
        QTRY_VERIFY(button->text().contains(u'\n'));
        // A line break may take the place of a space, so both are removed on each side before
        // comparing; what is left shows that no character was lost or added.
        QCOMPARE(QString(button->text()).remove(u'\n').remove(u' '), QString(text).remove(u' '));
        for (const QString &line : button->text().split(u'\n'))
            QVERIFY2(button->fontMetrics().horizontalAdvance(line) < button->width(), qPrintable(line));
        QTRY_VERIFY(button->height() >= 2 * button->fontMetrics().lineSpacing());
        // The accessible name keeps the text as it was set, so a screen reader does not meet the
        // line breaks put in for display.
        QCOMPARE(button->accessibleName(), text);
    }
    // A message longer than a line wraps, and the toast is tall enough for every line.
    void textLineDrawsWhereTextIsAligned_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("centre") << int(Qt::AlignCenter);
        QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter);
    }

    // A new text repaints only where the old and the new one lie, and the line then shows
    // what the painter's own aligned text draws, also for a text laid out before.
    void textLineDrawsWhereTextIsAligned()
    {
        QFETCH(int, alignment);
        QWidget window;
        auto *line = new TextLine(&window);
        QFont font = line->font();
        font.setPixelSize(17);
        line->setFont(font);
        line->setAlignment(Qt::Alignment(alignment));
        // The 9 px of extra height make vertical centring matter; at the exact text height a wrong
        // vertical position could go unnoticed.
        line->resize(220, line->sizeHint().height() + 9);
        window.resize(line->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString words = QStringLiteral("Brightness: 42");
        // The words are shown, replaced, and later set again, with events handled after each
        // change. The logged repaint is thus the one for a text the line has already laid out
        // once.
        line->setText(words);
        QCoreApplication::processEvents();
        line->setText(QStringLiteral("Brightness: 100 %"));
        QCoreApplication::processEvents();
        QImage shown = line->grab().toImage();

        PaintLog paints;
        line->installEventFilter(&paints);
        line->setText(words);
        QCoreApplication::processEvents();
        line->removeEventFilter(&paints);
        QVERIFY(!paints.painted.isEmpty());
        // Painting less than the full width shows that the line did not simply repaint itself
        // whole.
        QVERIFY(paints.painted.boundingRect().width() < line->width());
        line->render(&shown, paints.painted.boundingRect().topLeft(), paints.painted);

        // The reference takes over size, format and pixel ratio from the grabbed image, since a
        // difference in any of these would upset the comparison even with the same text drawn.
        QImage expected(shown.size(), shown.format());
        expected.setDevicePixelRatio(shown.devicePixelRatio());
        expected.fill(line->palette().color(QPalette::Window));
        QPainter painter(&expected);
        painter.setFont(line->font());
        painter.setPen(line->palette().color(QPalette::WindowText));
        painter.drawText(line->rect(), alignment | Qt::TextSingleLine, words);
        // The painter has to finish with the image before it is compared.
        painter.end();
        QCOMPARE(shown, expected);
    }

    // A screen reader reads a text line's words as they are now, with no name set by hand.
    void textLineNamesItselfByItsText()
    {
        installAccessibleRoles();
        TextLine line;
        line.setText(QStringLiteral("Brightness: 37"));
        // The interface is fetched once and asked again after the text changes, so a name copied
        // when the interface was made would fail the second check.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&line);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::StaticText);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Brightness: 37"));
        line.setText(QStringLiteral("Brightness: 38"));
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Brightness: 38"));
    }

    void toastHoldsItsWrappedLines()
    {
        QWidget host;
        host.resize(300, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Toast *toast = Toast::showMessage(&host, QStringLiteral("Aún no hay favoritos: toca la estrella de un efecto para marcarlo"));
        // Makes sure the message really is wider than one line at this host width; with a text
        // that fits, the height checks below would prove nothing about wrapping.
        QVERIFY(toast->fontMetrics().horizontalAdvance(toast->text()) > toast->contentsRect().width());
        // heightForWidth() is the height the wrapped text needs at the toast's actual width, so a
        // toast sized for another width would come out too low here.
        QVERIFY2(toast->height() >= toast->heightForWidth(toast->width()),
                 qPrintable(QStringLiteral("%1 for %2").arg(toast->height()).arg(toast->heightForWidth(toast->width()))));
        QVERIFY(toast->contentsRect().height() >= 2 * toast->fontMetrics().lineSpacing());
    }
};

// Provides main() with the application object and runs the slots above. The moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSharedWidgets)
#include "test_shared_widgets.moc"
