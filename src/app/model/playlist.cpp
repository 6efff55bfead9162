/*
 * Steps through the filled preset slots on a one-shot timer. start() picks a slot, emits play()
 * and arms the timer; each expiry runs _step(), which picks the next slot and arms it again until
 * stop(). The slots are read afresh from the preset store at every step, so edits made during play
 * take effect. The due time carried from step to step keeps the rhythm free of drift.
 */
#include "model/playlist.h"

#include "model/preset_store.h"
#include "services/clock.h"
#include "services/prefs.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace model {

Playlist::Playlist(const PresetStore &presets, Clock &clock, QObject *parent)
    : QObject(parent), _presets(presets), _clock(clock), _random(std::random_device{}())
{
    _timer = _clock.createTimer([this] { _step(); });
}

// The timer's callback holds this object's address, so it must not fire once destruction has
// begun.
Playlist::~Playlist() { _timer->stop(); }

int Playlist::limitDuration(qint64 seconds)
{
    return int(std::clamp<qint64>(seconds, kMinDurationSec, kMaxDurationSec));
}

bool Playlist::isPlaying(int slot) const { return _running && _presets.isFilled(slot) && slot == _index; }

void Playlist::restore()
{
    const std::optional<qint64> duration =
        prefs::readInt(kDurationKey, prefs::FileRead::OnFailureOrMissing, prefs::parseDecimal);
    if (duration && limitDuration(*duration) != _durationSec) {
        _durationSec = limitDuration(*duration);
        emit changed();
    }
    const std::optional<bool> shuffle =
        prefs::readBool(kShuffleKey, prefs::FileRead::OnFailureOrMissing, [](const QString &text) -> std::optional<bool> {
            // The text form takes what _persistShuffle() writes, and "true" as well; other text
            // means off.
            return text == QLatin1String("1") || text == QLatin1String("true");
        });
    if (shuffle && *shuffle != _shuffle) {
        _shuffle = *shuffle;
        emit changed();
    }
}

void Playlist::reload()
{
    stop();
    // restore() leaves the order alone when none is stored, so the old one has to be cleared
    // first. The changed() from resetIndex() also announces this reset.
    _shuffle = false;
    restore();
    resetIndex();
}

void Playlist::setDurationSec(int seconds)
{
    _durationSec = limitDuration(seconds);
    emit changed();
    _persistDuration();
}

void Playlist::toggleShuffle()
{
    _shuffle = !_shuffle;
    emit changed();
    _persistShuffle();
    // The slot now playing was chosen under the old order, so playback begins again with a fresh
    // first pick.
    if (_running) {
        stop();
        start();
    }
}

void Playlist::resetIndex()
{
    _index = 0;
    emit changed();
}

void Playlist::_setRunning(bool running)
{
    _running = running;
    emit changed();
}

void Playlist::start()
{
    const int filled = _presets.filledCount();
    if (filled == 0)
        return;
    _timer->stop();
    int first = 0;
    if (_shuffle && filled > 1) {
        first = _weightedRandomIndex();
    } else {
        while (first < kPresetSlotCount && !_presets.isFilled(first))
            ++first;
    }
    _index = first;
    // Without a previous due time the first step counts from now, not from a step of an earlier
    // run.
    _stepDueUs.reset();
    emit play(first);
    _scheduleNext();
    _setRunning(true);
}

void Playlist::stop()
{
    _timer->stop();
    _stepDueUs.reset();
    if (_running)
        _setRunning(false);
}

void Playlist::_scheduleNext()
{
    const std::optional<ModePreset> &slot = _presets.presets()[size_t(_index)];
    const int seconds = limitDuration(slot ? slot->durationSec : _durationSec);
    const qint64 durationUs = qint64(seconds) * 1'000'000;
    const qint64 now = _clock.nowUs();
    // From when this step was due; from now when it began the playlist or came more than a
    // whole step late (the machine slept).
    qint64 base = now;
    // A step due at 10.00 s that fires at 10.02 s and lasts 5 s makes the next one due at 15.00 s,
    // so the wait is 4.98 s. Keeping the lateness below one duration also keeps the wait above
    // zero.
    if (_stepDueUs && std::abs(now - *_stepDueUs) < durationUs)
        base = *_stepDueUs;
    _stepDueUs = base + durationUs;
    const qint64 waitUs = *_stepDueUs - now;
    _timer->stop();
    // Rounded up to whole milliseconds, since rounding down would wake the step just before it is
    // due.
    _timer->start(int((waitUs + 999) / 1000));
}

void Playlist::_step()
{
    const int filled = _presets.filledCount();
    int next = _index;
    if (_shuffle && filled > 1) {
        next = _weightedRandomIndex(_index);
    } else {
        // k runs up to the slot count itself, so the search ends at the current slot: a single
        // filled slot is played again and again.
        for (int k = 1; k <= kPresetSlotCount; ++k) {
            const int candidate = (_index + k) % kPresetSlotCount;
            if (_presets.isFilled(candidate)) {
                next = candidate;
                break;
            }
        }
    }
    _index = next;
    emit changed();
    emit play(next);
    _scheduleNext();
}

// Picks a filled slot with a chance in proportion to its weight. With weight 3 in slot 0 and
// weight 1 in slot 4 the total is 4: draws 0-2 fall on slot 0, and draw 3, less 3, falls on slot
// 4. _step() excludes the current slot, so a shuffled playlist doesn't play one slot twice
// running.
int Playlist::_weightedRandomIndex(std::optional<int> exclude)
{
    struct Candidate {
        int slot;
        qint64 weight;
    };
    std::vector<Candidate> candidates;
    qint64 total = 0; // 50 weights of at most INT_MAX each fit easily
    for (int i = 0; i < kPresetSlotCount; ++i) {
        const std::optional<ModePreset> &slot = _presets.presets()[size_t(i)];
        if (!slot || (exclude && *exclude == i))
            continue;
        // setWeight() in the store doesn't limit what it is given, so a weight below 1 counts as 1
        // and the slot can still be drawn.
        const qint64 weight = slot->weight > 0 ? slot->weight : 1;
        candidates.push_back({i, weight});
        total += weight;
    }
    if (candidates.empty())
        return exclude.value_or(0);
    if (total < 1) {
        std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
        return candidates[pick(_random)].slot;
    }
    std::uniform_int_distribution<qint64> draw(0, total - 1);
    qint64 r = draw(_random);
    for (const Candidate &candidate : candidates) {
        if (r < candidate.weight)
            return candidate.slot;
        r -= candidate.weight;
    }
    return candidates.back().slot;
}

void Playlist::_persistDuration()
{
    prefs::writeInt(kDurationKey, _durationSec, prefs::Write::PlatformElseFile, QString::number(_durationSec));
}

void Playlist::_persistShuffle()
{
    prefs::writeBool(kShuffleKey, _shuffle, prefs::Write::PlatformElseFile,
                     _shuffle ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace model
