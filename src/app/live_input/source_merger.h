#pragma once

#include "live_input/dmx_packet.h"

#include <QList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace live_input {

// The sources of one universe and the levels they make together: the highest priority
// wins, sources of equal priority merge highest-takes-precedence per slot. A source ends
// at once when it says so, and is lost after 2.5 s without data. Pure: time comes in as
// arguments, so the caller's clock decides and tests need no sleeping.
class SourceMerger {
public:
    static constexpr qint64 kLossTimeoutUs = 2'500'000;
    // A flood of made-up source identifiers must not grow without end; E1.31 leaves the
    // limit to the receiver.
    static constexpr int kMaxSources = 32;
    static constexpr int kRateSamples = 16;

    struct SourceInfo {
        QByteArray id;
        QString label;
        QString name;
        int priority = 0;
        // Packets per second over the last second (at most kRateSamples packets); 0 until
        // a second packet came.
        double rateHz = 0.0;
        qint64 lastUs = 0;
        bool winning = false;
    };

    explicit SourceMerger(int universe = 1) : _universe(universe) {}

    int universe() const { return _universe; }
    // Another universe: every source is forgotten.
    void setUniverse(int universe);

    // Takes a packet received at nowUs; true when the merged levels changed. Packets of
    // other universes, out of sequence or beyond the source limit are dropped.
    bool accept(const DmxPacket &packet, qint64 nowUs);
    // Forgets sources silent for the loss time-out; true when the merged levels changed.
    bool expire(qint64 nowUs);
    // When the next source will be lost if nothing arrives from it.
    std::optional<qint64> nextExpiryUs() const;
    void clear();

    bool hasSources() const { return !_sources.empty(); }
    int sourceCount() const { return int(_sources.size()); }
    QList<SourceInfo> sources() const;
    // The source shown as the one in control: the first of the highest priority.
    std::optional<SourceInfo> leader() const;

    const std::array<std::uint8_t, kSlotCount> &levels() const { return _levels; }
    // How many slots the winning sources send (the largest of them).
    int slotCount() const { return _slotCount; }

private:
    struct Source {
        QByteArray id;
        QString label;
        QString name;
        int priority = 0;
        std::optional<std::uint8_t> sequence;
        std::array<std::uint8_t, kSlotCount> levels{};
        int slotCount = 0;
        qint64 lastUs = 0;
        // Arrival times of the newest packets, a ring.
        std::array<qint64, kRateSamples> arrivalsUs{};
        int arrivals = 0;
        double rateHz = 0.0;

        void arrived(qint64 nowUs);
    };

    Source *_find(const QByteArray &id);
    // Recomputes the merged levels; true when they changed.
    bool _merge();
    int _topPriority() const;

    int _universe;
    std::vector<Source> _sources;
    std::array<std::uint8_t, kSlotCount> _levels{};
    int _slotCount = 0;
};

} // namespace live_input
