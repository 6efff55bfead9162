#pragma once

#include "live_input/live_input_settings.h"
#include "live_input/live_mapping.h"
#include "live_input/live_patch.h"
#include "live_input/source_merger.h"

#include <QObject>
#include <memory>
#include <optional>

class Clock;
class OneShotTimer;
class PassThroughController;

namespace live_input {

class ArtNetReceiver;
class OlaReceiver;
class SacnReceiver;

// Live DMX input: the receiver of the chosen protocol, the merger of its sources and the
// mapping onto the controller, and who controls the light. Nothing is bound while off.
//
// Following: a source is live and drives the fixture. Lost: every source stopped or went
// silent; the fixture keeps its last look until a page takes control or a source returns.
// Paused: the user handed control to the pages; sources are still watched, not followed.
class LiveInput : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Listening, Following, Lost, Paused };

    explicit LiveInput(PassThroughController &controller, QObject *parent = nullptr);
    // Source loss is timed on clock (tests advance it by hand).
    LiveInput(PassThroughController &controller, Clock &clock, QObject *parent = nullptr);
    ~LiveInput() override;

    // Applies new settings: rebinds when the protocol, universe or place to listen changed.
    void configure(const LiveInputSettings &settings);
    const LiveInputSettings &settings() const { return _settings; }

    State state() const { return _state; }
    // The light shows what the input drives or left behind (following, lost, paused): only
    // a control the user touches changes it, nothing a page does on its own.
    bool holdsTheLight() const
    {
        return _state == State::Following || _state == State::Lost || _state == State::Paused;
    }
    // Bound and listening (any state but Off); bindError() says why not when it failed.
    // OLA input listens while it waits for the daemon, and bindError() says it is waiting.
    bool isListening() const;
    QString bindError() const { return _bindError; }
    // The bound port (tests bind port 0 and ask).
    quint16 boundPort() const;
    // The address the socket is bound to (null when none is, or for OLA).
    QHostAddress boundAddress() const;

    const SourceMerger &merger() const { return _merger; }
    // What the pages show of the input: the one mapping, or with a patch its first fixture's.
    const LiveMapping &mapping() const { return isPatched() ? _patch.mapping(0) : _mapping; }

    // The rig's fixtures, each to follow its own slice from its own start address with the
    // chosen personality. With one fixture (or none given) the input drives the controller
    // from the settings' start address, as a single fixture always was.
    void setPatch(const QList<LivePatch::Patched> &fixtures);
    bool isPatched() const { return _patch.size() > 1; }
    const LivePatch &patch() const { return _patch; }
    // How many fixtures follow the input (the banner says so).
    int followerCount() const { return isPatched() ? _patch.size() : 1; }
    std::optional<SourceMerger::SourceInfo> leader() const { return _merger.leader(); }
    // Datagrams read since the receiver was bound, valid or not.
    qint64 datagramsRead() const;

    // The user hands control to the pages; the fixture keeps the input's look until a
    // control is touched.
    void pause();
    // The user gives control back to the input: every slot is sent again.
    void resume();
    // A page was touched: from Following it pauses, from Lost the pages simply own the
    // light again and the next source that appears is followed.
    void pageTouched();

    // Hands one packet in as if received (the receivers use this too).
    void takePacket(const DmxPacket &packet);

signals:
    // The state, or the bind error, changed.
    void stateChanged();
    // A source appeared or went away (the banner's words).
    void sourcesChanged();
    // Control went back to the pages at the user's request.
    void controlReturned();
    // New values went to the fixtures (the mapping's, or the patch's).
    void applied();
    // A received universe, for the link monitor (every accepted packet of our universe).
    void packetTaken(const live_input::DmxPacket &packet);

private:
    void _setState(State state);
    void _unbind();
    void _armLossTimer();
    void _onLossTimer();
    void _follow();
    // The merged levels to the mapping or the patch.
    void _applyLevels();
    bool _startOla(int universe, quint16 port);
    void _onOlaConnection();

    PassThroughController &_controller;
    Clock &_clock;
    LiveInputSettings _settings;
    State _state = State::Off;
    QString _bindError;
    SourceMerger _merger;
    LiveMapping _mapping;
    LivePatch _patch;
    std::unique_ptr<OneShotTimer> _lossTimer;
    std::unique_ptr<SacnReceiver> _sacn;
    std::unique_ptr<ArtNetReceiver> _artNet;
    std::unique_ptr<OlaReceiver> _ola;
};

} // namespace live_input
