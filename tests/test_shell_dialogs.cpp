/*
 * Drives the shell's address dialog and settings sheet with simulated mouse and key input, then
 * checks what the user sees and what goes out on the link. Each test builds a harness of its own,
 * opens a dialog or sheet through it, and reads the result from the widgets, the controller or the
 * frames the fake module received. Many tests are table driven: a slot ending in _data fills the
 * rows, and the slot of the same name runs once per row. Stored settings are set up and torn down
 * around each run, so one row's values don't reach the next. Effects that need the event loop are
 * awaited by polling up to a time limit, while absent frames are checked by draining the link.
 */
#include "memory_store.h"
#include "ui/shell/address_dialog.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme.h"

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "shell_harness.h"
#include "test_link.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/status_chip.h"
#include "ui/shell/status_strip.h"
#include "ui/shell/top_bar_button.h"
#include "ui/widgets/long_press_filter.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace test_link;

namespace {

// An upper limit for the polling macros, which go on as soon as their condition holds; a passing
// test rarely waits anywhere near this long.
constexpr int kUiTimeoutMs = 5000;
// Value of the third byte in a frame that sets the address; the expected frames in
// addressEntry_data carry it as 0A.
constexpr int kSetAddressCode = 0x0A;

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Expected Japanese text comes from the application's own translations, so rewording a translation
// doesn't break the tests that compare against it.
QString japanese(const char *key) { return AppLocalizations(QLocale(QLocale::Japanese)).t(QLatin1String(key)); }

// The ways of opening the settings sheet that settingsSheetOpens runs through, one per data row.
enum class Opening { GearButton, LongPressOnStrip, LongPressOnAddressChip };

} // namespace

// Lets QTest keep an Opening in a data column and fetch it back. The macro has to stand at global
// scope, hence its place after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Opening)

class TestShellDialogs : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

    using Harness = ShellHarness;

    // A shown shell in an English scope, linked to the module when asked; a language the
    // user picks is recorded and applied as the root does.
    static std::unique_ptr<Harness> makeHarness(bool linked)
    {
        // Callers check the returned pointer with QVERIFY before using it, so a harness that could
        // not be made fails the test instead of crashing it.
        return makeShellHarness({.linked = linked, .mode = LocaleMode::En, .followChoice = true});
    }

    // Taps the address chip and looks the dialog up at once, with no wait, so it depends on the
    // tap opening the dialog synchronously. Returns null if no dialog is found under the window;
    // callers must check.
    static AddressDialog *openAddressDialog(Harness &h)
    {
        QTest::mouseClick(h.shell->statusStrip()->addressChip(), Qt::LeftButton);
        return h.shell->window()->findChild<AddressDialog *>();
    }

    // Address frames the module has received so far. The list can still grow while the link
    // delivers, so tests that expect a frame poll its size.
    static QList<QByteArray> addressFrames(const FakeModule &module) { return module.framesWithCode(kSetAddressCode); }
    // The address frames among `frames` (say, what a drain returned: all that was sent).
    static QList<QByteArray> addressFramesIn(const QList<QByteArray> &frames)
    {
        QList<QByteArray> out;
        // Byte 2 holds the code, after the two leading bytes 7E FF, so each frame passed in must
        // be at least three bytes long. The cast makes the comparison unsigned, as char may be
        // signed.
        for (const QByteArray &frame : frames)
            if (quint8(frame[2]) == kSetAddressCode)
                out << frame;
        return out;
    }

private slots:
    void initTestCase()
    {
        // These switches and the style sheet are global, so setting them once before the first
        // test covers the whole run. Without animations, no test has to wait for a moving sheet or
        // a turning spinner.
        Spinner::setAnimationsEnabled(false);
        SettingsSheet::setAnimationsEnabled(false);
        // As the program runs: the stock widgets in the theme's style.
        qApp->setStyleSheet(theme::styleSheet());
    }

    // QTest calls this pair around every data row, not just around every test function, so each
    // row starts from a freshly initialised store.
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    // The address goes out as two bytes, high byte first, right after the code: 300 is 1 * 256 +
    // 44, giving 01 2C, and 512 gives 02 00. The rows cover both ends of the range 1 to 512 and
    // the values just outside it.
    void addressEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("frame"); // empty: rejected
        QTest::newRow("42") << "42" << hex("7EFF0A002AFFFFFFBF");
        QTest::newRow("300 needs the high byte") << "300" << hex("7EFF0A012CFFFFFFBF");
        QTest::newRow("512 the last") << "512" << hex("7EFF0A0200FFFFFFBF");
        QTest::newRow("1 the first") << "1" << hex("7EFF0A0001FFFFFFBF");
        QTest::newRow("' 42 ' trimmed") << " 42 " << hex("7EFF0A002AFFFFFFBF");
        QTest::newRow("leading zeros 0042") << "0042" << hex("7EFF0A002AFFFFFFBF");
        QTest::newRow("513 above range") << "513" << QByteArray();
        QTest::newRow("0 below range") << "0" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("abc") << "abc" << QByteArray();
        // A general number parser would accept a leading plus sign; this row pins down that the
        // dialog takes digits only.
        QTest::newRow("+42 signed") << "+42" << QByteArray();
        QTest::newRow("4 2 inner space") << "4 2" << QByteArray();
        // These are decimal digits in Unicode and spell 42, so a check that accepts any Unicode
        // digit would let them through; the row requires a rejection.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٤٢") << QByteArray();
        // The value exceeds even an unsigned 64-bit integer, so a failed conversion must end in
        // the same error as a number out of range.
        QTest::newRow("20 digits, too large to read") << "99999999999999999999" << QByteArray();
    }
    void addressEntry()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, frame);
        auto h = makeHarness(true);
        QVERIFY(h);
        // A QPointer turns null when the dialog is destroyed, which is how the test sees that it
        // has closed; a plain pointer would dangle.
        QPointer<AddressDialog> dialog = openAddressDialog(*h);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Setting the text from code gets round the filter that typed keys pass through (see
        // addressFieldFiltersDigits), so texts such as "abc" do reach the check behind OK.
        dialog->field()->setText(text);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

        if (!frame.isEmpty()) {
            // The frame crosses the link asynchronously, so its arrival is polled for. Comparing
            // the size with 1 also means a frame sent twice is not accepted as one.
            QTRY_COMPARE_WITH_TIMEOUT(addressFrames(h->module).size(), 1, kLinkTimeoutMs);
            QVERIFY2(addressFrames(h->module).first() == frame,
                     qPrintable(text + QStringLiteral(" -> ") + addressFrames(h->module).first().toHex()));
            QTRY_VERIFY_WITH_TIMEOUT(!dialog, kUiTimeoutMs);
            QVERIFY2(!Toast::current(h->shell), qPrintable(text));
            // The chip waits for the fixture's report.
            QVERIFY(!h->controller->address().has_value());
        } else {
            // The error is in the dialog, at the field, above the dimming: not a message at
            // the window's bottom.
            QVERIFY2(!Toast::current(h->shell), qPrintable(text));
            QLabel *error = dialog->errorLabel();
            QVERIFY2(error && error->isVisible(), qPrintable(text));
            QCOMPARE(error->text(), QStringLiteral("Enter a decimal number 1–512"));
            QWidget *card = dialog->card();
            QVERIFY(card->isAncestorOf(error));
            // Both boxes are mapped into the card's coordinates so they can be compared whatever
            // the widgets' parents are. They are lambdas because the layout may still move the
            // widgets, and each poll needs fresh positions.
            const auto fieldBox = [&] { return QRect(dialog->field()->mapTo(card, QPoint()), dialog->field()->size()); };
            const auto errorBox = [&] { return QRect(error->mapTo(card, QPoint()), error->size()); };
            // Laid out on the next turn of the event loop, right under the field.
            QTRY_VERIFY2(errorBox().top() >= fieldBox().bottom() && errorBox().top() - fieldBox().bottom() <= 16,
                         qPrintable(QStringLiteral("field ends at %1, error starts at %2").arg(fieldBox().bottom()).arg(errorBox().top())));
            // Taken only after the polling above has seen the final layout; the pixel sampled
            // below depends on it.
            const QRect below = errorBox();
            QVERIFY(card->rect().contains(below));
            // It reads on the card: the darkest and lightest pixels under it differ enough.
            const QImage shot = card->grab().toImage();
            const QColor ground = shot.pixelColor(below.left() + 1, below.top() + 1);
            // Measures the label's text colour against the card's rendered pixel, not against a
            // palette entry, so the style sheet's effect on the background is included.
            QVERIFY2(theme::contrastRatio(error->palette().color(QPalette::WindowText), ground) >= theme::kMinTextContrast,
                     qPrintable(ground.name()));
            QVERIFY2(dialog && dialog->isVisible(), qPrintable(text));
            // A rejected entry stays exactly as it was entered, so the user can correct it, and
            // the error is also exposed to assistive technology as the field's description.
            QCOMPARE(dialog->field()->text(), text);
            QCOMPARE(dialog->field()->accessibleDescription(), error->text());
            // Polling can't prove that nothing was sent. The drain returns everything sent up to
            // its marker, so an address frame would show up in that list.
            QVERIFY2(addressFramesIn(drainToMarker(h->module, *h->controller)).isEmpty(), qPrintable(text));
            // Typing again takes the error away.
            dialog->field()->selectAll();
            // A digit is used because the field drops other keys; with everything selected it
            // replaces whatever text the row put there.
            QTest::keyClick(dialog->field(), Qt::Key_4);
            QVERIFY(!error->isVisible());
        }
    }

    // Typed characters other than digits are dropped one by one and the rest kept, so "1a2-3"
    // leaves "123". No link is needed, as nothing is confirmed.
    void addressFieldFiltersDigits()
    {
        auto h = makeHarness(false);
        QVERIFY(h);
        AddressDialog *dialog = openAddressDialog(*h);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->field(), QStringLiteral("1a2-3"));
        QCOMPARE(dialog->field()->text(), QStringLiteral("123"));
        QVERIFY(dialog->field()->inputMethodHints() & Qt::ImhDigitsOnly);
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("e.g., 256 (1–512)"));
    }

    // The address dialog is a card inside the window like every other dialog: it dims the
    // whole window, its card is centred with the themed buttons, OK the primary one; Enter
    // in the field is OK.
    void addressDialogIsAnInWindowCard()
    {
        auto h = makeHarness(true);
        QVERIFY(h);
        QPointer<AddressDialog> dialog = openAddressDialog(*h);
        QVERIFY(dialog);
        // A child widget rather than a top-level window, so its geometry is in the window's own
        // coordinates and can be compared with the window's rect.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->geometry(), h->shell->window()->rect());
        QVERIFY(dialog->isOpen());
        const QRect card = dialog->card()->geometry();
        QVERIFY(dialog->rect().contains(card));
        // One pixel of slack, because QRect rounds the centre to whole pixels when a width is
        // even.
        QVERIFY(qAbs(card.center().x() - dialog->rect().center().x()) <= 1);
        QVERIFY(dialog->card()->isAncestorOf(dialog->field()));
        QCOMPARE(dialog->okButton()->property(theme::kButtonRole).toString(), QStringLiteral("primary"));
        QVERIFY(dialog->okButton()->isDefault());
        QCOMPARE(dialog->buttons().size(), 2);
        // The field has the focus on opening, so the user can type and press Enter without a
        // click.
        QVERIFY(dialog->field()->hasFocus());

        dialog->field()->setText(QStringLiteral("42"));
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(addressFrames(h->module).size(), 1, kLinkTimeoutMs);
        QCOMPARE(addressFrames(h->module).first(), hex("7EFF0A002AFFFFFFBF"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, kUiTimeoutMs);
    }

    void addressDialogStartsWithTheReportedAddress_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: nothing reported
        QTest::addColumn<QString>("expected");
        // A report carries the address in the same two bytes as the setting frame, high byte
        // first: 00 07 is 7, and 01 2C is 300.
        QTest::newRow("7 reported") << hex("7EFF120007FFFFFFEF") << "7";
        QTest::newRow("300 reported") << hex("7EFF12012CFFFFFFEF") << "300";
        QTest::newRow("nothing reported") << QByteArray() << "";
    }
    void addressDialogStartsWithTheReportedAddress()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        auto h = makeHarness(true);
        QVERIFY(h);
        if (!reply.isEmpty()) {
            h->module.send(reply);
            // The report must have reached the controller before the dialog opens, since the field
            // is read right after opening without another wait.
            QTRY_VERIFY_WITH_TIMEOUT(h->controller->address().has_value(), kLinkTimeoutMs);
        }
        AddressDialog *dialog = openAddressDialog(*h);
        QVERIFY(dialog);
        QCOMPARE(dialog->field()->text(), expected);
    }

    void cancelClosesWithoutSending()
    {
        auto h = makeHarness(true);
        QVERIFY(h);
        QPointer<AddressDialog> dialog = openAddressDialog(*h);
        QVERIFY(dialog);
        dialog->field()->setText(QStringLiteral("42"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, kUiTimeoutMs);
        // The drain has to come after the dialog is gone, so that a frame sent while closing would
        // be caught too.
        QVERIFY(addressFramesIn(drainToMarker(h->module, *h->controller)).isEmpty());
        QVERIFY(!Toast::current(h->shell));
    }

    // Without a link, OK still accepts the number and closes the dialog; the frame is not sent but
    // logged as skipped, with its bytes. For 300 these include 01 2c.
    void linkDownStillClosesAndLogsASkip()
    {
        auto h = makeHarness(false);
        QVERIFY(h);
        QPointer<AddressDialog> dialog = openAddressDialog(*h);
        QVERIFY(dialog);
        dialog->field()->setText(QStringLiteral("300"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, kUiTimeoutMs);
        // value(0) yields an empty string if the log is empty, so a missing line fails the
        // comparison rather than reading out of range.
        QCOMPARE(h->controller->logLines().value(0),
                 QStringLiteral("SKIP encodePoints (not connected): 7e ff 0a 01 2c ff ff ff bf"));
    }

    void settingsSheetOpens_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::newRow("gear button") << Opening::GearButton;
        QTest::newRow("long press on the strip") << Opening::LongPressOnStrip;
        QTest::newRow("long press on the address chip") << Opening::LongPressOnAddressChip;
    }
    void settingsSheetOpens()
    {
        QFETCH(Opening, opening);
        auto h = makeHarness(false);
        QVERIFY(h);
        StatusStrip *strip = h->shell->statusStrip();
        QCOMPARE(h->shell->settingsButton()->toolTip(), QStringLiteral("Language"));
        switch (opening) {
        case Opening::GearButton:
            QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
            break;
        case Opening::LongPressOnStrip:
        case Opening::LongPressOnAddressChip: {
            // The cast gives both branches a common type, which the conditional operator needs for
            // two different widget classes.
            QWidget *target = opening == Opening::LongPressOnStrip ? static_cast<QWidget *>(strip->linkIcon())
                                                                  : strip->addressChip();
            // The button stays down while the polling below runs the event loop, which gives the
            // long press time to fire. The release comes only once the sheet exists, to show that
            // it isn't then taken for a tap.
            QTest::mousePress(target, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
            QTest::mouseRelease(target, Qt::LeftButton);
            break;
        }
        }
        SettingsSheet *sheet = h->shell->settingsSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->geometry(), h->shell->rect());
        // The sheet fills the shell from its origin, so the panel's bottom edge can be compared
        // directly: the panel sits at the very bottom.
        QCOMPARE(sheet->panel()->geometry().bottom(), h->shell->rect().bottom());
        QCOMPARE(sheet->headingLabel()->text(), QStringLiteral("Language"));
        QCOMPARE(sheet->languageSelector()->currentIndex(), 2); // En
        // The order matters: other tests rely on these positions, with English at 2, Español at 3
        // and 日本語 at 4.
        const QStringList items{"Auto", "简体中文", "English", "Español", "日本語"};
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(sheet->languageSelector()->itemText(i), items[i]);
        // The press that opened the sheet is no tap on the chip: a tap opens the dialog at
        // once (openAddressDialog relies on it); one pass of the event loop for anything queued.
        QCoreApplication::processEvents();
        QVERIFY(!h->shell->window()->findChild<AddressDialog *>());
    }

    // The connection rows start where the language row's words start and end where the
    // language selector ends; "Connect here" has a themed button's padding and height. Where
    // a whole address does not fit beside the button, the button goes under the field.
    void settingsSheetRowsLineUp_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("wide") << 700 << true;
        QTest::newRow("narrow") << 300 << false;
    }
    void settingsSheetRowsLineUp()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        auto h = makeHarness(false);
        QVERIFY(h);
        // Root and shell both get the row's width before the sheet opens, so the sheet is laid out
        // for that width from the start.
        h->root->resize(width, kShellWindowSize.height());
        h->shell->setGeometry(0, 0, width, kShellWindowSize.height());
        QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
        SettingsSheet *sheet = h->shell->settingsSheet();
        QVERIFY(sheet);
        QWidget *panel = sheet->panel();
        const auto left = [panel](QWidget *w) { return w->mapTo(panel, QPoint()).x(); };
        // Maps the last pixel inside the widget, width - 1, so two widgets with equal results end
        // on the same column.
        const auto right = [panel](QWidget *w) { return w->mapTo(panel, QPoint(w->width() - 1, 0)).x(); };
        const int wordsLeft = left(sheet->languageLabel());
        QPushButton *connect = sheet->connectButton();
        QLineEdit *field = sheet->endpointField();
        // Waits for the layout the row expects: tops level when side by side, the button lower
        // when stacked. The alignment checks that follow are only meaningful once this holds.
        QTRY_VERIFY_WITH_TIMEOUT(sideBySide ? connect->y() == field->y() : connect->y() > field->y(), kUiTimeoutMs);
        for (QWidget *row : {static_cast<QWidget *>(sheet->linkStateLabel()), static_cast<QWidget *>(field),
                             static_cast<QWidget *>(sheet->monitorButton())})
            QCOMPARE(left(row), wordsLeft);
        if (sideBySide) {
            QCOMPARE(right(connect), right(sheet->languageSelector()));
        } else {
            QCOMPARE(left(connect), wordsLeft);
            QCOMPARE(right(field), right(sheet->languageSelector()));
            QVERIFY(connect->y() >= field->y() + field->height());
        }
        // The whole address shows.
        field->setText(QStringLiteral("255.255.255.255:65535"));
        // The address used is the longest an IPv4 endpoint can be. The field must be wider than
        // its text plus the padding on both sides, or part of it would be cut off.
        QVERIFY2(field->width() > field->fontMetrics().horizontalAdvance(field->text()) + 2 * theme::kControlPaddingX,
                 qPrintable(QStringLiteral("%1").arg(field->width())));
        const int words = connect->fontMetrics().horizontalAdvance(connect->text());
        QVERIFY2(connect->width() >= words + 2 * theme::kControlPaddingX,
                 qPrintable(QStringLiteral("%1 for %2").arg(connect->width()).arg(words)));
        QVERIFY(connect->height() >= theme::kControlHeight);
        QCOMPARE(field->height(), connect->height());
    }

    void quickTapOnTheStripOpensNothing()
    {
        auto h = makeHarness(false);
        QVERIFY(h);
        // The strip's long press runs on the steady clock: what the release does to its wait
        // shows whether the sheet could still open later.
        auto *longPress = h->shell->statusStrip()->findChild<LongPressFilter *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(longPress);
        QWidget *icon = h->shell->statusStrip()->linkIcon();
        QTest::mousePress(icon, Qt::LeftButton);
        // Checked between press and release to prove that the press did start the wait; otherwise
        // the check after the release would pass even if the filter had never seen the press.
        QVERIFY(longPress->isWaiting());
        QTest::mouseRelease(icon, Qt::LeftButton);
        QVERIFY(!longPress->isWaiting());
        QVERIFY(!h->shell->settingsSheet());
    }

    void settingsSheetCloses_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("tap on the backdrop") << false;
        QTest::newRow("escape") << true;
    }
    void settingsSheetCloses()
    {
        QFETCH(bool, byEscape);
        auto h = makeHarness(false);
        QVERIFY(h);
        // Opens the sheet directly, since this test is about closing it; the user's ways of
        // opening it are covered by settingsSheetOpens.
        h->shell->_openConnectionSettings();
        QPointer<SettingsSheet> sheet = h->shell->settingsSheet();
        QVERIFY(sheet);
        // A tap on the panel itself keeps it open.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->panel()->geometry().center());
        QVERIFY(sheet && sheet->isVisible());
        if (byEscape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 10));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet, kUiTimeoutMs);
        QVERIFY(!h->shell->settingsSheet());
        // Closing the sheet must not count as picking a language.
        QVERIFY(h->chosen.isEmpty());
    }

    // However the sheet closes, the focus goes back to the control that opened it, not to
    // the next control of the window.
    void settingsSheetGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("tap on the backdrop") << false;
        QTest::newRow("escape") << true;
    }
    void settingsSheetGivesTheFocusBack()
    {
        QFETCH(bool, byEscape);
        auto h = makeHarness(false);
        QVERIFY(h);
        // QApplication::focusWidget() reports a widget only while the application has an active
        // window, so the focus checks need the window active first.
        h->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h->root.get()));
        TopBarButton *gear = h->shell->settingsButton();
        gear->setFocus(Qt::TabFocusReason);
        // Opens the sheet from the keyboard, so that the gear button holds the focus beforehand
        // and is the control to return to.
        QTest::keyClick(gear, Qt::Key_Space);
        QPointer<SettingsSheet> sheet = h->shell->settingsSheet();
        QVERIFY(sheet);
        // The focus must have moved into the sheet, or finding it on the gear button at the end
        // would prove nothing. Either the sheet itself or a widget inside it may hold it.
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == sheet);
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 10));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet, kUiTimeoutMs);
        QCOMPARE(QApplication::focusWidget(), gear);
    }

    void choosingJapaneseSwitchesTheOpenSheet()
    {
        auto h = makeHarness(false);
        QVERIFY(h);
        h->shell->_openConnectionSettings();
        SettingsSheet *sheet = h->shell->settingsSheet();
        QVERIFY(sheet);
        QComboBox *selector = sheet->languageSelector();
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_End); // the last item, 日本語, chosen by the user

        // Exactly one choice is recorded. The sheet must then survive the language change: it is
        // still visible, is the same object, and shows its new texts in place.
        QCOMPARE(h->chosen, QList<LocaleMode>{LocaleMode::Ja});
        QVERIFY(sheet->isVisible());
        QCOMPARE(h->shell->settingsSheet(), sheet);
        QCOMPARE(selector->currentIndex(), 4);
        QCOMPARE(sheet->headingLabel()->text(), japanese("settings.language"));
        QCOMPARE(sheet->languageLabel()->text(), japanese("settings.language"));
        QVERIFY(sheet->headingLabel()->text() != QStringLiteral("Language"));
        // The automatic entry is translated with the interface, while languages keep their own
        // names, as "Español" shows.
        QCOMPARE(selector->itemText(0), japanese("language.auto"));
        QCOMPARE(selector->itemText(3), QStringLiteral("Español"));

        // A language set by the root afterwards moves the selector without calling back.
        h->shell->setLocaleMode(LocaleMode::Es);
        QCOMPARE(selector->currentIndex(), 3);
        // Still the one choice from the key press. If moving the selector from code reported a
        // choice, the root would be called back for a change it had made itself.
        QCOMPARE(h->chosen.size(), 1);
    }

    void logFilterFlagsLoadOnFirstPaint_data()
    {
        // An optional separates "nothing stored" from a stored false: the first must fall back to
        // true, the second must be kept.
        QTest::addColumn<std::optional<bool>>("storedRecv");
        QTest::addColumn<std::optional<bool>>("storedQuery");
        QTest::newRow("nothing stored: both true") << std::optional<bool>() << std::optional<bool>();
        QTest::newRow("recv off") << std::optional<bool>(false) << std::optional<bool>();
        QTest::newRow("query off") << std::optional<bool>() << std::optional<bool>(false);
        QTest::newRow("both off") << std::optional<bool>(false) << std::optional<bool>(false);
    }
    void logFilterFlagsLoadOnFirstPaint()
    {
        QFETCH(std::optional<bool>, storedRecv);
        QFETCH(std::optional<bool>, storedQuery);
        // The values must be in the store before the sheet opens and loads them; an empty optional
        // writes nothing, leaving the key absent.
        if (storedRecv)
            _store->setBool(QStringLiteral("log_filter_show_recv"), *storedRecv);
        if (storedQuery)
            _store->setBool(QStringLiteral("log_filter_show_query"), *storedQuery);
        auto h = makeHarness(false);
        QVERIFY(h);
        h->shell->_openConnectionSettings();
        SettingsSheet *sheet = h->shell->settingsSheet();
        QVERIFY(sheet);
        // Holds only because the event loop has not run since the sheet was opened; the flags load
        // with the first paint, which the next line waits for.
        QVERIFY(!sheet->flagsLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->flagsLoaded(), kUiTimeoutMs);
        QVERIFY(sheet->flagsRequested());
        QCOMPARE(sheet->showRecv(), storedRecv.value_or(true));
        QCOMPARE(sheet->showQuery(), storedQuery.value_or(true));
    }
};

// Supplies main() with the application object the widgets need. The class is defined in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(TestShellDialogs)
#include "test_shell_dialogs.moc"
