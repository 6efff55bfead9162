/*
 * Drives the application shell against loopback modules and checks that widgets, rig, stored
 * settings and the bytes on the wire agree. Each test builds a harness from fixtures, groups and a
 * target, acts by mouse or keyboard as a user would, then reads the outcome from the widgets,
 * h->rig, rig_store::load or h->drain, which returns what one module received. A fresh in-memory
 * store is registered before each run, so nothing stored carries over. What must happen at once is
 * compared directly; what depends on a link or a closing window is polled with a timeout.
 */
#include "controllers/fixture_rig.h"
#include "live_input/live_input.h"
#include "model/rig_store.h"
#include "rig_harness.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/shell/address_dialog.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/fixtures_section.h"
#include "ui/shell/link_monitor/link_log_model.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/live_input_section.h"
#include "ui/shell/rig_entry_dialog.h"
#include "ui/shell/rig_list.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/status_chip.h"
#include "ui/shell/status_strip.h"
#include "ui/shell/target_list_dialog.h"
#include "ui/shell/top_bar_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/swatch_tile.h"
#include "ui/widgets/two_line_chip.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace test_link;
using model::Group;
using model::Target;

namespace {

// The QTRY macros return as soon as their condition holds, so a generous limit costs time just
// when a test fails.
constexpr int kUiTimeoutMs = 5000;

// Expected texts come from the application's own English strings, so a change of wording does not
// break the tests. Placeholders such as {endpoint} stay in the result, and callers replace them.
QString english(const char *key) { return AppLocalizations(QLocale(QLocale::English)).t(QLatin1String(key)); }

// Three fixtures, A B C, with different readings.
QList<RigHarness::Fixture> threeFixtures()
{
    // The fields are name, away flag, temperature, battery and start address. B is the hottest at
    // 44 and C has the lowest battery at 18, so the two summary chips have to name different
    // fixtures. The addresses lie four apart.
    return {{"A", false, 30, 76, 1}, {"B", false, 44, 52, 5}, {"C", false, 38, 18, 9}};
}

enum class Input { Mouse, Keyboard };

} // namespace

// Needed so that both types can travel through QVariant in addColumn and QFETCH. The macro has to
// stand at global scope, which is why it follows the unnamed namespace.
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Target)

class TestRigShell : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryKeyValueStore> _store;

    // Opens the target list from the strip, by a tap or by Enter on the focused chip.
    static TargetListDialog *openTargetList(RigHarness &h, Input input)
    {
        TwoLineChip *chip = h.shell->statusStrip()->targetChip();
        // A hidden chip cannot be used by a person, so callers get nullptr and fail on their own
        // QVERIFY.
        if (!chip->isVisible())
            return nullptr;
        if (input == Input::Mouse) {
            QTest::mouseClick(chip, Qt::LeftButton);
        } else {
            chip->setFocus(Qt::TabFocusReason);
            QTest::keyClick(chip, Qt::Key_Return);
        }
        // Read after the event has been handled, so it is the list that this input opened, or null
        // if none did.
        return h.shell->targetList();
    }

    // Opens the settings with a real click and finds the section by its type inside the sheet. The
    // result is null if either is absent, so callers check it before use.
    static FixturesSection *openFixturesSection(RigHarness &h)
    {
        QTest::mouseClick(h.shell->settingsButton(), Qt::LeftButton);
        SettingsSheet *sheet = h.shell->settingsSheet();
        return sheet ? sheet->findChild<FixturesSection *>() : nullptr;
    }

    // The names come in rig order, so comparing the list checks the order as well as the set.
    static QStringList fixtureNames(const FixtureRig &rig)
    {
        QStringList out;
        for (const model::Fixture &fixture : rig.rig().fixtures)
            out << fixture.name;
        return out;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. With animations off, the sheet is not caught halfway
        // through a slide when a test clicks into it. The style sheet matters because
        // groupStatusText measures chip widths.
        Spinner::setAnimationsEnabled(false);
        SettingsSheet::setAnimationsEnabled(false);
        qApp->setStyleSheet(theme::styleSheet());
    }

    // Qt Test calls this before every test function and again for each data row, so
    // rig_store::load in a test sees what that same run stored.
    void init()
    {
        _store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::registerStore(_store);
    }
    // Runs after a failed test too, so the registration does not outlast the run that made it.
    void cleanup() { KeyValueStore::registerStore(nullptr); }

    void groupStatusText_data()
    {
        QTest::addColumn<QList<RigHarness::Fixture>>("fixtures");
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("connected");
        QTest::addColumn<QString>("temperature"); // the highest, then its fixture
        QTest::addColumn<QString>("hottest");
        QTest::addColumn<QString>("battery");     // the lowest, then its fixture
        QTest::addColumn<QString>("emptiest");

        const Group ab{"Front", {"A", "B"}};
        QTest::newRow("all connected") << threeFixtures() << Target::all() << "All" << "3 of 3 connected" << "44℃"
                                       << "B" << "18%" << "C";
        // B is the hottest, so taking it away moves the temperature to the next highest, C with
        // 38. The lowest battery was C's already and stays at 18.
        QList<RigHarness::Fixture> bAway = threeFixtures();
        bAway[1].away = true;
        QTest::newRow("one away: its last word counts for nothing")
            << bAway << Target::all() << "All" << "2 of 3 connected" << "38℃" << "C" << "18%" << "C";
        // C is outside the group, so its 18% is ignored and B's 52% is the lowest.
        QTest::newRow("a group of two") << threeFixtures() << Target::group("Front") << "Front" << "2 of 2 connected"
                                        << "44℃" << "B" << "52%" << "B";
        // A now equals B's 44 and C's 18, and it comes before both of them in the rig, so it has
        // to be named for both readings.
        QList<RigHarness::Fixture> ties = threeFixtures();
        ties[0].temperature = 44;
        ties[0].battery = 18;
        QTest::newRow("a tie names the first in rig order")
            << ties << Target::all() << "All" << "3 of 3 connected" << "44℃" << "A" << "18%" << "A";
    }
    void groupStatusText()
    {
        QFETCH(QList<RigHarness::Fixture>, fixtures);
        QFETCH(Target, target);
        QFETCH(QString, title);
        QFETCH(QString, connected);
        QFETCH(QString, temperature);
        QFETCH(QString, hottest);
        QFETCH(QString, battery);
        QFETCH(QString, emptiest);
        auto h = makeRigShellHarness(fixtures, {Group{"Front", {"A", "B"}}}, target, true);
        QVERIFY(h);
        StatusStrip *strip = h->shell->statusStrip();
        QVERIFY(strip->showsSeveral());
        // The count rises as the links come up one by one, so it is polled. The title depends on
        // the target alone and is compared directly afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(strip->targetChip()->detail(), connected, kLinkTimeoutMs);
        QCOMPARE(strip->targetChip()->value(), title);
        // Each fixture's telemetry comes with its own poll.
        QTRY_COMPARE_WITH_TIMEOUT(strip->highestTemperatureChip()->value() + " " + strip->highestTemperatureChip()->detail(),
                                  temperature + " " + hottest, kLinkTimeoutMs);
        // Value and fixture name are joined into one text, so both must be right at the same
        // moment; a right value beside a stale name does not pass.
        QTRY_COMPARE_WITH_TIMEOUT(strip->lowestBatteryChip()->value() + " " + strip->lowestBatteryChip()->detail(),
                                  battery + " " + emptiest, kLinkTimeoutMs);
        // All three read at the window's 380 pixels, none cut through.
        QTRY_VERIFY_WITH_TIMEOUT(strip->lowestBatteryChip()->isVisible(), kUiTimeoutMs);
        // Three checks per chip: it is shown, it is at least as wide as its text asks for, and its
        // right edge, mapped into the strip, lies within the strip. The object name tells which
        // chip failed.
        for (TwoLineChip *chip : {strip->targetChip(), strip->highestTemperatureChip(), strip->lowestBatteryChip()}) {
            QVERIFY2(chip->isVisible(), qPrintable(chip->objectName()));
            QVERIFY2(chip->width() >= chip->sizeHint().width(), qPrintable(chip->objectName()));
            QVERIFY2(chip->mapTo(strip, QPoint(chip->width(), 0)).x() <= strip->width(), qPrintable(chip->objectName()));
        }
    }

    void oneFixtureTargetShowsItAsASingleOne()
    {
        auto h = makeRigShellHarness(threeFixtures(), {}, Target::fixture("B"), true);
        QVERIFY(h);
        StatusStrip *strip = h->shell->statusStrip();
        // A target of one fixture among three brings back the plain chips for address and
        // temperature, in place of the summary.
        QVERIFY(!strip->showsSeveral());
        QCOMPARE(strip->targetChip()->value(), QStringLiteral("B"));
        // The address shows as A and three digits, so B's 5 reads A005. It has to come over the
        // link first, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(strip->addressChip()->text(), QStringLiteral("A005"), kLinkTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(strip->temperatureChip()->text(), QStringLiteral("44℃"), kLinkTimeoutMs);
        QVERIFY(!strip->highestTemperatureChip()->isVisible());
    }

    void choosingATargetSendsNothingAndIsStored_data()
    {
        QTest::addColumn<Input>("input");
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("keyboard") << Input::Keyboard;
    }
    void choosingATargetSendsNothingAndIsStored()
    {
        QFETCH(Input, input);
        auto h = makeRigShellHarness(threeFixtures(), {Group{"Front", {"A", "B"}}});
        QVERIFY(h);
        // Drops whatever the modules received while connecting, so that the later drain shows just
        // what choosing a target caused.
        for (int i = 0; i < 3; ++i)
            h->drain(i);
        TargetListDialog *list = openTargetList(*h, input);
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kUiTimeoutMs);
        // The rows are All, Front, A, B, C, which makes row 1 the group and row 3 fixture B.
        RigList *rows = list->list();
        // All, the group, then each fixture.
        QCOMPARE(rows->count(), 5);
        QCOMPARE(rows->targetAt(1), Target::group("Front"));
        // A fixture's row holds its name, a line break and its link state; the port proves that
        // the state belongs to B's own module.
        QVERIFY2(rows->item(3)->text().contains("B\n" + english("link.connected_to").replace("{endpoint}", "127.0.0.1:"
                                                          + QString::number(h->module(1).port()))),
                 qPrintable(rows->item(3)->text()));
        if (input == Input::Mouse) {
            // visualItemRect is in viewport coordinates, so the click must go to the viewport and
            // not to the list itself.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
        } else {
            QVERIFY(rows->hasFocus());
            QCOMPARE(rows->currentRow(), 0); // the target, All
            // One step down from All at row 0 lands on Front at row 1, the same row that the mouse
            // branch clicks.
            QTest::keyClick(rows, Qt::Key_Down);
            QTest::keyClick(rows, Qt::Key_Return);
        }
        QCOMPARE(h->rig->target(), Target::group("Front"));
        // The target has changed by now, while the list may take a moment to go away, so this is
        // polled.
        QTRY_VERIFY_WITH_TIMEOUT(!h->shell->targetList(), kUiTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(h->shell->statusStrip()->targetChip()->value(), QStringLiteral("Front"), kUiTimeoutMs);
        // Stored, for the next start.
        QCOMPARE(model::rig_store::load(Endpoint{kLoopback, 1}).target, Target::group("Front"));
        // Nothing went to any module: whatever was sent would arrive before each marker.
        for (int i = 0; i < 3; ++i) {
            const QList<QByteArray> sent = h->drain(i);
            QVERIFY2(sent.isEmpty(), qPrintable(QString::number(i) + ": " + hexList(sent)));
        }
    }

    void targetListFollowsTheLinksWhileOpen()
    {
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        TargetListDialog *list = openTargetList(*h, Input::Mouse);
        QVERIFY(list);
        RigList *rows = list->list();
        // Checked without a wait, so all three links must be up by the time the harness is
        // returned.
        QVERIFY(rows->item(0)->text().endsWith(QStringLiteral("3 of 3 connected")));
        // With no groups the rows are All, A, B, C, so module 2 is fixture C and its row is number
        // 3. The list stays open, and the same row objects must change.
        h->modules[2]->stop();
        QTRY_VERIFY_WITH_TIMEOUT(rows->item(0)->text().endsWith(QStringLiteral("2 of 3 connected")), kLinkTimeoutMs);
        // section() cuts the translated text at its first brace, leaving the words before
        // {endpoint}, so no connected text passes, whatever the address.
        QTRY_VERIFY_WITH_TIMEOUT(!rows->item(3)->text().contains(english("link.connected_to").section('{', 0, 0)),
                                 kLinkTimeoutMs);
    }

    void aPageCommandReachesExactlyTheGroup()
    {
        // The group holds the first and the last fixture and leaves out the one between, so
        // sending to a run of neighbours would not pass.
        auto h = makeRigShellHarness(threeFixtures(), {Group{"Outer", {"A", "C"}}}, Target::group("Outer"));
        QVERIFY(h);
        ColorTabsPage *page = h->shell->colorPage();
        QVERIFY(page);
        // Empties the record of each module first, so that the comparisons below can ask for
        // exactly one frame.
        for (int i = 0; i < 3; ++i)
            h->drain(i);
        auto *red = page->findChild<SwatchTile *>(QStringLiteral("presetSwatch0"));
        QVERIFY(red);
        QTest::mouseClick(red, Qt::LeftButton);
        const QList<QByteArray> colour{Protocol::ringColorStatic(255, 0, 0)};
        QCOMPARE(hexList(h->drain(0)), hexList(colour));
        // B is outside the group. An empty list of frames gives an empty text, so even one stray
        // frame would fail here and show up in the message.
        QCOMPARE(hexList(h->drain(1)), QString());
        QCOMPARE(hexList(h->drain(2)), hexList(colour));

        // Power too acts on the target.
        QTest::mouseClick(h->shell->powerButton(), Qt::LeftButton);
        // A single click gives the off frame, so the target counted as on before it. The drains
        // above have already taken the colour frames.
        const QList<QByteArray> off{Protocol::power(false)};
        QCOMPARE(hexList(h->drain(0)), hexList(off));
        QCOMPARE(hexList(h->drain(1)), QString());
        QCOMPARE(hexList(h->drain(2)), hexList(off));
    }

    void addressDialogWithAllAsksWhichFixture()
    {
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        for (int i = 0; i < 3; ++i)
            h->drain(i);
        StatusStrip *strip = h->shell->statusStrip();
        // Focus and Space stand in for a click, so this test covers the keyboard way to the
        // dialog. With All as the target one address would not say whose it is, so a choice must
        // come first.
        strip->addressChip()->setFocus(Qt::TabFocusReason);
        QVERIFY(strip->addressChip()->isVisible());
        QTest::keyClick(strip->addressChip(), Qt::Key_Space);
        TargetListDialog *which = h->shell->targetList();
        QVERIFY(which);
        // The choice is reached through targetList() like the target list itself; the object name
        // tells the two apart.
        QCOMPARE(which->objectName(), QStringLiteral("fixtureChoice"));
        RigList *rows = which->list();
        // The fixtures alone.
        QCOMPARE(rows->count(), 3);
        // With no row for All, the list starts at A, and one step down is B.
        QTest::keyClick(rows, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Return);
        AddressDialog *dialog = nullptr;
        // The macro evaluates its condition again on each poll, so the search is repeated until
        // the dialog exists and is shown; the pointer found last is then used below.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = h->shell->window()->findChild<AddressDialog *>()) && dialog->isVisible(),
                                 kUiTimeoutMs);
        QCOMPARE(dialog->objectName(), QStringLiteral("addressDialogFor:B"));
        QVERIFY(dialog->field()->hasFocus());
        QTest::keyClicks(dialog->field(), QStringLiteral("42"));
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        // 42 is 0x002A, sent as high byte 00 and low byte 2A, and to B's module alone.
        QCOMPARE(hexList(h->drain(1)), hexList({Protocol::encodePoints(0x00, 0x2A)}));
        QCOMPARE(hexList(h->drain(0)), QString());
        QCOMPARE(hexList(h->drain(2)), QString());
        // Nothing changed the target.
        QCOMPARE(h->rig->target(), Target::all());
    }

    void targetListLeadsToTheAddressOfTheFixtureInView_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("asked"); // the dialog that opens next
        // The rows are All, Front, A, B, C, so row 4 is C.
        QTest::newRow("a fixture's row: its own address") << 4 << "addressDialogFor:C";
        // Front has two fixtures, so no single address can be meant and the choice opens first.
        QTest::newRow("a group's row: which fixture first") << 1 << "fixtureChoice";
    }
    void targetListLeadsToTheAddressOfTheFixtureInView()
    {
        QFETCH(int, row);
        QFETCH(QString, asked);
        auto h = makeRigShellHarness(threeFixtures(), {Group{"Front", {"A", "B"}}});
        QVERIFY(h);
        TargetListDialog *list = openTargetList(*h, Input::Mouse);
        QVERIFY(list);
        // Makes the row current without activating it, which is what keeps the target unchanged to
        // the end of the test.
        list->list()->setCurrentRow(row);
        QTest::mouseClick(list->addressButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), kUiTimeoutMs);
        QWidget *next = nullptr;
        // The two data rows expect different classes of window, so the search goes by object name
        // on plain QWidget.
        QTRY_VERIFY_WITH_TIMEOUT((next = h->shell->window()->findChild<QWidget *>(asked)) && next->isVisible(),
                                 kUiTimeoutMs);
        // Looking is no choice: the target stays.
        QCOMPARE(h->rig->target(), Target::all());
    }

    void addingAFixtureConnectsAndSaysItAnswered()
    {
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        // A module outside the harness. Its port is known only after listen(), so the endpoint
        // text is put together from it further down.
        FakeModule fourth;
        QVERIFY(fourth.listen());
        FixturesSection *section = openFixturesSection(*h);
        QVERIFY(section);
        QTest::mouseClick(section->addButton(), Qt::LeftButton);
        auto *dialog = qobject_cast<RigEntryDialog *>(section->openDialog());
        QVERIFY(dialog);
        // The name field has the focus on opening, so a person can type at once; Tab then leads to
        // the endpoint, and Return there accepts the dialog.
        QVERIFY(dialog->nameField()->hasFocus());
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Truss"));
        QTest::keyClick(dialog->nameField(), Qt::Key_Tab);
        QTest::keyClicks(dialog->endpointField(), QStringLiteral("127.0.0.1:") + QString::number(fourth.port()));
        QTest::keyClick(dialog->endpointField(), Qt::Key_Return);
        // A new fixture goes to the end of the rig, and it is there as soon as the dialog is
        // accepted, before its module has answered.
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"A", "B", "C", "Truss"}));
        QTRY_VERIFY_WITH_TIMEOUT(fourth.hasConnection(), kLinkTimeoutMs);
        // Two templates are nested: the endpoint fills the link state text, and that text fills
        // {state} in the answer.
        const QString answered = english("rig.answered")
                                     .replace("{name}", "Truss")
                                     .replace("{state}", english("link.connected_to")
                                                             .replace("{endpoint}", "127.0.0.1:"
                                                                                        + QString::number(fourth.port())));
        QTRY_COMPARE_WITH_TIMEOUT(section->addedState()->text(), answered, kLinkTimeoutMs);
        QVERIFY(section->addedState()->isVisible());
        QCOMPARE(section->selectedFixture(), QStringLiteral("Truss"));
        // Stored at once.
        QCOMPARE(model::rig_store::load(Endpoint{kLoopback, 1}).rig.fixtures.size(), 4);
    }

    void addingRefusesABadNameOrEndpoint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("endpointError");
        const QString fine = QStringLiteral("127.0.0.1:5000");
        QTest::newRow("empty name") << "" << fine << english("rig.error.name_empty") << "";
        QTest::newRow("All") << "all" << fine << english("rig.error.name_all") << "";
        // The message repeats the typed "b", not the "B" it collides with.
        QTest::newRow("taken, in another case") << "b" << fine << english("rig.error.name_taken").replace("{name}", "b")
                                                << "";
        QTest::newRow("comma") << "x,y" << fine << english("rig.error.name_chars") << "";
        QTest::newRow("blank at the end") << "Truss " << fine << english("rig.error.name_blank") << "";
        // 33 characters, one past the limit of 32 that the message names.
        QTest::newRow("too long") << QString(33, QLatin1Char('x')) << fine
                                  << english("rig.error.name_long").replace("{n}", "32") << "";
        QTest::newRow("no port") << "Truss" << "127.0.0.1" << "" << english("link.error_port_missing");
        QTest::newRow("port 0") << "Truss" << "127.0.0.1:0" << "" << english("link.error_port");
        // Both fields are judged in one go, so two mistakes show two messages rather than one
        // after the other.
        QTest::newRow("both") << "" << "" << english("rig.error.name_empty") << english("link.error_empty");
    }
    void addingRefusesABadNameOrEndpoint()
    {
        QFETCH(QString, name);
        QFETCH(QString, endpoint);
        QFETCH(QString, nameError);
        QFETCH(QString, endpointError);
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        FixturesSection *section = openFixturesSection(*h);
        QVERIFY(section);
        QTest::mouseClick(section->addButton(), Qt::LeftButton);
        auto *dialog = qobject_cast<RigEntryDialog *>(section->openDialog());
        QVERIFY(dialog);
        // An empty text types nothing, so those rows leave the field as it was when the dialog
        // opened.
        QTest::keyClicks(dialog->nameField(), name);
        QTest::keyClicks(dialog->endpointField(), endpoint);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // A refusal keeps the dialog open with what was typed, and the rig further down is
        // unchanged.
        QVERIFY(dialog->isOpen());
        QCOMPARE(dialog->nameError()->isVisible(), !nameError.isEmpty());
        // The text counts just while the label is shown, so an old text left in a hidden label
        // does not disturb the comparison.
        QCOMPARE(dialog->nameError()->isVisible() ? dialog->nameError()->text() : QString(), nameError);
        QCOMPARE(dialog->endpointError()->isVisible(), !endpointError.isEmpty());
        QCOMPARE(dialog->endpointError()->isVisible() ? dialog->endpointError()->text() : QString(), endpointError);
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"A", "B", "C"}));
        // Typing again clears the word under that field.
        if (!nameError.isEmpty()) {
            QTest::keyClick(dialog->nameField(), Qt::Key_Z);
            QVERIFY(!dialog->nameError()->isVisible());
        }
    }

    void editingRenamesAndMovesToAnotherModule()
    {
        // B is both a member of Front and the target, so one rename must be carried to two other
        // places that refer to fixtures by name.
        auto h = makeRigShellHarness(threeFixtures(), {Group{"Front", {"A", "B"}}}, Target::fixture("B"));
        QVERIFY(h);
        FakeModule elsewhere;
        QVERIFY(elsewhere.listen());
        FixturesSection *section = openFixturesSection(*h);
        QVERIFY(section);
        // Enter on a fixture's row edits it, as the button does.
        section->fixtureList()->setFocus(Qt::TabFocusReason);
        section->fixtureList()->setCurrentRow(1);
        QTest::keyClick(section->fixtureList(), Qt::Key_Return);
        auto *dialog = qobject_cast<RigEntryDialog *>(section->openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("B"));
        // The dialog opens filled with the present values, and selectAll below makes the typing
        // replace them instead of adding to them.
        QCOMPARE(dialog->endpointField()->text(), QStringLiteral("127.0.0.1:") + QString::number(h->module(1).port()));
        dialog->nameField()->selectAll();
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Bravo"));
        dialog->endpointField()->selectAll();
        QTest::keyClicks(dialog->endpointField(), QStringLiteral("127.0.0.1:") + QString::number(elsewhere.port()));
        QTest::keyClick(dialog->endpointField(), Qt::Key_Return);
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"A", "Bravo", "C"}));
        // The group and the target follow the name; the link goes to the new module.
        QCOMPARE(h->rig->rig().group("Front")->members, (QStringList{"A", "Bravo"}));
        QCOMPARE(h->rig->target(), Target::fixture("Bravo"));
        QTRY_VERIFY_WITH_TIMEOUT(elsewhere.hasConnection(), kLinkTimeoutMs);
        // Compares the beginning alone, as the endpoint follows later in the text.
        QTRY_VERIFY_WITH_TIMEOUT(section->addedState()->text().startsWith(QStringLiteral("Bravo's module answered")),
                                 kLinkTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(h->shell->statusStrip()->targetChip()->value(), QStringLiteral("Bravo"), kUiTimeoutMs);
    }

    void connectionFieldMovesTheTargetsFixture()
    {
        // The endpoint field in the settings belongs to whatever fixture is the target, here B, so
        // the test needs a target of a single fixture.
        auto h = makeRigShellHarness(threeFixtures(), {}, Target::fixture("B"));
        QVERIFY(h);
        FakeModule elsewhere;
        QVERIFY(elsewhere.listen());
        QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
        SettingsSheet *sheet = h->shell->settingsSheet();
        QVERIFY(sheet);
        const QString typed = QStringLiteral("127.0.0.1:") + QString::number(elsewhere.port());
        sheet->endpointField()->selectAll();
        QTest::keyClicks(sheet->endpointField(), typed);
        QTest::keyClick(sheet->endpointField(), Qt::Key_Return);
        // B's module moved, stored with the rig; A and C kept theirs.
        QCOMPARE(h->rig->rig().fixture("B")->endpoint.key(), typed);
        QCOMPARE(h->rig->rig().fixture("A")->endpoint.port, h->module(0).port());
        QCOMPARE(model::rig_store::load(Endpoint{kLoopback, 1}).rig.fixture("B")->endpoint.key(), typed);
        QTRY_VERIFY_WITH_TIMEOUT(elsewhere.hasConnection(), kLinkTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(sheet->linkStateLabel()->text(),
                                  english("link.connected_to").replace("{endpoint}", typed), kLinkTimeoutMs);
    }

    void removingAsksFirstAndKeepsTheLast()
    {
        auto h = makeRigShellHarness(threeFixtures(), {Group{"Front", {"A", "B"}}});
        QVERIFY(h);
        FixturesSection *section = openFixturesSection(*h);
        QVERIFY(section);
        section->fixtureList()->setCurrentRow(1);
        QTest::mouseClick(section->removeButton(), Qt::LeftButton);
        DialogFrame *ask = section->openDialog();
        QVERIFY(ask);
        // In this dialog button 0 cancels and button 1 removes; the clicks below depend on that
        // order.
        QCOMPARE(ask->objectName(), QStringLiteral("removeFixtureQuestion"));
        // Cancel keeps it; Escape too.
        QTest::mouseClick(ask->buttons().at(0), Qt::LeftButton);
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"A", "B", "C"}));
        // The next question may be asked only when this dialog is gone; otherwise openDialog()
        // could still return the old one.
        QTRY_VERIFY_WITH_TIMEOUT(!section->openDialog(), kUiTimeoutMs);
        QTest::mouseClick(section->removeButton(), Qt::LeftButton);
        QVERIFY(section->openDialog());
        QTest::mouseClick(section->openDialog()->buttons().at(1), Qt::LeftButton);
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"A", "C"}));
        // Removing a fixture also takes it out of its groups, so Front keeps A alone.
        QCOMPARE(h->rig->rig().group("Front")->members, QStringList{"A"});
        QTRY_VERIFY_WITH_TIMEOUT(!section->openDialog(), kUiTimeoutMs);
        // From the keyboard: Delete on the row asks the same question; the destructive button
        // is pressed by its own key press.
        section->fixtureList()->setCurrentRow(1);
        // The rig is A, C by now, so the current row 1 is C.
        section->fixtureList()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(section->fixtureList(), Qt::Key_Delete);
        QVERIFY(section->openDialog());
        QPushButton *confirm = section->openDialog()->buttons().at(1);
        // The focus is moved to the confirming button first, so that Return presses that button
        // and not whichever one had the focus on opening.
        confirm->setFocus(Qt::TabFocusReason);
        QTest::keyClick(confirm, Qt::Key_Return);
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"A"}));
        // The last one stays: nothing to press.
        QTRY_VERIFY_WITH_TIMEOUT(!section->openDialog(), kUiTimeoutMs);
        section->fixtureList()->setCurrentRow(0);
        // A rig must have at least one fixture, the rule by which the codec refuses an empty list.
        // The Delete key is tried as well, since it does not pass through the disabled button.
        QVERIFY(!section->removeButton()->isEnabled());
        section->fixtureList()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(section->fixtureList(), Qt::Key_Delete);
        QVERIFY(!section->openDialog());
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"A"}));
    }

    void movingUpAndDown()
    {
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        FixturesSection *section = openFixturesSection(*h);
        QVERIFY(section);
        section->fixtureList()->setCurrentRow(0);
        // The first row has nowhere to go upwards.
        QVERIFY(!section->upButton()->isEnabled());
        QTest::mouseClick(section->downButton(), Qt::LeftButton);
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"B", "A", "C"}));
        // The selection follows the fixture to its new row, so pressing the button again would
        // move A further.
        QCOMPARE(section->selectedFixture(), QStringLiteral("A"));
        // The order is B, A, C here, so row 2 is C, and one step up gives B, C, A.
        section->fixtureList()->setCurrentRow(2);
        section->upButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(section->upButton(), Qt::Key_Space);
        QCOMPARE(fixtureNames(*h->rig), (QStringList{"B", "C", "A"}));
        QCOMPARE(section->selectedFixture(), QStringLiteral("C"));
        // The visible list has to follow the rig: a row starts with the fixture's name and a line
        // break.
        QVERIFY(section->fixtureList()->item(1)->text().startsWith(QStringLiteral("C\n")));
        QCOMPARE(model::rig_store::load(Endpoint{kLoopback, 1}).rig.fixtures.at(0).name, QStringLiteral("B"));
    }

    void groupsAreMadeTickedAndDeleted()
    {
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        FixturesSection *section = openFixturesSection(*h);
        QVERIFY(section);
        // The fixture selected now becomes the first member of the new group, which is why Back
        // starts with C.
        section->fixtureList()->setCurrentRow(2);
        QTest::mouseClick(section->newGroupButton(), Qt::LeftButton);
        auto *dialog = qobject_cast<RigEntryDialog *>(section->openDialog());
        QVERIFY(dialog);
        // Fixtures and groups share this dialog class; a group has no endpoint, so that field is
        // null and must not be used here.
        QVERIFY(!dialog->endpointField());
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Back"));
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QCOMPARE(h->rig->rig().group("Back")->members, QStringList{"C"});
        QCOMPARE(section->selectedGroup(), QStringLiteral("Back"));
        // Ticking A from the keyboard: the member list in rig order.
        QListWidget *members = section->memberList();
        QCOMPARE(members->count(), 3);
        members->setFocus(Qt::TabFocusReason);
        members->setCurrentRow(0);
        // Space toggles the tick of the current row, here A.
        QTest::keyClick(members, Qt::Key_Space);
        // A was added last but stands first, because members are kept in rig order rather than in
        // the order of ticking.
        QCOMPARE(h->rig->rig().group("Back")->members, (QStringList{"A", "C"}));
        QTest::mouseClick(section->renameGroupButton(), Qt::LeftButton);
        dialog = qobject_cast<RigEntryDialog *>(section->openDialog());
        QVERIFY(dialog);
        dialog->nameField()->selectAll();
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Rear"));
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        // Renaming keeps the members, and the selection moves on to the new name.
        QCOMPARE(h->rig->rig().group("Rear")->members, (QStringList{"A", "C"}));
        QCOMPARE(section->selectedGroup(), QStringLiteral("Rear"));
        // Delete on the group's row asks as the button does.
        QTest::keyClick(section->groupList(), Qt::Key_Delete);
        QVERIFY(section->openDialog());
        QTest::mouseClick(section->openDialog()->buttons().at(1), Qt::LeftButton);
        // Groups, unlike fixtures, can all be deleted.
        QVERIFY(h->rig->rig().groups.isEmpty());
    }

    void liveInputShowsEachStartAddressAndNamesOverlaps()
    {
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        live_input::LiveInput input(h->rig->controller());
        h->shell->setLiveInput(&input);
        QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
        auto *section = h->shell->settingsSheet()->findChild<LiveInputSection *>();
        QVERIFY(section);
        const QList<QSpinBox *> fields = section->fixtureAddressFields();
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0]->accessibleName(), QStringLiteral("A"));
        // The fields stand in rig order, so an index here is also the index of the fixture.
        QCOMPARE((QList<int>{fields[0]->value(), fields[1]->value(), fields[2]->value()}), (QList<int>{1, 5, 9}));
        // The settings' single start address is for a single fixture.
        QVERIFY(!section->addressField()->isVisibleTo(section));
        // Colour takes four slots: 1-4, 5-8, 9-12 share none.
        QVERIFY(!section->overlapLabel()->isVisibleTo(section));
        // B typed to 3 from the keyboard: its slice 3-6 shares 3-4 with A.
        fields[1]->setFocus(Qt::TabFocusReason);
        fields[1]->selectAll();
        QTest::keyClicks(fields[1], QStringLiteral("3"));
        // Return commits the typed number, which the rig must then hold at once.
        QTest::keyClick(fields[1], Qt::Key_Return);
        QCOMPARE(h->rig->rig().fixture("B")->address, 3);
        // isVisibleTo asks whether the label would show if the section did, so the result does not
        // depend on the sheet being scrolled or still opening.
        QVERIFY(section->overlapLabel()->isVisibleTo(section));
        QCOMPARE(section->overlapLabel()->text(), english("live.patch.overlap")
                                                      .replace("{first}", "A")
                                                      .replace("{second}", "B")
                                                      .replace("{from}", "3")
                                                      .replace("{to}", "4"));
        // The field typed in is the same one still, with the focus.
        QCOMPARE(section->fixtureAddressFields()[1], fields[1]);
        QVERIFY(fields[1]->hasFocus());
    }

    void monitorNamesAndFiltersFixtures()
    {
        auto h = makeRigShellHarness(threeFixtures());
        QVERIFY(h);
        h->shell->openLinkMonitor();
        LinkMonitor *monitor = h->shell->linkMonitor();
        QVERIFY(monitor);
        // Polling keeps adding queries and replies. With both kinds hidden just commands are left,
        // so the exact lists below stay stable.
        monitor->showQueriesSwitch()->setChecked(false);
        monitor->showReceivedSwitch()->setChecked(false);
        QComboBox *filter = monitor->fixtureFilter();
        QVERIFY(filter->isVisibleTo(monitor));
        QVERIFY(!monitor->table()->isColumnHidden(LinkLogModel::FixtureColumn));
        // One command goes to every fixture of the target, which is All here, so it makes three
        // log rows.
        h->rig->controller().cmdBrightness(40);
        LinkLogModel *model = monitor->model();
        const auto fixtures = [model] {
            // Brings waiting log entries into the rows before they are counted. The lambda runs
            // again on each poll below, so every attempt sees the latest entries.
            model->flush();
            QStringList out;
            for (int row = 0; row < model->rowCount(); ++row)
                out << model->data(model->index(row, LinkLogModel::FixtureColumn), Qt::DisplayRole).toString();
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(fixtures(), (QStringList{"A", "B", "C"}), kUiTimeoutMs);
        // One fixture alone, chosen from the keyboard: All fixtures, A, B.
        QCOMPARE(filter->count(), 4);
        filter->setFocus(Qt::TabFocusReason);
        // Two steps down from "All fixtures" pass A and reach B.
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(filter->currentText(), QStringLiteral("B"));
        // The filter applies to rows already logged, not just to new ones, so no wait is needed.
        QCOMPARE(fixtures(), QStringList{"B"});
        h->rig->controller().cmdBrightness(41);
        // The commands for 40 and 41 each left one row for B.
        QTRY_COMPARE_WITH_TIMEOUT(fixtures(), (QStringList{"B", "B"}), kUiTimeoutMs);
        filter->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the signal is emitted by hand.
        emit filter->activated(0);
        // Two commands to three fixtures make six rows: the filter hid the others and did not drop
        // them.
        QCOMPARE(fixtures().size(), 6);
    }
};

// Widgets need a QApplication, which this macro creates because the program is built with Qt
// Widgets.
QTEST_MAIN(TestRigShell)
#include "test_rig_shell.moc"
