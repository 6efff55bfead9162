#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A pass-through module stand-in for tests: a QTcpServer on 127.0.0.1 that records every
// byte it receives (with a monotonic receive time) and can answer queries, stay silent,
// send arbitrary chunks or drop the connection.
class FakeModule : public QObject {
    Q_OBJECT
public:
    struct Received {
        qint64 atNs;
        QByteArray bytes;
    };

    explicit FakeModule(QObject *parent = nullptr);
    bool listen(quint16 port = 0);
    quint16 port() const { return _server.serverPort(); }
    void stop(); // stops listening and drops every connection

    bool hasConnection() const { return _socket != nullptr; }
    int connectionCount() const { return _accepted; }
    void send(const QByteArray &bytes);
    void dropConnection();
    // A module that stops reading (false): nothing more is taken from the connection, and
    // its receive buffer is made small, so the sender's socket soon holds what it writes
    // (soonest when set before the module is reached). true reads again, everything that
    // waited first.
    void setReading(bool reading);
    bool isReading() const { return _reading; }
    static constexpr int kStalledReceiveBuffer = 2048;

    // Answer "queryAddress" / "queryTempBattery" frames automatically.
    bool answerQueries = true;
    int address = 1;
    int temperature = 25;
    int battery = 80;

    // All received bytes split into 9-byte frames (as written by the app).
    QList<QByteArray> frames() const;
    QList<Received> received() const { return _received; }
    QList<QByteArray> framesWithCode(int code) const;
    void clear() { _received.clear(); _buffer.clear(); _frames.clear(); }

    static QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

signals:
    void frameReceived(const QByteArray &frame);

private:
    void _onReadyRead();

    QTcpServer _server;
    QPointer<QTcpSocket> _socket;
    QElapsedTimer _clock;
    QList<Received> _received;
    QByteArray _buffer;
    QList<QByteArray> _frames;
    int _accepted = 0;
    bool _reading = true;
};
