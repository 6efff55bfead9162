/*
 * Turns page commands into protocol frames and fans them out to the current links through _send().
 * The cmd* methods write at once; the provider methods clamp what their source returns, compare it
 * with the value last sent and, when a slot is not yet free, leave the source to a one-shot timer
 * that reads it again on firing. The last-sent memories are shared by both paths and by the link
 * signals, which correct them when a held frame goes out or another sender writes. Spacing and
 * timers run on the clock of _link.
 */
#include "controllers/pass_through_controller.h"

#include "services/protocol.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace {

// Colours keep this distance from the gate's last write, whatever that frame was.
constexpr qint64 kRgbSpacingUs = 4000;
// Channel levels keep this distance per channel, so two channels never delay each other.
constexpr qint64 kPwmSpacingUs = 16000;
constexpr int kDeferredBrightnessThresholdMs = 8;

using Command = FixtureLink::Command;

// Every command this side sends, worked out once.
struct Commands {
    const Command brightness = Command::of(QStringLiteral("brightness"));
    const Command speed = Command::of(QStringLiteral("speed"));
    const Command rgbMode = Command::of(QStringLiteral("rgbMode"));
    const Command powerOn = Command::of(QStringLiteral("powerOn"));
    const Command powerOff = Command::of(QStringLiteral("powerOff"));
    const Command custom = Command::of(QStringLiteral("custom"));
    const Command channelPwm = Command::of(QStringLiteral("channelPwm"));
    const Command colorSingle = Command::of(QStringLiteral("colorSingle"));
    const Command colorTemperature = Command::of(QStringLiteral("colorTemperature"));
    const Command ringColorStatic = Command::of(QStringLiteral("ringColorStatic"));
    const Command encodePoints = Command::of(QStringLiteral("encodePoints"));
    // The palette drag's raw frame.
    const Command rgb = Command::of(QStringLiteral("colorRgb"));
};

const Commands &commands()
{
    // Built on the first call and shared from then on, so sending a frame does no name lookups.
    static const Commands all;
    return all;
}

} // namespace

PassThroughController::PassThroughController(QObject *parent)
    : QObject(parent), _link(new FixtureLink(this))
{
    _attach();
}

PassThroughController::PassThroughController(Endpoint primary, Endpoint secondary, QObject *parent)
    : QObject(parent), _link(new FixtureLink(std::move(primary), std::move(secondary), this))
{
    _attach();
}

PassThroughController::PassThroughController(FixtureLink &link, QObject *parent)
    : QObject(parent), _link(&link)
{
    _attach();
}

PassThroughController::~PassThroughController() = default;

void PassThroughController::_attach()
{
    // The set must hold the link and the link must be wired before any send; the timers come from
    // that link's clock.
    _links = {_link};
    _attachLink(_link);
    _createTimers();
}

void PassThroughController::_attachLink(FixtureLink *link)
{
    QObject::connect(link, &FixtureLink::changed, this, &PassThroughController::changed);
    // Forwarded per link: a frame that three links write is reported three times.
    QObject::connect(link, &FixtureLink::frameWritten, this, &PassThroughController::frameWritten);
    QObject::connect(link, &FixtureLink::frameWritten, this, &PassThroughController::_forgetIfOthers);
    QObject::connect(link, &FixtureLink::chunkReceived, this, &PassThroughController::chunkReceived);
    QObject::connect(link, &FixtureLink::outputWritten, this, &PassThroughController::_forgetOutputMemories);
    QObject::connect(link, &FixtureLink::heldFrameWritten, this, &PassThroughController::_rememberWritten);
}

void PassThroughController::setLinks(const QList<FixtureLink *> &links)
{
    // Every connection to the old links goes first. A link that is in both sets would otherwise be
    // wired twice and report each change and frame twice.
    for (FixtureLink *link : std::as_const(_links))
        QObject::disconnect(link, nullptr, this, nullptr);
    _links = links;
    // With an empty set _link stays as it was, so the state getters and clock() still have a link
    // to ask.
    if (!_links.isEmpty())
        _link = _links.first();
    for (FixtureLink *link : std::as_const(_links))
        _attachLink(link);
    emit changed();
}

bool PassThroughController::_send(const QByteArray &frame, const Command &command, bool notify)
{
    // Marks frames that the links report during this call as our own, so _forgetIfOthers() leaves
    // the memories alone. The old value comes back on every return path.
    const QScopedValueRollback<bool> sending(_sending, true);
    if (_links.size() == 1)
        return _links.first()->send(frame, command, notify);
    // The slot is when the fan-out began: each link's write then comes at the same point of
    // every slot, and the time the writes take is not added to the spacing.
    const qint64 startUs = _clockUs();
    bool taken = false;
    // send() stands before the "or", so a link that took the frame does not stop the remaining
    // links from getting it. An empty set returns false.
    for (FixtureLink *link : std::as_const(_links))
        taken = link->send(frame, command, notify) || taken;
    // A fan-out that no link took leaves the slot free, so the next colour need not wait for it.
    if (taken)
        _lastFanOutUs = startUs;
    return taken;
}

bool PassThroughController::isConnected() const
{
    // With an empty set the answer comes from the kept _link, not from "no link is up".
    if (_links.size() <= 1)
        return _link->isConnected();
    return std::any_of(_links.cbegin(), _links.cend(), [](const FixtureLink *link) { return link->isConnected(); });
}

bool PassThroughController::isConnectingUi() const
{
    if (_links.size() <= 1)
        return _link->isConnectingUi();
    return !isConnected()
           && std::any_of(_links.cbegin(), _links.cend(), [](const FixtureLink *link) { return link->isConnectingUi(); });
}

qint64 PassThroughController::_lastWriteUs() const
{
    return _links.size() == 1 ? _links.first()->lastSendUs() : _lastFanOutUs;
}

void PassThroughController::setClock(Clock &clock)
{
    for (FixtureLink *link : std::as_const(_links))
        link->setClock(clock);
    // An empty set does not contain _link, yet _clockUs() and the timers below read its clock.
    if (!_links.contains(_link))
        _link->setClock(clock);
    _createTimers();
}

void PassThroughController::_createTimers()
{
    Clock &clock = _link->clock();
    _rgbTimer = clock.createTimer([this] { _fireRgbTimer(); });
    _brightnessTimer = clock.createTimer([this] { _fireBrightnessTimer(); });
    // Replacing the two timers above drops their pending shots. The channel timers are made again
    // on demand by sendChannelPwmFromProvider(), then on the new clock.
    _pwmTimers.clear();
}

void PassThroughController::_rememberWritten(const QByteArray &frame, const QString &command)
{
    // The value a provider operation would have stored had it written the frame itself.
    const auto byte = [&frame](qsizetype at) { return int(quint8(frame.at(at))); };
    // The offsets follow the frame layout of each command, and the frame must be long enough for
    // them. For a channel frame byte 4 is the channel and byte 3 the level: 40 at byte 3 and 2 at
    // byte 4 store level 40 for channel 2.
    if (command == QLatin1String("brightness"))
        _lastSentBrightness = byte(3);
    else if (command == QLatin1String("colorSingle"))
        _lastSentSingle = byte(4);
    else if (command == QLatin1String("colorTemperature"))
        _lastSentCct = {byte(4), byte(5)};
    else if (command == commands().rgb.name)
        _lastRgb = {byte(4), byte(5), byte(6)};
    else if (command == QLatin1String("channelPwm"))
        _lastSentPwm[byte(4)] = byte(3);
}

void PassThroughController::_forgetIfOthers(const QByteArray &frame, const QString &command)
{
    // Another controller on one of these links (a show controller's fixture address, live
    // input's patch) changed what that fixture has: the value last written from here is no
    // longer a reason to skip the next one.
    if (_sending)
        return;
    // -1 lies outside every clamped range, so the next provider value always differs and is sent.
    // Removing a channel has the same effect, since its lookup falls back to -1.
    if (command == QLatin1String("brightness"))
        _lastSentBrightness = -1;
    else if (command == QLatin1String("colorSingle"))
        _lastSentSingle = -1;
    else if (command == QLatin1String("colorTemperature"))
        _lastSentCct = {-1, -1};
    else if (command == commands().rgb.name)
        _lastRgb = {-1, -1, -1};
    else if (command == QLatin1String("channelPwm"))
        _lastSentPwm.remove(int(quint8(frame.at(4))));
}

void PassThroughController::_forgetOutputMemories()
{
    // Brightness and channel levels stay remembered: colour and power commands do not change them
    // here.
    _lastRgb = {-1, -1, -1};
    _lastSentSingle = -1;
    _lastSentCct = {-1, -1};
}

void PassThroughController::cmdPower(bool on)
{
    _send(Protocol::power(on), on ? commands().powerOn : commands().powerOff);
}

void PassThroughController::cmdBrightness(int level)
{
    // Stored even when no link takes the frame, so brightness() reports the level asked for, while
    // _lastSentBrightness moves only after a successful send.
    _brightness = std::clamp(level, 0, 100);
    // The paced path compares with what the fixture was last told, whichever way it went.
    if (_send(Protocol::brightness(_brightness), commands().brightness))
        _lastSentBrightness = _brightness;
}

void PassThroughController::cmdSpeed(int speed)
{
    _speed = std::clamp(speed, 1, 100);
    _send(Protocol::speed(_speed), commands().speed);
}

void PassThroughController::cmdRgbMode(int effectNumber)
{
    _send(Protocol::rgbMode(effectNumber), commands().rgbMode);
}

void PassThroughController::cmdCustom(int mode, int red, int green, int blue, int count)
{
    _send(Protocol::custom(mode, red, green, blue, count), commands().custom);
}

void PassThroughController::cmdChannelPwm(int channel, int level)
{
    // The stored level is clamped so that it compares equal to the clamped levels of the provider
    // path.
    if (_send(Protocol::channelPwm(channel, level), commands().channelPwm))
        _lastSentPwm[channel] = std::clamp(level, 0, 255);
}

void PassThroughController::cmdColorSingle(int level)
{
    _send(Protocol::colorSingle(level), commands().colorSingle);
}

void PassThroughController::cmdColorTemperature(int warm, int cold)
{
    _send(Protocol::colorTemperature(warm, cold), commands().colorTemperature);
}

void PassThroughController::cmdRingColorStatic(int red, int green, int blue)
{
    _send(Protocol::ringColorStatic(red, green, blue), commands().ringColorStatic);
}

void PassThroughController::cmdEncodePoints(int high, int low)
{
    _send(Protocol::encodePoints(high, low), commands().encodePoints);
}

void PassThroughController::ensureBrightnessSpeed(int brightness, int speed)
{
    // Compares clamped values with the level asked for last: 120 becomes 100 and sends nothing
    // while _brightness is 100.
    if (std::clamp(brightness, 0, 100) != _brightness)
        cmdBrightness(brightness);
    if (std::clamp(speed, 1, 100) != _speed)
        cmdSpeed(speed);
}

void PassThroughController::sendBrightnessFromProvider(IntSource source, int microIntervalMs)
{
    const int level = std::clamp(source(), 0, 100);
    _brightness = level;
    // An interval of 8 ms or less, such as the default 4, writes now; from 9 ms on the source is
    // kept and read by the timer.
    if (microIntervalMs > kDeferredBrightnessThresholdMs) {
        _brightnessProvider = std::move(source);
        _brightnessTimer->start(microIntervalMs);
        return;
    }
    if (level != _lastSentBrightness) {
        _lastSentBrightness = level;
        _send(Protocol::brightness(level), commands().brightness, false);
    }
}

void PassThroughController::_fireBrightnessTimer()
{
    if (!_brightnessProvider)
        return;
    // Reads the source anew: if it stood at 30 when the timer started and stands at 42 now, only
    // 42 is sent. The provider is kept after the shot.
    const int level = std::clamp(_brightnessProvider(), 0, 100);
    if (level != _lastSentBrightness) {
        _lastSentBrightness = level;
        _brightness = level;
        _send(Protocol::brightness(level), commands().brightness, false);
    }
}

void PassThroughController::sendSpeedFromProvider(IntSource source)
{
    _speed = std::clamp(source(), 1, 100);
    // Speed has no last-sent memory, so each call sends a frame, even for an unchanged value.
    _send(Protocol::speed(_speed), commands().speed, false);
}

void PassThroughController::sendColorSingleFromProvider(IntSource source)
{
    const int level = std::clamp(source(), 0, 100);
    if (level == _lastSentSingle)
        return;
    // The memory is set after the send, because writing a colour command clears it through
    // _forgetOutputMemories(). A frame that no link took is not remembered, so the same level is
    // tried again.
    if (_send(Protocol::colorSingle(level), commands().colorSingle, false))
        _lastSentSingle = level;
}

void PassThroughController::sendCctFromProvider(ListSource source)
{
    const QList<int> values = source();
    // A source with fewer than two values sends nothing and leaves the memory as it was.
    if (values.size() < 2)
        return;
    const std::array<int, 2> cct{std::clamp(values[0], 0, 100), std::clamp(values[1], 0, 100)};
    if (cct == _lastSentCct)
        return;
    if (_send(Protocol::colorTemperature(cct[0], cct[1]), commands().colorTemperature, false))
        _lastSentCct = cct;
}

namespace {
// Reads an RGB source; none when it gives fewer than three values.
std::optional<std::array<int, 3>> readRgb(const PassThroughController::ListSource &source)
{
    const QList<int> values = source();
    if (values.size() < 3)
        return std::nullopt;
    return std::array<int, 3>{std::clamp(values[0], 0, 255), std::clamp(values[1], 0, 255),
                              std::clamp(values[2], 0, 255)};
}
} // namespace

void PassThroughController::sendRgbFromProvider(ListSource source)
{
    // Replaces any source still waiting, so a pending timer sends the newest colour and never an
    // older one.
    _rgbProvider = std::move(source);
    if (std::exchange(_forgetRgbAfterPending, false))
        _lastRgb = {-1, -1, -1}; // a new touch: the previous one's colour is no reason to hold back
    // With a single link any of its writes counts. If the last one was 1500 µs ago, the timer gets
    // the remaining 2500 µs and the source is not read yet.
    const qint64 sinceLastUs = _clockUs() - _lastWriteUs();
    if (sinceLastUs < kRgbSpacingUs) {
        _rgbTimer->startUs(kRgbSpacingUs - sinceLastUs);
        return;
    }
    // The slot is free, so this call writes the colour itself; a shot still pending would only
    // read the same source again.
    _rgbTimer->stop();
    if (const auto rgb = readRgb(_rgbProvider))
        _sendRgbIfNew(*rgb);
}

void PassThroughController::_sendRgbIfNew(const std::array<int, 3> &rgb)
{
    // Order matters: the write itself resets _lastRgb by way of outputWritten, so the colour is
    // stored only once _send() has returned true.
    if (rgb != _lastRgb && _send(Protocol::rawRgb(rgb[0], rgb[1], rgb[2]), commands().rgb, false))
        _lastRgb = rgb;
}

void PassThroughController::_fireRgbTimer()
{
    if (!_rgbProvider)
        return;
    // Another frame may have gone out meanwhile: keep the 4 ms spacing to the last write.
    const qint64 sinceLastUs = _clockUs() - _lastWriteUs();
    if (sinceLastUs < kRgbSpacingUs) {
        _rgbTimer->startUs(kRgbSpacingUs - sinceLastUs);
        return;
    }
    if (const auto rgb = readRgb(_rgbProvider))
        _sendRgbIfNew(*rgb);
    // Reached only when the slot was free. A re-armed timer keeps the flag, and so the touch's
    // last colour, for its next shot.
    if (std::exchange(_forgetRgbAfterPending, false)) {
        _rgbProvider = nullptr;
        _lastRgb = {-1, -1, -1};
    }
}

void PassThroughController::stopRgbBurst()
{
    // Unlike finishRgbBurst(), this drops a colour that is still waiting for its slot.
    _rgbTimer->stop();
    _rgbProvider = nullptr;
    _lastRgb = {-1, -1, -1};
    _forgetRgbAfterPending = false;
}

bool PassThroughController::isHoldingFrames() const
{
    return _rgbTimer->isActive() || _brightnessTimer->isActive()
           || std::any_of(_pwmTimers.begin(), _pwmTimers.end(), [](const auto &entry) { return entry.second->isActive(); });
}

void PassThroughController::finishRgbBurst()
{
    // The source must survive until the timer has read it, so clearing is left to _fireRgbTimer().
    // With nothing waiting, the touch is forgotten right here.
    if (_rgbTimer->isActive() && _rgbProvider) {
        _forgetRgbAfterPending = true;
        return;
    }
    _rgbProvider = nullptr;
    _lastRgb = {-1, -1, -1};
}

void PassThroughController::sendChannelPwmFromProvider(int channel, IntSource source)
{
    const int level = std::clamp(source(), 0, 255);
    // A channel without a stored level gives -1, which no clamped level equals, and its last send
    // counts as time 0 on the clock.
    const int last = _lastSentPwm.value(channel, -1);
    const qint64 lastUs = _lastPwmSendUs.value(channel, 0);
    const qint64 nowUs = _clockUs();
    const qint64 sinceUs = nowUs - lastUs;
    // An unchanged level is also held, so that a source which moves on shortly after is read once
    // more. Channel last sent 6000 µs ago: the timer gets 10000 µs. Last sent 20000 µs ago with
    // the same level: it gets the full 16000 µs.
    if (level == last || sinceUs < kPwmSpacingUs) {
        _pwmProviders[channel] = std::move(source);
        // One timer per channel, kept for reuse; "pending" is the timer being active.
        std::unique_ptr<OneShotTimer> &timer = _pwmTimers[channel];
        if (!timer)
            timer = _link->clock().createTimer([this, channel] { _firePwmTimer(channel); });
        // A level held back goes out when the channel's spacing is over, not a whole spacing
        // after it came: levels that come a little faster than the spacing (a desk's, a
        // drag's) would otherwise each wait for a timer of their own, later and later.
        timer->startUs(sinceUs < kPwmSpacingUs ? kPwmSpacingUs - sinceUs : kPwmSpacingUs);
        return;
    }
    _lastSentPwm[channel] = level;
    _lastPwmSendUs[channel] = nowUs;
    _send(Protocol::channelPwm(channel, level), commands().channelPwm, false);
}

void PassThroughController::_firePwmTimer(int channel)
{
    // Taking the source out makes each held request good for one shot; a shot without a source
    // does nothing.
    const IntSource source = _pwmProviders.take(channel);
    if (!source)
        return;
    const int level = std::clamp(source(), 0, 255);
    // The source may have returned to the level already sent; then nothing is written and the
    // channel's send time stays, so the next change need not wait for a new spacing.
    if (level != _lastSentPwm.value(channel, -1)) {
        _lastSentPwm[channel] = level;
        _lastPwmSendUs[channel] = _clockUs();
        _send(Protocol::channelPwm(channel, level), commands().channelPwm, false);
    }
}
