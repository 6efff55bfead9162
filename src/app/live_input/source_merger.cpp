/*
 * Keeps the newest levels of each source on one universe and reduces them to a single set.
 * accept() and expire() change the source list and then call _merge(), whose result tells the
 * caller whether the output moved. nextExpiryUs() gives the exact time from which expire() has a
 * source to drop, so a caller can set a timer by it.
 */
#include "live_input/source_merger.h"

#include "live_input/sacn_parser.h"

#include <algorithm>
#include <cstring>

namespace live_input {

namespace {
constexpr qint64 kRateWindowUs = 1'000'000;
constexpr double kUsPerSecond = 1'000'000.0;
} // namespace

void SourceMerger::setUniverse(int universe)
{
    _universe = universe;
    clear();
}

void SourceMerger::clear()
{
    _sources.clear();
    _levels.fill(0);
    _slotCount = 0;
}

// The pointer leads into the vector, so it holds only until the next push_back or erase.
SourceMerger::Source *SourceMerger::_find(const QByteArray &id)
{
    for (Source &source : _sources)
        if (source.id == id)
            return &source;
    return nullptr;
}

bool SourceMerger::accept(const DmxPacket &packet, qint64 nowUs)
{
    if (packet.universe != _universe)
        return false;
    Source *source = _find(packet.sourceId);
    // Comes before the sequence check, so an end notice counts whatever its number.
    if (packet.terminated) {
        if (!source)
            return false;
        _sources.erase(_sources.begin() + (source - _sources.data()));
        return _merge();
    }
    if (!source) {
        if (int(_sources.size()) >= kMaxSources)
            return false;
        _sources.push_back(Source{});
        source = &_sources.back();
        source->id = packet.sourceId;
    } else if (source->sequence && packet.sequence
               && !sacnSequenceAccepted(*source->sequence, *packet.sequence)) {
        // Returning before lastUs is set keeps late packets from holding a source alive. After 10,
        // number 5 is dropped, but 240 lies 26 behind and is taken as a restart.
        return false;
    }
    source->label = packet.sourceLabel;
    source->name = packet.sourceName;
    source->priority = packet.priority;
    source->sequence = packet.sequence;
    source->lastUs = nowUs;
    const int count = int(std::min<qsizetype>(packet.levels.size(), kSlotCount));
    std::memcpy(source->levels.data(), packet.levels.constData(), size_t(count));
    std::fill(source->levels.begin() + count, source->levels.end(), 0);
    source->slotCount = count;
    source->arrived(nowUs);
    return _merge();
}

void SourceMerger::Source::arrived(qint64 nowUs)
{
    // arrivals counts on past the ring's size: the 17th packet finds 16 there and overwrites entry
    // 0, the oldest.
    arrivalsUs[size_t(arrivals % kRateSamples)] = nowUs;
    ++arrivals;
    // Intervals back from this packet while they lie within the last second; at least one,
    // so a source that sends once a second still has a rate.
    const int stored = std::min(arrivals, kRateSamples);
    int intervals = 0;
    qint64 oldestUs = nowUs;
    // Packets at 0, 0.4, 0.8 and 1.2 s: at the last one, 0.8 and 0.4 lie in the window and 0 does
    // not, so 2 intervals over 0.8 s give 2.5 Hz.
    for (int back = 1; back < stored; ++back) {
        const qint64 atUs = arrivalsUs[size_t((arrivals - 1 - back) % kRateSamples)];
        if (intervals > 0 && nowUs - atUs > kRateWindowUs)
            break;
        oldestUs = atUs;
        ++intervals;
    }
    rateHz = intervals > 0 && nowUs > oldestUs ? intervals * kUsPerSecond / double(nowUs - oldestUs) : 0.0;
}

bool SourceMerger::expire(qint64 nowUs)
{
    const auto lost = [nowUs](const Source &source) { return nowUs - source.lastUs >= kLossTimeoutUs; };
    const auto end = std::remove_if(_sources.begin(), _sources.end(), lost);
    if (end == _sources.end())
        return false;
    _sources.erase(end, _sources.end());
    return _merge();
}

std::optional<qint64> SourceMerger::nextExpiryUs() const
{
    std::optional<qint64> earliest;
    for (const Source &source : _sources)
        if (!earliest || source.lastUs + kLossTimeoutUs < *earliest)
            earliest = source.lastUs + kLossTimeoutUs;
    return earliest;
}

int SourceMerger::_topPriority() const
{
    int top = -1;
    for (const Source &source : _sources)
        top = std::max(top, source.priority);
    return top;
}

// Sources of priority 100, 100 and 50 that send 10, 200 and 255 in a slot make 200. With no
// sources left the result is all zeros and 0 slots, so the loss of the last one clears the output.
bool SourceMerger::_merge()
{
    std::array<std::uint8_t, kSlotCount> merged{};
    int slotCount = 0;
    const int top = _topPriority();
    for (const Source &source : _sources) {
        if (source.priority != top)
            continue;
        slotCount = std::max(slotCount, source.slotCount);
        for (int slot = 0; slot < source.slotCount; ++slot)
            merged[size_t(slot)] = std::max(merged[size_t(slot)], source.levels[size_t(slot)]);
    }
    if (merged == _levels && slotCount == _slotCount)
        return false;
    _levels = merged;
    _slotCount = slotCount;
    return true;
}

QList<SourceMerger::SourceInfo> SourceMerger::sources() const
{
    QList<SourceInfo> out;
    const int top = _topPriority();
    // Entries keep the order in which the sources first came, so on a tie leader() picks the
    // longest-standing.
    for (const Source &source : _sources)
        out.append({source.id, source.label, source.name, source.priority, source.rateHz, source.lastUs,
                    source.priority == top});
    return out;
}

std::optional<SourceMerger::SourceInfo> SourceMerger::leader() const
{
    for (const SourceInfo &info : sources())
        if (info.winning)
            return info;
    return std::nullopt;
}

} // namespace live_input
