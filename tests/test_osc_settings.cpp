// OSC's settings: the command line's two options, the stored choices, and the settings
// sheet's section worked from the keyboard.
#include "command_line_options.h"
#include "osc/osc_command_line.h"
#include "osc_rig.h"
#include "services/memory_key_value_store.h"
#include "services/osc_prefs.h"
#include "services/simple_store.h"
#include "tindra_process.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/osc_section.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/top_bar_button.h"

#include <QCheckBox>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QUdpSocket>

using namespace osc;

namespace {

// The program refuses or explains before it would connect; a loopback port nothing serves.
const QString kNoModule = QStringLiteral("127.0.0.1:1");

// Goes through the shared test helper with the two functions that declare and read OSC's options,
// so a test sees the overrides and the error text without starting the program.
CommandLineResult parse(const QStringList &arguments)
{
    return test_support::parseOptions(arguments, &addCommandLineOptions, &readCommandLineOptions);
}

// Flattens the settings into one line, so a table row can state its expectation as plain text.
// Unset feedback prints as "fb=:0", an empty host and port 0. The allowed senders are not part of
// the line, so a difference in them does not show here.
QString describe(const OscSettings &s)
{
    return QStringLiteral("%1 %2:%3 fb=%4:%5")
        .arg(s.enabled ? QStringLiteral("on") : QStringLiteral("off"), s.listenAddress.toString())
        .arg(s.listenPort)
        .arg(s.feedbackHost)
        .arg(s.feedbackPort);
}

// Binding to port 0 lets the system choose an unused port. The probe closes on return, which lets
// the caller bind that number; it was free at that moment and is not reserved.
quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

} // namespace

// Qt Test runs each private slot as a test, except init() and cleanup(), which it runs around
// every test and every data row, and the _data slots, which fill the tables. The registered store
// and the run overrides belong to the whole process, so both are set afresh each time.
class TestOscSettings : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryKeyValueStore> _store;

private slots:
    void init();
    void cleanup();
    void commandLineAccepted_data();
    void commandLineAccepted();
    void commandLineRejected_data();
    void commandLineRejected();
    void offAndOnThisMachineByDefault();
    void prefsRoundTripAndDamage();
    void senders_data();
    void senders();
    void sectionWorkedFromTheKeyboard();
    void programCommandLine();
};

// Clears everything a previous test could have left: the settings file, the registered store and
// the overrides. The fixture keeps its own pointer to the new memory store, so a test can write
// raw values past OscPrefs.
void TestOscSettings::init()
{
    QFile::remove(SimpleStore::filePath());
    _store = std::make_shared<MemoryKeyValueStore>();
    KeyValueStore::registerStore(_store);
    OscPrefs::setRunOverrides({});
}

// Qt Test calls this after a failed test as well, so overrides and a store from a broken run do
// not reach the next one.
void TestOscSettings::cleanup()
{
    OscPrefs::setRunOverrides({});
    KeyValueStore::registerStore(nullptr);
    QFile::remove(SimpleStore::filePath());
}

// Each row pairs the arguments with the describe() line they should lead to. A value given to
// --osc also switches OSC on, and a port without an address leaves the address at 127.0.0.1. The
// value may follow as its own argument or after an equals sign.
void TestOscSettings::commandLineAccepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("effective");
    QTest::newRow("nothing") << QStringList{} << "off 127.0.0.1:9000 fb=:0";
    QTest::newRow("port alone listens here") << QStringList{"--osc", "8000"} << "on 127.0.0.1:8000 fb=:0";
    QTest::newRow("address and port") << QStringList{"--osc=0.0.0.0:9100"} << "on 0.0.0.0:9100 fb=:0";
    // The brackets keep the address's own colons apart from the one before the port; describe()
    // prints the address without them.
    QTest::newRow("ipv6 loopback") << QStringList{"--osc=[::1]:9100"} << "on ::1:9100 fb=:0";
    QTest::newRow("feedback") << QStringList{"--osc=9000", "--osc-feedback=127.0.0.1:9001"}
                              << "on 127.0.0.1:9000 fb=127.0.0.1:9001";
    QTest::newRow("feedback to a name") << QStringList{"--osc=9000", "--osc-feedback", "localhost:9001"}
                                        << "on 127.0.0.1:9000 fb=localhost:9001";
    // 65535 is the largest number a 16-bit port holds; the rejected table tries 65536, one above
    // it.
    QTest::newRow("highest port") << QStringList{"--osc=65535"} << "on 127.0.0.1:65535 fb=:0";
}

void TestOscSettings::commandLineAccepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, effective);
    const CommandLineResult result = parse(arguments);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    // effective() is compared after the overrides are set and load() right after it, so the two
    // checks together separate what applies to this run from what the store holds.
    OscPrefs::setRunOverrides(result.overrides);
    QCOMPARE(describe(OscPrefs::effective()), effective);
    // For this run only: nothing is stored.
    QCOMPARE(describe(OscPrefs::load()), QStringLiteral("off 127.0.0.1:9000 fb=:0"));
}

// The second column is the option that the error has to name.
void TestOscSettings::commandLineRejected_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("port 0") << QStringList{"--osc=0"} << "--osc";
    QTest::newRow("port too high") << QStringList{"--osc=65536"} << "--osc";
    QTest::newRow("not a number") << QStringList{"--osc=nine"} << "--osc";
    // 300 does not fit an IPv4 address part, which ends at 255, so the address fails although the
    // port is good.
    QTest::newRow("bad address") << QStringList{"--osc=300.1.1.1:9000"} << "--osc";
    QTest::newRow("empty port") << QStringList{"--osc=127.0.0.1:"} << "--osc";
    QTest::newRow("signed") << QStringList{"--osc=-9000"} << "--osc";
    QTest::newRow("feedback without port") << QStringList{"--osc-feedback=127.0.0.1"} << "--osc-feedback";
    QTest::newRow("feedback bad port") << QStringList{"--osc-feedback=127.0.0.1:x"} << "--osc-feedback";
    QTest::newRow("feedback bad host") << QStringList{"--osc-feedback=a b:9000"} << "--osc-feedback";
}

void TestOscSettings::commandLineRejected()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const CommandLineResult result = parse(arguments);
    // The colon matters: "--osc" is also the beginning of "--osc-feedback", and only "--osc:"
    // tells an error about the first from one about the second.
    QVERIFY2(result.error.startsWith(named + QLatin1Char(':')), qPrintable(result.error));
}

void TestOscSettings::offAndOnThisMachineByDefault()
{
    const OscSettings settings = OscPrefs::load();
    QVERIFY(!settings.enabled);
    QCOMPARE(settings.listenAddress, QHostAddress(QHostAddress::LocalHost));
    QVERIFY(!settings.listensBeyondThisMachine());
    QVERIFY(!settings.hasFeedback());
    QVERIFY(settings.allowedSenders.isEmpty());
}

void TestOscSettings::prefsRoundTripAndDamage()
{
    // Every field set here differs from its default, so a field that save() or load() dropped
    // would make the comparison fail.
    OscSettings settings;
    settings.enabled = true;
    settings.listenAddress = QHostAddress(QStringLiteral("0.0.0.0"));
    settings.listenPort = 8123;
    settings.allowedSenders = {QHostAddress(QStringLiteral("192.0.2.7")), QHostAddress(QStringLiteral("::1"))};
    settings.feedbackHost = QStringLiteral("192.0.2.7");
    settings.feedbackPort = 9001;
    OscPrefs::save(settings);
    QCOMPARE(OscPrefs::load(), settings);
    // A damaged value gives that field's default, the others stay.
    _store->setString(QStringLiteral("osc_listen_port"), QStringLiteral("99999"));
    // Both values are written under the stored keys directly, because save() takes a typed port
    // that could not hold 99999. "nowhere" lacks the port that a destination needs, so load()
    // reports no feedback.
    _store->setString(QStringLiteral("osc_feedback"), QStringLiteral("nowhere"));
    const OscSettings loaded = OscPrefs::load();
    QCOMPARE(loaded.listenPort, OscSettings::kDefaultPort);
    QVERIFY(!loaded.hasFeedback());
    QVERIFY(loaded.enabled);
    QCOMPARE(loaded.allowedSenders, settings.allowedSenders);
}

void TestOscSettings::senders_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("empty list takes everyone") << "" << "198.51.100.1" << true;
    QTest::newRow("listed") << "198.51.100.1, 198.51.100.2" << "198.51.100.2" << true;
    QTest::newRow("not listed") << "198.51.100.1 198.51.100.2" << "198.51.100.3" << false;
    // An IPv6 socket that also takes IPv4 reports such a sender in this mapped form, so the
    // comparison must treat both spellings as one address.
    QTest::newRow("mapped v4 is v4") << "198.51.100.1" << "::ffff:198.51.100.1" << true;
}

void TestOscSettings::senders()
{
    QFETCH(QString, list);
    QFETCH(QString, sender);
    QFETCH(bool, allowed);
    OscSettings settings;
    settings.allowedSenders = parseSenderList(list).value();
    QCOMPARE(settings.allows(QHostAddress(sender)), allowed);
    // One entry that is not an address fails the whole list; the good entry before it is not kept
    // on its own.
    QVERIFY(!parseSenderList(QStringLiteral("198.51.100.1, host")));
}

// Follows one settings section through port, switch, Tab order and feedback. After the steps that
// change something it checks the running server and the stored settings, since an edit has to
// reach both.
void TestOscSettings::sectionWorkedFromTheKeyboard()
{
    OscRig rig;
    QVERIFY(rig.start());
    // The section starts from what is stored: off.
    rig.server->configure(OscPrefs::effective());
    QVERIFY(!rig.server->isListening());
    rig.shell().settingsButton()->click();
    SettingsSheet *sheet = rig.shell().settingsSheet();
    QVERIFY(sheet);
    auto *section = sheet->findChild<OscSection *>();
    QVERIFY(section);
    QVERIFY(!section->enabledSwitch()->isChecked());

    const quint16 port = freePort();
    section->portField()->setFocus();
    // Ctrl+A selects the old number, so the typed digits replace it instead of being added to it.
    // Return then commits the field.
    QTest::keyClick(section->portField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(section->portField(), QString::number(port));
    QTest::keyClick(section->portField(), Qt::Key_Return);
    QCOMPARE(OscPrefs::load().listenPort, port);
    // The new port is stored while OSC is off, and storing it must not open the socket.
    QVERIFY(!rig.server->isListening());

    section->enabledSwitch()->setFocus();
    // Space toggles a focused check box. The server then binds to the port committed before, which
    // shows that the switch uses the stored edit.
    QTest::keyClick(section->enabledSwitch(), Qt::Key_Space);
    QVERIFY(rig.server->isListening());
    QCOMPARE(rig.server->boundPort(), port);
    QCOMPARE(rig.server->boundAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(section->statusLabel()->text().contains(QStringLiteral("127.0.0.1:%1").arg(port)));
    QVERIFY(OscPrefs::load().enabled);

    // The fields follow one another on Tab.
    QTest::keyClick(section->enabledSwitch(), Qt::Key_Tab);
    QVERIFY(section->addressField()->hasFocus());
    // The key goes to whatever widget has the focus, so each step depends on where the previous
    // Tab really landed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(section->portField()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(section->feedbackField()->hasFocus(), "the senders row is hidden while listening here alone");

    // A destination that does not read changes nothing and is named.
    QTest::keyClicks(section->feedbackField(), QStringLiteral("nowhere"));
    QTest::keyClick(section->feedbackField(), Qt::Key_Return);
    // isVisibleTo() asks whether the label would show if the section did, so the result does not
    // depend on the sheet being on screen.
    QVERIFY(section->problemLabel()->isVisibleTo(section));
    QVERIFY(section->problemLabel()->text().contains(QStringLiteral("nowhere")));
    QVERIFY(!rig.server->sendsFeedback());
    QVERIFY(!OscPrefs::load().hasFeedback());

    // Selecting first replaces whatever the refused entry left in the field.
    section->feedbackField()->selectAll();
    QTest::keyClicks(section->feedbackField(), QStringLiteral("127.0.0.1:%1").arg(freePort()));
    QTest::keyClick(section->feedbackField(), Qt::Key_Return);
    QVERIFY(!section->problemLabel()->isVisibleTo(section));
    QVERIFY(rig.server->sendsFeedback());
    QVERIFY(OscPrefs::load().hasFeedback());

    // Off again: nothing is bound.
    section->enabledSwitch()->setFocus();
    QTest::keyClick(section->enabledSwitch(), Qt::Key_Space);
    QVERIFY(!rig.server->isListening());
    // Feedback ends with the server, although the destination was not removed from its field.
    QVERIFY(!rig.server->sendsFeedback());
}

// Runs the built program itself, to check the help text and the refusals as a user gets them. It
// is skipped when the program is absent, so the rest of the tests can run alone.
void TestOscSettings::programCommandLine()
{
    if (!QFile::exists(TindraProcess::programPath()))
        QSKIP("the Tindra program is not built next to the tests");
    TindraProcess help(kNoModule);
    QVERIFY(help.start({QStringLiteral("--help")}));
    QVERIFY(help.waitForFinished());
    const QString text = help.standardOutput();
    QVERIFY2(text.contains(QLatin1String("--osc <[ADDRESS:]PORT>")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("--osc-feedback <HOST:PORT>")), qPrintable(text));
    for (const QString &bad : {QStringLiteral("--osc=70000"), QStringLiteral("--osc-feedback=nowhere")}) {
        TindraProcess refused(kNoModule);
        QVERIFY(refused.start({bad}));
        QVERIFY(refused.waitForFinished());
        QCOMPARE(refused.process().exitCode(), 2);
        // The part before the equals sign is the option's name: "--osc=70000" gives "--osc", so
        // the error has to contain "--osc:".
        QVERIFY(refused.standardError().contains(bad.section(QLatin1Char('='), 0, 0) + QLatin1Char(':')));
    }
}

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// its generated code needs that definition.
QTEST_MAIN(TestOscSettings)
#include "test_osc_settings.moc"
