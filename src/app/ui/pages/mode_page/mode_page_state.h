#pragma once

#include "model/mode_effect.h"
#include "model/mode_preset.h"
#include "model/playlist.h"
#include "model/preset_store.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/shown_effects.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class Clock;
class OneShotTimer;
class PassThroughController;
class TestModeState;

namespace mode_page {

// The Mode page's values and what each control does, without widgets: the effect chosen in
// the carousel and the debounced sending of it, brightness and speed, the favourites, and
// what a tap on a preset slot or the playlist's controls do. The slots are kept by its
// PresetStore and played by its Playlist. changed() is the page's redraw.
class ModePageState : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 120;
    static constexpr int kMinSendSpacingMs = 180;
    static constexpr int kTapMoveMs = 50;

    explicit ModePageState(PassThroughController &controller, Clock &clock, QObject *parent = nullptr);
    ~ModePageState() override;

    PassThroughController &controller() const { return _controller; }
    const std::vector<model::ModeEffect> &effects() const;

    int brightness() const { return _brightness; }
    int speed() const { return _speed; }
    int modeId() const { return _modeId; }
    // Catalogue position of the current effect, -1 when the catalogue lacks it.
    int modePosition() const;

    // The catalogue positions the carousel and the strip show, in catalogue order: every
    // effect, or the favourites alone while the favourites filter is on. Carousel pages and
    // strip positions index this list.
    const std::vector<int> &shownPositions() const { return _shown.positions(); }
    // Index in the shown list of the current effect, -1 when it is not shown.
    int shownIndex() const { return shownIndexOfCode(_modeId); }
    int shownIndexOfCode(int code) const { return _shown.indexOfCode(code); }

    // Favourites: effect codes in catalogue order, stored at once.
    const std::vector<int> &favoriteCodes() const { return _shown.favoriteCodes(); }
    bool isFavorite(int code) const { return _shown.isFavorite(code); }
    bool favoritesOnly() const { return _shown.favoritesOnly(); }
    double pagePosition() const { return _pagePosition; }
    bool scrolling() const { return _scrolling; }
    std::optional<int> pendingModeId() const { return _pendingModeId; }
    // When the debounce last sent an effect (monotonic milliseconds); none before the first.
    std::optional<qint64> lastSendAtMs() const { return _lastSendAt; }
    const model::PresetStore &presets() const { return _presets; }
    const model::Playlist &playlist() const { return _playlist; }
    bool running() const { return _playlist.running(); }
    int durationSec() const { return _playlist.durationSec(); }
    const QString &durationText() const { return _durationText; }
    const model::PresetSlots &savedPresets() const { return _presets.presets(); }
    std::optional<int> lastScrubIndex() const { return _lastScrubIndex; }
    bool shuffle() const { return _playlist.shuffle(); }
    int playlistIndex() const { return _playlist.index(); }
    // The page is being set to a playlist step or the live input: shown at once, not animated.
    bool syncing() const { return _syncing; }
    // The slot being played: running, filled and at the playlist index.
    bool isPlayingSlot(int slot) const { return _playlist.isPlaying(slot); }
    int filledSlotCount() const { return _presets.filledCount(); }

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
    void stopPlaylistPublic() { _playlist.stop(); }
    // The page became the one shown, or another did: the playlist runs only while it is
    // shown, so hiding stops it and a play asked for meanwhile does not start it.
    void setShown(bool shown);

    // Seeds the playlist's weighted pick (tests; the page seeds it unpredictably).
    void seedRandom(quint64 seed) { _playlist.seedRandom(seed); }

signals:
    void changed();

private:
    friend class ::TestModeState;

    void _redraw() { emit changed(); }
    void _scheduleSend();
    void _flushSend();
    void _onPageChanged(int page);
    void _onScrollStarted();
    void _onScrollEnded();
    void _stopIfRunning();
    void _applyDuration(int seconds);
    // Rebuilds the shown list and sets the carousel on it, without choosing anything.
    void _applyShown();

    // A playlist step: the slot's effect with its brightness and speed, and the page shows it.
    void _playPreset(int slot);
    void _syncToPreset(const model::ModePreset &preset);

    PassThroughController &_controller;
    Clock &_clock;
    QPointer<CarouselMotion> _carousel;
    // The playlist runs only while the page is shown.
    bool _pageShown = true;

    int _brightness = 100;
    int _speed = 80;
    int _modeId = 1;
    double _pagePosition = 0.0;
    bool _scrolling = false;
    std::optional<int> _pendingModeId;
    std::unique_ptr<OneShotTimer> _sendTimer;
    // On the monotonic clock; none until the first debounced send, which goes out at once.
    std::optional<qint64> _lastSendAt;
    model::PresetStore _presets;
    model::Playlist _playlist;
    QString _durationText = QStringLiteral("1");
    std::optional<int> _lastScrubIndex;
    bool _syncing = false;
    // The carousel is being set on a new shown list: its scroll events choose nothing.
    bool _remapping = false;
    bool _begun = false;
    ShownEffects _shown;
};

} // namespace mode_page

