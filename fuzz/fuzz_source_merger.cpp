// A stream of packets from a few sources, with any levels, priorities, sequence numbers,
// ends and pauses. The merger's output must always be what its sources say: the highest
// priority wins, equal ones merge highest-takes-precedence, nothing silent for the loss
// time-out survives, and the source list stays within its limit.
//
// Input: records of [source][flags][priority][sequence][gap][count][levels…].
#include "fuzz_support.h"
#include "live_input/source_merger.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    live_input::SourceMerger merger(1);
    qint64 nowUs = 0;
    for (size_t at = 0; at + 6 <= size;) {
        const uint8_t source = data[at];
        const uint8_t flags = data[at + 1];
        const int priority = data[at + 2] % 201;
        const uint8_t sequence = data[at + 3];
        nowUs += qint64(data[at + 4]) * 20'000;
        const size_t count = std::min<size_t>(data[at + 5] * 2u + (flags & 1), size - at - 6);
        live_input::DmxPacket packet;
        packet.sourceId = QByteArray(1, char(source % 40));
        packet.universe = (flags & 0x80) ? 2 : 1;
        packet.priority = priority;
        if (flags & 0x02)
            packet.sequence = sequence;
        packet.terminated = flags & 0x04;
        packet.levels = QByteArray(reinterpret_cast<const char *>(data + at + 6), qsizetype(count));
        at += 6 + count;

        const bool lossFirst = flags & 0x08;
        if (lossFirst)
            merger.expire(nowUs);
        merger.accept(packet, nowUs);
        if (!lossFirst)
            merger.expire(nowUs);

        FUZZ_CHECK(merger.sourceCount() <= live_input::SourceMerger::kMaxSources);
        for (const auto &info : merger.sources()) {
            FUZZ_CHECK(nowUs - info.lastUs < live_input::SourceMerger::kLossTimeoutUs);
            FUZZ_CHECK(info.priority >= 0 && info.priority <= 200);
            FUZZ_CHECK(info.rateHz >= 0.0);
        }
        int top = -1;
        for (const auto &info : merger.sources())
            top = std::max(top, info.priority);
        for (const auto &info : merger.sources())
            FUZZ_CHECK(info.winning == (info.priority == top));
        if (!merger.hasSources()) {
            FUZZ_CHECK(merger.slotCount() == 0);
            for (std::uint8_t level : merger.levels())
                FUZZ_CHECK(level == 0);
        }
        FUZZ_CHECK(merger.slotCount() >= 0 && merger.slotCount() <= live_input::kSlotCount);
        for (int slot = merger.slotCount(); slot < live_input::kSlotCount; ++slot)
            FUZZ_CHECK(merger.levels()[size_t(slot)] == 0);
        // A packet without a sequence number is always taken; when it came from the only
        // source, it is the output.
        const auto leader = merger.leader();
        if (!packet.sequence && merger.sourceCount() == 1 && leader && leader->id == packet.sourceId && !packet.terminated
            && packet.universe == 1 && leader->lastUs == nowUs) {
            const qsizetype shown = std::min<qsizetype>(packet.levels.size(), live_input::kSlotCount);
            FUZZ_CHECK(merger.slotCount() == shown);
            FUZZ_CHECK(std::memcmp(packet.levels.constData(), merger.levels().data(), size_t(shown)) == 0);
        }
    }
    return 0;
}
