#pragma once

#include "controllers/held_frames.h"
#include "services/clients/client_io.h"
#include "services/clock.h"
#include "services/completion.h"
#include "services/endpoint.h"
#include "services/periodic_timer.h"
#include "services/reply_stream.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// The one link to the fixture. Connection side: picks and connects an endpoint, remembers
// the one that worked, notices loss and reconnects, polls address, temperature and battery.
// Command side: every command of the pages goes through one gate (_sendFrame), with pacing
// and de-duplication for values that change continuously during a drag.
// changed() is the notification every observer listens to.
class PassThroughController : public QObject {
    Q_OBJECT
public:
    using IntSource = std::function<int()>;
    using ListSource = std::function<QList<int>()>;

    enum class ConnectResult { Connected, AlreadyConnecting, Unreachable };

    static constexpr int kPort = 5000;

    // Uses the built-in default endpoints, or those of TINDRA_DEFAULT_ENDPOINTS when set.
    explicit PassThroughController(QObject *parent = nullptr);
    // primary and secondary default endpoints given explicitly (tests, tools).
    PassThroughController(Endpoint primary, Endpoint secondary, QObject *parent = nullptr);
    ~PassThroughController() override;

    // The one clock of this controller: the connection side's watchdog, poll, reply time-out,
    // receive throttle and connect time-outs, and the command side's pacing and time stamps.
    // The monotonic clock unless a test installs its own; best set before use. Timers
    // running when it is set carry on, restarted on the new clock; stamps taken before
    // stay as they were (a test clock starts far beyond the monotonic one, so they lie in
    // its past).
    void setClock(Clock &clock);
    Clock &clock() const { return *_clock; }

    // "host:port[,host:port]" from TINDRA_DEFAULT_ENDPOINTS, else the compiled-in pair.
    static std::array<Endpoint, 2> defaultEndpoints();

    // ---- connection side
    QCoro::Task<ConnectResult> connect();
    bool isConnected() const;
    bool isConnectingUi() const;
    std::optional<int> address() const { return _address; }
    std::optional<int> temperature() const { return _temperature; }
    std::optional<int> battery() const { return _battery; }
    QString host() const { return _host; }
    // What a connect run is doing, for the words of the link state: the endpoint being
    // tried now (none between runs), and how the last failed attempt ended.
    enum class AttemptOutcome { None, NoAnswer, Refused };
    std::optional<Endpoint> attemptEndpoint() const { return _attempt; }
    std::optional<Endpoint> lastFailedEndpoint() const { return _lastFailed; }
    AttemptOutcome lastFailure() const { return _lastFailure; }
    // Forgets the endpoint rotation and connects again now, starting with the preferred
    // endpoint (the one just stored by the user); the current link is dropped first.
    QCoro::Task<ConnectResult> reconnectNow();
    int port() const { return _port; }

    // ---- command side
    int brightness() const { return _brightness; }
    int speed() const { return _speed; }
    // Times on clock().
    qint64 lastSendMs() const { return _lastSendUs / 1000; }
    qint64 lastSendUs() const { return _lastSendUs; }
    qint64 lastColorCommandMs() const { return _lastColorCommandMs; }
    // Moves at every change but a colour frame written: the link, the replies, a command's
    // result. A view that shows no colour compares it to skip the stream of colour frames.
    quint64 statusVersion() const { return _statusVersion; }
    const QStringList &logLines() const { return _logLines; }

    void cmdPower(bool on);
    void cmdBrightness(int level);
    void cmdSpeed(int speed);
    void cmdRgbMode(int effectNumber);
    void cmdCustom(int mode, int red, int green, int blue, int count);
    void cmdChannelPwm(int channel, int level);
    void cmdColorSingle(int level);
    void cmdColorTemperature(int warm, int cold);
    void cmdRingColorStatic(int red, int green, int blue);
    void cmdEncodePoints(int high, int low);
    void ensureBrightnessSpeed(int brightness, int speed);

    void sendBrightnessFromProvider(IntSource source, int microIntervalMs = 4);
    void sendSpeedFromProvider(IntSource source);
    void sendColorSingleFromProvider(IntSource source);
    void sendCctFromProvider(ListSource source);
    void sendRgbFromProvider(ListSource source);
    void sendChannelPwmFromProvider(int channel, IntSource source);
    void stopRgbBurst();
    // The palette touch ended: a colour still held back for pacing goes out when its slot
    // comes, then the last ring colour is forgotten, so the next touch sends even the
    // same colour again.
    void finishRgbBurst();
    // A paced frame is held back for its slot (palette colour, deferred brightness, a
    // channel level): it goes out, or is dropped as a repeat, when clock() reaches the slot.
    bool isHoldingFrames() const;
    // What the user changed while the link was down goes out, newest value of each
    // control, when it is up again. Someone else took over the light meanwhile (a live
    // source): those changes are no longer what to show.
    void forgetChangesWhileDown() { _heldWhileDown.clear(); }
    bool hasChangesWhileDown() const { return !_heldWhileDown.isEmpty(); }

    // The monotonic clock (intervals must not stall when the wall clock jumps): the default
    // clock(), so measurements of the application's controller can compare with
    // lastSendUs(). The controller itself reads clock(), which a test may replace.
    static qint64 _nowMs();
    static qint64 _nowUs();
    static QString _toHex(const QByteArray &bytes);
    static bool _allowLog(const QString &name);
    static bool _isColorCommand(const QString &name);

    // A command name with what it implies for logging and the colour mark, worked out once
    // per name rather than on every frame.
    struct Command {
        QString name;
        bool logged;
        bool colour;
        bool query;
        // Sets what the fixture shows (a colour command or power): once written, the
        // de-duplication memories of the provider operations no longer describe it.
        bool setsOutput;
        static Command of(const QString &name)
        {
            const bool colour = _isColorCommand(name);
            return {name, _allowLog(name), colour, name.startsWith(QLatin1String("query")),
                    colour || name.startsWith(QLatin1String("power"))};
        }
    };

signals:
    void changed();
    // Every frame handed to the socket, with its command name (the link monitor listens;
    // nobody else needs it, and a signal without receivers costs next to nothing).
    void frameWritten(const QByteArray &frame, const QString &command);
    // Every chunk the module sent.
    void chunkReceived(const QByteArray &chunk);

private:
    friend class TestPassThroughController;

    void _notify()
    {
        ++_statusVersion;
        emit changed();
    }
    // A colour frame went out: up to one each 4 ms while a palette is dragged or a desk
    // followed.
    void _notifyColorWritten() { emit changed(); }
    QList<Endpoint> _candidates(const std::optional<Endpoint> &preferred) const;
    // True when the frame was handed to the socket.
    bool _sendFrame(const QByteArray &frame, const Command &command, bool notify = true);
    bool _writeRgb(int red, int green, int blue);
    void _sendRgbIfNew(const std::array<int, 3> &rgb);
    // Forgets the last ring colour, single level and white mix written by the provider
    // operations; the caller stores its own again after its write.
    void _forgetOutputMemories();
    // Writes what was kept while the link was down, spaced as a page's sequence is.
    QCoro::Task<> _sendChangesWhileDown();
    void _rememberWritten(const QByteArray &frame, const QString &command);
    QCoro::Task<> _sendAndWait(QByteArray frame, int replyCode, Command command);
    Completion<bool> _waitForResponse(std::optional<int> replyCode);
    QCoro::Task<> _poll();
    void _onPollTick();
    void _onData(const QByteArray &chunk);
    void _scheduleRecvNotify();
    void _maybeStartReconnect();
    void _onReconnectTick();
    void _adopt(PassThroughClient *client, const Endpoint &endpoint);
    // Closes a client that is no longer the current one, then frees it.
    QCoro::Task<> _retire(PassThroughClient *client);
    std::optional<Endpoint> _loadPreferredEndpoint() const;
    void _persistPreferredEndpoint(const Endpoint &endpoint) const;
    void _fireRgbTimer();
    void _firePwmTimer(int channel);
    void _fireBrightnessTimer();
    // Makes every timer on _clock; those that were running are started again on it.
    void _createTimers();
    qint64 _clockUs() const { return _clock->nowUs(); }
    qint64 _clockMs() const { return _clock->nowMs(); }

    Endpoint _primary;
    Endpoint _secondary;

    // connection state
    PassThroughClient *_client = nullptr;
    QString _host;
    int _port = kPort;
    bool _connecting = false;
    qint64 _connectStartMs = 0;
    bool _reconnecting = false;
    int _endpointRotation = 0;
    mutable std::optional<Endpoint> _preferred;
    mutable bool _preferredLoaded = false;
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

    // command state
    int _brightness = 100;
    int _speed = 80;
    qint64 _lastSendUs = 0;
    // The last write that was not one of the poll's own queries: the poll waits for a
    // second without commands, and its own queries must not count as activity.
    qint64 _lastCommandSendUs = 0;
    qint64 _lastColorCommandMs = 0;
    quint64 _statusVersion = 0;
    QStringList _logLines;
    HeldFrames _heldWhileDown;
    ListSource _rgbProvider;
    Clock *_clock = &Clock::monotonic();
    std::unique_ptr<OneShotTimer> _rgbTimer;
    std::array<int, 3> _lastRgb{-1, -1, -1};
    // Set by finishRgbBurst while a palette frame is still held back: the ring colour is
    // forgotten once that frame has gone out (or a new touch arrives first).
    bool _forgetRgbAfterPending = false;
    std::unique_ptr<OneShotTimer> _brightnessTimer;
    IntSource _brightnessProvider;
    int _lastSentBrightness = -1;
    int _lastSentSingle = -1;
    std::array<int, 2> _lastSentCct{-1, -1};
    std::unordered_map<int, std::unique_ptr<OneShotTimer>> _pwmTimers;
    QHash<int, IntSource> _pwmProviders;
    QHash<int, int> _lastSentPwm;
    QHash<int, qint64> _lastPwmSendUs;
};
