#pragma once

#include "ui/pages/app_page.h"

#include <QWidget>
#include <QCoro/QCoroTask>

class Clock;
class DigitsField;
class PassThroughController;
class QLabel;
class SliderRow;
class TapWidget;
class ValueSlider;

namespace mode_page {
class CarouselMotion;
class EffectSearchPanel;
class ModeCarousel;
class ModeIconButton;
class ModePageState;
class ModeSelector;
class PresetGrid;
} // namespace mode_page

// The Mode page: the effect carousel and selector, brightness and speed, the run time and
// the preset grid with its playlist. All behaviour is in ModePageState; this renders it and
// forwards input to it.
class ModePage : public QWidget, public AppPage {
    Q_OBJECT
public:
    // On the controller's clock.
    explicit ModePage(PassThroughController &controller, QWidget *parent = nullptr);
    // With a clock of the caller's (tests).
    ModePage(PassThroughController &controller, Clock &clock, QWidget *parent = nullptr);
    ~ModePage() override;

    mode_page::ModePageState &state() const { return *_state; }
    mode_page::CarouselMotion &carouselMotion() const { return *_motion; }
    // The effect search over the carousel (Ctrl+F or the search button).
    void openSearch();
    mode_page::EffectSearchPanel *searchPanel() const { return _searchPanel; }
    mode_page::ModeIconButton *searchButton() const { return _searchButton; }
    // The favourites filter's switch, and the star of the card at rest in the middle.
    mode_page::ModeIconButton *favoritesButton() const { return _favoritesButton; }
    TapWidget *starButton() const { return _starButton; }
    mode_page::ModeCarousel *carousel() const { return _carousel; }
    mode_page::ModeSelector *selector() const { return _selector; }

    // Off: moves, knob glides and highlights change at once (tests).
    void setAnimated(bool animated);

    // Re-sends the selected effect with speed and brightness when the page is shown.
    QCoro::Task<> sendCurrentModePublic();
    // Stops the preset playlist.
    void stopPlaylistPublic();

    QCoro::Task<> sendShownState() override { return sendCurrentModePublic(); }
    void setShown(bool shown) override;
    void reloadStored() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _build(Clock &clock);
    void _redraw();
    void _retranslate();
    void _nameButtons();
    void _toggleFavoritesOnly();
    void _placeCarouselButtons();
    QCoro::Task<> _confirmClearAll();
    QCoro::Task<> _editPreset(int slot);

    PassThroughController &_controller;
    mode_page::CarouselMotion *_motion = nullptr;
    mode_page::ModePageState *_state = nullptr;

    mode_page::ModeCarousel *_carousel = nullptr;
    mode_page::ModeSelector *_selector = nullptr;
    SliderRow *_brightnessRow = nullptr;
    ValueSlider *_brightnessSlider = nullptr;
    SliderRow *_speedRow = nullptr;
    ValueSlider *_speedSlider = nullptr;
    QLabel *_runTimeText = nullptr;
    DigitsField *_durationField = nullptr;
    QLabel *_unitText = nullptr;
    mode_page::ModeIconButton *_clearAllButton = nullptr;
    mode_page::ModeIconButton *_orderButton = nullptr;
    mode_page::ModeIconButton *_playButton = nullptr;
    ValueSlider *_durationSlider = nullptr;
    mode_page::PresetGrid *_grid = nullptr;
    mode_page::ModeIconButton *_searchButton = nullptr;
    mode_page::ModeIconButton *_favoritesButton = nullptr;
    TapWidget *_starButton = nullptr;
    mode_page::EffectSearchPanel *_searchPanel = nullptr;
    bool _dialogOpen = false;
    // Changed while hidden: redrawn when shown.
    bool _stale = true;
};
