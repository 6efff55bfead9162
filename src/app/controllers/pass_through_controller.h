#pragma once

#include "controllers/fixture_link.h"
#include "services/clock.h"
#include "services/endpoint.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// The commands of the pages on top of one FixtureLink, or of a set of them (the rig's
// target): the immediate cmd* operations and the paced provider operations, which read their
// source when they write and skip values the fixture already has. Each frame passes this one
// gate once and goes to every link of the set through that link's own gate; a link whose
// module is away or not reading keeps its control's newest value and holds up no other.
// Whether any link of the set is up is answered here; the other state is that of link()
// (the set's first); changed() is that of any link of the set.
class PassThroughController : public QObject {
    Q_OBJECT
public:
    using IntSource = std::function<int()>;
    using ListSource = std::function<QList<int>()>;
    using ConnectResult = FixtureLink::ConnectResult;
    using AttemptOutcome = FixtureLink::AttemptOutcome;

    static constexpr int kPort = FixtureLink::kPort;

    // Owns a link to the built-in default endpoints, or those of TINDRA_DEFAULT_ENDPOINTS.
    explicit PassThroughController(QObject *parent = nullptr);
    // Owns a link to primary and secondary given explicitly (tests, tools).
    PassThroughController(Endpoint primary, Endpoint secondary, QObject *parent = nullptr);
    // Commands on a link owned elsewhere, which must outlive this controller.
    explicit PassThroughController(FixtureLink &link, QObject *parent = nullptr);
    ~PassThroughController() override;

    // The first link of the set: its state is the one forwarded here.
    FixtureLink &link() const { return *_link; }
    // The links every command goes to, in order. Choosing them sends nothing; what a page
    // sends next goes to them. An empty set sends nowhere (a group without members) and
    // keeps the previous first link for the state. Links must outlive the controller or be
    // taken out of the set first.
    void setLinks(const QList<FixtureLink *> &links);
    const QList<FixtureLink *> &links() const { return _links; }

    static std::array<Endpoint, 2> defaultEndpoints() { return FixtureLink::defaultEndpoints(); }

    // The link's clock, also the one of the command side's pacing; the monotonic clock
    // unless a test installs its own, best before use. A paced frame still held back is
    // dropped: it belonged to the previous clock's schedule.
    void setClock(Clock &clock);
    Clock &clock() const { return _link->clock(); }

    // ---- the link's state
    QCoro::Task<ConnectResult> connect() { return _link->connect(); }
    QCoro::Task<ConnectResult> reconnectNow() { return _link->reconnectNow(); }
    // Some link of the set is up: what a page sends reaches a fixture (a link that is down
    // keeps the newest value for when it is back).
    bool isConnected() const;
    // None is up and one is trying.
    bool isConnectingUi() const;
    std::optional<int> address() const { return _link->address(); }
    std::optional<int> temperature() const { return _link->temperature(); }
    std::optional<int> battery() const { return _link->battery(); }
    QString host() const { return _link->host(); }
    int port() const { return _link->port(); }
    std::optional<Endpoint> attemptEndpoint() const { return _link->attemptEndpoint(); }
    std::optional<Endpoint> lastFailedEndpoint() const { return _link->lastFailedEndpoint(); }
    AttemptOutcome lastFailure() const { return _link->lastFailure(); }
    // Times on clock().
    qint64 lastSendMs() const { return _link->lastSendUs() / 1000; }
    qint64 lastSendUs() const { return _link->lastSendUs(); }
    qint64 lastColorCommandMs() const { return _link->lastColorCommandMs(); }
    quint64 statusVersion() const { return _link->statusVersion(); }
    const QStringList &logLines() const { return _link->logLines(); }
    // What the user changed while the link was down goes out, newest value of each
    // control, when it is up again. Someone else took over the light meanwhile (a live
    // source): those changes are no longer what to show.
    void forgetChangesWhileDown() { _link->forgetChangesWhileDown(); }

    // ---- commands
    int brightness() const { return _brightness; }
    int speed() const { return _speed; }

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

    // The monotonic clock (intervals must not stall when the wall clock jumps): the default
    // clock(), so measurements of the application's controller can compare with
    // lastSendUs(). The controller itself reads clock(), which a test may replace.
    static qint64 _nowUs() { return Clock::monotonic().nowUs(); }

signals:
    void changed();
    // Every frame handed to the socket, with its command name.
    void frameWritten(const QByteArray &frame, const QString &command);
    // Every chunk the module sent.
    void chunkReceived(const QByteArray &chunk);

private:
    friend class TestPassThroughController;

    void _attach();
    void _attachLink(FixtureLink *link);
    // Every link of the set through its own gate; true when any took the frame.
    bool _send(const QByteArray &frame, const FixtureLink::Command &command, bool notify = true);
    // When this gate last wrote, for the colour spacing: one link's own last write (its
    // queries count too), or with several links the last fan-out.
    qint64 _lastWriteUs() const;
    void _notify() { _link->notify(); }
    qint64 _clockUs() const { return _link->clock().nowUs(); }
    void _sendRgbIfNew(const std::array<int, 3> &rgb);
    // Forgets the last ring colour, single level and white mix written by the provider
    // operations; the caller stores its own again after its write.
    void _forgetOutputMemories();
    // A frame another controller wrote on one of the links: forgets the value last written
    // from here for that control.
    void _forgetIfOthers(const QByteArray &frame, const QString &command);
    // The value a provider operation would have stored had it written the frame itself.
    void _rememberWritten(const QByteArray &frame, const QString &command);
    void _fireRgbTimer();
    void _firePwmTimer(int channel);
    void _fireBrightnessTimer();
    // Makes the pacing timers on clock().
    void _createTimers();

    FixtureLink *_link;
    QList<FixtureLink *> _links;
    // Inside this controller's own gate: the links' frames are its own.
    bool _sending = false;
    qint64 _lastFanOutUs = 0;

    int _brightness = 100;
    int _speed = 80;
    ListSource _rgbProvider;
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
