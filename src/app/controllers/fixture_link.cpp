#include "controllers/fixture_link.h"

#include "services/endpoint_input.h"
#include "services/endpoint_prefs.h"
#include "services/protocol.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QPointer>

namespace {

using namespace std::chrono_literals;

// Built-in endpoints of the module on a user's own network.
const Endpoint kBuiltInPrimary{QStringLiteral("192.168.4.1"), FixtureLink::kPort};
const Endpoint kBuiltInSecondary{QStringLiteral("10.10.100.254"), FixtureLink::kPort};

constexpr auto kConnectTimeout = 1000ms;
constexpr int kCandidatePauseMs = 50;
constexpr int kWatchdogMs = 300;
constexpr qint64 kStaleConnectMs = 900;
constexpr int kPollMs = 1000;
constexpr qint64 kIdleBeforePollMs = 1000;
constexpr qint64 kMaxPollGapMs = 3000;
constexpr int kReplyTimeoutMs = 300;
constexpr qint64 kRecvNotifyMs = 50;
// Between the frames kept while the link was down, as between a Custom program's colours.
constexpr int kHeldFramePauseMs = 4;

} // namespace

std::array<Endpoint, 2> FixtureLink::defaultEndpoints()
{
    const QString setting = qEnvironmentVariable("TINDRA_DEFAULT_ENDPOINTS");
    QList<Endpoint> parsed;
    // The same rules as the address typed in the settings: a blank host or a bad port is
    // dropped with a warning rather than tried on every run; "[::1]:5000" is an IPv6 host.
    for (const QString &part : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto endpoint = parseEndpointInput(part);
        if (const Endpoint *valid = std::get_if<Endpoint>(&endpoint))
            parsed << *valid;
        else
            qWarning("TINDRA_DEFAULT_ENDPOINTS: ignoring \"%s\", not host:port", qUtf8Printable(part));
    }
    if (parsed.isEmpty())
        return {kBuiltInPrimary, kBuiltInSecondary};
    return {parsed.value(0), parsed.value(parsed.size() > 1 ? 1 : 0)};
}

FixtureLink::FixtureLink(QObject *parent)
    : FixtureLink(defaultEndpoints()[0], defaultEndpoints()[1], parent)
{
}

FixtureLink::FixtureLink(Endpoint primary, Endpoint secondary, QObject *parent)
    : QObject(parent), _primary(std::move(primary)), _secondary(std::move(secondary)),
      _client(new PassThroughClient(this)), _host(_primary.host), _port(_primary.port)
{
    _createTimers();
}

// A poll in flight is suspended in _sendAndWait on the reply wait. Completing the wait lets
// that coroutine and the poll above it run to their end (they see _ending and touch nothing),
// so their frames are freed instead of staying suspended for ever.
FixtureLink::~FixtureLink()
{
    _ending = true;
    if (_pendingReply && !_pendingReply->isCompleted())
        _pendingReply->complete(false);
}

void FixtureLink::setClock(Clock &clock)
{
    _clock = &clock;
    _createTimers();
}

void FixtureLink::_createTimers()
{
    const bool watchdog = _reconnectTimer && _reconnectTimer->isActive();
    const bool polling = _pollTimer && _pollTimer->isActive();
    const bool replyWait = _replyTimer && _replyTimer->isActive();
    const bool recvNotify = _recvNotifyTimer && _recvNotifyTimer->isActive();

    _reconnectTimer = std::make_unique<PeriodicTimer>(*_clock, [this] { _onReconnectTick(); });
    _pollTimer = std::make_unique<PeriodicTimer>(*_clock, [this] { _onPollTick(); });
    _replyTimer = _clock->createTimer([this] {
        if (_pendingReply && !_pendingReply->isCompleted())
            _pendingReply->complete(false);
    });
    _recvNotifyTimer = _clock->createTimer([this] {
        _lastRecvNotifyMs = _clockMs();
        notify();
    });
    if (watchdog)
        _reconnectTimer->start(kWatchdogMs);
    if (polling)
        _pollTimer->start(kPollMs);
    if (replyWait)
        _replyTimer->start(kReplyTimeoutMs);
    if (recvNotify)
        _recvNotifyTimer->start(int(kRecvNotifyMs));
}

bool FixtureLink::isConnected() const { return _client->connected(); }

bool FixtureLink::isConnectingUi() const
{
    if (isConnected())
        return false;
    return _connecting || _reconnecting;
}

std::optional<Endpoint> FixtureLink::_loadPreferredEndpoint() const
{
    // Read once, then kept: this link is what stores it, and a change from outside
    // comes with reconnectNow. A module that stays away so costs no store reads.
    if (!_preferredLoaded && _remembersEndpoint) {
        _preferred = EndpointPrefs::load();
        _preferredLoaded = true;
    }
    return _preferred;
}

void FixtureLink::_persistPreferredEndpoint(const Endpoint &endpoint) const
{
    if (!_remembersEndpoint)
        return;
    EndpointPrefs::save(endpoint);
    _preferred = endpoint;
    _preferredLoaded = true;
}

QList<Endpoint> FixtureLink::_candidates(const std::optional<Endpoint> &preferred) const
{
    QList<Endpoint> list;
    const auto add = [&list](const Endpoint &endpoint) {
        const bool seen = std::any_of(list.cbegin(), list.cend(),
                                      [&](const Endpoint &e) { return e.key() == endpoint.key(); });
        if (!seen)
            list << endpoint;
    };
    if (preferred)
        add(*preferred);
    add(Endpoint{_host, _port});
    add(_secondary);
    add(_primary);
    return list;
}

QCoro::Task<FixtureLink::ConnectResult> FixtureLink::connect()
{
    if (_connecting)
        co_return ConnectResult::AlreadyConnecting;
    QPointer<FixtureLink> self(this);
    _connecting = true;
    _connectStartMs = _clockMs();
    notify();

    const QList<Endpoint> candidates = _candidates(_loadPreferredEndpoint());
    const int n = int(candidates.size());
    const int start = ((_endpointRotation % n) + n) % n;

    PassThroughClient *winner = nullptr;
    Endpoint winningEndpoint;
    for (int i = 0; i < n; ++i) {
        const Endpoint candidate = candidates[(start + i) % n];
        auto *client = new PassThroughClient(this);
        _attempt = candidate;
        notify();
        const bool ok = co_await client->connect(candidate.host, candidate.port, kConnectTimeout, *_clock);
        if (!self)
            co_return ConnectResult::Unreachable;
        _attempt.reset();
        if (!ok) {
            _lastFailed = candidate;
            _lastFailure = client->wasRefused() ? AttemptOutcome::Refused : AttemptOutcome::NoAnswer;
            notify();
        }
        if (ok) {
            _endpointRotation = 0;
            winner = client;
            winningEndpoint = candidate;
            break;
        }
        co_await client->close();
        client->deleteLater();
        if (i + 1 == n)
            break; // the pause is between candidates; the watchdog spaces the runs
        co_await sleepOn(*_clock, kCandidatePauseMs);
        if (!self)
            co_return ConnectResult::Unreachable;
    }

    if (winner) {
        PassThroughClient *previous = _client;
        co_await previous->close();
        if (!self)
            co_return ConnectResult::Unreachable;
        // Runs overlap when the watchdog starts one beside a slow one: a connection another
        // run adopted while this one was closing is closed too, so one connection remains.
        if (_client != previous)
            _retire(_client);
        _adopt(winner, winningEndpoint);
        previous->deleteLater();
    } else {
        _endpointRotation = (start + 1) % n;
        _scheduleRecvNotify();
        _maybeStartReconnect();
    }

    _connecting = false;
    if (isConnected()) {
        _reconnecting = false;
        _reconnectTimer->stop();
    } else {
        _maybeStartReconnect();
    }
    notify();
    if (winner && isConnected() && !_heldWhileDown.isEmpty())
        _sendChangesWhileDown();
    co_return winner ? ConnectResult::Connected : ConnectResult::Unreachable;
}

QCoro::Task<FixtureLink::ConnectResult> FixtureLink::reconnectNow()
{
    QPointer<FixtureLink> self(this);
    _endpointRotation = 0;
    _preferredLoaded = false; // the preferred endpoint may just have been stored
    if (_client->connected() || _client->hasSocket()) {
        PassThroughClient *previous = _client;
        _client = new PassThroughClient(this);
        co_await _retire(previous);
        if (!self)
            co_return ConnectResult::Unreachable;
    }
    co_return co_await connect();
}

QCoro::Task<> FixtureLink::_retire(PassThroughClient *client)
{
    QPointer<PassThroughClient> guard(client);
    client->onData()->disconnect(this); // its end is no loss of the current link
    co_await client->close();
    if (guard)
        guard->deleteLater();
}

void FixtureLink::_adopt(PassThroughClient *client, const Endpoint &endpoint)
{
    _host = endpoint.host;
    _port = endpoint.port;
    _client = client;
    _replies.reset();
    ByteBroadcast *source = client->onData();
    QObject::connect(source, &ByteBroadcast::chunk, this, &FixtureLink::_onData);
    const auto onLoss = [this] {
        _scheduleRecvNotify();
        _maybeStartReconnect();
    };
    QObject::connect(source, &ByteBroadcast::error, this, onLoss);
    QObject::connect(source, &ByteBroadcast::ended, this, onLoss);
    QObject::connect(client, &PassThroughClient::drained, this, &FixtureLink::_writeBacklog);
    _backlog.clear();

    _persistPreferredEndpoint(endpoint);
    _pollTimer->start(kPollMs);
    notify();
}

void FixtureLink::_maybeStartReconnect()
{
    if (_reconnectTimer->isActive())
        return;
    if (!isConnected() && !_reconnecting) {
        _reconnecting = true;
        notify();
    }
    _reconnectTimer->start(kWatchdogMs);
    if (!isConnected() && !_connecting)
        connect();
}

void FixtureLink::_onReconnectTick()
{
    if (_connecting && _clockMs() - _connectStartMs > kStaleConnectMs)
        _connecting = false;
    if (!isConnected() && !_connecting)
        connect();
}

void FixtureLink::_onPollTick()
{
    if (isConnected()) {
        const qint64 now = _clockMs();
        if (!_polling && (now - _lastCommandSendUs / 1000 >= kIdleBeforePollMs || now - _lastPollMs >= kMaxPollGapMs))
            _poll();
    } else if (!_connecting) {
        _maybeStartReconnect();
    }
}

QCoro::Task<> FixtureLink::_poll()
{
    QPointer<FixtureLink> self(this);
    _polling = true;
    static const Command queryAddress = Command::of(QStringLiteral("queryAddress"));
    static const Command queryTempBattery = Command::of(QStringLiteral("queryTempBattery"));
    co_await _sendAndWait(Protocol::queryAddress(), Protocol::kReplyAddress, queryAddress);
    if (!self || _ending)
        co_return;
    co_await _sendAndWait(Protocol::queryTempBattery(), Protocol::kReplyTempBattery, queryTempBattery);
    if (!self || _ending)
        co_return;
    _polling = false;
    _lastPollMs = _clockMs();
}

Completion<bool> FixtureLink::_waitForResponse(std::optional<int> replyCode)
{
    // Only one wait exists at a time; one that is replaced ends as a time-out.
    if (_pendingReply && !_pendingReply->isCompleted())
        _pendingReply->complete(false);
    _pendingReply = Completion<bool>();
    _awaitedReplyCode = replyCode;
    _replyTimer->start(kReplyTimeoutMs);
    return *_pendingReply;
}

QCoro::Task<> FixtureLink::_sendAndWait(QByteArray frame, int replyCode, Command command)
{
    QPointer<FixtureLink> self(this);
    const Completion<bool> reply = _waitForResponse(replyCode);
    send(frame, command, true);
    co_await reply;
    if (!self || _ending)
        co_return;
    _replyTimer->stop();
    _awaitedReplyCode.reset();
    _pendingReply.reset();
    notify();
}

void FixtureLink::_onData(const QByteArray &chunk)
{
    emit chunkReceived(chunk);
    // Replies are cut out of the byte stream, not out of each read: a reply may be split
    // across reads and one read may carry several.
    for (const QByteArray &frame : _replies.feed(chunk)) {
        const auto reply = Protocol::decodeReply(frame);
        if (!reply)
            continue;
        if (reply->temperature)
            _temperature = reply->temperature;
        if (reply->battery)
            _battery = reply->battery;
        if (reply->address)
            _address = reply->address;
        if (_pendingReply && !_pendingReply->isCompleted()
            && (!_awaitedReplyCode || *_awaitedReplyCode == reply->code)) {
            _replyTimer->stop();
            _pendingReply->complete(true);
        }
    }
    _scheduleRecvNotify();
}

void FixtureLink::_scheduleRecvNotify()
{
    const qint64 now = _clockMs();
    if (now - _lastRecvNotifyMs >= kRecvNotifyMs) {
        _lastRecvNotifyMs = now;
        notify();
    } else if (!_recvNotifyTimer->isActive()) {
        _recvNotifyTimer->start(int(kRecvNotifyMs));
    }
}

bool FixtureLink::send(const QByteArray &frame, const Command &command, bool notify)
{
    const QString &name = command.name;
    const auto hex = [&frame] { return QString::fromLatin1(frame.toHex(' ')); };
    if (!isConnected()) {
        if (!command.query)
            _heldWhileDown.keep(frame, name);
        if (command.logged)
            _logLines << QStringLiteral("SKIP %1 (not connected): %2").arg(name, hex());
        if (notify)
            this->notify();
        return false;
    }
    if (_client->bytesToWrite() > 0) {
        // The module is not reading: the socket would only grow. Keep the newest frame of
        // this control in its place; a query waits for the next poll instead.
        if (command.query)
            return false;
        _backlog.keep(frame, name);
        return true;
    }
    return _write(frame, command, notify);
}

bool FixtureLink::_write(const QByteArray &frame, const Command &command, bool notify)
{
    const QString &name = command.name;
    const bool logged = command.logged;
    const auto hex = [&frame] { return QString::fromLatin1(frame.toHex(' ')); };
    if (const auto error = _client->sendBytes(frame)) {
        if (logged)
            _logLines << QStringLiteral("SEND %1 ERROR: %2").arg(name, *error);
        if (notify)
            this->notify();
        _maybeStartReconnect();
        return false;
    }
    _lastSendUs = _clock->nowUs();
    if (!command.query)
        _lastCommandSendUs = _lastSendUs;
    if (command.setsOutput)
        emit outputWritten();
    emit frameWritten(frame, name);
    if (logged)
        _logLines << QStringLiteral("SEND %1 -> %2").arg(name, hex());
    if (command.colour)
        _lastColorCommandMs = _lastSendUs / 1000;
    if (notify)
        this->notify();
    else if (command.colour)
        emit changed(); // up to one each 4 ms while a palette is dragged or a desk followed
    return true;
}

void FixtureLink::_writeBacklog()
{
    const QList<HeldFrames::Frame> frames = _backlog.take();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (!isConnected())
            return;
        if (_client->bytesToWrite() > 0) {
            // Stalled again part way: the rest waits for the next drain, before anything newer.
            HeldFrames rest;
            for (qsizetype j = i; j < frames.size(); ++j)
                rest.keep(frames[j].bytes, frames[j].command);
            for (const HeldFrames::Frame &newer : _backlog.take())
                rest.keep(newer.bytes, newer.command);
            _backlog = std::move(rest);
            return;
        }
        _write(frames[i].bytes, Command::of(frames[i].command), true);
    }
}

QCoro::Task<> FixtureLink::_sendChangesWhileDown()
{
    QPointer<FixtureLink> self(this);
    const QList<HeldFrames::Frame> frames = _heldWhileDown.take();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (i > 0) {
            co_await sleepOn(*_clock, kHeldFramePauseMs);
            if (!self || _ending)
                co_return;
        }
        // A change made during the pause is newer: it is kept, or written, on its own.
        if (!isConnected())
            co_return;
        if (send(frames[i].bytes, Command::of(frames[i].command)))
            emit heldFrameWritten(frames[i].bytes, frames[i].command);
    }
}
