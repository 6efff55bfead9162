#include "live_input/ola_receiver.h"

#include "services/clock.h"

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/OlaClient.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>

#include <QSocketNotifier>
#include <algorithm>

namespace live_input {

namespace {
const QString kUnreachable = QStringLiteral("olad is not reachable on 127.0.0.1:%1; trying again every second");
} // namespace

// One connection to the daemon. The client and its callbacks live and die with it; a
// callback of a session that is no longer the current one is ignored.
struct OlaReceiver::Session {
    OlaReceiver *owner = nullptr;
    std::unique_ptr<ola::network::TCPSocket> socket;
    std::unique_ptr<ola::client::OlaClient> client;
    std::unique_ptr<QSocketNotifier> notifier;

    bool current() const { return owner->_session.get() == this; }

    void registered(const ola::client::Result &result)
    {
        if (current())
            owner->_onRegistered(result.Success(), QString::fromStdString(result.Error()));
    }

    void frame(const ola::client::DMXMetadata &metadata, const ola::DmxBuffer &levels)
    {
        if (current())
            owner->_onFrame(metadata.universe, metadata.priority, levels.GetRaw(), levels.Size());
    }

    ~Session()
    {
        // The notifier goes before the descriptor it watches closes.
        notifier.reset();
        if (client)
            client->Stop();
        client.reset();
        socket.reset();
    }
};

OlaReceiver::OlaReceiver(Clock &clock, QObject *parent) : QObject(parent), _clock(clock)
{
    _retryTimer = _clock.createTimer([this] { _connect(); });
}

OlaReceiver::~OlaReceiver()
{
    _retryTimer->stop();
    // Callbacks run while the client shuts down find no current session.
    std::unique_ptr<Session> ending = std::move(_session);
}

QString OlaReceiver::sourceLabel() const
{
    return QStringLiteral("olad 127.0.0.1:%1").arg(_port);
}

void OlaReceiver::start(int universe, quint16 port)
{
    stop();
    _universe = universe;
    _port = port;
    _frames = 0;
    _connect();
}

void OlaReceiver::stop()
{
    _retryTimer->stop();
    std::unique_ptr<Session> ending = std::move(_session);
    ending.reset();
    _setStatus(false, QString());
}

void OlaReceiver::_connect()
{
    const ola::network::IPV4SocketAddress daemon(ola::network::IPV4Address::Loopback(), _port);
    // Loopback answers a connect at once, so the blocking connect never stalls the loop.
    std::unique_ptr<ola::network::TCPSocket> socket(ola::network::TCPSocket::Connect(daemon));
    if (!socket) {
        _setStatus(false, kUnreachable.arg(_port));
        _retryTimer->start(kRetryMs);
        return;
    }
    auto session = std::make_unique<Session>();
    session->owner = this;
    session->socket = std::move(socket);
    session->socket->SetReadNonBlocking();
    session->client = std::make_unique<ola::client::OlaClient>(session->socket.get());
    if (!session->client->Setup()) {
        _setStatus(false, kUnreachable.arg(_port));
        _retryTimer->start(kRetryMs);
        return;
    }
    Session *raw = session.get();
    raw->client->SetDMXCallback(ola::NewCallback(raw, &Session::frame));
    raw->notifier = std::make_unique<QSocketNotifier>(raw->socket->ReadDescriptor(), QSocketNotifier::Read);
    connect(raw->notifier.get(), &QSocketNotifier::activated, this, &OlaReceiver::_onReadable);
    _session = std::move(session);
    _setStatus(false, QStringLiteral("olad has not confirmed universe %1 yet").arg(_universe));
    raw->client->RegisterUniverse(unsigned(_universe), ola::client::REGISTER,
                                  ola::NewSingleCallback(raw, &Session::registered));
}

void OlaReceiver::_onReadable()
{
    if (!_session)
        return;
    // Readable with nothing to read: the daemon closed the connection (or it broke).
    if (_session->socket->IsClosed()) {
        _drop(QStringLiteral("olad closed the connection; trying again every second"));
        return;
    }
    _session->socket->PerformRead();
}

void OlaReceiver::_onRegistered(bool ok, const QString &error)
{
    if (ok) {
        _setStatus(true, QString());
        return;
    }
    // Called from inside the client: it is ended once the client has returned.
    Session *failed = _session.get();
    const QString why = QStringLiteral("olad refused universe %1: %2").arg(_universe).arg(error);
    QMetaObject::invokeMethod(
        this,
        [this, failed, why] {
            if (_session.get() == failed)
                _drop(why);
        },
        Qt::QueuedConnection);
}

void OlaReceiver::_onFrame(unsigned int universe, int priority, const std::uint8_t *levels, unsigned int size)
{
    if (universe != unsigned(_universe))
        return;
    ++_frames;
    DmxPacket packet;
    packet.protocol = InputProtocol::Ola;
    packet.sourceLabel = sourceLabel();
    packet.sourceId = packet.sourceLabel.toUtf8();
    packet.universe = _universe;
    packet.priority = priority;
    packet.levels = QByteArray(reinterpret_cast<const char *>(levels), qsizetype(std::min(size, unsigned(kSlotCount))));
    emit packetReceived(packet);
}

void OlaReceiver::_drop(const QString &why)
{
    std::unique_ptr<Session> ending = std::move(_session);
    ending.reset();
    // The daemon was the only source of the universe: it ends now rather than at the loss time-out.
    DmxPacket end;
    end.protocol = InputProtocol::Ola;
    end.sourceLabel = sourceLabel();
    end.sourceId = end.sourceLabel.toUtf8();
    end.universe = _universe;
    end.terminated = true;
    emit packetReceived(end);
    _setStatus(false, why);
    _retryTimer->start(kRetryMs);
}

void OlaReceiver::_setStatus(bool connected, const QString &error)
{
    if (connected == _connected && error == _error)
        return;
    _connected = connected;
    _error = error;
    emit connectionChanged();
}

} // namespace live_input
