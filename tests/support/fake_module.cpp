#include "fake_module.h"

#include <sys/socket.h>

FakeModule::FakeModule(QObject *parent) : QObject(parent)
{
    _clock.start();
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            ++_accepted;
            if (_socket)
                _socket->deleteLater();
            _socket = socket;
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            if (!_reading) {
                socket->setReadBufferSize(1);
                socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kStalledReceiveBuffer);
            }
            connect(socket, &QTcpSocket::readyRead, this, &FakeModule::_onReadyRead);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool FakeModule::listen(quint16 port) { return _server.listen(QHostAddress::LocalHost, port); }

void FakeModule::stop()
{
    _server.close();
    dropConnection();
}

void FakeModule::dropConnection()
{
    if (_socket) {
        _socket->disconnectFromHost();
        _socket = nullptr;
    }
}

void FakeModule::setReading(bool reading)
{
    _reading = reading;
    if (!_socket) {
        // Not reached yet: the connection to come is small from its first window on (a
        // connection accepted later takes the listening socket's buffer size).
        if (!reading && _server.isListening()) {
            const int small = kStalledReceiveBuffer;
            ::setsockopt(int(_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
        return;
    }
    if (!reading) {
        // Qt then reads at most one byte ahead; the system's buffer fills and the window closes.
        _socket->setReadBufferSize(1);
        _socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kStalledReceiveBuffer);
        return;
    }
    _socket->setReadBufferSize(0);
    QMetaObject::invokeMethod(_socket, [socket = _socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void FakeModule::send(const QByteArray &bytes)
{
    if (_socket) {
        _socket->write(bytes);
        _socket->flush();
    }
}

void FakeModule::_onReadyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!_reading)
        return;
    QByteArray bytes = socket->readAll();
    // A read may hand over a block of the socket's buffer many times its size; what is kept
    // is kept at its own size, so a long test's memory figures measure the app, not this log.
    bytes.squeeze();
    _received << Received{_clock.nsecsElapsed(), bytes};
    _buffer += bytes;
    while (_buffer.size() >= 9) {
        const QByteArray frame = _buffer.left(9);
        _buffer.remove(0, 9);
        _frames << frame;
        emit frameReceived(frame);
        if (answerQueries && quint8(frame[2]) == 0x09 && socket == _socket) {
            if (quint8(frame[3]) == 0x02)
                send(QByteArray::fromHex("7EFF12") + char(address >> 8) + char(address & 0xFF)
                     + QByteArray::fromHex("FFFFFFEF"));
            else if (quint8(frame[3]) == 0x01)
                send(QByteArray::fromHex("7EFF11") + char(temperature) + char(battery)
                     + QByteArray::fromHex("FFFFFFEF"));
        }
    }
}

QList<QByteArray> FakeModule::frames() const { return _frames; }

QList<QByteArray> FakeModule::framesWithCode(int code) const
{
    QList<QByteArray> out;
    for (const QByteArray &frame : _frames)
        if (quint8(frame[2]) == code)
            out << frame;
    return out;
}
