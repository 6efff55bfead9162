#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class FixtureSimulator;
struct ReceivedFrame;

// Turns the simulator's events into output lines: readable text for a person, or one JSON
// object per line for tests and benchmarks. Each line goes to the sink on its own.
class SimEventPrinter : public QObject {
    Q_OBJECT
public:
    enum class Format { Text, Machine };
    using Sink = std::function<void(const QByteArray &line)>;

    // Quiet keeps only the listening line. The default sink writes to stdout and flushes.
    SimEventPrinter(FixtureSimulator &simulator, Format format, bool quiet, Sink sink = {});

    void printListening();

    // Readable form of a reply frame, e.g. "0x12 address=1".
    static QByteArray describeReply(const QByteArray &reply);

private:
    void _onFrame(const ReceivedFrame &frame);
    void _emit(const QByteArray &line);

    FixtureSimulator &_simulator;
    Format _format;
    Sink _sink;
};
