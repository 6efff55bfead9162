#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <random>

class Clock;
class OneShotTimer;
class TestModeState;

namespace model {

class PresetStore;

// Plays the filled preset slots one after another on the page's clock: in slot order
// (wrapping) or shuffled by weight, each for its own duration. Owns the run time new presets
// take and the order, both stored at every change under "mode_playlist_duration_sec" and
// "mode_playlist_shuffle". play(slot) asks the page to show and send a slot's preset.
class Playlist : public QObject {
    Q_OBJECT
public:
    static inline const QString kDurationKey = QStringLiteral("mode_playlist_duration_sec");
    static inline const QString kShuffleKey = QStringLiteral("mode_playlist_shuffle");
    static constexpr int kMinDurationSec = 1;
    static constexpr int kMaxDurationSec = 180;

    Playlist(const PresetStore &presets, Clock &clock, QObject *parent = nullptr);
    ~Playlist() override;

    bool running() const { return _running; }
    // The slot playing, or the one the next start counts from.
    int index() const { return _index; }
    bool shuffle() const { return _shuffle; }
    int durationSec() const { return _durationSec; }
    // Running, filled and at the index.
    bool isPlaying(int slot) const;

    static int limitDuration(qint64 seconds);

    // Reads the stored run time and order (those stored; the rest stay).
    void restore();
    // Stops, forgets the order and the index, and reads the stored values again.
    void reload();
    // A run time in seconds, limited to its range, and stored.
    void setDurationSec(int seconds);
    // The other order, stored; a running playlist starts over in it.
    void toggleShuffle();
    // Plays the first slot (the first filled, or a weighted pick when shuffled) and goes on.
    // Nothing with every slot empty.
    void start();
    void stop();
    void resetIndex();

    // Seeds the weighted pick's generator (tests; otherwise seeded unpredictably).
    void seedRandom(quint64 seed) { _random.seed(seed); }

signals:
    void play(int slot);
    void changed();

private:
    friend class ::TestModeState;

    void _setRunning(bool running);
    void _scheduleNext();
    void _step();
    int _weightedRandomIndex(std::optional<int> exclude = std::nullopt);
    void _persistDuration();
    void _persistShuffle();

    const PresetStore &_presets;
    Clock &_clock;
    std::unique_ptr<OneShotTimer> _timer;
    // When the pending step is due, on the monotonic clock. Each step's duration counts from
    // when the previous one was due, so a step that fires late does not delay the rest.
    std::optional<qint64> _stepDueUs;
    std::mt19937_64 _random;
    bool _running = false;
    bool _shuffle = false;
    int _index = 0;
    int _durationSec = 1;
};

} // namespace model
