#pragma once

#include "osc/osc_dispatch.h"
#include "osc/osc_feedback.h"
#include "osc/osc_settings.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class Clock;
class QSocketNotifier;

namespace osc {

// OSC over UDP: liblo's server on a socket bound where the settings say, read in the
// application's own event loop when the socket has data; every message it decodes goes
// through the dispatch, and feedback leaves for the chosen destination. Nothing is bound
// while off.
class OscServer : public QObject {
    Q_OBJECT
public:
    // Datagrams read per turn of the event loop, so a flood never starves painting and input.
    static constexpr int kBatch = 256;
    // Room in the kernel for a burst while the loop paints.
    static constexpr int kReceiveBufferBytes = 2 * 1024 * 1024;

    // What came in, for the link monitor.
    struct Counters {
        qint64 received = 0;
        qint64 applied = 0;
        qint64 malformed = 0;
        qint64 unknownAddress = 0;
        qint64 wrongType = 0;
        qint64 outOfRange = 0;
        qint64 notApplicable = 0;
        qint64 refusedSenders = 0;

        // Messages and packets that did nothing because they were bad.
        qint64 bad() const { return malformed + unknownAddress + wrongType + outOfRange + refusedSenders; }
    };

    explicit OscServer(QObject *parent = nullptr);
    // Feedback is paced on clock (tests advance it by hand).
    OscServer(Clock &clock, QObject *parent = nullptr);
    ~OscServer() override;

    // Applies new settings: binds again when turned on or off or moved, and sends every
    // feedback value again to a new destination.
    void configure(const OscSettings &settings);
    const OscSettings &settings() const { return _settings; }

    bool isListening() const { return _server != nullptr; }
    // Why the last bind failed; empty when it did not.
    QString bindError() const { return _bindError; }
    quint16 boundPort() const { return _boundPort; }
    QHostAddress boundAddress() const { return _settings.enabled && isListening() ? _settings.listenAddress : QHostAddress(); }
    // Whether feedback has somewhere to go.
    bool sendsFeedback() const { return _destination != nullptr; }

    Dispatch &dispatch() { return _dispatch; }
    Feedback &feedback() { return _feedback; }
    const Counters &counters() const { return _counters; }
    // Feedback messages that left.
    qint64 feedbackSent() const { return _feedbackSent; }

    // Takes one message as if received from sender (tests and benchmarks).
    Outcome take(const Message &message);

signals:
    // Listening started or stopped, or the bind failed.
    void stateChanged();
    // Feedback found a new destination: every value is wanted there.
    void feedbackDestinationChanged();
    // The counters moved (at most once per turn of the event loop while messages come).
    void countersChanged();
    // A value the feedback carries changed outside the pages (the rig's target): whoever
    // publishes the values offers them again.
    void feedbackValuesChanged();

private:
    // liblo's callbacks, which reach the members below.
    friend struct LibloCallbacks;

    int _onMessage(const char *path, const char *types, void *const *argv, int argc, void *message);

    bool _open();
    void _close();
    void _read();
    void _count(Outcome outcome);
    void _sendFeedback(const Message &message);
    bool _senderAllowed(void *message);

    Clock &_clock;
    OscSettings _settings;
    Dispatch _dispatch;
    Feedback _feedback;
    Counters _counters;
    qint64 _feedbackSent = 0;
    QString _bindError;
    quint16 _boundPort = 0;
    void *_server = nullptr;
    void *_destination = nullptr;
    std::unique_ptr<QSocketNotifier> _notifier;
    // The last sender's host as liblo names it, and whether it is allowed.
    std::string _lastSender;
    bool _lastSenderAllowed = true;
};

} // namespace osc
