#pragma once

#include "live_input/dmx_packet.h"

#include <QObject>
#include <QString>
#include <memory>

class Clock;
class OneShotTimer;

namespace live_input {

// Follows one universe of an OLA daemon running on this machine, through its client library.
// The client's socket is watched from the application's own event loop (no thread of the
// library's). When the daemon goes away the source ends at once, and the receiver tries
// again every second on the clock until the daemon is back, then registers again.
class OlaReceiver : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 1000;

    explicit OlaReceiver(Clock &clock, QObject *parent = nullptr);
    ~OlaReceiver() override;

    // Connects to the daemon's client port on 127.0.0.1 (9010 unless it was told otherwise)
    // and follows universe, in OLA's own numbers. A daemon not there yet is tried every kRetryMs.
    void start(int universe, quint16 port);
    void stop();

    // Connected and registered for the universe.
    bool isConnected() const { return _connected; }
    // Why it is not connected (yet), for people; empty while connected or before start().
    QString errorString() const { return _error; }
    // Frames of the universe received since start().
    qint64 framesRead() const { return _frames; }
    // The source name packets carry: the daemon's address.
    QString sourceLabel() const;

signals:
    void packetReceived(const live_input::DmxPacket &packet);
    // isConnected() or errorString() changed.
    void connectionChanged();

private:
    struct Session;

    void _connect();
    void _onReadable();
    void _onRegistered(bool ok, const QString &error);
    void _onFrame(unsigned int universe, int priority, const std::uint8_t *levels, unsigned int size);
    // Ends the session: the source ends, and the next try is scheduled.
    void _drop(const QString &why);
    void _setStatus(bool connected, const QString &error);

    Clock &_clock;
    std::unique_ptr<OneShotTimer> _retryTimer;
    std::unique_ptr<Session> _session;
    int _universe = 0;
    quint16 _port = 0;
    bool _connected = false;
    QString _error;
    qint64 _frames = 0;
};

} // namespace live_input
