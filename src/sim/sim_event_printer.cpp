/*
 * Turns each simulator event into one line, as JSON or as readable text, and hands it to the sink.
 * The constructor connects the simulator's signals to small lambdas or, for frames, to a handler
 * of their own; each builds its line whole and passes it through a single method. The simulator is
 * only referenced, so it has to be alive when the listening line is requested.
 */
#include "sim_event_printer.h"

#include "fixture_simulator.h"
#include "services/protocol.h"

#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

// The integer division drops the remainder: 1999 ns is written as 1 in t_us.
constexpr qint64 kNsPerUs = 1000;

std::string hexOf(const QByteArray &bytes) { return bytes.toHex(' ').toStdString(); }

// dump() without an indent writes no line breaks and escapes those inside strings, so one event
// stays one line.
QByteArray toLine(const Json &object) { return QByteArray::fromStdString(object.dump()); }

void writeStdout(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray unparsedText(const QByteArray &bytes, qint64 count)
{
    QByteArray text = "unparsed: " + bytes.toHex(' ');
    // The bytes may be just the start of a longer run. With 256 bytes held and a count of 300, the
    // hex is followed by " ... (300 bytes)".
    if (count > bytes.size())
        text += " ... (" + QByteArray::number(count) + " bytes)";
    return text;
}

} // namespace

SimEventPrinter::SimEventPrinter(FixtureSimulator &simulator, Format format, bool quiet, Sink sink)
    : _simulator(simulator)
    , _format(format)
    , _sink(sink ? std::move(sink) : Sink(writeStdout))
{
    // Quiet works by connecting nothing; printListening() needs no signal and therefore still
    // prints.
    if (quiet)
        return;
    const bool machine = _format == Format::Machine;

    // With this as the context object the connection ends when the printer is destroyed, so the
    // lambda never runs on a dead printer.
    connect(&simulator, &FixtureSimulator::connectionOpened, this,
            [this, machine](int connection, const QString &peer, qint64 tNs) {
                if (machine)
                    _emit(toLine({{"event", "open"}, {"conn", connection}, {"t_us", tNs / kNsPerUs},
                                  {"peer", peer.toStdString()}}));
                else
                    _emit("connection " + QByteArray::number(connection) + " opened from " + peer.toUtf8());
            });
    connect(&simulator, &FixtureSimulator::connectionClosed, this, [this, machine](int connection, qint64 tNs) {
        if (machine)
            _emit(toLine({{"event", "close"}, {"conn", connection}, {"t_us", tNs / kNsPerUs}}));
        else
            _emit("connection " + QByteArray::number(connection) + " closed");
    });
    connect(&simulator, &FixtureSimulator::frameReceived, this, &SimEventPrinter::_onFrame);
    connect(&simulator, &FixtureSimulator::unparsedReceived, this,
            [this, machine](int connection, qint64 tNs, const QByteArray &bytes, qint64 count) {
                if (machine)
                    _emit(toLine({{"event", "unparsed"}, {"conn", connection}, {"t_us", tNs / kNsPerUs},
                                  {"hex", hexOf(bytes)}, {"count", count}}));
                else
                    _emit(unparsedText(bytes, count));
            });
    connect(&simulator, &FixtureSimulator::garbageSent, this,
            [this, machine](int connection, qint64 tNs, const QByteArray &bytes) {
                if (machine)
                    _emit(toLine({{"event", "garbage"}, {"conn", connection}, {"t_us", tNs / kNsPerUs},
                                  {"hex", hexOf(bytes)}}));
                else
                    _emit("sent garbage: " + bytes.toHex(' '));
            });
    // The text line of a query already names its reply.
    if (machine) {
        connect(&simulator, &FixtureSimulator::replySent, this,
                [this](int connection, qint64 tNs, const QByteArray &bytes) {
                    _emit(toLine({{"event", "reply"}, {"conn", connection}, {"t_us", tNs / kNsPerUs},
                                  {"hex", hexOf(bytes)}}));
                });
    }
}

void SimEventPrinter::printListening()
{
    const QString address = _simulator.serverAddress().toString();
    const quint16 port = _simulator.serverPort();
    if (_format == Format::Machine)
        _emit(toLine({{"event", "listening"}, {"address", address.toStdString()}, {"port", port}}));
    else
        _emit("listening " + address.toUtf8() + ':' + QByteArray::number(port));
}

QByteArray SimEventPrinter::describeReply(const QByteArray &reply)
{
    const auto decoded = Protocol::decodeReply(reply);
    // A reply the decoder rejects is still shown, as plain hex.
    if (!decoded)
        return reply.toHex(' ');
    // The code is padded to two hex digits, so 5 reads 0x05. Only the values the decoder filled in
    // follow it.
    QByteArray text = "0x" + QByteArray::number(decoded->code, 16).rightJustified(2, '0');
    if (decoded->address)
        text += " address=" + QByteArray::number(*decoded->address);
    if (decoded->temperature)
        text += " temperature=" + QByteArray::number(*decoded->temperature);
    if (decoded->battery)
        text += " battery=" + QByteArray::number(*decoded->battery);
    return text;
}

void SimEventPrinter::_onFrame(const ReceivedFrame &frame)
{
    const FixtureState::Description &d = frame.description;
    if (_format == Format::Machine) {
        Json line = {{"event", "frame"}, {"conn", frame.connection}, {"t_us", frame.tNs / kNsPerUs},
                     {"hex", hexOf(frame.bytes)}, {"cmd", d.command.toStdString()}};
        // Decoded fields go to the top level of the object. One named like a key above replaces
        // that key's value, and applied, reply and text below would replace a field of the same
        // name, so field names have to differ from all of these.
        for (const auto &[key, value] : d.fields.items())
            line[key] = value;
        line["applied"] = d.applied;
        // The key is left out when there was no reply, so readers have to test for its presence.
        if (!frame.reply.isEmpty())
            line["reply"] = hexOf(frame.reply);
        line["text"] = d.text.toStdString();
        _emit(toLine(line));
        return;
    }
    QByteArray text = d.text.toUtf8();
    if (!frame.reply.isEmpty())
        text += " -> " + describeReply(frame.reply);
    _emit(text);
}

void SimEventPrinter::_emit(const QByteArray &line) { _sink(line); }
