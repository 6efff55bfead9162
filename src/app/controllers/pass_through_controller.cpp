#include "controllers/pass_through_controller.h"

#include "services/endpoint_input.h"
#include "services/endpoint_prefs.h"
#include "services/protocol.h"

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// Built-in endpoints of the module on a user's own network.
const Endpoint kBuiltInPrimary{QStringLiteral("192.168.4.1"), PassThroughController::kPort};
const Endpoint kBuiltInSecondary{QStringLiteral("10.10.100.254"), PassThroughController::kPort};

constexpr auto kConnectTimeout = 1000ms;
constexpr int kCandidatePauseMs = 50;
constexpr int kWatchdogMs = 300;
constexpr qint64 kStaleConnectMs = 900;
constexpr int kPollMs = 1000;
constexpr qint64 kIdleBeforePollMs = 1000;
constexpr qint64 kMaxPollGapMs = 3000;
constexpr int kReplyTimeoutMs = 300;
constexpr qint64 kRecvNotifyMs = 50;


} // namespace

std::array<Endpoint, 2> PassThroughController::defaultEndpoints()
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

PassThroughController::PassThroughController(QObject *parent)
    : PassThroughController(defaultEndpoints()[0], defaultEndpoints()[1], parent)
{
}

PassThroughController::PassThroughController(Endpoint primary, Endpoint secondary, QObject *parent)
    : QObject(parent), _primary(std::move(primary)), _secondary(std::move(secondary)),
      _client(new PassThroughClient(this)), _host(_primary.host), _port(_primary.port)
{
    _createTimers();
}

// A poll in flight is suspended in _sendAndWait on the reply wait. Completing the wait lets
// that coroutine and the poll above it run to their end (they see _ending and touch nothing),
// so their frames are freed instead of staying suspended for ever.
PassThroughController::~PassThroughController()
{
    _ending = true;
    if (_pendingReply && !_pendingReply->isCompleted())
        _pendingReply->complete(false);
}

void PassThroughController::setClock(Clock &clock)
{
    _clock = &clock;
    _createTimers();
}

void PassThroughController::_createTimers()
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
        _notify();
    });
    if (watchdog)
        _reconnectTimer->start(kWatchdogMs);
    if (polling)
        _pollTimer->start(kPollMs);
    if (replyWait)
        _replyTimer->start(kReplyTimeoutMs);
    if (recvNotify)
        _recvNotifyTimer->start(int(kRecvNotifyMs));

    // A pending paced frame is dropped: it belonged to the previous clock's schedule.
    _rgbTimer = _clock->createTimer([this] { _fireRgbTimer(); });
    _brightnessTimer = _clock->createTimer([this] { _fireBrightnessTimer(); });
    _pwmTimers.clear();
}

qint64 PassThroughController::_nowUs() { return Clock::monotonic().nowUs(); }

qint64 PassThroughController::_nowMs() { return _nowUs() / 1000; }

// ---------------------------------------------------------------- connection side

bool PassThroughController::isConnected() const { return _client->connected(); }

bool PassThroughController::isConnectingUi() const
{
    if (isConnected())
        return false;
    return _connecting || _reconnecting;
}

std::optional<Endpoint> PassThroughController::_loadPreferredEndpoint() const
{
    // Read once, then kept: this controller is what stores it, and a change from outside
    // comes with reconnectNow. A module that stays away so costs no store reads.
    if (!_preferredLoaded) {
        _preferred = EndpointPrefs::load();
        _preferredLoaded = true;
    }
    return _preferred;
}

void PassThroughController::_persistPreferredEndpoint(const Endpoint &endpoint) const
{
    EndpointPrefs::save(endpoint);
    _preferred = endpoint;
    _preferredLoaded = true;
}

QList<Endpoint> PassThroughController::_candidates(const std::optional<Endpoint> &preferred) const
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

QCoro::Task<PassThroughController::ConnectResult> PassThroughController::connect()
{
    if (_connecting)
        co_return ConnectResult::AlreadyConnecting;
    QPointer<PassThroughController> self(this);
    _connecting = true;
    _connectStartMs = _clockMs();
    _notify();

    const QList<Endpoint> candidates = _candidates(_loadPreferredEndpoint());
    const int n = int(candidates.size());
    const int start = ((_endpointRotation % n) + n) % n;

    PassThroughClient *winner = nullptr;
    Endpoint winningEndpoint;
    for (int i = 0; i < n; ++i) {
        const Endpoint candidate = candidates[(start + i) % n];
        auto *client = new PassThroughClient(this);
        _attempt = candidate;
        _notify();
        const bool ok = co_await client->connect(candidate.host, candidate.port, kConnectTimeout, *_clock);
        if (!self)
            co_return ConnectResult::Unreachable;
        _attempt.reset();
        if (!ok) {
            _lastFailed = candidate;
            _lastFailure = client->wasRefused() ? AttemptOutcome::Refused : AttemptOutcome::NoAnswer;
            _notify();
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
    _notify();
    if (winner && isConnected() && !_heldWhileDown.isEmpty())
        _sendChangesWhileDown();
    co_return winner ? ConnectResult::Connected : ConnectResult::Unreachable;
}

QCoro::Task<PassThroughController::ConnectResult> PassThroughController::reconnectNow()
{
    QPointer<PassThroughController> self(this);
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

QCoro::Task<> PassThroughController::_retire(PassThroughClient *client)
{
    QPointer<PassThroughClient> guard(client);
    client->onData()->disconnect(this); // its end is no loss of the current link
    co_await client->close();
    if (guard)
        guard->deleteLater();
}

void PassThroughController::_adopt(PassThroughClient *client, const Endpoint &endpoint)
{
    _host = endpoint.host;
    _port = endpoint.port;
    _client = client;
    _replies.reset();
    ByteBroadcast *source = client->onData();
    QObject::connect(source, &ByteBroadcast::chunk, this, &PassThroughController::_onData);
    const auto onLoss = [this] {
        _scheduleRecvNotify();
        _maybeStartReconnect();
    };
    QObject::connect(source, &ByteBroadcast::error, this, onLoss);
    QObject::connect(source, &ByteBroadcast::ended, this, onLoss);

    _persistPreferredEndpoint(endpoint);
    _pollTimer->start(kPollMs);
    _notify();
}

void PassThroughController::_maybeStartReconnect()
{
    if (_reconnectTimer->isActive())
        return;
    if (!isConnected() && !_reconnecting) {
        _reconnecting = true;
        _notify();
    }
    _reconnectTimer->start(kWatchdogMs);
    if (!isConnected() && !_connecting)
        connect();
}

void PassThroughController::_onReconnectTick()
{
    if (_connecting && _clockMs() - _connectStartMs > kStaleConnectMs)
        _connecting = false;
    if (!isConnected() && !_connecting)
        connect();
}

void PassThroughController::_onPollTick()
{
    if (isConnected()) {
        const qint64 now = _clockMs();
        if (!_polling && (now - _lastCommandSendUs / 1000 >= kIdleBeforePollMs || now - _lastPollMs >= kMaxPollGapMs))
            _poll();
    } else if (!_connecting) {
        _maybeStartReconnect();
    }
}

QCoro::Task<> PassThroughController::_poll()
{
    QPointer<PassThroughController> self(this);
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

Completion<bool> PassThroughController::_waitForResponse(std::optional<int> replyCode)
{
    // Only one wait exists at a time; one that is replaced ends as a time-out.
    if (_pendingReply && !_pendingReply->isCompleted())
        _pendingReply->complete(false);
    _pendingReply = Completion<bool>();
    _awaitedReplyCode = replyCode;
    _replyTimer->start(kReplyTimeoutMs);
    return *_pendingReply;
}

QCoro::Task<> PassThroughController::_sendAndWait(QByteArray frame, int replyCode, Command command)
{
    QPointer<PassThroughController> self(this);
    const Completion<bool> reply = _waitForResponse(replyCode);
    _sendFrame(frame, command, true);
    co_await reply;
    if (!self || _ending)
        co_return;
    _replyTimer->stop();
    _awaitedReplyCode.reset();
    _pendingReply.reset();
    _notify();
}

void PassThroughController::_onData(const QByteArray &chunk)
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

void PassThroughController::_scheduleRecvNotify()
{
    const qint64 now = _clockMs();
    if (now - _lastRecvNotifyMs >= kRecvNotifyMs) {
        _lastRecvNotifyMs = now;
        _notify();
    } else if (!_recvNotifyTimer->isActive()) {
        _recvNotifyTimer->start(int(kRecvNotifyMs));
    }
}
