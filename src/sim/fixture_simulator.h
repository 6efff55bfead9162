#pragma once

#include "fixture_state.h"

#include <QElapsedTimer>
#include <chrono>
#include <QHostAddress>
#include <QObject>

#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;

// Ways to misbehave, so reliability can be tested against a real socket. Zero means "off".
struct SimulatorFaults {
    bool noReplies = false;
    int replyDelayMs = 0;
    int closeAfterFrames = 0;
    int closeAfterMs = 0;
    bool garbageBeforeReply = false; // a burst of non-7E bytes, as its own write, before each reply
    int garbageEveryMs = 0;          // the same burst periodically on every connection
};

// One frame as it arrived. tNs is on the simulator's monotonic clock (see nowNs()).
struct ReceivedFrame {
    int connection = 0;
    qint64 tNs = 0;
    QByteArray bytes;
    FixtureState::Description description;
    QByteArray reply; // the answer that will be written for it; empty when none
};

// Plays the pass-through module and the fixture behind it on a TCP port: any number of
// connections, each with its own frame assembler, all driving one shared FixtureState.
class FixtureSimulator : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 5000;

    explicit FixtureSimulator(QObject *parent = nullptr);
    ~FixtureSimulator() override;

    // Port 0 picks a free port; serverPort() then tells which.
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), quint16 port = kDefaultPort);
    // Stops listening and drops every connection.
    void close();
    bool isListening() const;
    QHostAddress serverAddress() const;
    quint16 serverPort() const;
    QString errorString() const;

    FixtureState &state() { return _state; }
    const FixtureState &state() const { return _state; }
    void setAddress(int address) { _state.address = address; }
    void setTemperature(int celsius) { _state.temperature = celsius; }
    void setBattery(int percent) { _state.battery = percent; }

    // Applies to connections accepted afterwards and to replies not yet scheduled.
    void setFaults(const SimulatorFaults &faults) { _faults = faults; }
    const SimulatorFaults &faults() const { return _faults; }

    int connectionCount() const { return int(_connections.size()); }
    qint64 bytesReceived() const { return _bytesReceived; }
    // The system's steady clock, so another process on this machine can compare its own
    // instants with the receive times (latency measurements).
    static qint64 nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static QByteArray addressReply(int address);
    static QByteArray tempBatteryReply(int temperature, int battery);

signals:
    void connectionOpened(int connection, const QString &peer, qint64 tNs);
    void connectionClosed(int connection, qint64 tNs);
    void frameReceived(const ReceivedFrame &frame);
    // count is the run's true length; bytes holds at most FrameAssembler::kMaxReportedSkip of it.
    void unparsedReceived(int connection, qint64 tNs, const QByteArray &bytes, qint64 count);
    void replySent(int connection, qint64 tNs, const QByteArray &bytes);
    void garbageSent(int connection, qint64 tNs, const QByteArray &bytes);

private:
    struct Connection;

    void _accept();
    void _read(int id);
    void _disconnected(int id);
    void _closeConnection(Connection &connection);
    void _sendReply(int id, const QByteArray &reply);
    void _sendGarbage(Connection &connection);
    QByteArray _replyFor(const FixtureState::Description &description) const;
    Connection *_find(int id);
    void _dropAll(bool announce);

    QTcpServer *_server = nullptr;
    FixtureState _state;
    SimulatorFaults _faults;
    std::map<int, std::unique_ptr<Connection>> _connections;
    int _nextId = 1;
    qint64 _bytesReceived = 0;
};
