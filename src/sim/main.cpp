// tindra-sim: a stand-in for the pass-through module and its fixture, for demos, tests and
// benchmarks without hardware.
#include "fixture_simulator.h"
#include "services/unix_signal_watcher.h"
#include "sim_event_printer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Upper bound of the temperature and battery options; 255 itself is accepted, since their help
// text gives it the meaning "none".
constexpr int kMaxByte = 255;
constexpr int kMaxAddress = 65535;
constexpr int kMaxPort = 65535;
constexpr int kMaxMs = std::numeric_limits<int>::max();
// Bounds --count. Even port 65535 plus 63 more stays far inside an int, so the port range check
// cannot overflow.
constexpr int kMaxFixtures = 64;

// An option together with the inclusive range its value has to lie in, so that parsing and the
// error text use the same limits.
struct IntOption {
    QCommandLineOption option;
    int min;
    int max;
};

// Writes to stderr, which keeps stdout free for the event lines that scripts parse. It only
// prints; the caller chooses the exit code.
void fail(const QString &message)
{
    std::fprintf(stderr, "tindra-sim: %s\n", qPrintable(message));
}

// The option's value as an int within [min, max]; none (after a message) when it is not.
std::optional<int> intValue(const QCommandLineParser &parser, const IntOption &o, int fallback)
{
    // The fallback is returned unchecked, so it has to lie within the range already.
    if (!parser.isSet(o.option))
        return fallback;
    const QString text = parser.value(o.option);
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() clears ok for empty text, fractions and numbers too big for an int; the range test
    // does the rest. For example, --port 70000 converts but exceeds 65535, so it gives a message
    // and no value.
    if (!ok || value < o.min || value > o.max) {
        // The user's text is substituted last, so a "%1" typed in it is printed as it stands and
        // not taken for a placeholder.
        fail(QStringLiteral("--%1 wants a whole number from %2 to %3, not \"%4\"")
                 .arg(o.option.names().constFirst())
                 .arg(o.min)
                 .arg(o.max)
                 .arg(text));
        return std::nullopt;
    }
    return value;
}

} // namespace

// Reads and checks the options, starts one simulator with its printer per fixture, then runs the
// event loop until something quits it. Exit code 2 means a bad option value, 1 that a port could
// not be opened; otherwise the event loop's own code is returned.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tindra-sim"));
    // Line buffering also when stdout is a pipe or a file, where the C library would otherwise
    // hold back whole blocks. This has to come before the first output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // A default-constructed state supplies the fallbacks below, so changing a default in
    // FixtureState changes the option's default as well.
    const FixtureState defaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the light fixture and its network module on a TCP port."));
    parser.addHelpOption();
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("addr"), QStringLiteral("127.0.0.1"));
    const IntOption port{{QStringLiteral("port"), QStringLiteral("TCP port; 0 picks a free one."), QStringLiteral("port")},
                         0, kMaxPort};
    const IntOption address{{QStringLiteral("address"), QStringLiteral("DMX start address reported."), QStringLiteral("n")},
                            0, kMaxAddress};
    const IntOption temperature{
        {QStringLiteral("temperature"), QStringLiteral("Temperature in degrees Celsius reported (255 = none)."),
         QStringLiteral("c")},
        0, kMaxByte};
    const IntOption battery{
        {QStringLiteral("battery"), QStringLiteral("Battery level in percent reported (255 = none)."), QStringLiteral("pct")},
        0, kMaxByte};
    const QCommandLineOption noReplies(QStringLiteral("no-replies"), QStringLiteral("Never answer the queries."));
    const IntOption replyDelay{
        {QStringLiteral("reply-delay"), QStringLiteral("Answer queries after this many ms."), QStringLiteral("ms")}, 0, kMaxMs};
    // kMaxMs serves here simply as the largest int; the value counts frames, not milliseconds.
    const IntOption closeAfterFrames{
        {QStringLiteral("close-after-frames"), QStringLiteral("Hang up after this many frames."), QStringLiteral("n")},
        0, kMaxMs};
    const IntOption closeAfterMs{
        {QStringLiteral("close-after-ms"), QStringLiteral("Hang up this many ms after accepting."), QStringLiteral("ms")},
        0, kMaxMs};
    const QCommandLineOption garbage(QStringLiteral("garbage"), QStringLiteral("Send random non-7E bytes before each reply."));
    const IntOption garbageEvery{
        {QStringLiteral("garbage-every"), QStringLiteral("Also send random non-7E bytes every this many ms."),
         QStringLiteral("ms")},
        0, kMaxMs};
    const IntOption count{{QStringLiteral("count"),
                           QStringLiteral("Serve this many independent fixtures, on port, port+1, ... (port 0: free "
                                          "ports), each with its own state; their DMX addresses count up from "
                                          "--address (default 1, 2, 3, ...)."),
                           QStringLiteral("n")},
                          1, kMaxFixtures};
    const QCommandLineOption machine(QStringLiteral("machine"), QStringLiteral("One JSON object per line per event."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print only the listening line."));

    parser.addOption(bind);
    // An option has to be in one of these two lists to be recognised: process() ends the program
    // with an error when it meets one that was not added.
    for (const IntOption *o : {&port, &address, &temperature, &battery, &replyDelay, &closeAfterFrames, &closeAfterMs,
                               &garbageEvery, &count})
        parser.addOption(o->option);
    for (const QCommandLineOption *o : {&noReplies, &garbage, &machine, &quiet})
        parser.addOption(*o);
    parser.process(app);

    // Every value is read before the first return, so a single run reports each bad number and not
    // just the first.
    const auto portValue = intValue(parser, port, FixtureSimulator::kDefaultPort);
    const auto addressValue = intValue(parser, address, defaults.address);
    const auto temperatureValue = intValue(parser, temperature, defaults.temperature);
    const auto batteryValue = intValue(parser, battery, defaults.battery);
    const auto replyDelayValue = intValue(parser, replyDelay, 0);
    const auto closeAfterFramesValue = intValue(parser, closeAfterFrames, 0);
    const auto closeAfterMsValue = intValue(parser, closeAfterMs, 0);
    const auto garbageEveryValue = intValue(parser, garbageEvery, 0);
    const auto countValue = intValue(parser, count, 1);
    if (!countValue)
        return 2;
    if (*portValue != 0 && *portValue + *countValue - 1 > kMaxPort) {
        fail(QStringLiteral("--count %1 from port %2 goes past port %3").arg(*countValue).arg(*portValue).arg(kMaxPort));
        return 2;
    }
    if (!portValue || !addressValue || !temperatureValue || !batteryValue || !replyDelayValue
        || !closeAfterFramesValue || !closeAfterMsValue || !garbageEveryValue)
        return 2;
    const QHostAddress bindAddress(parser.value(bind));
    // QHostAddress parses literal addresses and looks nothing up, so a host name such as
    // "localhost" ends up here too.
    if (bindAddress.isNull()) {
        fail(QStringLiteral("--bind wants an IP address, not \"%1\"").arg(parser.value(bind)));
        return 2;
    }

    // One set of faults, given to every fixture alike.
    SimulatorFaults faults;
    faults.noReplies = parser.isSet(noReplies);
    faults.replyDelayMs = *replyDelayValue;
    faults.closeAfterFrames = *closeAfterFramesValue;
    faults.closeAfterMs = *closeAfterMsValue;
    faults.garbageBeforeReply = parser.isSet(garbage);
    faults.garbageEveryMs = *garbageEveryValue;
    const auto format = parser.isSet(machine) ? SimEventPrinter::Format::Machine : SimEventPrinter::Format::Text;

    // Each fixture is a module of its own: its own port, state and connections.
    std::vector<std::unique_ptr<FixtureSimulator>> simulators;
    // Declared after the simulators and therefore destroyed before them, because each printer
    // holds a reference to its simulator.
    std::vector<std::unique_ptr<SimEventPrinter>> printers;
    for (int i = 0; i < *countValue; ++i) {
        auto simulator = std::make_unique<FixtureSimulator>();
        // With --address 65534 and three fixtures this gives 65534, 65535 and 65535: the cap keeps
        // the range but lets addresses repeat. Without the option the count starts at the literal
        // 1, not at defaults.address.
        simulator->setAddress(parser.isSet(address.option) ? std::min(*addressValue + i, kMaxAddress) : 1 + i);
        simulator->setTemperature(*temperatureValue);
        simulator->setBattery(*batteryValue);
        simulator->setFaults(faults);
        // With several, each line says which fixture it is about.
        SimEventPrinter::Sink sink;
        if (*countValue > 1) {
            const QByteArray tag = QByteArray::number(i + 1);
            // Tag and format are captured by value because the sink lives on in the printer after
            // this loop pass. For fixture 2, {"event":"open",...} becomes
            // {"fixture":2,"event":"open",...}; the opening brace is replaced, so the object must
            // have at least one member.
            sink = [tag, format](const QByteArray &line) {
                const QByteArray tagged = format == SimEventPrinter::Format::Machine && line.startsWith('{')
                                              ? "{\"fixture\":" + tag + ',' + line.mid(1)
                                              : "fixture " + tag + ' ' + line;
                std::fwrite(tagged.constData(), 1, size_t(tagged.size()), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            };
        }
        // Created before listen(), so the signals are connected before a client can arrive. With a
        // single fixture the sink is still empty, and the printer falls back to its own stdout
        // writer.
        printers.push_back(std::make_unique<SimEventPrinter>(*simulator, format, parser.isSet(quiet), sink));
        // Port 0 is passed on unchanged, so the system picks a free port for each fixture.
        // Otherwise 5000 with three fixtures gives 5000, 5001 and 5002.
        const quint16 portOfThis = *portValue == 0 ? 0 : quint16(*portValue + i);
        // One port that cannot be opened ends the whole program, including fixtures that already
        // listen.
        if (!simulator->listen(bindAddress, portOfThis)) {
            fail(QStringLiteral("cannot listen on %1:%2: %3").arg(bindAddress.toString()).arg(portOfThis)
                     .arg(simulator->errorString()));
            return 1;
        }
        // Moving the pointer leaves the simulator at its address, so the printer's reference stays
        // valid.
        simulators.push_back(std::move(simulator));
    }
    // SIGINT and SIGTERM quit through the event loop, so the sockets close and the output is
    // flushed instead of dying mid-line.
    UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::received, &app, &QCoreApplication::quit);
    // Announced only once all fixtures listen and the signal watcher exists, so a script that
    // waits for these lines can connect to any of them at once.
    for (const auto &printer : printers)
        printer->printListening();

    const int result = QCoreApplication::exec();
    // Closed while the printers still exist, so events raised by closing can still be printed.
    for (const auto &simulator : simulators)
        simulator->close();
    return result;
}
