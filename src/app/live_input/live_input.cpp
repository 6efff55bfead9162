/*
 * Runs one receiver at a time for the chosen protocol and turns its packets into light.
 * configure() binds the receiver and connects it to takePacket(), which feeds the merger; the
 * merged levels then go through _applyLevels() to the single mapping, or to the patch when several
 * fixtures follow. _state decides whether they go out: packets are dropped while Off, and merged
 * but held back while Paused. A one-shot timer expires silent sources, and losing the last one
 * while Following leads to Lost.
 */
#include "live_input/live_input.h"

#include "controllers/pass_through_controller.h"
#include "live_input/artnet_receiver.h"
#include "services/clock.h"
// Free of the OLA library's types: compiles whether or not OLA input is built in.
#include "live_input/ola_receiver.h"
#include "live_input/sacn_receiver.h"

#include <algorithm>

namespace live_input {

LiveInput::LiveInput(PassThroughController &controller, QObject *parent)
    : LiveInput(controller, Clock::monotonic(), parent)
{
}

LiveInput::LiveInput(PassThroughController &controller, Clock &clock, QObject *parent)
    : QObject(parent), _controller(controller), _clock(clock), _mapping(controller)
{
    // The timer comes from the clock that also stamps the packets, so a clock advanced by hand
    // moves both together.
    _lossTimer = _clock.createTimer([this] { _onLossTimer(); });
    connect(&_mapping, &LiveMapping::applied, this, &LiveInput::applied);
    connect(&_patch, &LivePatch::applied, this, &LiveInput::applied);
}

void LiveInput::setPatch(const QList<LivePatch::Patched> &fixtures)
{
    // One fixture, before and after: the mapping goes on as it was.
    if (fixtures.size() <= 1 && !isPatched())
        return;
    // Going back to one fixture empties the patch, so isPatched() turns false and _applyLevels()
    // uses the single mapping again.
    _patch.setFixtures(fixtures.size() > 1 ? fixtures : QList<LivePatch::Patched>{});
    _patch.setPersonality(_settings.personality);
    _mapping.reset();
    if (_state == State::Following)
        _applyLevels();
}

void LiveInput::_applyLevels()
{
    if (isPatched())
        _patch.apply(_merger.levels(), _merger.slotCount());
    else
        _mapping.apply(_merger.levels(), _merger.slotCount());
}

// Defaulted here, not in the header, because the unique_ptr members need the complete receiver
// types to delete them.
LiveInput::~LiveInput() = default;

bool LiveInput::isListening() const
{
    return (_sacn && _sacn->isBound()) || (_artNet && _artNet->isBound()) || _ola;
}

quint16 LiveInput::boundPort() const
{
    if (_sacn)
        return _sacn->localPort();
    if (_artNet)
        return _artNet->localPort();
    return 0;
}

QHostAddress LiveInput::boundAddress() const
{
    if (_sacn && _sacn->isBound())
        return _sacn->localAddress();
    if (_artNet && _artNet->isBound())
        return _artNet->localAddress();
    return {};
}

// The count lives in the receiver, so it starts again whenever configure() makes a new one.
qint64 LiveInput::datagramsRead() const
{
    if (_sacn)
        return _sacn->datagramsRead();
    if (_artNet)
        return _artNet->datagramsRead();
#ifdef TINDRA_HAVE_OLA
    if (_ola)
        return _ola->framesRead();
#endif
    return 0;
}

void LiveInput::_unbind()
{
    _sacn.reset();
    _artNet.reset();
    _ola.reset();
    _lossTimer->stop();
    // Asked before the merger is cleared and signalled after, so a listener that looks for the
    // leader finds none.
    const bool hadSources = _merger.hasSources();
    _merger.clear();
    if (hadSources)
        emit sourcesChanged();
}

void LiveInput::configure(const LiveInputSettings &wanted)
{
    LiveInputSettings settings = wanted;
    settings.universe = std::clamp(settings.universe, 1, maxUniverse(settings.protocol));
    settings.startAddress = std::clamp(settings.startAddress, 1, LiveMapping::kMaxAddress);
    // Unchanged settings still rebind when a protocol is chosen but nothing listens, so applying
    // them again retries a failed bind.
    const bool rebind = settings.protocol != _settings.protocol || settings.universe != _settings.universe
                        || settings.interfaceName != _settings.interfaceName
                        || settings.listenAddress != _settings.listenAddress
                        || settings.listenPort != _settings.listenPort || (!isListening() && settings.protocol != InputProtocol::Off);
    const bool remap = settings.personality != _settings.personality
                       || settings.startAddress != _settings.startAddress;
    // Stored before the signals below, so a listener that reads settings() gets the new ones.
    _settings = settings;
    if (remap) {
        _mapping.setPersonality(settings.personality);
        _mapping.setStartAddress(settings.startAddress);
        _patch.setPersonality(settings.personality);
        if (_state == State::Following)
            _applyLevels();
    }
    if (!rebind)
        return;
    _unbind();
    _bindError.clear();
    // The receiver and the merger work with the number on the wire, and takePacket() compares
    // packets against it: Art-Net universe 1 in the settings is 0 here.
    const int wire = wireUniverse(settings.protocol, settings.universe);
    _merger.setUniverse(wire);
    const quint16 port = settings.listenPort ? settings.listenPort : defaultPort(settings.protocol);
    bool bound = false;
    switch (settings.protocol) {
    case InputProtocol::Off:
        _setState(State::Off);
        return;
    case InputProtocol::Sacn:
        _sacn = std::make_unique<SacnReceiver>();
        connect(_sacn.get(), &SacnReceiver::packetReceived, this, &LiveInput::takePacket);
        bound = _sacn->start(settings.listenAddress, port, wire, settings.interfaceName);
        if (!bound)
            _bindError = _sacn->errorString();
        break;
    case InputProtocol::ArtNet:
        _artNet = std::make_unique<ArtNetReceiver>(_clock);
        connect(_artNet.get(), &ArtNetReceiver::packetReceived, this, &LiveInput::takePacket);
        bound = _artNet->start(settings.listenAddress, port, wire);
        if (!bound)
            _bindError = _artNet->errorString();
        break;
    case InputProtocol::Ola:
        bound = _startOla(wire, port);
        break;
    }
    // A receiver that could not bind is dropped, so boundPort() and datagramsRead() do not answer
    // from it; its error text is already copied.
    if (!bound) {
        _sacn.reset();
        _artNet.reset();
        _ola.reset();
        _setState(State::Off);
        return;
    }
    // A pause outlives the rebind, so new settings do not take the light from the pages. Following
    // or Lost falls back to Listening, and the next source is followed afresh.
    _setState(_state == State::Paused ? State::Paused : State::Listening);
}

// With OLA built in this succeeds whether or not the daemon has answered; a later change of the
// error text arrives through _onOlaConnection().
bool LiveInput::_startOla(int universe, quint16 port)
{
#ifdef TINDRA_HAVE_OLA
    _ola = std::make_unique<OlaReceiver>(_clock);
    connect(_ola.get(), &OlaReceiver::packetReceived, this, &LiveInput::takePacket);
    connect(_ola.get(), &OlaReceiver::connectionChanged, this, &LiveInput::_onOlaConnection);
    _ola->start(universe, port);
    _bindError = _ola->errorString();
    return true;
#else
    Q_UNUSED(universe);
    Q_UNUSED(port);
    _bindError = QStringLiteral("OLA input is not built in");
    return false;
#endif
}

void LiveInput::_onOlaConnection()
{
#ifdef TINDRA_HAVE_OLA
    if (!_ola || _bindError == _ola->errorString())
        return;
    _bindError = _ola->errorString();
    emit stateChanged();
#endif
}

void LiveInput::_setState(State state)
{
    if (state == _state)
        return;
    _state = state;
    emit stateChanged();
}

void LiveInput::takePacket(const DmxPacket &packet)
{
    if (_state == State::Off || packet.universe != _merger.universe())
        return;
    const int sourcesBefore = _merger.sourceCount();
    const qint64 nowUs = _clock.nowUs();
    const bool changed = _merger.accept(packet, nowUs);
    const bool sourcesMoved = _merger.sourceCount() != sourcesBefore;
    // A running timer is left alone while the set of sources stays the same, so a steady stream
    // does not restart it for each packet. If it fires too early, _onLossTimer() expires nothing
    // and arms it for the new due time.
    const auto armLossTimer = [&] {
        if (sourcesMoved || !_lossTimer->isActive())
            _armLossTimer();
    };
    // No source is left once this packet is merged, for instance when the last one said it stops.
    // No levels are applied, so the fixture keeps its look.
    if (!_merger.hasSources()) {
        armLossTimer();
        if (_state == State::Following)
            _setState(State::Lost);
        if (!packet.terminated)
            emit packetTaken(packet);
        if (sourcesMoved)
            emit sourcesChanged();
        return;
    }
    // Taking over sends the levels even if this packet changed nothing; once Following, unchanged
    // levels are not sent again. Paused matches neither branch.
    if (_state == State::Listening || _state == State::Lost) {
        _follow();
    } else if (_state == State::Following && changed) {
        _applyLevels();
    }
    // The fixture's frames leave first; the timer and whoever watches the input come after.
    armLossTimer();
    if (!packet.terminated)
        emit packetTaken(packet);
    if (sourcesMoved)
        emit sourcesChanged();
}

// Takes the light for the input, from takePacket() or resume(). Both targets are reset first so
// that every slot goes out, not just those that differ from what was last sent.
void LiveInput::_follow()
{
    _mapping.reset();
    _patch.reset();
    // A colour the pages' palette may still hold back must not land after the input's,
    // nor what the user changed while the module was away once it is back.
    _controller.stopRgbBurst();
    _controller.forgetChangesWhileDown();
    _patch.takeOver();
    // The frames leave on this turn of the loop before the banner redraws for the state.
    _applyLevels();
    _setState(State::Following);
}

void LiveInput::_armLossTimer()
{
    const std::optional<qint64> dueUs = _merger.nextExpiryUs();
    if (!dueUs) {
        _lossTimer->stop();
        return;
    }
    // Whole milliseconds, rounded up, so the source is surely due when the timer fires.
    const qint64 waitUs = std::max<qint64>(0, *dueUs - _clock.nowUs());
    // Rounding up: 1500 us left gives (1500 + 999) / 1000 = 2 ms, while exactly 2000 us stays 2
    // ms.
    _lossTimer->start(int((waitUs + 999) / 1000));
}

// Drops the sources that are due. If others remain and the merged levels changed, those are
// applied; if none remain, the look stays and Following becomes Lost.
void LiveInput::_onLossTimer()
{
    const int before = _merger.sourceCount();
    const bool changed = _merger.expire(_clock.nowUs());
    _armLossTimer();
    if (_merger.sourceCount() == before)
        return;
    if (!_merger.hasSources() && _state == State::Following)
        _setState(State::Lost);
    else if (changed && _state == State::Following)
        _applyLevels();
    emit sourcesChanged();
}

void LiveInput::pause()
{
    if (_state != State::Following && _state != State::Lost && _state != State::Listening)
        return;
    _setState(State::Paused);
    emit controlReturned();
}

// Sources were merged all through the pause, so a live one is followed at once with its current
// levels, without waiting for a packet.
void LiveInput::resume()
{
    if (_state != State::Paused)
        return;
    if (_merger.hasSources())
        _follow();
    else
        _setState(State::Listening);
}

// Unlike pause(), this does not emit controlReturned(). From Lost it goes to Listening, where
// holdsTheLight() is false and the next packet that leaves a live source takes over. Other states
// stay as they are.
void LiveInput::pageTouched()
{
    if (_state == State::Following)
        _setState(State::Paused);
    else if (_state == State::Lost)
        _setState(State::Listening);
}

} // namespace live_input
