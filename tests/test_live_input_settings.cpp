/*
 * Follows the live input settings from typed text to the values used in a run. Command line
 * arguments are parsed into optional overrides, LiveInputPrefs combines those with the stored
 * choices, and universe texts are converted between what a desk shows, the number counted from 1
 * and the number on the wire. The store and the run overrides outlive a single test, so both are
 * reset before and after each one. The last test starts the built program and checks its output
 * and exit code.
 */
#include "command_line_options.h"
#include "live_input/live_input_command_line.h"
#include "memory_store.h"
#include "services/live_input_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/simple_store.h"
#include "tindra_process.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTest>

using namespace live_input;

namespace {

// The program refuses or explains before it would connect; a loopback port nothing serves.
const QString kNoModule = QStringLiteral("127.0.0.1:1");

// Registers the options and reads them through the same two functions for every test here.
// Problems come back as text in result.error, so a caller must look at that before trusting the
// overrides.
CommandLineResult parse(const QStringList &arguments)
{
    return test_support::parseOptions(arguments, &addCommandLineOptions, &readCommandLineOptions);
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so no row sees what
// an earlier one stored.
class TestLiveInputSettings : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    // The settings file is removed before the store is set up, so nothing left by an earlier run
    // can be read. The overrides are set through a static call and are not part of the store,
    // which is why they need clearing separately.
    void init()
    {
        QFile::remove(SimpleStore::filePath());
        _store.init();
        LiveInputPrefs::setRunOverrides({});
    }
    // Runs after failing tests too. Without the first line, universe 9 from overridesAreNotStored
    // would still be in force for whatever asks for the effective settings next.
    void cleanup()
    {
        LiveInputPrefs::setRunOverrides({});
        _store.cleanup();
        QFile::remove(SimpleStore::filePath());
    }

    // An expected text has five parts, and a dash marks an option that was not given. That way a
    // row also proves that the parser sets nothing beyond what was typed: universe 1 alone must
    // not bring in a start address.
    void commandLineAccepted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // protocol/universe/address/personality/listen:port
        QTest::newRow("nothing given") << QStringList{} << "-/-/-/-/-";
        QTest::newRow("sacn universe 1 at 1")
            << QStringList{"--input", "sacn", "--universe", "1", "--dmx-address", "1"} << "sacn/1/1/-/-";
        QTest::newRow("highest sACN universe") << QStringList{"--input=sacn", "--universe=63999"} << "sacn/63999/-/-/-";
        QTest::newRow("highest Art-Net universe") << QStringList{"--input=artnet", "--universe=32768"} << "artnet/32768/-/-/-";
        QTest::newRow("address 512, effect") << QStringList{"--dmx-address=512", "--personality=effect"} << "-/-/512/effect/-";
        QTest::newRow("color") << QStringList{"--personality=color"} << "-/-/-/color/-";
        // Input in another spelling and case must come out under the one current name, color.
        QTest::newRow("colour, as earlier versions spelled it") << QStringList{"--personality=Colour"} << "-/-/-/color/-";
        QTest::newRow("off") << QStringList{"--input=OFF"} << "off/-/-/-/-";
        QTest::newRow("listen without port") << QStringList{"--listen=127.0.0.1"} << "-/-/-/-/127.0.0.1:-";
        QTest::newRow("listen with port") << QStringList{"--listen=127.0.0.1:6000"} << "-/-/-/-/127.0.0.1:6000";
        // The brackets separate the address from the port, since an IPv6 address contains colons
        // itself. They are not part of the parsed address, so the expected text has none.
        QTest::newRow("listen IPv6 with port") << QStringList{"--listen=[::1]:7000"} << "-/-/-/-/::1:7000";
        QTest::newRow("Art-Net Net:Sub-Net:Universe 0:0:1 is universe 2")
            << QStringList{"--input=artnet", "--universe=0:0:1"} << "artnet/2/-/-/-";
        // Worked through: 1 * 256 + 2 * 16 + 3 = 291 is the port address, and universes are
        // counted from 1, so the result is 292.
        QTest::newRow("Art-Net 1:2:3") << QStringList{"--input=artnet", "--universe=1:2:3"} << "artnet/292/-/-/-";
        QTest::newRow("Art-Net highest Net:Sub-Net:Universe")
            << QStringList{"--input=artnet", "--universe=127:15:15"} << "artnet/32768/-/-/-";
        QTest::newRow("Art-Net port address 0x0001") << QStringList{"--input=artnet", "--universe=0x0001"} << "artnet/2/-/-/-";
        QTest::newRow("Art-Net port address 0X7fff") << QStringList{"--input=artnet", "--universe=0X7fff"} << "artnet/32768/-/-/-";
        // The row exists only in a build with OLA support. Without it the same input is an error,
        // which commandLineRejected_data covers.
        if (olaAvailable())
            QTest::newRow("highest OLA universe, olad's port")
                << QStringList{"--input=ola", "--universe=65535", "--listen=127.0.0.1:9011"} << "ola/65535/-/-/127.0.0.1:9011";
    }
    void commandLineAccepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const CommandLineResult result = parse(arguments);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const LiveInputOverrides &o = result.overrides;
        // The trailing underscore is needed because or is an operator token in C++. Both arguments
        // are evaluated before the call, so the callers use value_or to avoid reading an empty
        // optional; the substitute value is then dropped in favour of the dash.
        const auto or_ = [](bool has, const QString &text) { return has ? text : QStringLiteral("-"); };
        const QString listen = o.listenAddress ? o.listenAddress->toString() + QLatin1Char(':')
                                                     + or_(bool(o.listenPort), QString::number(o.listenPort.value_or(0)))
                                               : QStringLiteral("-");
        // The order of the parts must match the expected column: protocol, universe, address,
        // personality, listen.
        const QString got = QStringList{or_(bool(o.protocol), protocolName(o.protocol.value_or(InputProtocol::Off))),
                                        or_(bool(o.universe), QString::number(o.universe.value_or(0))),
                                        or_(bool(o.startAddress), QString::number(o.startAddress.value_or(0))),
                                        or_(bool(o.personality), personalityName(o.personality.value_or(Personality::Colour))),
                                        listen}
                                .join(QLatin1Char('/'));
        QCOMPARE(got, expected);
    }

    // Each row names a piece of text that the error must contain, usually the option at fault, so
    // that the user learns which argument to change.
    void commandLineRejected_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unknown input") << QStringList{"--input=dmx"} << "--input";
        QTest::newRow("universe 0") << QStringList{"--universe=0"} << "--universe";
        QTest::newRow("universe 64000") << QStringList{"--universe=64000"} << "--universe";
        // 32769 lies within the sACN range, so this refusal depends on the chosen input: the
        // universe has to be judged together with --input, not alone.
        QTest::newRow("Art-Net universe 32769") << QStringList{"--input=artnet", "--universe=32769"} << "--universe";
        QTest::newRow("universe with sign") << QStringList{"--universe=+5"} << "--universe";
        QTest::newRow("universe hex") << QStringList{"--universe=0x10"} << "--universe";
        // A refused universe is named in the message.
        QTest::newRow("Art-Net net 128") << QStringList{"--input=artnet", "--universe=128:0:0"} << "\"128:0:0\"";
        QTest::newRow("Art-Net sub-net 16") << QStringList{"--input=artnet", "--universe=0:16:0"} << "\"0:16:0\"";
        QTest::newRow("Art-Net universe nibble 16") << QStringList{"--input=artnet", "--universe=0:0:16"} << "\"0:0:16\"";
        QTest::newRow("Art-Net two parts") << QStringList{"--input=artnet", "--universe=0:1"} << "\"0:1\"";
        QTest::newRow("Art-Net port address 0x8000") << QStringList{"--input=artnet", "--universe=0x8000"} << "\"0x8000\"";
        QTest::newRow("Art-Net port address 0x") << QStringList{"--input=artnet", "--universe=0x"} << "\"0x\"";
        QTest::newRow("Art-Net universe 0") << QStringList{"--input=artnet", "--universe=0"} << "\"0\"";
        // The colon form has a meaning only for Art-Net. The message has to name the option that
        // would make it valid, not just the universe.
        QTest::newRow("Art-Net form without --input=artnet") << QStringList{"--universe=0:0:1"} << "--input=artnet";
        QTest::newRow("Art-Net form with sACN") << QStringList{"--input=sacn", "--universe=0x0001"} << "--input=artnet";
        QTest::newRow("address 0") << QStringList{"--dmx-address=0"} << "--dmx-address";
        QTest::newRow("address 513") << QStringList{"--dmx-address=513"} << "--dmx-address";
        QTest::newRow("address empty") << QStringList{"--dmx-address="} << "--dmx-address";
        QTest::newRow("personality") << QStringList{"--personality=rgb"} << "--personality";
        QTest::newRow("listen host name") << QStringList{"--listen=desk.local"} << "--listen";
        QTest::newRow("listen port 0") << QStringList{"--listen=127.0.0.1:0"} << "--listen";
        // One above the largest 16-bit port. Narrowed without a range check it would turn into 0.
        QTest::newRow("listen port 65536") << QStringList{"--listen=127.0.0.1:65536"} << "--listen";
        QTest::newRow("listen empty port") << QStringList{"--listen=127.0.0.1:"} << "--listen";
        // Exactly one of the two rows is added, depending on the build: either OLA is refused as a
        // whole, or it is known and only a universe above 65535 is refused.
        if (!olaAvailable())
            QTest::newRow("ola not built") << QStringList{"--input=ola"} << "OLA";
        else
            QTest::newRow("OLA universe 65536") << QStringList{"--input=ola", "--universe=65536"} << "--universe";
    }
    void commandLineRejected()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mentions);
        const CommandLineResult result = parse(arguments);
        // An empty error fails here as well, since it cannot contain the expected text. This also
        // catches arguments that were wrongly accepted.
        QVERIFY2(result.error.contains(mentions), qPrintable(result.error));
    }

    // Stored choices come back; damaged ones fall back to their defaults one by one.
    void prefsRoundTripAndFallback()
    {
        // With nothing stored, load must equal a default-constructed LiveInputSettings. The values
        // chosen next differ from the defaults checked below, so a field that is not saved would
        // show up in the comparison.
        QCOMPARE(LiveInputPrefs::load(), LiveInputSettings{});
        LiveInputSettings chosen;
        chosen.protocol = InputProtocol::ArtNet;
        chosen.universe = 32768;
        chosen.startAddress = 509;
        chosen.personality = Personality::Effect;
        chosen.interfaceName = QStringLiteral("eth0");
        LiveInputPrefs::save(chosen);
        QCOMPARE(LiveInputPrefs::load(), chosen);

        // Writes to the store directly, past LiveInputPrefs::save, to plant values that do not
        // fit. An address of 900 lies outside 1 to 512 and falls back to 1, while the interface
        // name next to it must survive.
        _store->setString(QStringLiteral("live_input_protocol"), QStringLiteral("telepathy"));
        _store->setInt(QStringLiteral("live_input_dmx_address"), 900);
        _store->setString(QStringLiteral("live_input_personality"), QString());
        const LiveInputSettings damaged = LiveInputPrefs::load();
        QCOMPARE(damaged.protocol, InputProtocol::Off);
        QCOMPARE(damaged.startAddress, 1);
        QCOMPARE(damaged.personality, Personality::Colour);
        QCOMPARE(damaged.interfaceName, QStringLiteral("eth0"));
    }

    // The command line's values win for the run and are never stored.
    void overridesAreNotStored()
    {
        // The overrides come from real parsing, so this covers the way from arguments to effective
        // settings. effective() shows them on top of the stored values; load() must still report
        // Off, because it reads only what was stored.
        const CommandLineResult result = parse({"--input=sacn", "--universe=9", "--listen=127.0.0.1:6000"});
        QVERIFY(result.error.isEmpty());
        LiveInputPrefs::setRunOverrides(result.overrides);
        const LiveInputSettings effective = LiveInputPrefs::effective();
        QCOMPARE(effective.protocol, InputProtocol::Sacn);
        QCOMPARE(effective.universe, 9);
        QCOMPARE(effective.listenPort, quint16(6000));
        // Checks the key itself, since a load that returns Off could also come from a stored
        // "off".
        QVERIFY(!_store->contains(QStringLiteral("live_input_protocol")));
        QCOMPARE(LiveInputPrefs::load().protocol, InputProtocol::Off);
    }

    // What a user types for a universe: a number from 1 everywhere; for Art-Net also the
    // address a desk shows, as Net:Sub-Net:Universe or a hexadecimal port address.
    void universeTyped_data()
    {
        // Zero can stand for a refusal in the expected column because universes are counted from
        // 1, so no valid text yields it.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("universe"); // 0: refused
        const int sacn = int(InputProtocol::Sacn);
        const int artNet = int(InputProtocol::ArtNet);
        QTest::newRow("sACN 1") << sacn << "1" << 1;
        QTest::newRow("sACN 63999") << sacn << "63999" << 63999;
        QTest::newRow("sACN 64000") << sacn << "64000" << 0;
        QTest::newRow("sACN 0") << sacn << "0" << 0;
        // The same text is universe 2 for Art-Net. The protocol decides which notations are
        // allowed, not only the range.
        QTest::newRow("sACN takes no Net:Sub-Net:Universe") << sacn << "0:0:1" << 0;
        QTest::newRow("sACN takes no port address") << sacn << "0x0001" << 0;
        QTest::newRow("Art-Net 1 is port address 0") << artNet << "1" << 1;
        QTest::newRow("Art-Net 32768") << artNet << "32768" << 32768;
        QTest::newRow("Art-Net 32769") << artNet << "32769" << 0;
        QTest::newRow("Art-Net 0:0:0") << artNet << "0:0:0" << 1;
        QTest::newRow("Art-Net 0:0:1") << artNet << "0:0:1" << 2;
        // The middle part counts in steps of 16 and the first in steps of 256: 0:1:0 is 16 + 1 =
        // 17, and 1:0:0 is 256 + 1 = 257.
        QTest::newRow("Art-Net 0:1:0") << artNet << "0:1:0" << 17;
        QTest::newRow("Art-Net 1:0:0") << artNet << "1:0:0" << 257;
        QTest::newRow("Art-Net 127:15:15") << artNet << "127:15:15" << 32768;
        QTest::newRow("Art-Net padded 00:00:01") << artNet << "00:00:01" << 2;
        // Spaces around the whole text are ignored, but the row further down with spaces between
        // the parts is refused.
        QTest::newRow("Art-Net spaces around") << artNet << " 0:0:1 " << 2;
        QTest::newRow("Art-Net net 128") << artNet << "128:0:0" << 0;
        QTest::newRow("Art-Net sub-net 16") << artNet << "0:16:0" << 0;
        QTest::newRow("Art-Net universe 16") << artNet << "0:0:16" << 0;
        QTest::newRow("Art-Net four parts") << artNet << "0:0:0:1" << 0;
        QTest::newRow("Art-Net empty part") << artNet << "0::1" << 0;
        QTest::newRow("Art-Net negative part") << artNet << "-1:0:0" << 0;
        QTest::newRow("Art-Net spaces inside") << artNet << "0 : 0 : 1" << 0;
        QTest::newRow("Art-Net 0x0000") << artNet << "0x0000" << 1;
        // Hexadecimal text is the port address itself, counted from 0: 0x10 is 16 and becomes
        // universe 17. A plain 10 would be universe 10, so the prefix changes both the base and
        // the starting point.
        QTest::newRow("Art-Net 0x10") << artNet << "0x10" << 17;
        QTest::newRow("Art-Net 0x7FFF") << artNet << "0x7FFF" << 32768;
        // A port address has 15 bits, so 0x7FFF is the last one and 0x8000 is already too large.
        QTest::newRow("Art-Net 0x8000") << artNet << "0x8000" << 0;
        QTest::newRow("Art-Net 0x10000") << artNet << "0x10000" << 0;
        QTest::newRow("Art-Net 0xg") << artNet << "0xg" << 0;
        QTest::newRow("Art-Net hex without 0x") << artNet << "7f" << 0;
        QTest::newRow("Art-Net empty") << artNet << "" << 0;
        QTest::newRow("Art-Net sign") << artNet << "+2" << 0;
    }
    void universeTyped()
    {
        QFETCH(int, protocol);
        QFETCH(QString, text);
        QFETCH(int, universe);
        // A refusal is an empty optional, and value_or(0) maps it to the 0 used in the table.
        const std::optional<int> parsed = parseUniverse(InputProtocol(protocol), text);
        QCOMPARE(parsed.value_or(0), universe);
    }

    // Art-Net's address shown beside the universe counted from 1, as both kinds of desk count.
    void universeShown_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("universe");
        QTest::addColumn<QString>("text");
        QTest::newRow("Art-Net 1") << int(InputProtocol::ArtNet) << 1 << "1 (0:0:0)";
        QTest::newRow("Art-Net 2") << int(InputProtocol::ArtNet) << 2 << "2 (0:0:1)";
        // The reverse of the typed form: 292 - 1 = 291, which is 0x123 and splits into 1, 2 and 3.
        QTest::newRow("Art-Net 292") << int(InputProtocol::ArtNet) << 292 << "292 (1:2:3)";
        QTest::newRow("Art-Net highest") << int(InputProtocol::ArtNet) << 32768 << "32768 (127:15:15)";
        QTest::newRow("sACN has no Net") << int(InputProtocol::Sacn) << 7 << "7";
    }
    // For Art-Net the part in brackets is also parsed again. From "292 (1:2:3)", section takes
    // what follows the bracket, "1:2:3)", and chopped(1) removes the closing one. The sACN text
    // has no brackets, so that step applies to Art-Net only.
    void universeShown()
    {
        QFETCH(int, protocol);
        QFETCH(int, universe);
        QFETCH(QString, text);
        QCOMPARE(universeText(InputProtocol(protocol), universe), text);
        // What is shown is read back as the same universe.
        if (InputProtocol(protocol) == InputProtocol::ArtNet)
            QCOMPARE(parseUniverse(InputProtocol::ArtNet, text.section(QLatin1Char('('), 1).chopped(1)), universe);
    }

    // Universes stored before addresses could be typed keep their meaning; one typed as an
    // address is stored as the same universe counted from 1.
    void storedUniverseKeepsItsMeaning()
    {
        // Plants the raw keys as a stored setting would have them. The stored 5 is counted from 1,
        // so it stays 5 when loaded and goes out as 4. Storing the wire number instead would shift
        // existing settings by one universe.
        _store->setString(QStringLiteral("live_input_protocol"), QStringLiteral("artnet"));
        _store->setInt(QStringLiteral("live_input_universe"), 5);
        const LiveInputSettings stored = LiveInputPrefs::load();
        QCOMPARE(stored.universe, 5);
        QCOMPARE(wireUniverse(stored.protocol, stored.universe), 4);

        LiveInputSettings typed = stored;
        // The text 0:0:1 is port address 1 and universe 2. The key must hold 2, and only
        // wireUniverse takes it back to 1, so the subtraction happens once.
        typed.universe = *parseUniverse(InputProtocol::ArtNet, QStringLiteral("0:0:1"));
        LiveInputPrefs::save(typed);
        // getInt returns an optional, so comparing with a filled one also fails when the key is
        // absent.
        QCOMPARE(_store->getInt(QStringLiteral("live_input_universe")), std::optional<qint64>(2));
        QCOMPARE(wireUniverse(InputProtocol::ArtNet, LiveInputPrefs::load().universe), 1);
    }

    // Only Art-Net subtracts one, since its port addresses start at 0: 32768 becomes 0x7FFF. For
    // sACN and OLA the number goes out unchanged. The default ports differ by protocol as well, so
    // changing the input also changes where packets are expected.
    void wireUniverses()
    {
        QCOMPARE(wireUniverse(InputProtocol::Sacn, 1), 1);
        QCOMPARE(wireUniverse(InputProtocol::ArtNet, 1), 0);
        QCOMPARE(wireUniverse(InputProtocol::ArtNet, 32768), 0x7FFF);
        QCOMPARE(defaultPort(InputProtocol::Sacn), quint16(5568));
        QCOMPARE(defaultPort(InputProtocol::ArtNet), quint16(6454));
        QCOMPARE(wireUniverse(InputProtocol::Ola, 65535), 65535);
        QCOMPARE(defaultPort(InputProtocol::Ola), quint16(9010));
    }

    // The program itself: --help lists the options; a bad value ends it with a message,
    // a non-zero code and nothing stored.
    void programCommandLine()
    {
        // QSKIP leaves the function at once, so the test is reported as skipped, not failed, when
        // the tests are built alone.
        if (!QFile::exists(TindraProcess::programPath()))
            QSKIP("the Tindra program is not built next to the tests");
        TindraProcess help(kNoModule);
        QVERIFY(help.start({QStringLiteral("--help")}));
        // The output and exit code are read only after the process has ended; before that, the
        // text may be incomplete and the exit code has no meaning.
        QVERIFY(help.waitForFinished());
        const QString text = help.standardOutput();
        for (const char *option : {"--input", "--universe", "--dmx-address", "--personality", "--listen"})
            QVERIFY2(text.contains(QLatin1String(option)), qPrintable(text));
        QCOMPARE(help.process().exitCode(), 0);

        // 600 is above the last DMX slot, 512. The message must arrive on standard error and name
        // the option, which matches what commandLineRejected checks within the process.
        TindraProcess bad(kNoModule);
        QVERIFY(bad.start({QStringLiteral("--dmx-address=600")}));
        QVERIFY(bad.waitForFinished());
        QVERIFY(bad.process().exitCode() != 0);
        QVERIFY(bad.standardError().contains(QStringLiteral("--dmx-address")));
    }
};

// A core application without a GUI is enough here, also for starting the program as a child
// process. The moc include has to stay below the class, whose definition it needs.
QTEST_GUILESS_MAIN(TestLiveInputSettings)
#include "test_live_input_settings.moc"
#include "tindra_process.h"
