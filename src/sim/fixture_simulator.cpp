/*
 * Accepts TCP clients and answers their frames as a fixture would, with optional faults mixed in.
 * Received bytes go from _read through the connection's assembler into the shared state, and the
 * description that comes back decides the reply, sent at once or from a timer. Connections live in
 * a map keyed by id; callbacks carry the id instead of a pointer, because a listener or a socket
 * call can destroy the connection in between. A single connection ends in _disconnected, while
 * close and the destructor drop all of them through _dropAll.
 */
#include "fixture_simulator.h"

#include "frame_assembler.h"
#include "services/protocol.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kGarbageMinBytes = 4;
constexpr int kGarbageMaxBytes = 16;
constexpr int kStartByte = 0x7E;

QByteArray garbageBurst()
{
    auto *random = QRandomGenerator::global();
    // bounded excludes its upper limit, so the + 1 lets a burst reach the full 16 bytes.
    const int size = int(random->bounded(kGarbageMinBytes, kGarbageMaxBytes + 1));
    QByteArray bytes;
    bytes.reserve(size);
    // Looping on the size makes up for skipped start bytes, so the burst keeps its chosen length.
    while (bytes.size() < size) {
        const int value = int(random->bounded(256));
        if (value != kStartByte) // never a byte that could start a reply
            bytes.append(char(value));
    }
    return bytes;
}

} // namespace

// What is kept per client. Once closing is set, further input is discarded and pending replies are
// no longer sent.
struct FixtureSimulator::Connection {
    int id = 0;
    QTcpSocket *socket = nullptr;
    FrameAssembler assembler;
    int frames = 0;
    bool closing = false;
};

FixtureSimulator::FixtureSimulator(QObject *parent)
    : QObject(parent)
    , _server(new QTcpServer(this))
{
    connect(_server, &QTcpServer::newConnection, this, &FixtureSimulator::_accept);
}

FixtureSimulator::~FixtureSimulator()
{
    // Nothing is announced, so listeners get no connectionClosed from an object that is being
    // destroyed.
    _dropAll(false);
}

bool FixtureSimulator::listen(const QHostAddress &address, quint16 port)
{
    return _server->listen(address, port);
}

void FixtureSimulator::close()
{
    _server->close();
    _dropAll(true);
}

bool FixtureSimulator::isListening() const { return _server->isListening(); }
QHostAddress FixtureSimulator::serverAddress() const { return _server->serverAddress(); }
quint16 FixtureSimulator::serverPort() const { return _server->serverPort(); }
QString FixtureSimulator::errorString() const { return _server->errorString(); }

QByteArray FixtureSimulator::addressReply(int address)
{
    // High byte first: address 300 goes out as 0x01, 0x2C.
    return Protocol::buildFrame(Protocol::kReplyAddress, {(address >> 8) & 0xFF, address & 0xFF});
}

QByteArray FixtureSimulator::tempBatteryReply(int temperature, int battery)
{
    return Protocol::buildFrame(Protocol::kReplyTempBattery, {temperature, battery});
}

void FixtureSimulator::_accept()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        const int id = _nextId++;
        connection->id = id;
        connection->socket = socket;
        // Each reply should leave as its own segment: the app reads one reply per chunk.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { _read(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { _disconnected(id); });

        if (_faults.closeAfterMs > 0) {
            // The socket is the timer's context, so a pending shot is dropped when the socket is
            // deleted.
            QTimer::singleShot(_faults.closeAfterMs, Qt::PreciseTimer, socket, [this, id] {
                if (Connection *c = _find(id))
                    _closeConnection(*c);
            });
        }
        if (_faults.garbageEveryMs > 0) {
            auto *timer = new QTimer(socket);
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(_faults.garbageEveryMs);
            connect(timer, &QTimer::timeout, this, [this, id] {
                if (Connection *c = _find(id); c && !c->closing)
                    _sendGarbage(*c);
            });
            timer->start();
        }

        const QString peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        // The entry must be in the map before the signal goes out and before _read runs, since
        // both _read and the callbacks find it by id.
        _connections.emplace(id, std::move(connection));
        emit connectionOpened(id, peer, nowNs());
        // Bytes may already be waiting if the client wrote right after connecting.
        if (socket->bytesAvailable() > 0)
            _read(id);
    }
}

void FixtureSimulator::_read(int id)
{
    Connection *connection = _find(id);
    if (!connection)
        return;
    // The socket is drained even while closing, so late bytes are thrown away and stay out of the
    // byte count.
    const QByteArray data = connection->socket->readAll();
    if (connection->closing || data.isEmpty())
        return;
    // Frames that arrive in one chunk share this one receive time.
    const qint64 tNs = nowNs();
    _bytesReceived += data.size();

    const QList<FrameAssembler::Piece> pieces = connection->assembler.feed(data);
    for (const FrameAssembler::Piece &piece : pieces) {
        // Listeners and socket writes may close the connection; look it up again each time.
        connection = _find(id);
        if (!connection || connection->closing)
            return;
        if (!piece.isFrame()) {
            // Bytes outside a frame are only reported; they do not count towards closeAfterFrames.
            emit unparsedReceived(id, tNs, piece.bytes, piece.count);
            continue;
        }
        ReceivedFrame frame;
        frame.connection = id;
        frame.tNs = tNs;
        frame.bytes = piece.bytes;
        frame.description = _state.apply(piece.bytes);
        if (!_faults.noReplies)
            frame.reply = _replyFor(frame.description);
        // The count and a guarded socket pointer are kept locally, because a frameReceived
        // listener may destroy the connection, and its members could not be read after that.
        const int framesSoFar = ++connection->frames;
        QPointer<QTcpSocket> socket = connection->socket;
        emit frameReceived(frame);

        if (!frame.reply.isEmpty() && socket) {
            if (_faults.replyDelayMs > 0) {
                // Each reply has its own timer, so delays do not add up: with 200 ms, two frames
                // from one chunk are both answered after about 200 ms, not 200 and 400.
                QTimer::singleShot(_faults.replyDelayMs, Qt::PreciseTimer, socket,
                                   [this, id, reply = frame.reply] { _sendReply(id, reply); });
            } else {
                _sendReply(id, frame.reply);
            }
        }
        // Checked after the reply step: with a limit of 3, an immediate reply to the third frame
        // is written before the hang-up, while a delayed one finds the connection closing or gone
        // and is not sent.
        if (_faults.closeAfterFrames > 0 && framesSoFar >= _faults.closeAfterFrames) {
            // The rest of this chunk is dropped, as a module that hangs up would.
            if (Connection *c = _find(id))
                _closeConnection(*c);
            return;
        }
    }
}

QByteArray FixtureSimulator::_replyFor(const FixtureState::Description &description) const
{
    // An empty result means no reply. Queries the state refused get none, and neither do commands
    // that only set something. The values are read when the frame arrives, so a delayed reply does
    // not show later changes.
    if (!description.applied)
        return {};
    if (description.command == QLatin1String("queryAddress"))
        return addressReply(_state.address);
    if (description.command == QLatin1String("queryTempBattery"))
        return tempBatteryReply(_state.temperature, _state.battery);
    return {};
}

void FixtureSimulator::_sendReply(int id, const QByteArray &reply)
{
    Connection *connection = _find(id);
    if (!connection || connection->closing)
        return;
    if (_faults.garbageBeforeReply)
        _sendGarbage(*connection);
    connection->socket->write(reply);
    connection->socket->flush();
    emit replySent(id, nowNs(), reply);
}

void FixtureSimulator::_sendGarbage(Connection &connection)
{
    const QByteArray bytes = garbageBurst();
    connection.socket->write(bytes);
    // Flushed by itself, so that a reply written next is not joined to it in the socket's buffer.
    connection.socket->flush();
    emit garbageSent(connection.id, nowNs(), bytes);
}

void FixtureSimulator::_closeConnection(Connection &connection)
{
    if (connection.closing)
        return;
    // Set before disconnecting, because _disconnected may run inside that call and uses the flag
    // to decide whether leftover bytes are reported.
    connection.closing = true;
    // May emit disconnected() at once, which destroys the connection: touch nothing after.
    connection.socket->disconnectFromHost();
}

void FixtureSimulator::_disconnected(int id)
{
    auto it = _connections.find(id);
    if (it == _connections.end())
        return;
    // Taken out of the map before any signal, so listeners see the lower connectionCount and a
    // repeated call returns early. The local pointer keeps the connection alive to the end of the
    // method.
    std::unique_ptr<Connection> connection = std::move(it->second);
    _connections.erase(it);
    const qint64 tNs = nowNs();
    // If the client hung up, what the assembler still holds is reported as unparsed; after a close
    // from this side it is dropped.
    if (!connection->closing) {
        for (const FrameAssembler::Piece &piece : connection->assembler.finish())
            emit unparsedReceived(id, tNs, piece.bytes, piece.count);
    }
    connection->socket->disconnect(this);
    // Deletion waits for the event loop, because this method runs inside a signal of that same
    // socket.
    connection->socket->deleteLater();
    emit connectionClosed(id, tNs);
}

FixtureSimulator::Connection *FixtureSimulator::_find(int id)
{
    const auto it = _connections.find(id);
    return it == _connections.end() ? nullptr : it->second.get();
}

void FixtureSimulator::_dropAll(bool announce)
{
    // The map is emptied before the loop, so listeners see no connections and cannot disturb the
    // iteration.
    auto connections = std::move(_connections);
    _connections.clear();
    for (auto &[id, connection] : connections) {
        // Cut off before abort, whose disconnected() signal would otherwise call back into
        // _disconnected.
        connection->socket->disconnect(this);
        connection->socket->abort();
        connection->socket->deleteLater();
        if (announce)
            emit connectionClosed(id, nowNs());
    }
}
