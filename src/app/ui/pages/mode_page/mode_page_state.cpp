/*
 * Keeps the selected effect, its brightness and speed, the presets and the playlist, and decides
 * when an effect is started. A carousel move reports a new page, which becomes the pending effect
 * and is sent after a short delay or at the end of the scroll; taps on the current card or a
 * filled slot and playlist steps start theirs directly. Indices from the widgets are positions in
 * the shown list, which the favourites filter can shorten, and are turned into codes before use.
 * _syncing and _remapping mark carousel moves that are not the user's choice. The carousel is
 * attached first, then begin() loads the stored values.
 */
#include "ui/pages/mode_page/mode_page_state.h"

#include "controllers/effect_start.h"
#include "controllers/pass_through_controller.h"
#include "services/clock.h"
#include "services/prefs.h"
#include "ui/pages/mode_page/carousel_motion.h"

#include <algorithm>
#include <cmath>

namespace mode_page {

namespace {

int roundHalfAway(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. NaN is caught and the rest clamped
    // before the cast, because converting a double that does not fit an int is undefined.
    const double rounded = std::round(value);
    if (!(rounded == rounded)) // NaN
        return 0;
    return int(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

// A whole number typed into the run-time field: digits only (the field lets nothing else in).
std::optional<qint64> parseTyped(const QString &text)
{
    const std::optional<qint64> value = prefs::parseDecimal(text.trimmed());
    return value;
}

} // namespace

ModePageState::ModePageState(PassThroughController &controller, Clock &clock, QObject *parent)
    : QObject(parent), _controller(controller), _clock(clock), _playlist(_presets, clock)
{
    // Changes in the presets or the playlist lead to a redraw, and the playlist's play signal is
    // what starts each step.
    _sendTimer = _clock.createTimer([this] { _flushSend(); });
    connect(&_presets, &model::PresetStore::changed, this, &ModePageState::_redraw);
    connect(&_playlist, &model::Playlist::changed, this, &ModePageState::_redraw);
    connect(&_playlist, &model::Playlist::play, this, &ModePageState::_playPreset);
}

ModePageState::~ModePageState()
{
    _playlist.stop();
}

const std::vector<model::ModeEffect> &ModePageState::effects() const { return model::catalogue(); }

int ModePageState::modePosition() const { return model::positionOfCode(_modeId); }

void ModePageState::attachCarousel(CarouselMotion *carousel)
{
    // The old carousel is let go first, or its moves would still choose effects. Null is allowed
    // and leaves the state without a carousel, which is why its users check the pointer.
    if (_carousel)
        _carousel->disconnect(this);
    _carousel = carousel;
    if (!carousel)
        return;
    connect(carousel, &CarouselMotion::scrollStarted, this, &ModePageState::_onScrollStarted);
    connect(carousel, &CarouselMotion::scrollEnded, this, &ModePageState::_onScrollEnded);
    connect(carousel, &CarouselMotion::pageChanged, this, &ModePageState::_onPageChanged);
    connect(carousel, &CarouselMotion::positionChanged, this, [this](double position) { _pagePosition = position; });
    _pagePosition = carousel->position();
}

void ModePageState::begin()
{
    // Runs once; a second call would throw away the current choice. Brightness and speed are read
    // before the presets are restored, since they are passed in there, and the duration text is
    // taken after the playlist has its stored value.
    if (_begun)
        return;
    _begun = true;
    _modeId = effects().front().code;
    _pagePosition = _carousel ? _carousel->position() : 0.0;
    _brightness = _controller.brightness();
    _speed = _controller.speed();
    _presets.restore(_speed, _brightness, _playlist.durationSec());
    _playlist.restore();
    _shown.loadFavorites();
    _durationText = QString::number(_playlist.durationSec());
    _redraw();
}

// --- Effect sending -------------------------------------------------------------------

void ModePageState::_scheduleSend()
{
    // Each new choice restarts the delay, so a quick run of changes ends in one send. During a
    // scroll no timer runs and the pending effect waits for _onScrollEnded.
    _sendTimer->stop();
    if (!_scrolling)
        _sendTimer->start(kDebounceMs);
}

void ModePageState::_flushSend()
{
    if (!_pendingModeId)
        return;
    const qint64 now = _clock.nowMs();
    // The first send goes out at once. A later one that comes too soon waits one full spacing from
    // now, not just the rest of it; a newer choice made meanwhile replaces the pending one, so
    // only the latest is sent.
    if (!_lastSendAt || now - *_lastSendAt >= kMinSendSpacingMs) {
        _lastSendAt = now;
        if (model::effectForCode(*_pendingModeId))
            startEffect(_controller, *_pendingModeId, _speed, _brightness);
        _pendingModeId.reset();
        return;
    }
    _sendTimer->stop();
    _sendTimer->start(kMinSendSpacingMs);
}

void ModePageState::followLive(int modeId, int brightness, int speed)
{
    _stopIfRunning();
    // The same effect needs only its values updated. Another one is wrapped in a preset and shown
    // by _syncToPreset; nothing is sent to the controller, as the values come from outside.
    if (modeId == _modeId) {
        _brightness = brightness;
        _speed = speed;
        _redraw();
        return;
    }
    model::ModePreset shown;
    shown.modeId = modeId;
    shown.brightness = brightness;
    shown.speed = speed;
    _syncToPreset(shown);
}

QCoro::Task<> ModePageState::sendCurrentModePublic()
{
    // There is nothing to wait for, so the effect has been started by the time the caller gets the
    // task.
    _controller.stopRgbBurst();
    startEffect(_controller, _modeId, _speed, _brightness);
    co_return;
}

void ModePageState::setShown(bool shown)
{
    _pageShown = shown;
    if (!shown)
        _playlist.stop();
}

// --- Carousel and selector ------------------------------------------------------------

void ModePageState::_onPageChanged(int page)
{
    // A page reported during _applyShown comes from the list being rebuilt, not from the user.
    // During a sync the effect is taken over and drawn but not sent; a user's move is sent and
    // ends the playlist.
    if (_remapping || !_shown.contains(page))
        return;
    const int code = _shown.codeAt(page);
    _modeId = code;
    _redraw();
    if (_syncing)
        return;
    _pendingModeId = code;
    _scheduleSend();
    _stopIfRunning();
}

void ModePageState::_onScrollStarted()
{
    if (_syncing || _remapping)
        return;
    _scrolling = true;
    _stopIfRunning();
}

void ModePageState::_onScrollEnded()
{
    if (_syncing || _remapping)
        return;
    _scrolling = false;
    _flushSend();
}

void ModePageState::_stopIfRunning()
{
    if (_playlist.running())
        _playlist.stop();
}

void ModePageState::tapCard(int position)
{
    // Three cases: the current effect is started again at once, a card already resting in the
    // middle is chosen on the spot, and for the rest the carousel moves there and the page change
    // makes the choice.
    if (!_shown.contains(position))
        return;
    _stopIfRunning();
    const model::ModeEffect &effect = effects()[size_t(_shown.positions()[size_t(position)])];
    if (effect.code == _modeId) {
        startEffect(_controller, effect.code, _speed, _brightness);
        return;
    }
    // A card at rest in the middle that is not the current effect (a filter put the carousel
    // there) is chosen where it is: no move will announce it.
    if (!_carousel || (_carousel->page() == position && !_carousel->isScrolling())) {
        _modeId = effect.code;
        // An earlier choice still waiting for the timer would otherwise be sent after this one and
        // replace it.
        _pendingModeId.reset();
        _sendTimer->stop();
        _redraw();
        startEffect(_controller, effect.code, _speed, _brightness);
        return;
    }
    _carousel->animateTo(position, kTapMoveMs);
}

void ModePageState::chooseEffect(int cataloguePosition)
{
    if (cataloguePosition < 0 || cataloguePosition >= int(effects().size()))
        return;
    const int code = effects()[size_t(cataloguePosition)].code;
    // Takes a catalogue position, unlike the taps. An effect hidden by the filter turns the filter
    // off first; the index is looked up again after that. With shown positions {2, 7}, catalogue
    // position 7 becomes index 1.
    if (shownIndexOfCode(code) < 0 && _shown.favoritesOnly()) {
        _shown.showAll();
        _applyShown();
    }
    tapSelector(shownIndexOfCode(code));
}

// --- Favourites -------------------------------------------------------------------------

void ModePageState::toggleFavorite(int shownIndex)
{
    if (!_shown.contains(shownIndex))
        return;
    _shown.toggleFavorite(_shown.codeAt(shownIndex));
    // This does nothing unless the shown list went stale, but the star has changed either way, so
    // the redraw always follows.
    _applyShown();
    _redraw();
}

bool ModePageState::toggleFavoritesOnly()
{
    if (!_shown.toggleFavoritesOnly())
        return false;
    _applyShown();
    _redraw();
    return true;
}

void ModePageState::_applyShown()
{
    if (!_shown.isStale())
        return;
    // A move in progress ends as the move it was, on the list it began on (a drag's page is
    // still chosen).
    if (_carousel)
        _carousel->stop();
    _shown.refresh();
    // Looked up after the stop, which may still have chosen another effect. _modeId stays even if
    // the filter hides its effect; the carousel then rests on a card that is not chosen, a case
    // tapCard and tapSelector handle.
    const int page = _shown.restingIndexFor(modePosition());
    if (_carousel) {
        _remapping = true;
        _carousel->resetTo(_shown.size(), page);
        _pagePosition = _carousel->position();
        _remapping = false;
    }
}

void ModePageState::tapSelector(int position)
{
    if (!_shown.contains(position))
        return;
    // The carousel already rests there on an effect not yet chosen: choose it as a card tap.
    const bool restsThere = _carousel && _carousel->page() == position && !_carousel->isScrolling();
    if (restsThere && _shown.codeAt(position) != _modeId) {
        tapCard(position);
        return;
    }
    _stopIfRunning();
    if (_carousel)
        _carousel->animateTo(position, kTapMoveMs);
}

void ModePageState::scrubSelector(int position)
{
    // A drag can report the same position many times; only a new one moves the carousel. The
    // choice goes through the page change and its delay, so effects passed over quickly are not
    // sent.
    if (!_shown.contains(position) || _lastScrubIndex == position)
        return;
    _lastScrubIndex = position;
    _stopIfRunning();
    if (_carousel)
        _carousel->jumpTo(position);
}

// --- Sliders and run time -------------------------------------------------------------

void ModePageState::onBrightnessSlider(double value)
{
    _brightness = roundHalfAway(value);
    _redraw();
    // The controller gets a function, not a number, so it reads the value current when it asks:
    // after 40 and then 55 it gets 55. If this object is gone by then, it gets the value captured
    // here.
    _controller.sendBrightnessFromProvider(
        [self = QPointer<ModePageState>(this), last = _brightness] { return self ? self->_brightness : last; }, 4);
}

void ModePageState::onSpeedSlider(double value)
{
    _speed = roundHalfAway(value);
    _redraw();
    _controller.sendSpeedFromProvider(
        [self = QPointer<ModePageState>(this), last = _speed] { return self ? self->_speed : last; });
}

void ModePageState::_applyDuration(int seconds)
{
    _playlist.setDurationSec(seconds);
    _stopIfRunning();
}

void ModePageState::onDurationTextEdited(const QString &text)
{
    // The raw text is kept even when it is no valid duration, so a redraw does not change it under
    // the user's hands. The limited value takes effect at once, and the text is tidied only on
    // Enter.
    _durationText = text;
    const std::optional<qint64> typed = parseTyped(text);
    if (!typed)
        return;
    const int seconds = model::Playlist::limitDuration(*typed);
    if (seconds == _playlist.durationSec())
        return;
    _applyDuration(seconds);
}

void ModePageState::onDurationSubmitted()
{
    const std::optional<qint64> typed = parseTyped(_durationText);
    // An emptied or unreadable field falls back to the current duration, which the lines below
    // write back as text.
    const int seconds = model::Playlist::limitDuration(typed.value_or(_playlist.durationSec()));
    if (seconds != _playlist.durationSec())
        _applyDuration(seconds);
    _durationText = QString::number(_playlist.durationSec());
    _redraw();
}

void ModePageState::onDurationSlider(double value)
{
    // The text is set first, so a redraw caused by the playlist's change already shows the new
    // number.
    _durationText = QString::number(model::Playlist::limitDuration(roundHalfAway(value)));
    _playlist.setDurationSec(roundHalfAway(value));
    _stopIfRunning();
}

void ModePageState::toggleShuffle() { _playlist.toggleShuffle(); }

void ModePageState::togglePlay()
{
    if (_playlist.running())
        _playlist.stop();
    else if (_pageShown)
        _playlist.start();
}

// --- Presets ----------------------------------------------------------------------------

void ModePageState::tapSlot(int slot)
{
    if (slot < 0 || slot >= model::kPresetSlotCount)
        return;
    if (!_presets.isFilled(slot)) {
        const model::ModeEffect *effect = model::effectForCode(_modeId);
        const QRgb a = effect ? effect->colors[0] : 0xFFFFFFFF;
        const QRgb b = effect ? effect->colors[1] : 0xFFFFFFFF;
        // An empty slot stores what is selected now, with weight 1 and white for an unknown
        // effect. The values are filled in by position, speed before brightness, while followLive
        // takes brightness first.
        _presets.put(slot, model::ModePreset{_modeId, _speed, _brightness, _playlist.durationSec(), a, b, 1});
        return;
    }
    const model::ModePreset preset = *_presets.presets()[size_t(slot)];
    const model::ModeEffect *effect = model::effectForCode(preset.modeId);
    if (!effect)
        return;
    _modeId = preset.modeId;
    _brightness = preset.brightness;
    _speed = preset.speed;
    _redraw();
    _stopIfRunning();
    startEffect(_controller, effect->code, preset.speed, preset.brightness);
    // Under the favourites filter a preset's effect may not be shown: the carousel stays.
    if (const int shown = shownIndexOfCode(preset.modeId); _carousel && shown >= 0)
        _carousel->animateTo(shown, kTapMoveMs);
}

void ModePageState::removePreset(int slot) { _presets.remove(slot); }

void ModePageState::setPresetWeight(int slot, int weight) { _presets.setWeight(slot, weight); }

void ModePageState::clearAllPresets()
{
    // The playlist is stopped and its index reset before the slots go, so it never steps through a
    // store being emptied.
    _stopIfRunning();
    _playlist.resetIndex();
    _presets.clear();
}

// --- Stores -----------------------------------------------------------------------------

void ModePageState::reloadStored()
{
    // Stopped first, because both the presets and the playlist's own settings are replaced below.
    // The duration text has to wait for the playlist's reload.
    _playlist.stop();
    _presets.reload(_speed, _brightness, _playlist.durationSec());
    _playlist.reload();
    _durationText = QString::number(_playlist.durationSec());
    _shown.loadFavorites();
    _applyShown();
    _redraw();
}

// --- Playlist steps ---------------------------------------------------------------------

void ModePageState::_playPreset(int slot)
{
    if (!_presets.isFilled(slot))
        return;
    const model::ModePreset preset = *_presets.presets()[size_t(slot)];
    // The effect starts without values of its own; the preset's brightness and speed follow in a
    // separate call.
    if (model::effectForCode(preset.modeId))
        startEffect(_controller, preset.modeId, std::nullopt, std::nullopt);
    _controller.ensureBrightnessSpeed(preset.brightness, preset.speed);
    _syncToPreset(preset);
}

void ModePageState::_syncToPreset(const model::ModePreset &preset)
{
    if (model::positionOfCode(preset.modeId) < 0)
        return;
    // Under the favourites filter the effect may not be shown: the values follow, the
    // carousel stays where it is.
    const int position = shownIndexOfCode(preset.modeId);
    // A move still in progress ends first, as the move it was, so its scroll end is not
    // mistaken for the playlist's own.
    if (_carousel)
        _carousel->stop();
    // Set after the stop, which may itself have chosen a page, so the preset has the last word.
    _modeId = preset.modeId;
    _brightness = preset.brightness;
    _speed = preset.speed;
    // A playlist step or the live input shows its effect at once: no slide and no fade, so
    // a step costs one repaint. syncing() tells the page so, and the move chooses nothing.
    _syncing = true;
    _redraw();
    if (_carousel && position >= 0)
        _carousel->jumpTo(position);
    _syncing = false;
    // Drawn again with the flag cleared, so the page ends up with the final state and later
    // choices animate as usual.
    _redraw();
}

} // namespace mode_page
