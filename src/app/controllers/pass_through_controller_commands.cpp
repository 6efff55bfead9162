// Command side of PassThroughController: the gate, the immediate commands and the paced
// provider operations.
#include "controllers/pass_through_controller.h"

#include "services/protocol.h"

#include <algorithm>
#include <utility>

namespace {

// Measured from the last write of any kind, so a brightness frame or a query also delays the next
// drag colour.
constexpr qint64 kRgbSpacingUs = 4000;
// Measured for each channel on its own, so moving one channel does not hold back another.
constexpr qint64 kPwmSpacingUs = 16000;
// A requested interval above this sends brightness to its timer; at 8 ms or less the level is
// written at once.
constexpr int kDeferredBrightnessThresholdMs = 8;
// Between the frames kept while the link was down, as between a Custom program's colours.
constexpr int kHeldFramePauseMs = 4;

const QSet<QString> &colorCommands()
{
    static const QSet<QString> names{
        QStringLiteral("colorRgb"),         QStringLiteral("ringColorStatic"), QStringLiteral("rgbMode"),
        QStringLiteral("custom"),           QStringLiteral("colorTemperature"), QStringLiteral("colorSingle"),
        QStringLiteral("channelColorSetting")};
    return names;
}

const QSet<QString> &silentCommands()
{
    static const QSet<QString> names{
        QStringLiteral("colorRgb"),   QStringLiteral("ringColorStatic"), QStringLiteral("rgbMode"),
        QStringLiteral("brightness"), QStringLiteral("colorSingle"),     QStringLiteral("colorTemperature"),
        QStringLiteral("channelPwm"), QStringLiteral("speed"),           QStringLiteral("custom"),
        QStringLiteral("timer"),      QStringLiteral("queryAddress"),    QStringLiteral("queryTempBattery")};
    return names;
}

// Every command this side sends, worked out once.
struct Commands {
    const PassThroughController::Command brightness = PassThroughController::Command::of(QStringLiteral("brightness"));
    const PassThroughController::Command speed = PassThroughController::Command::of(QStringLiteral("speed"));
    const PassThroughController::Command rgbMode = PassThroughController::Command::of(QStringLiteral("rgbMode"));
    const PassThroughController::Command powerOn = PassThroughController::Command::of(QStringLiteral("powerOn"));
    const PassThroughController::Command powerOff = PassThroughController::Command::of(QStringLiteral("powerOff"));
    const PassThroughController::Command custom = PassThroughController::Command::of(QStringLiteral("custom"));
    const PassThroughController::Command channelPwm = PassThroughController::Command::of(QStringLiteral("channelPwm"));
    const PassThroughController::Command colorSingle = PassThroughController::Command::of(QStringLiteral("colorSingle"));
    const PassThroughController::Command colorTemperature = PassThroughController::Command::of(QStringLiteral("colorTemperature"));
    const PassThroughController::Command ringColorStatic = PassThroughController::Command::of(QStringLiteral("ringColorStatic"));
    const PassThroughController::Command encodePoints = PassThroughController::Command::of(QStringLiteral("encodePoints"));
    // The palette drag's raw frame; it bypasses the gate, so only the monitor sees its name.
    const QString rgb = QStringLiteral("colorRgb");
};

// The table is built on the first call, so its names and flags are worked out then and not during
// static initialisation.
const Commands &commands()
{
    static const Commands all;
    return all;
}

} // namespace

bool PassThroughController::_allowLog(const QString &name) { return !silentCommands().contains(name); }

bool PassThroughController::_isColorCommand(const QString &name) { return colorCommands().contains(name); }

QString PassThroughController::_toHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Returns true only when the client took the bytes; the send times, the colour time and
// frameWritten depend on that. With the link down a change is kept for _sendChangesWhileDown and
// the result is still false, so a caller that stores its value on true leaves it to
// _rememberWritten after the replay.
bool PassThroughController::_sendFrame(const QByteArray &frame, const Command &command, bool notify)
{
    const QString &name = command.name;
    const bool logged = command.logged;
    if (!isConnected()) {
        // Queries are not kept, so a replay after the link returns holds changes only.
        if (!command.query)
            _heldWhileDown.keep(frame, name);
        if (logged)
            _logLines << QStringLiteral("SKIP %1 (not connected): %2").arg(name, _toHex(frame));
        if (notify)
            _notify();
        return false;
    }
    // sendBytes returns an error text on failure and nothing on success, so entering this branch
    // means the frame was refused.
    if (const auto error = _client->sendBytes(frame)) {
        if (logged)
            _logLines << QStringLiteral("SEND %1 ERROR: %2").arg(name, *error);
        if (notify)
            _notify();
        _maybeStartReconnect();
        return false;
    }
    // A query moves _lastSendUs, which spaces the drag colours, but not _lastCommandSendUs.
    _lastSendUs = _clockUs();
    if (!command.query)
        _lastCommandSendUs = _lastSendUs;
    // The memories are cleared before this method returns, so a caller that stores its new level
    // afterwards keeps it. In the other order the next equal level would be sent again.
    if (command.setsOutput)
        _forgetOutputMemories();
    emit frameWritten(frame, name);
    if (logged)
        _logLines << QStringLiteral("SEND %1 -> %2").arg(name, _toHex(frame));
    const bool colour = command.colour;
    if (colour)
        _lastColorCommandMs = lastSendMs();
    // The paced operations pass notify as false and so skip _notify, but a colour they write is
    // still reported through _notifyColorWritten.
    if (notify)
        _notify();
    else if (colour)
        _notifyColorWritten();
    return true;
}

// Replays the kept frames in their stored order with a pause before each one but the first: three
// frames go out at about 0, 4 and 8 ms. The link is checked again before each write because it can
// drop during a pause.
QCoro::Task<> PassThroughController::_sendChangesWhileDown()
{
    // The controller may be destroyed while the coroutine sleeps. The QPointer then reads as null,
    // and it must be tested before any member is used.
    QPointer<PassThroughController> self(this);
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
        // Only the name was kept, so the flags are worked out again from it. The value is stored
        // after the send because the send may clear the output memories.
        if (_sendFrame(frames[i].bytes, Command::of(frames[i].command)))
            _rememberWritten(frames[i].bytes, frames[i].command);
    }
}

// Recovers values from the frame's bytes, as the source that gave them is no longer at hand. After
// a replayed brightness of 70, a provider that also gives 70 is then skipped as a repeat. The
// frame must have its command's layout: a drag colour needs at least seven bytes. Commands without
// a memory, such as speed, change nothing.
void PassThroughController::_rememberWritten(const QByteArray &frame, const QString &command)
{
    // The value a provider operation would have stored had it written the frame itself.
    const auto byte = [&frame](qsizetype at) { return int(quint8(frame.at(at))); };
    if (command == QLatin1String("brightness"))
        _lastSentBrightness = byte(3);
    else if (command == QLatin1String("colorSingle"))
        _lastSentSingle = byte(4);
    else if (command == QLatin1String("colorTemperature"))
        _lastSentCct = {byte(4), byte(5)};
    else if (command == commands().rgb)
        _lastRgb = {byte(4), byte(5), byte(6)};
    else if (command == QLatin1String("channelPwm"))
        _lastSentPwm[byte(4)] = byte(3);
}

// No clamped value can be -1, so the next colour, single level or temperature counts as new and is
// sent. The brightness and PWM memories stay as they are.
void PassThroughController::_forgetOutputMemories()
{
    _lastRgb = {-1, -1, -1};
    _lastSentSingle = -1;
    _lastSentCct = {-1, -1};
}

void PassThroughController::cmdPower(bool on)
{
    _sendFrame(Protocol::power(on), on ? commands().powerOn : commands().powerOff);
}

// _brightness takes the clamped level even if the write fails, while _lastSentBrightness moves
// only after a successful write.
void PassThroughController::cmdBrightness(int level)
{
    _brightness = std::clamp(level, 0, 100);
    // The paced path compares with what the fixture was last told, whichever way it went.
    if (_sendFrame(Protocol::brightness(_brightness), commands().brightness))
        _lastSentBrightness = _brightness;
}

// The range begins at 1, so a speed of 0 is stored and sent as 1.
void PassThroughController::cmdSpeed(int speed)
{
    _speed = std::clamp(speed, 1, 100);
    _sendFrame(Protocol::speed(_speed), commands().speed);
}

void PassThroughController::cmdRgbMode(int effectNumber)
{
    _sendFrame(Protocol::rgbMode(effectNumber), commands().rgbMode);
}

void PassThroughController::cmdCustom(int mode, int red, int green, int blue, int count)
{
    _sendFrame(Protocol::custom(mode, red, green, blue, count), commands().custom);
}

void PassThroughController::cmdChannelPwm(int channel, int level)
{
    // The clamped level is remembered, since sendChannelPwmFromProvider compares clamped levels:
    // 300 is stored as 255.
    if (_sendFrame(Protocol::channelPwm(channel, level), commands().channelPwm))
        _lastSentPwm[channel] = std::clamp(level, 0, 255);
}

void PassThroughController::cmdColorSingle(int level)
{
    _sendFrame(Protocol::colorSingle(level), commands().colorSingle);
}

void PassThroughController::cmdColorTemperature(int warm, int cold)
{
    _sendFrame(Protocol::colorTemperature(warm, cold), commands().colorTemperature);
}

void PassThroughController::cmdRingColorStatic(int red, int green, int blue)
{
    _sendFrame(Protocol::ringColorStatic(red, green, blue), commands().ringColorStatic);
}

void PassThroughController::cmdEncodePoints(int high, int low)
{
    _sendFrame(Protocol::encodePoints(high, low), commands().encodePoints);
}

// Both arguments are clamped before the comparison, so asking for a brightness of 120 when 100 is
// stored sends nothing.
void PassThroughController::ensureBrightnessSpeed(int brightness, int speed)
{
    if (std::clamp(brightness, 0, 100) != _brightness)
        cmdBrightness(brightness);
    if (std::clamp(speed, 1, 100) != _speed)
        cmdSpeed(speed);
}

// The source is read at once to bring _brightness up to date. With an interval of 20 it is then
// kept, and _fireBrightnessTimer sends whatever it gives at that time; with an interval of 5 the
// level just read is sent directly, unless it repeats the last one.
void PassThroughController::sendBrightnessFromProvider(IntSource source, int microIntervalMs)
{
    const int level = std::clamp(source(), 0, 100);
    _brightness = level;
    if (microIntervalMs > kDeferredBrightnessThresholdMs) {
        _brightnessProvider = std::move(source);
        _brightnessTimer->start(microIntervalMs);
        return;
    }
    if (level != _lastSentBrightness) {
        _lastSentBrightness = level;
        _sendFrame(Protocol::brightness(level), commands().brightness, false);
    }
}

// Reads the source anew, so several changes made during the wait end in one frame with the latest
// level. The provider stays set after firing, which is why only the timer tells whether a level is
// pending.
void PassThroughController::_fireBrightnessTimer()
{
    if (!_brightnessProvider)
        return;
    const int level = std::clamp(_brightnessProvider(), 0, 100);
    if (level != _lastSentBrightness) {
        _lastSentBrightness = level;
        _brightness = level;
        _sendFrame(Protocol::brightness(level), commands().brightness, false);
    }
}

// There is no comparison with an earlier speed here, so each call attempts a write.
void PassThroughController::sendSpeedFromProvider(IntSource source)
{
    _speed = std::clamp(source(), 1, 100);
    _sendFrame(Protocol::speed(_speed), commands().speed, false);
}

void PassThroughController::sendColorSingleFromProvider(IntSource source)
{
    const int level = std::clamp(source(), 0, 100);
    if (level == _lastSentSingle)
        return;
    // The level is remembered only after a successful write, so a refused one is tried again when
    // the source next gives it.
    if (_sendFrame(Protocol::colorSingle(level), commands().colorSingle, false))
        _lastSentSingle = level;
}

void PassThroughController::sendCctFromProvider(ListSource source)
{
    const QList<int> values = source();
    if (values.size() < 2)
        return;
    // Clamping comes before the comparison, so {120, 30} after a sent {100, 30} is a repeat and is
    // skipped.
    const std::array<int, 2> cct{std::clamp(values[0], 0, 100), std::clamp(values[1], 0, 100)};
    if (cct == _lastSentCct)
        return;
    if (_sendFrame(Protocol::colorTemperature(cct[0], cct[1]), commands().colorTemperature, false))
        _lastSentCct = cct;
}

// The drag's own write path. It does the time keeping of _sendFrame itself but writes no log line,
// calls no _notify and starts no reconnect. While the link is down the frame is kept under the
// name that _rememberWritten looks for.
bool PassThroughController::_writeRgb(int red, int green, int blue)
{
    const QByteArray frame = Protocol::rawRgb(red, green, blue);
    if (!isConnected()) {
        _heldWhileDown.keep(frame, commands().rgb);
        return false;
    }
    if (_client->sendBytes(frame))
        return false; // the client reported the refusal on its data source
    _lastSendUs = _lastCommandSendUs = _clockUs();
    _forgetOutputMemories();
    emit frameWritten(frame, commands().rgb);
    _lastColorCommandMs = lastSendMs();
    _notifyColorWritten();
    return true;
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

// Writes at once when the spacing has passed, otherwise waits for the rest of it: 1500 us after a
// write, the timer runs for 2500 us. Only the newest source is kept, so colours that arrive faster
// than the spacing are merged into the latest one.
void PassThroughController::sendRgbFromProvider(ListSource source)
{
    _rgbProvider = std::move(source);
    if (std::exchange(_forgetRgbAfterPending, false))
        _lastRgb = {-1, -1, -1}; // a new touch: the previous one's colour is no reason to hold back
    const qint64 sinceLastUs = _clockUs() - _lastSendUs;
    if (sinceLastUs < kRgbSpacingUs) {
        _rgbTimer->startUs(kRgbSpacingUs - sinceLastUs);
        return;
    }
    // This call reads the newest source itself, so a fire still pending has nothing left to
    // deliver.
    _rgbTimer->stop();
    if (const auto rgb = readRgb(_rgbProvider))
        _sendRgbIfNew(*rgb);
}

// The store has to follow the write, because _writeRgb resets _lastRgb through
// _forgetOutputMemories. When the write fails the new colour is not remembered and can be tried
// again.
void PassThroughController::_sendRgbIfNew(const std::array<int, 3> &rgb)
{
    if (rgb != _lastRgb && _writeRgb(rgb[0], rgb[1], rgb[2]))
        _lastRgb = rgb;
}

void PassThroughController::_fireRgbTimer()
{
    if (!_rgbProvider)
        return;
    // Another frame may have gone out meanwhile: keep the 4 ms spacing to the last write.
    const qint64 sinceLastUs = _clockUs() - _lastSendUs;
    if (sinceLastUs < kRgbSpacingUs) {
        _rgbTimer->startUs(kRgbSpacingUs - sinceLastUs);
        return;
    }
    if (const auto rgb = readRgb(_rgbProvider))
        _sendRgbIfNew(*rgb);
    // finishRgbBurst left its clean-up to this fire. It comes after the send so that the last
    // colour of the touch still goes out, and a new touch that starts on the same colour is not
    // taken for a repeat.
    if (std::exchange(_forgetRgbAfterPending, false)) {
        _rgbProvider = nullptr;
        _lastRgb = {-1, -1, -1};
    }
}

// Drops a waiting colour, where finishRgbBurst lets it go out first. The flag is cleared too, or
// it would end the next burst at its first timer fire.
void PassThroughController::stopRgbBurst()
{
    _rgbTimer->stop();
    _rgbProvider = nullptr;
    _lastRgb = {-1, -1, -1};
    _forgetRgbAfterPending = false;
}

// Asks the timers and not the providers, since a provider can stay set after its timer has fired.
// Frames kept while the link is down are not counted.
bool PassThroughController::isHoldingFrames() const
{
    return _rgbTimer->isActive() || _brightnessTimer->isActive()
           || std::any_of(_pwmTimers.begin(), _pwmTimers.end(), [](const auto &entry) { return entry.second->isActive(); });
}

// With a colour still waiting, the clean-up is put off to _fireRgbTimer or to the next
// sendRgbFromProvider, whichever comes first. With none waiting, the source and the memory are
// cleared here.
void PassThroughController::finishRgbBurst()
{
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
    // A channel with no remembered level gives -1, which differs from any clamped level, so its
    // first level is never taken for a repeat.
    const int last = _lastSentPwm.value(channel, -1);
    const qint64 lastUs = _lastPwmSendUs.value(channel, 0);
    const qint64 nowUs = _clockUs();
    const qint64 sinceUs = nowUs - lastUs;
    // A new level 10 ms after the channel's last write waits 6 ms. A repeated level after the
    // spacing is over waits a full 16 ms, and its source is then read once more in case it has
    // moved.
    if (level == last || sinceUs < kPwmSpacingUs) {
        _pwmProviders[channel] = std::move(source);
        // One timer per channel, kept for reuse; "pending" is the timer being active.
        std::unique_ptr<OneShotTimer> &timer = _pwmTimers[channel];
        if (!timer)
            timer = _clock->createTimer([this, channel] { _firePwmTimer(channel); });
        // A level held back goes out when the channel's spacing is over, not a whole spacing
        // after it came: levels that come a little faster than the spacing (a desk's, a
        // drag's) would otherwise each wait for a timer of their own, later and later.
        timer->startUs(sinceUs < kPwmSpacingUs ? kPwmSpacingUs - sinceUs : kPwmSpacingUs);
        return;
    }
    _lastSentPwm[channel] = level;
    _lastPwmSendUs[channel] = nowUs;
    _sendFrame(Protocol::channelPwm(channel, level), commands().channelPwm, false);
}

// Taking the source out of the table means one hold leads to at most one frame, and a channel
// without an entry gives an empty source. The level is read now, so the frame carries the latest
// value, or is left out if that equals the last one.
void PassThroughController::_firePwmTimer(int channel)
{
    const IntSource source = _pwmProviders.take(channel);
    if (!source)
        return;
    const int level = std::clamp(source(), 0, 255);
    if (level != _lastSentPwm.value(channel, -1)) {
        _lastSentPwm[channel] = level;
        _lastPwmSendUs[channel] = _clockUs();
        _sendFrame(Protocol::channelPwm(channel, level), commands().channelPwm, false);
    }
}
