#pragma once

#include "controllers/held_frames.h"
#include "controllers/link_command.h"
#include "services/clients/client_io.h"
#include "services/clock.h"
#include "services/completion.h"
#include "services/endpoint.h"
#include "services/periodic_timer.h"
#include "services/reply_stream.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <array>
#include <memory>
#include <optional>

// One connection to one pass-through module: picks and connects an endpoint, remembers the
// one that worked, notices loss and reconnects, polls address, temperature and battery.
// Every frame reaches the wire through one gate (send): it stamps the time, logs, emits
// frameWritten, and keeps what comes while the module is away for when it answers.
// Holds no state outside the object, so several links can run side by side.
class FixtureLink : public QObject {
    Q_OBJECT
public:
    using Command = LinkCommand;
    enum class ConnectResult { Connected, AlreadyConnecting, Unreachable };
    // What a connect run is doing, for the words of the link state: the endpoint being
    // tried now (none between runs), and how the last failed attempt ended.
    enum class AttemptOutcome { None, NoAnswer, Refused };

    static constexpr int kPort = 5000;

    // Uses the built-in default endpoints, or those of TINDRA_DEFAULT_ENDPOINTS when set.
    explicit FixtureLink(QObject *parent = nullptr);
    // primary and secondary default endpoints given explicitly (tests, tools).
    FixtureLink(Endpoint primary, Endpoint secondary, QObject *parent = nullptr);
    ~FixtureLink() override;

    // "host:port[,host:port]" from TINDRA_DEFAULT_ENDPOINTS, else the compiled-in pair.
    static std::array<Endpoint, 2> defaultEndpoints();

    // The one clock of this link: watchdog, poll, reply time-out, receive throttle, connect
    // time-outs and the time stamps of the gate. Timers running when it is set carry on,
    // restarted on the new clock; stamps taken before stay as they were.
    void setClock(Clock &clock);
    Clock &clock() const { return *_clock; }

    QCoro::Task<ConnectResult> connect();
    // Forgets the endpoint rotation and connects again now, starting with the preferred
    // endpoint (the one just stored by the user); the current link is dropped first.
    QCoro::Task<ConnectResult> reconnectNow();
    bool isConnected() const;
    bool isConnectingUi() const;
    std::optional<int> address() const { return _address; }
    std::optional<int> temperature() const { return _temperature; }
    std::optional<int> battery() const { return _battery; }
    QString host() const { return _host; }
    int port() const { return _port; }
    // The stored endpoint is the user's one module: a link to another module set up beside
    // it neither tries nor overwrites it. Best set before connect.
    void setRemembersEndpoint(bool remembers) { _remembersEndpoint = remembers; }
    std::optional<Endpoint> attemptEndpoint() const { return _attempt; }
    std::optional<Endpoint> lastFailedEndpoint() const { return _lastFailed; }
    AttemptOutcome lastFailure() const { return _lastFailure; }

    // The gate: true when the frame was handed to the socket, or kept as the newest value of
    // its control while the socket still holds earlier bytes the module has not read (it goes
    // out once they are taken, so a module that stops reading costs no growing memory and
    // delays nobody else). While the module is away a frame that is no query is kept as the
    // newest value of its control. notify false: a
    // frame of a continuous stream, which moves no statusVersion (colour frames still emit
    // changed, for the power icon).
    bool send(const QByteArray &frame, const Command &command, bool notify = true);

    // Times on clock() of the last write and of the last colour command.
    qint64 lastSendUs() const { return _lastSendUs; }
    qint64 lastColorCommandMs() const { return _lastColorCommandMs; }
    // Moves at every change but a colour frame written: the link, the replies, a command's
    // result. A view that shows no colour compares it to skip the stream of colour frames.
    quint64 statusVersion() const { return _statusVersion; }
    const QStringList &logLines() const { return _logLines; }
    // Someone else took over the light while the module was away: what was kept is no
    // longer what to show.
    void forgetChangesWhileDown() { _heldWhileDown.clear(); }
    // Frames kept because the module is not reading what was written; 0 most of the time.
    bool hasBacklog() const { return !_backlog.isEmpty(); }
    // The module is connected but has not read what was written.
    bool isStalled() const { return isConnected() && _client->bytesToWrite() > 0; }
    // Moves statusVersion and emits changed, for state kept beside the link.
    void notify()
    {
        ++_statusVersion;
        emit changed();
    }

signals:
    void changed();
    // Every frame handed to the socket, with its command name (the link monitor listens).
    void frameWritten(const QByteArray &frame, const QString &command);
    // Every chunk the module sent.
    void chunkReceived(const QByteArray &chunk);
    // A frame that sets what the fixture shows was written; emitted before frameWritten.
    void outputWritten();
    // A frame kept while the module was away went out once it answered.
    void heldFrameWritten(const QByteArray &frame, const QString &command);

private:
    friend class TestPassThroughController;

    QList<Endpoint> _candidates(const std::optional<Endpoint> &preferred) const;
    // Writes what was kept while the link was down, spaced as a page's sequence is.
    QCoro::Task<> _sendChangesWhileDown();
    QCoro::Task<> _sendAndWait(QByteArray frame, int replyCode, Command command);
    Completion<bool> _waitForResponse(std::optional<int> replyCode);
    QCoro::Task<> _poll();
    void _onPollTick();
    void _onData(const QByteArray &chunk);
    void _scheduleRecvNotify();
    void _maybeStartReconnect();
    void _onReconnectTick();
    void _adopt(PassThroughClient *client, const Endpoint &endpoint);
    // The socket took everything: what was kept meanwhile goes out, newest of each control.
    void _writeBacklog();
    // Hands the frame to the socket and does the gate's bookkeeping; false on a write error.
    bool _write(const QByteArray &frame, const Command &command, bool notify);
    // Closes a client that is no longer the current one, then frees it.
    QCoro::Task<> _retire(PassThroughClient *client);
    std::optional<Endpoint> _loadPreferredEndpoint() const;
    void _persistPreferredEndpoint(const Endpoint &endpoint) const;
    // Makes every timer on _clock; those that were running are started again on it.
    void _createTimers();
    qint64 _clockMs() const { return _clock->nowMs(); }

    Endpoint _primary;
    Endpoint _secondary;
    Clock *_clock = &Clock::monotonic();

    PassThroughClient *_client = nullptr;
    QString _host;
    int _port = kPort;
    bool _connecting = false;
    qint64 _connectStartMs = 0;
    bool _reconnecting = false;
    int _endpointRotation = 0;
    mutable std::optional<Endpoint> _preferred;
    mutable bool _preferredLoaded = false;
    bool _remembersEndpoint = true;
    std::optional<Endpoint> _attempt;
    std::optional<Endpoint> _lastFailed;
    AttemptOutcome _lastFailure = AttemptOutcome::None;
    // Running from the first failure or loss until a connect run succeeds.
    std::unique_ptr<PeriodicTimer> _reconnectTimer;
    std::unique_ptr<PeriodicTimer> _pollTimer;
    bool _polling = false;
    qint64 _lastPollMs = 0;
    std::optional<int> _address;
    std::optional<int> _temperature;
    std::optional<int> _battery;
    ReplyStream _replies;
    std::optional<Completion<bool>> _pendingReply;
    std::optional<int> _awaitedReplyCode;
    std::unique_ptr<OneShotTimer> _replyTimer;
    qint64 _lastRecvNotifyMs = 0;
    std::unique_ptr<OneShotTimer> _recvNotifyTimer;
    // Set by the destructor: coroutines resumed from there end without touching members.
    bool _ending = false;

    qint64 _lastSendUs = 0;
    // The last write that was not one of the poll's own queries: the poll waits for a
    // second without commands, and its own queries must not count as activity.
    qint64 _lastCommandSendUs = 0;
    qint64 _lastColorCommandMs = 0;
    quint64 _statusVersion = 0;
    QStringList _logLines;
    HeldFrames _heldWhileDown;
    // Newest frame of each control while the socket holds bytes the module has not read.
    HeldFrames _backlog;
};
