#pragma once

#include "ui/pages/mode_page/mode_effect.h"
#include "ui/pages/mode_page/mode_preset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>
#include <random>

class Clock;
class OneShotTimer;
class PassThroughController;
class TestModeState;

namespace mode_page {

class CarouselMotion;

// The Mode page's values and what each control does, without widgets: the effect chosen in
// the carousel, the debounced sending of it, brightness and speed, the preset slots with
// their persistence and the playlist. changed() is the page's redraw.
class ModePageState : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageIndex = 1;
    static constexpr int kDebounceMs = 120;
    static constexpr int kMinSendSpacingMs = 180;
    static constexpr int kTapMoveMs = 50;
    static constexpr int kMinDurationSec = 1;
    static constexpr int kMaxDurationSec = 180;

    static inline const QString kPresetsKey = QStringLiteral("mode_saved_presets");
    static inline const QString kDurationKey = QStringLiteral("mode_playlist_duration_sec");
    static inline const QString kShuffleKey = QStringLiteral("mode_playlist_shuffle");

    // The codes of the presets a first run starts with, in slot order.
    static constexpr std::array<int, 12> kDefaultPresetCodes{128, 129, 130, 132, 133, 134,
                                                             135, 137, 139, 140, 141, 149};

    explicit ModePageState(PassThroughController &controller, Clock &clock, QObject *parent = nullptr);
    ~ModePageState() override;

    PassThroughController &controller() const { return _controller; }
    const std::vector<ModeEffect> &effects() const;

    int brightness() const { return _brightness; }
    int speed() const { return _speed; }
    int modeId() const { return _modeId; }
    // Catalogue position of the current effect, -1 when the catalogue lacks it.
    int modePosition() const;

    // The catalogue positions the carousel and the strip show, in catalogue order: every
    // effect, or the favourites alone while the favourites filter is on. Carousel pages and
    // strip positions index this list.
    const std::vector<int> &shownPositions() const { return _shown; }
    // Index in the shown list of the current effect, -1 when it is not shown.
    int shownIndex() const { return shownIndexOfCode(_modeId); }
    int shownIndexOfCode(int code) const;

    // Favourites: effect codes in catalogue order, stored at once.
    const std::vector<int> &favoriteCodes() const { return _favorites; }
    bool isFavorite(int code) const;
    bool favoritesOnly() const { return _favoritesOnly; }
    double pagePosition() const { return _pagePosition; }
    bool scrolling() const { return _scrolling; }
    std::optional<int> pendingModeId() const { return _pendingModeId; }
    // When the debounce last sent an effect (monotonic milliseconds); none before the first.
    std::optional<qint64> lastSendAtMs() const { return _lastSendAt; }
    bool running() const { return _running; }
    int durationSec() const { return _durationSec; }
    const QString &durationText() const { return _durationText; }
    const PresetSlots &savedPresets() const { return _savedPresets; }
    std::optional<int> lastScrubIndex() const { return _lastScrubIndex; }
    bool shuffle() const { return _shuffle; }
    int playlistIndex() const { return _playlistIndex; }
    bool syncing() const { return _syncing; }
    // The slot being played: running, filled and at the playlist index.
    bool isPlayingSlot(int slot) const;
    int filledSlotCount() const;

    // The carousel the page moves; its scroll and page events drive the sending.
    void attachCarousel(CarouselMotion *carousel);
    CarouselMotion *carousel() const { return _carousel; }

    // First insertion into the window: the first effect, the controller's brightness and
    // speed, the three restores, and the controller subscription. Sends nothing.
    void begin();

    // Controls.
    void tapCard(int position);
    void tapSelector(int position);
    void scrubSelector(int position);
    void onBrightnessSlider(double value);
    void onSpeedSlider(double value);
    void onDurationTextEdited(const QString &text);
    void onDurationSubmitted();
    void onDurationSlider(double value);
    void toggleShuffle();
    void togglePlay();
    // Marks or unmarks the effect of a shown card as a favourite.
    void toggleFavorite(int shownIndex);
    // Limits the carousel and strip to the favourites, or shows every effect again. With no
    // favourite marked it changes nothing and returns false. Sends nothing: the carousel
    // keeps the current effect when it stays shown, else rests on the nearest favourite.
    bool toggleFavoritesOnly();
    // An effect chosen by its catalogue position (the search): the filter steps aside when
    // the effect is not among the favourites, then the carousel moves to it as a tap does.
    void chooseEffect(int cataloguePosition);

    // Presets.
    void tapSlot(int slot);
    void removePreset(int slot);
    void setPresetWeight(int slot, int weight);
    void clearAllPresets();

    // Shows what the stores hold now (after a backup replaced them): stops the playlist and
    // reads the presets, duration and shuffle again; sends nothing.
    void reloadStored();

    // The live input runs this effect with this brightness and speed: the page shows them.
    // Sends nothing.
    void followLive(int modeId, int brightness, int speed);

    // Called by the shell.
    QCoro::Task<> sendCurrentModePublic();
    void stopPlaylistPublic() { _stopPlaylist(); }

    // Seeds the weighted pick's generator (tests; the page seeds it unpredictably).
    void seedRandom(quint64 seed) { _random.seed(seed); }

signals:
    void changed();

private:
    friend class ::TestModeState;

    void _redraw() { emit changed(); }
    void _setRunning(bool running);
    void _scheduleSend();
    void _flushSend();
    // The effect's own commands, then speed and brightness: how a chosen effect is sent.
    void _sendEffect(const ModeEffect &effect, int speed, int brightness);
    void _onControllerUpdate();
    void _onPageChanged(int page);
    void _onScrollStarted();
    void _onScrollEnded();
    void _stopIfRunning();
    void _applyDuration(int seconds);

    void _restorePresets();
    void _restoreDuration();
    void _restoreShuffle();
    void _persistPresets();
    void _persistDuration();
    void _persistShuffle();
    void _initDefaultPresets();
    void _setSavedPresets(const PresetSlots &slots);
    void _setDuration(int seconds);
    void _setPlaylistIndex(int slot);
    // Rebuilds the shown list and sets the carousel on it, without choosing anything.
    void _applyShown();

    void _startPlaylist();
    void _stopPlaylist();
    void _scheduleNext();
    void _step();
    void _playPreset(int slot);
    void _syncToPreset(const ModePreset &preset);
    int _weightedRandomIndex(std::optional<int> exclude = std::nullopt);

    PassThroughController &_controller;
    Clock &_clock;
    QPointer<CarouselMotion> _carousel;
    QMetaObject::Connection _controllerSubscription;

    int _brightness = 100;
    int _speed = 80;
    int _modeId = 1;
    double _pagePosition = 0.0;
    bool _scrolling = false;
    std::optional<int> _pendingModeId;
    std::unique_ptr<OneShotTimer> _sendTimer;
    // On the monotonic clock; none until the first debounced send, which goes out at once.
    std::optional<qint64> _lastSendAt;
    bool _running = false;
    int _durationSec = 1;
    QString _durationText = QStringLiteral("1");
    PresetSlots _savedPresets{};
    std::optional<int> _lastScrubIndex;
    std::unique_ptr<OneShotTimer> _playlistTimer;
    // When the pending step is due, on the monotonic clock. Each step's duration counts from
    // when the previous one was due, so a step that fires late does not delay the rest.
    std::optional<qint64> _stepDueUs;
    bool _shuffle = false;
    std::mt19937_64 _random;
    int _playlistIndex = 0;
    bool _syncing = false;
    // The carousel is being set on a new shown list: its scroll events choose nothing.
    bool _remapping = false;
    bool _begun = false;
    std::vector<int> _favorites;
    bool _favoritesOnly = false;
    std::vector<int> _shown;
};

} // namespace mode_page

