/*
 * Tests how typed endpoints are parsed, how the link log batches, filters and pauses its entries,
 * and how the link monitor and the settings sheet act on a controller. Qt Test calls the private
 * slots itself: a slot ending in _data fills the table for the slot of the same name, and init()
 * and cleanup() run around each row, so preferences changed by one test don't reach the next. The
 * parser and log model tests need no link. The window tests give a controller and a parent widget
 * to the monitor or the sheet, drive it with mouse and key events, then read the model, the labels
 * and the stored preferences. Link and interface changes arrive through the event loop, so they
 * are awaited with QTRY macros rather than read at once.
 */
#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "memory_store.h"
#include "services/endpoint_input.h"
#include "services/endpoint_prefs.h"
#include "services/frame_description.h"
#include "services/localization.h"
#include "services/log_filter_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/shell/link_monitor/link_log_model.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/link_status_text.h"
#include "ui/shell/settings_sheet.h"
#include "ui/theme/theme.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

using namespace test_link;

// Lets the enum travel through the test table, since addColumn and QFETCH need a type known to
// Qt's meta-type system. The macro has to stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(EndpointInputError)

namespace {

// An upper limit, not a delay: the QTRY macros go on as soon as their condition holds, so a
// generous value costs time only when a test fails.
constexpr int kUiTimeoutMs = 5000;

// Expected messages are looked up by key in the application's own texts, so the tests check which
// message is chosen and keep passing when its wording changes.
QString english(const char *key) { return AppLocalizations(QLocale(QLocale::English)).t(QLatin1String(key)); }

// The model's rows of one column, top to bottom.
QStringList column(const LinkLogModel &model, int column)
{
    QStringList cells;
    // Entries hidden by the model's switches have no row, so they are absent from the list too.
    for (int row = 0; row < model.rowCount(); ++row)
        cells << model.data(model.index(row, column), Qt::DisplayRole).toString();
    return cells;
}

} // namespace

class TestLinkMonitor : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;
    // Replaced by init() and not reset in cleanup(), so a test's home stays in place until the
    // next init() has built its successor.
    std::unique_ptr<ThrowAwayHome> _home;

private slots:
    void initTestCase()
    {
        // Set once, before a sheet is built. The settings tests click and check visibility right
        // after opening the sheet, without waiting for a transition to end.
        SettingsSheet::setAnimationsEnabled(false);
    }
    void init()
    {
        // The preference file too starts empty in every test.
        _home = std::make_unique<ThrowAwayHome>();
        // A failure here makes Qt Test skip the test function instead of running it without its
        // own home.
        QVERIFY(_home->isValid());
        _store.init();
    }
    void cleanup() { _store.cleanup(); }

    void endpointInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");  // empty: rejected with `error`
        QTest::addColumn<int>("port");
        QTest::addColumn<EndpointInputError>("error");
        // The error given for an accepted row is a filler: endpointInput() doesn't look at it when
        // the host is set.
        const auto ok = [](const char *name, const QString &text, const QString &host, int port) {
            QTest::newRow(name) << text << host << port << EndpointInputError::Empty;
        };
        // The empty host marks the row as rejected, so an accepted row must always name a host.
        const auto bad = [](const char *name, const QString &text, EndpointInputError error) {
            QTest::newRow(name) << text << QString() << 0 << error;
        };
        ok("IPv4", "127.0.4.1:5000", "127.0.4.1", 5000);
        ok("host name, spaces trimmed", "  module.local:80 ", "module.local", 80);
        ok("bracketed IPv6", "[::1]:5000", "::1", 5000);
        ok("port 1 and 65535", "127.0.0.2:65535", "127.0.0.2", 65535);
        bad("empty", "", EndpointInputError::Empty);
        bad("blank", "   ", EndpointInputError::Empty);
        // A missing port has its own error, whether the colon is there or not, while a port that
        // is present but unusable gives BadPort.
        bad("no port", "127.0.4.1", EndpointInputError::MissingPort);
        bad("colon, no port", "127.0.4.1:", EndpointInputError::MissingPort);
        bad("IPv6 without port", "[::1]", EndpointInputError::MissingPort);
        bad("port 0", "127.0.4.1:0", EndpointInputError::BadPort);
        // One above the 16-bit maximum of 65535: it has to be refused, not wrapped round to 0.
        bad("port 65536", "127.0.4.1:65536", EndpointInputError::BadPort);
        bad("port with letters", "127.0.4.1:50a", EndpointInputError::BadPort);
        bad("negative port", "127.0.4.1:-1", EndpointInputError::BadPort);
        bad("blank host", ":5000", EndpointInputError::BadHost);
        bad("space inside the host", "my module:5000", EndpointInputError::BadHost);
        bad("IPv4 out of range", "127.0.4.300:5000", EndpointInputError::BadHost);
        // Without brackets the text is ambiguous, because "::1:5000" is itself a valid IPv6
        // address whose last group is 5000.
        bad("bare IPv6", "::1:5000", EndpointInputError::BadHost);
        bad("unclosed bracket", "[::1:5000", EndpointInputError::BadHost);
        // Brackets are for IPv6 alone, so a valid IPv4 address inside them is still a bad host.
        bad("IPv4 in brackets", "[127.0.0.1]:5000", EndpointInputError::BadHost);
        bad("label ends with hyphen", "module-.local:5000", EndpointInputError::BadHost);
        // Only a whole dotted quad is an IPv4 address: the resolver expands shorter or
        // octal and hex forms to other hosts (1.2.3 is 1.2.0.3, 127.1 is 127.0.0.1).
        ok("dotted quad with zeros", "0.0.0.0:1", "0.0.0.0", 1);
        // A label may start with a digit as long as the whole doesn't look like a number. Compare
        // "module.5" below, which is refused because its last label is purely numeric.
        ok("numeric label inside a name", "module.5x.local:5000", "module.5x.local", 5000);
        bad("three parts", "1.2.3:5000", EndpointInputError::BadHost);
        bad("two parts", "127.1:5000", EndpointInputError::BadHost);
        bad("one number", "2130706433:5000", EndpointInputError::BadHost);
        bad("five parts", "1.2.3.4.5:5000", EndpointInputError::BadHost);
        bad("leading zero (octal)", "127.0.0.010:5000", EndpointInputError::BadHost);
        bad("hex part", "0x7f.0.0.1:5000", EndpointInputError::BadHost);
        bad("hex number", "0x7f000001:5000", EndpointInputError::BadHost);
        bad("numeric last label", "module.5:5000", EndpointInputError::BadHost);
        bad("shorthand without port", "127.1", EndpointInputError::BadHost);
        // The dotted tail of an IPv6 address follows the same rule as a plain IPv4 host: four
        // whole parts or nothing.
        bad("IPv4 shorthand in IPv6", "[::ffff:127.1]:5000", EndpointInputError::BadHost);
    }
    void endpointInput()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(EndpointInputError, error);
        const auto parsed = parseEndpointInput(text);
        // An empty expected host selects the error branch. In both branches the held alternative
        // is checked first, because std::get throws on the wrong one.
        if (host.isEmpty()) {
            QVERIFY2(std::holds_alternative<EndpointInputError>(parsed), qPrintable(text));
            // Compared as int so that a mismatch prints the two values.
            QCOMPARE(int(std::get<EndpointInputError>(parsed)), int(error));
        } else {
            QVERIFY2(std::holds_alternative<Endpoint>(parsed), qPrintable(text));
            QCOMPARE(std::get<Endpoint>(parsed).host, host);
            QCOMPARE(std::get<Endpoint>(parsed).port, port);
        }
    }

    // What is shown of an endpoint reads back as the same endpoint: IPv6 hosts keep their
    // brackets on screen.
    void endpointTextRoundTrips_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("shown");
        QTest::newRow("IPv4") << "127.0.4.1" << "127.0.4.1:5000";
        QTest::newRow("host name") << "module.local" << "module.local:5000";
        QTest::newRow("IPv6 loopback") << "::1" << "[::1]:5000";
        // Without brackets this would read ":::5000", where the end of the host can't be told from
        // the port separator.
        QTest::newRow("IPv6 any") << "::" << "[::]:5000";
        // Without brackets "fe80::1:2:5000" would pass for a longer address with no port.
        QTest::newRow("IPv6 address") << "fe80::1:2" << "[fe80::1:2]:5000";
    }
    void endpointTextRoundTrips()
    {
        QFETCH(QString, host);
        QFETCH(QString, shown);
        const Endpoint endpoint{host, 5000};
        // The shown text is pinned first, then parsed, so a mistake made alike by key() and the
        // parser can't cancel itself out.
        QCOMPARE(endpoint.key(), shown);
        const auto parsed = parseEndpointInput(endpoint.key());
        QVERIFY2(std::holds_alternative<Endpoint>(parsed), qPrintable(shown));
        QCOMPARE(std::get<Endpoint>(parsed), endpoint);
    }

    // Entries wait for the flush and then arrive as one insertion; received chunks and
    // queries can be hidden and shown again without losing them.
    void logModelBatchesAndFilters()
    {
        LinkLogModel model;
        // Created before the first entry, so it counts every insertion signal from the start.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.addSent(Protocol::queryAddress(), QStringLiteral("queryAddress"));
        model.addSent(FakeModule::hex("7EFF0550FFFFFFFFBF"), QStringLiteral("brightness"));
        model.addReceived(FakeModule::hex("7EFF0A0007FFFFFFBF"));
        // Control hasn't returned to the event loop yet, so the three entries are still pending.
        // The QTRY below runs the loop and lets the model flush by itself.
        QCOMPARE(model.rowCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3, kUiTimeoutMs);
        // One signal for three entries: a view attached to the model updates once per batch, not
        // once per entry.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(column(model, LinkLogModel::CommandColumn),
                 QStringList({"queryAddress", "brightness", "reply"}));
        QCOMPARE(column(model, LinkLogModel::BytesColumn).at(1), QStringLiteral("7E FF 05 50 FF FF FF FF BF"));

        model.setShowReceived(false);
        QCOMPARE(column(model, LinkLogModel::CommandColumn), QStringList({"queryAddress", "brightness"}));
        // The two filters add up: with replies already hidden, hiding queries leaves just the
        // brightness write.
        model.setShowQueries(false);
        QCOMPARE(column(model, LinkLogModel::CommandColumn), QStringList({"brightness"}));
        model.setShowReceived(true);
        model.setShowQueries(true);
        QCOMPARE(model.rowCount(), 3);
        // Counts lines whether or not the text ends with a newline: "a\nb\nc" has two breaks plus
        // one, "a\nb\nc\n" has three plus none.
        QCOMPARE(model.text().count(QLatin1Char('\n')) + (model.text().endsWith('\n') ? 0 : 1), 3);
    }

    void logModelKeepsTheNewestAndPauses()
    {
        LinkLogModel model;
        // Replies still use up capacity while hidden, but the last visible row is then a write,
        // even if the loop happens to end by adding a reply.
        model.setShowReceived(false);
        for (int i = 0; i < LinkLogModel::kCapacity + 700; ++i) {
            // The remainder keeps the level within 0 to 100 however large the capacity is.
            model.addSent(Protocol::brightness(i % 101), QStringLiteral("brightness"));
            if (i % 3 == 0)
                model.addReceived(FakeModule::hex("7EFF0A0007FFFFFFBF"));
            // Flushes after 1000, 2000 and so on writes, so old entries have to be dropped over
            // several batches and not just in one final trim.
            if (i % 1000 == 999)
                model.flush();
        }
        model.flush();
        QCOMPARE(model.entryCount(), LinkLogModel::kCapacity);
        // An upper bound rather than an equality, because the hidden replies count as entries but
        // have no rows.
        QVERIFY(model.rowCount() <= LinkLogModel::kCapacity);
        // The newest write is the last row.
        QCOMPARE(model.data(model.index(model.rowCount() - 1, LinkLogModel::BytesColumn), Qt::DisplayRole).toString(),
                 frame_description::hex(Protocol::brightness((LinkLogModel::kCapacity + 699) % 101)));

        // The explicit flush() below shows that a paused model really holds its rows still, and
        // that the entries aren't merely waiting for the next batch. The two writes show up in the
        // missed counter instead.
        const int rows = model.rowCount();
        model.setPaused(true);
        model.addSent(Protocol::brightness(1), QStringLiteral("brightness"));
        model.addSent(Protocol::brightness(2), QStringLiteral("brightness"));
        model.flush();
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.missedWhilePaused(), 2);
        model.setPaused(false);
        model.addSent(Protocol::brightness(3), QStringLiteral("brightness"));
        model.flush();
        // The log was already full, so the entry added after resuming pushes an old one out and
        // the count stays at the capacity.
        QCOMPARE(model.entryCount(), LinkLogModel::kCapacity);
        QCOMPARE(model.data(model.index(model.rowCount() - 1, LinkLogModel::ArgumentsColumn), Qt::DisplayRole).toString(),
                 frame_description::arguments(QStringLiteral("brightness"), Protocol::brightness(3)));
    }

    // The open monitor shows what the controller writes and what the module answers; its
    // switches are stored; the log saves to a file.
    void monitorShowsTheLinkAndStoresItsSwitches()
    {
        // Locals are destroyed in reverse order: the host goes first and takes its child monitor
        // with it, then the controller, then the module. Keep this order, so that the monitor is
        // gone before the controller it was given.
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        QWidget host;
        host.resize(380, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        auto *monitor = new LinkMonitor(*controller, &host);
        monitor->open();
        QVERIFY(monitor->isVisible());
        controller->sendBrightnessFromProvider([] { return 42; });
        // Waiting for a reply runs the event loop, which also brings the batched writes into the
        // model. The check after it can therefore look for the brightness frame without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(column(*monitor->model(), LinkLogModel::CommandColumn).contains("reply"),
                                 kLinkTimeoutMs);
        QVERIFY(column(*monitor->model(), LinkLogModel::BytesColumn)
                    .contains(frame_description::hex(Protocol::brightness(42))));

        // Holds because init() starts from empty preferences; the single click below relies on it
        // to turn the switch off rather than on.
        QVERIFY(LogFilterPrefs::showRecv());
        QTest::mouseClick(monitor->showReceivedSwitch(), Qt::LeftButton);
        // One click has to do two things at once: store the new setting and take the rows out of
        // the open monitor.
        QVERIFY(!LogFilterPrefs::showRecv());
        QVERIFY(!column(*monitor->model(), LinkLogModel::CommandColumn).contains("reply"));
        QTest::mouseClick(monitor->showQueriesSwitch(), Qt::LeftButton);
        QVERIFY(!LogFilterPrefs::showQuery());
        QVERIFY(!column(*monitor->model(), LinkLogModel::CommandColumn).contains("queryAddress"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(monitor->saveTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(file.readAll());
        QVERIFY(saved.contains(frame_description::hex(Protocol::brightness(42))));
        // The file follows the switches: queries were hidden above, so they aren't saved either.
        QVERIFY(!saved.contains(QStringLiteral("queryAddress")));
        // The parent folders don't exist, and the save reports false instead of creating them.
        QVERIFY(!monitor->saveTo(dir.filePath(QStringLiteral("missing/folder/link.txt"))));

        // A monitor opened later starts from the stored switches.
        QPointer<LinkMonitor> closed = monitor;
        // QPointer turns null when its object is destroyed, so the wait below proves that Escape
        // deletes the monitor and doesn't just hide it. The raw pointer must not be used from here
        // on.
        QTest::keyClick(monitor, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!closed, kUiTimeoutMs);
        auto *again = new LinkMonitor(*controller, &host);
        again->open();
        QVERIFY(!again->showReceivedSwitch()->isChecked());
        QVERIFY(!again->showQueriesSwitch()->isChecked());
    }

    // In every language the values column speaks it, every column title is whole, the
    // columns fit the window's own width without a sideways scroll, and "Save…" opens in
    // the documents folder with the file dialog's words translated.
    void monitorSpeaksTheLanguageAndFits_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"zh", "en", "es", "ja"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void monitorSpeaksTheLanguageAndFits()
    {
        QFETCH(QString, language);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // canonicalPath(), used below to compare folders, returns an empty string for a path that
        // doesn't exist, so the folder has to be there first.
        QVERIFY(QDir().mkpath(documents));
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        QWidget host;
        // The style sheet and the language are set on the host before the monitor is built,
        // because the monitor takes both from its parent and the widths measured below depend on
        // them.
        host.setStyleSheet(theme::styleSheet());
        AppLocalizations::setScope(&host, language);
        host.resize(380, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *monitor = new LinkMonitor(*controller, &host);
        monitor->open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        const AppLocalizations texts = AppLocalizations::of(monitor);
        const auto word = [&](const char *key) { return texts.t(QLatin1String(key)); };

        controller->sendBrightnessFromProvider([] { return 42; });
        QTRY_VERIFY_WITH_TIMEOUT(column(*monitor->model(), LinkLogModel::CommandColumn).contains("reply"),
                                 kLinkTimeoutMs);
        const QStringList values = column(*monitor->model(), LinkLogModel::ArgumentsColumn);
        QVERIFY2(values.contains(word("monitor.value.level") + QStringLiteral(" 42")), qPrintable(values.join('|')));
        QVERIFY2(values.join('|').contains(word("monitor.value.temperature")), qPrintable(values.join('|')));
        // Catches an English word left in a translated column; in English itself the word is
        // expected.
        if (language != QLatin1String("en"))
            QVERIFY2(!values.join('|').contains(QStringLiteral("temperature")), qPrintable(values.join('|')));

        QTableView *table = monitor->table();
        QHeaderView *header = table->horizontalHeader();
        // Lets pending layout and resize events finish before widths are measured.
        QCoreApplication::processEvents();
        // length() adds up the visible sections, and the viewport leaves out the frame and any
        // vertical scroll bar, so this is the room the columns really have.
        QVERIFY2(header->length() <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(header->length()).arg(table->viewport()->width())));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QFont titleFont = header->font();
        // Measured in bold, the wider case, so a column passes only if it would hold its title in
        // bold too.
        titleFont.setBold(true);
        for (int c = 0; c < LinkLogModel::ColumnCount; ++c) {
            // The fixture column shows only with a rig of several.
            if (table->isColumnHidden(c))
                continue;
            const QString title = monitor->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            const int needed = QFontMetrics(titleFont).horizontalAdvance(title);
            QVERIFY2(header->sectionSize(c) >= needed, qPrintable(QStringLiteral("%1: %2 < %3").arg(title).arg(header->sectionSize(c)).arg(needed)));
        }
        const QString bytes = column(*monitor->model(), LinkLogModel::BytesColumn).value(0);
        // Strictly wider than the text, since a cell also needs some margin. value(0) gives an
        // empty string instead of failing if there is no row.
        QVERIFY(header->sectionSize(LinkLogModel::BytesColumn) > QFontMetrics(table->font()).horizontalAdvance(bytes));

        QTest::mouseClick(monitor->saveButton(), Qt::LeftButton);
        // The dialog can be read right after the click because the click returns while it is open;
        // a dialog run with exec() would block there until dismissed.
        QPointer<QFileDialog> dialog = monitor->saveDialog();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kUiTimeoutMs);
        // Both sides are made canonical so that a symbolic link in the path doesn't make equal
        // folders look different.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(documents).canonicalPath());
        QCOMPARE(dialog->labelText(QFileDialog::Accept), word("common.save"));
        QCOMPARE(dialog->labelText(QFileDialog::Reject), word("common.cancel"));
        QCOMPARE(dialog->labelText(QFileDialog::FileName), word("monitor.file.name"));
        QCOMPARE(dialog->labelText(QFileDialog::LookIn), word("monitor.file.look_in"));
        dialog->reject();
        // Dismissing the dialog must also destroy it, not leave it hidden under the monitor.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, kUiTimeoutMs);
        // Deleting a child removes it from its parent, so the host won't delete it a second time.
        delete monitor;
    }

    void settingsRejectsABadEndpoint_data()
    {
        // The messages are in English because the test sets its host's scope to "en"; the two have
        // to change together.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << english("link.error_empty");
        QTest::newRow("no port") << "127.0.0.1" << english("link.error_port_missing");
        QTest::newRow("port too large") << "127.0.0.1:70000" << english("link.error_port");
        QTest::newRow("bad host") << "not a host:5000" << english("link.error_host");
        QTest::newRow("shorthand IPv4") << "127.1:5000" << english("link.error_host");
    }
    void settingsRejectsABadEndpoint()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto controller = unreachableController();
        QWidget host;
        AppLocalizations::setScope(&host, QStringLiteral("en"));
        host.resize(380, 800);
        auto *sheet = new SettingsSheet(LocaleMode::En, [](LocaleMode) {}, &host);
        sheet->setController(controller.get());
        host.show();
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Kept to show that refused text leaves the stored endpoint alone. Comparing the optionals
        // also covers the case where nothing was stored.
        const std::optional<Endpoint> before = EndpointPrefs::load();

        sheet->endpointField()->setText(text);
        QTest::mouseClick(sheet->connectButton(), Qt::LeftButton);
        // isVisible() is true only if the parents are shown too, which is why the host and the
        // sheet are opened first.
        QVERIFY(sheet->endpointError()->isVisible());
        QCOMPARE(sheet->endpointError()->text(), message);
        QVERIFY(EndpointPrefs::load() == before);
        // Typing again takes the message away.
        QTest::keyClick(sheet->endpointField(), Qt::Key_1);
        QVERIFY(!sheet->endpointError()->isVisible());
    }

    // An IPv6 endpoint keeps its brackets in the field, so the field takes it back as it is.
    void settingsShowsIPv6Bracketed()
    {
        const quint16 port = test_link::closedPort();
        // The two endpoints differ in host but share the port, so the text in the field shows that
        // the first one is displayed.
        PassThroughController controller(Endpoint{QStringLiteral("::1"), port},
                                         Endpoint{test_link::kLoopback, port});
        QWidget host;
        AppLocalizations::setScope(&host, QStringLiteral("en"));
        host.resize(380, 800);
        auto *sheet = new SettingsSheet(LocaleMode::En, [](LocaleMode) {}, &host);
        sheet->setController(&controller);
        host.show();
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Written out by hand rather than taken from key(), so the brackets are checked
        // independently of the code that adds them.
        const QString shown = QStringLiteral("[::1]:%1").arg(port);
        QCOMPARE(sheet->endpointField()->text(), shown);
        QVERIFY(std::holds_alternative<Endpoint>(parseEndpointInput(sheet->endpointField()->text())));
    }

    // A typed endpoint is remembered and connected to at once, and the sheet says so in words.
    void settingsConnectsToATypedEndpoint()
    {
        FakeModule module;
        // Set before listen(), so it already applies to the first connection.
        module.answerQueries = false;
        QVERIFY(module.listen());
        auto controller = unreachableController();
        controller->connect();
        QWidget host;
        AppLocalizations::setScope(&host, QStringLiteral("en"));
        host.resize(380, 800);
        auto *sheet = new SettingsSheet(LocaleMode::En, [](LocaleMode) {}, &host);
        sheet->setController(controller.get());
        host.show();
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The first attempt has to fail visibly, so that the connected text seen later can only
        // come from the typed endpoint.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->linkStateLabel()->text().endsWith(english("link.refused")), kLinkTimeoutMs);

        const QString typed = QStringLiteral("127.0.0.1:%1").arg(module.port());
        sheet->endpointField()->setText(typed);
        // Return in the field submits the text, just as the connect button does in the test for
        // bad endpoints.
        QTest::keyClick(sheet->endpointField(), Qt::Key_Return);
        QVERIFY(!sheet->endpointError()->isVisible());
        // Read before any wait for the link: the endpoint is stored when it is submitted, not once
        // the connection succeeds.
        QCOMPARE(EndpointPrefs::load()->key(), typed);
        // Both ends are asked, so the controller can't pass by still reporting some other link.
        QTRY_VERIFY_WITH_TIMEOUT(controller->isConnected() && module.hasConnection(), kLinkTimeoutMs);
        QCOMPARE(controller->port(), int(module.port()));
        // The label may follow the connection a little later, hence a second wait. The whole text
        // is compared, with the placeholder replaced by the endpoint as typed.
        QTRY_COMPARE_WITH_TIMEOUT(sheet->linkStateLabel()->text(),
                                  english("link.connected_to").replace("{endpoint}", typed), kUiTimeoutMs);
        // The status text takes its language from the argument, so the same controller can be
        // described in Japanese while the sheet is in English.
        QCOMPARE(linkStatusText(*controller, AppLocalizations(QLocale(QLocale::Japanese))),
                 AppLocalizations(QLocale(QLocale::Japanese)).t("link.connected_to").replace("{endpoint}", typed));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLinkMonitor)
#include "test_link_monitor.moc"
