/*
 * Lays out the effect page's widgets, wires their signals to ModePageState and copies that state
 * back into them. Input goes from a widget to the state, whose changed signal leads to _redraw,
 * which sets the widgets from the state again. The motion object is shared: the state moves it and
 * listens to it, and the carousel widget is built on it. Drawing is put off while the page is
 * hidden and caught up in showEvent. The dialogs run as coroutines that check that the page still
 * exists before they touch it again.
 */
#include "ui/pages/mode_page/mode_page.h"

#include "controllers/pass_through_controller.h"
#include "services/clock.h"
#include "services/localization.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/effect_search_panel.h"
#include "ui/pages/mode_page/mode_carousel.h"
#include "ui/pages/mode_page/mode_colors.h"
#include "ui/pages/mode_page/mode_icon_button.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/pages/mode_page/mode_selector.h"
#include "ui/pages/mode_page/preset_dialogs.h"
#include "ui/pages/mode_page/preset_grid.h"
#include "ui/theme/theme.h"
#include "ui/widgets/digits_field.h"
#include "ui/widgets/icon_font.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/tap_widget.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/value_slider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

using namespace mode_page;

namespace {
constexpr int kSideMargin = 12;
// The grid row's side margins are kSideMargin minus the glow room, so a glow room above 12 would
// make them negative; the build stops instead.
static_assert(kSideMargin >= PresetGrid::kGlowRoom);
constexpr int kTopMargin = 6;
constexpr int kRowGap = 2;
constexpr int kDurationFieldWidth = 56;
constexpr int kButtonGap = 6;
constexpr int kGridTopGap = 8;
constexpr double kDotOpacity = 0.35;
constexpr int kMaxDurationDigits = 3;

constexpr int kPercentMin = 1;
constexpr int kPercentMax = 100;
// 100 - 1 = 99 steps across the range, so each step is one whole percent. Change it together with
// the two limits.
constexpr int kPercentSteps = 99;

// A brightness or speed row, 1..100 %.
SliderRow *percentRow(const char *labelName, const char *sliderName)
{
    // The row has no parent yet; it gets one when the layouts in _build adopt it.
    auto *row = new SliderRow;
    row->label()->setObjectName(QString::fromLatin1(labelName));
    row->slider()->setObjectName(QString::fromLatin1(sliderName));
    row->slider()->setRange(kPercentMin, kPercentMax, kPercentSteps);
    row->slider()->setValueLabelSuffix(QStringLiteral("%"));
    return row;
}
} // namespace

ModePage::ModePage(PassThroughController &controller, QWidget *parent)
    : ModePage(controller, controller.clock(), parent)
{
}

ModePage::ModePage(PassThroughController &controller, Clock &clock, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    // The motion comes first because the state attaches to it and the carousel made in _build is
    // built on it. The state must exist before _build, which connects nearly every widget to it.
    _motion = new CarouselMotion(model::kCatalogueSize, this);
    _state = new ModePageState(controller, clock, this);
    _state->attachCarousel(_motion);
    _build(clock);
    // Connected only after _build, because _redraw uses the widgets without checking them. A page
    // under construction is not visible, so redraws from here only mark it stale and the first
    // real one comes from showEvent.
    connect(_state, &ModePageState::changed, this, &ModePage::_redraw);
    // The page is inserted into the window when the shell builds it: the first show of its
    // state happens now, even while another page is visible.
    _state->begin();
    _retranslate();
    _redraw();
}

ModePage::~ModePage()
{
    // Stopped while the page is still whole, so a redraw this causes finds its widgets. The state
    // is a child object and is deleted later, by the base class, and its destructor stops the
    // playlist once more; without the disconnect a change signalled then could reach a page that
    // is already gone.
    _state->stopPlaylistPublic();
    disconnect(_state, nullptr, this, nullptr);
}

// Makes the widgets, then the layouts, then the tab order. Widgets made without a parent become
// children of the page when the layouts take them. The search, favourites and star buttons and the
// search panel are in no layout: they float over the carousel and _placeCarouselButtons positions
// them.
void ModePage::_build(Clock &clock)
{
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(theme::kBackground));
    ground.setColor(QPalette::WindowText, QColor::fromRgba(theme::kText));
    setPalette(ground);
    // Without this a plain child widget does not paint its palette's Window colour, and the parent
    // would show through.
    setAutoFillBackground(true);

    _carousel = new ModeCarousel(*_motion, clock, this);
    _carousel->setObjectName(QStringLiteral("modeCarousel"));
    connect(_carousel, &ModeCarousel::cardTapped, _state, &ModePageState::tapCard);

    _selector = new ModeSelector(model::kCatalogueSize, clock, this);
    _selector->setObjectName(QStringLiteral("modeSelector"));
    connect(_selector, &ModeSelector::selected, _state, &ModePageState::tapSelector);
    connect(_selector, &ModeSelector::scrubbed, _state, &ModePageState::scrubSelector);

    _brightnessRow = percentRow("brightnessText", "brightnessSlider");
    _brightnessSlider = _brightnessRow->slider();
    connect(_brightnessSlider, &ValueSlider::valueChanged, _state, &ModePageState::onBrightnessSlider);

    _speedRow = percentRow("speedText", "speedSlider");
    _speedSlider = _speedRow->slider();
    connect(_speedSlider, &ValueSlider::valueChanged, _state, &ModePageState::onSpeedSlider);

    _runTimeText = new QLabel;
    _runTimeText->setObjectName(QStringLiteral("runTimeText"));
    _runTimeText->setFont(theme::font(theme::kBodyPx));
    _durationField = new DigitsField(kMaxDurationDigits);
    _durationField->setObjectName(QStringLiteral("durationField"));
    _durationField->setFixedWidth(kDurationFieldWidth);
    // textEdited reports the user's typing but not text set by code, unlike textChanged, so
    // setting the field from the state is not taken for input.
    connect(_durationField, &QLineEdit::textEdited, _state, &ModePageState::onDurationTextEdited);
    connect(_durationField, &QLineEdit::returnPressed, _state, &ModePageState::onDurationSubmitted);
    _unitText = new QLabel;
    _unitText->setFont(theme::font(theme::kBodyPx));
    _unitText->setObjectName(QStringLiteral("unitText"));
    _clearAllButton = new ModeIconButton(IconFont::kDeleteSweep);
    _clearAllButton->setObjectName(QStringLiteral("clearAllButton"));
    // The returned task is dropped and the coroutine carries on by itself. It is a member
    // function, so after a suspension it relies on the page and not on this lambda.
    connect(_clearAllButton, &TapWidget::tapped, this, [this] { _confirmClearAll(); });
    _orderButton = new ModeIconButton(IconFont::kRepeat);
    _orderButton->setObjectName(QStringLiteral("orderButton"));
    connect(_orderButton, &TapWidget::tapped, _state, &ModePageState::toggleShuffle);
    _playButton = new ModeIconButton(IconFont::kPlayArrow);
    _playButton->setObjectName(QStringLiteral("playButton"));
    connect(_playButton, &TapWidget::tapped, _state, &ModePageState::togglePlay);

    _durationSlider = new ValueSlider;
    _durationSlider->setObjectName(QStringLiteral("durationSlider"));
    // As many steps as there are seconds between the limits, so one step is one second: limits of
    // 10 and 60, say, would give 50 steps.
    _durationSlider->setRange(model::Playlist::kMinDurationSec, model::Playlist::kMaxDurationSec,
                              model::Playlist::kMaxDurationSec - model::Playlist::kMinDurationSec);
    connect(_durationSlider, &ValueSlider::valueChanged, _state, &ModePageState::onDurationSlider);

    // Adopted last by the layout below, so the grid and its tiles come last in Tab order.
    _grid = new PresetGrid;
    _grid->setObjectName(QStringLiteral("presetGrid"));
    connect(_grid, &PresetGrid::slotTapped, _state, &ModePageState::tapSlot);
    connect(_grid, &PresetGrid::slotLongPressed, this, [this](int slot) { _editPreset(slot); });

    // Over the carousel's top right corner; the panel covers the carousel while open.
    _searchButton = new ModeIconButton(IconFont::kSearch, this);
    _searchButton->setObjectName(QStringLiteral("searchButton"));
    connect(_searchButton, &TapWidget::tapped, this, &ModePage::openSearch);
    _searchPanel = new EffectSearchPanel(this);
    connect(_searchPanel, &EffectSearchPanel::chosen, _state, &ModePageState::chooseEffect);
    // Closing the panel takes away the widget that had the keyboard, so the focus goes to the
    // search button instead of getting lost.
    connect(_searchPanel, &EffectSearchPanel::closed, this, [this] { _searchButton->setFocus(Qt::OtherFocusReason); });
    // Over the carousel's top left corner: the favourites filter.
    _favoritesButton = new ModeIconButton(IconFont::kStar, this);
    _favoritesButton->setObjectName(QStringLiteral("favoritesButton"));
    connect(_favoritesButton, &TapWidget::tapped, this, &ModePage::_toggleFavoritesOnly);
    // Over the star of the card at rest in the middle: the carousel draws the star, this
    // takes the focus and the press for it, so the keyboard reaches it too.
    _starButton = new TapWidget(this);
    _starButton->setObjectName(QStringLiteral("starButton"));
    _starButton->setCursor(Qt::PointingHandCursor);
    // page() is a position in the shown list, not in the catalogue, and that is what
    // toggleFavorite expects. It is read at the press, so it is the card in the middle at that
    // moment.
    connect(_starButton, &TapWidget::tapped, this, [this] { _state->toggleFavorite(_motion->page()); });
    auto *find = new QShortcut(QKeySequence::Find, this);
    // The shortcut works with the focus anywhere in the window, not just inside this page, hence
    // the visibility check in the handler.
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (isVisible())
            openSearch();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kTopMargin, 0, 0);
    layout->setSpacing(kRowGap);
    layout->addWidget(_carousel);
    auto *controls = new QVBoxLayout;
    controls->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    controls->setSpacing(kRowGap);
    controls->addWidget(_selector);
    controls->addWidget(_brightnessRow);
    controls->addWidget(_speedRow);
    auto *runRow = new QHBoxLayout;
    runRow->setSpacing(kButtonGap);
    runRow->addWidget(_runTimeText);
    runRow->addWidget(_durationField);
    runRow->addWidget(_unitText);
    runRow->addStretch(1);
    runRow->addWidget(_clearAllButton);
    runRow->addWidget(_orderButton);
    runRow->addWidget(_playButton);
    controls->addLayout(runRow);
    controls->addWidget(_durationSlider);
    layout->addLayout(controls);
    // The grid runs to the page's edges and keeps room for the playing tile's glow inside
    // itself, so the tiles line up with the controls and the glow is never cut flat.
    layout->addSpacing(std::max(0, kGridTopGap - PresetGrid::kGlowRoom));
    auto *gridRow = new QVBoxLayout;
    // The side margin is split between this row and the grid. With a glow room of 8, say, the row
    // takes 12 - 8 = 4 and the grid keeps 8 inside itself, so the tiles start at 12 like the
    // controls.
    gridRow->setContentsMargins(kSideMargin - PresetGrid::kGlowRoom, 0, kSideMargin - PresetGrid::kGlowRoom, 0);
    gridRow->addWidget(_grid, 1);
    layout->addLayout(gridRow, 1);

    // Tab follows the screen, top to bottom and left to right, then enters the grid.
    const QList<QWidget *> tabOrder{_favoritesButton, _carousel,      _starButton,     _searchButton,
                                    _selector,        _brightnessSlider, _speedSlider,   _durationField,
                                    _clearAllButton,  _orderButton,    _playButton,     _durationSlider};
    // Each call places one widget right after the one before it, so the pairs have to be linked
    // from first to last. The list names the sliders, not their rows, since the sliders take the
    // keyboard.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void ModePage::openSearch()
{
    // A dialog of this page holds the keyboard; the search waits for it.
    if (_dialogOpen || !isVisible())
        return;
    // The carousel and the panel are both children of the page, so the geometry can be used as it
    // is. _placeCarouselButtons sets the same inset rectangle after a resize; keep the two alike
    // or the open panel will jump.
    const QRect area = _carousel->geometry().adjusted(kSideMargin, 0, -kSideMargin, 0);
    _searchPanel->open(area);
}

void ModePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the floating buttons, so they have to follow the carousel by hand at each
    // resize.
    _placeCarouselButtons();
}

void ModePage::_placeCarouselButtons()
{
    const QRect carousel = _carousel->geometry();
    _searchButton->move(carousel.right() - kSideMargin - ModeIconButton::kSide, carousel.top());
    _favoritesButton->move(carousel.left() + kSideMargin, carousel.top());
    constexpr int kStarSlack = 6;
    // The star's rectangle is in the carousel's own coordinates and is moved by the carousel's
    // corner into the page's. The slack widens the press area on all sides: a star of 20 by 20
    // gets a button of 32 by 32.
    const QRect star = _carousel->restingStarRect().toAlignedRect().adjusted(-kStarSlack, -kStarSlack, kStarSlack, kStarSlack);
    _starButton->setGeometry(star.translated(carousel.topLeft()));
    // Siblings overlap in stacking order, so the buttons are lifted above the carousel. The open
    // panel is raised after them and therefore covers them too.
    for (QWidget *button : {static_cast<QWidget *>(_starButton), static_cast<QWidget *>(_favoritesButton),
                            static_cast<QWidget *>(_searchButton)})
        button->raise();
    if (_searchPanel->isVisible()) {
        _searchPanel->setGeometry(carousel.adjusted(kSideMargin, 0, -kSideMargin, 0));
        _searchPanel->raise();
    }
}

void ModePage::_toggleFavoritesOnly()
{
    // False means the filter stayed as it was. No redraw follows in that case, so the toast is the
    // only answer the user gets.
    if (!_state->toggleFavoritesOnly())
        Toast::showMessage(window(), AppLocalizations::of(this).t(QStringLiteral("mode.favorites.none")));
}

// The motion, the carousel and the selector each have their own switch; all three have to agree,
// or one part would still glide while the others jump.
void ModePage::setAnimated(bool animated)
{
    _motion->setAnimationsEnabled(animated);
    _carousel->setAnimated(animated);
    _selector->setAnimated(animated);
}

// Copies the whole state into the widgets, whatever it was that changed. It runs at every change,
// drags included, so it has to stay cheap.
void ModePage::_redraw()
{
    // A hidden page (a desk drives the effect while another page shows) is brought up to
    // date when it is shown again.
    if (!isVisible()) {
        _stale = true;
        return;
    }
    _stale = false;
    const ModePageState &s = *_state;
    // The list and its count go in before the selected index, because that index is a position in
    // the list. After a filter cuts the list to three cards, an index from the longer one would
    // point at nothing.
    _carousel->setShownPositions(s.shownPositions());
    _carousel->setFavoriteCodes(s.favoriteCodes());
    _selector->setCount(int(s.shownPositions().size()), s.shownIndex());
    const int position = s.shownIndex();
    const QRgb tint = activeColorForMode(s.modeId());
    // A playlist step or the live input is shown at once; a user's choice animates.
    _carousel->setSelectedIndex(position, !s.syncing());
    _selector->setSelectedIndex(position, !s.syncing());
    // The same colour with its alpha scaled by kDotOpacity: an opaque tint has alpha 255, 255 *
    // 0.35 = 89.25 rounds to 89, so 0xFF336699 becomes 0x59336699.
    _selector->setColors(tint, (tint & 0x00FFFFFFu) | (QRgb(qRound(qAlpha(tint) * kDotOpacity)) << 24));
    for (ValueSlider *slider : {_brightnessSlider, _speedSlider, _durationSlider})
        slider->setAccentColor(tint);
    _brightnessSlider->setValue(s.brightness());
    _speedSlider->setValue(s.speed());
    _durationSlider->setValue(s.durationSec());
    // While the user types, the state holds exactly the typed text, so the two are equal and the
    // field is left alone.
    if (_durationField->text() != s.durationText())
        _durationField->rewrite(s.durationText());
    _orderButton->setGlyph(s.shuffle() ? IconFont::kShuffle : IconFont::kRepeat);
    _favoritesButton->setGlyph(s.favoritesOnly() ? IconFont::kStar : IconFont::kStarBorder);
    _favoritesButton->setColor(s.favoritesOnly() ? theme::kAccentLight : theme::kText);
    _playButton->setGlyph(s.running() ? IconFont::kStop : IconFont::kPlayArrow);
    _clearAllButton->setEnabled(s.filledSlotCount() > 0);
    _nameButtons();
    _grid->setPresets(s.savedPresets());
    // -1 stands for no playing slot. The playlist keeps an index even when that slot is not
    // playing, so the index alone is not enough.
    _grid->setPlayingSlot(s.isPlayingSlot(s.playlistIndex()) ? s.playlistIndex() : -1);
}

// The icon buttons' names and tooltips follow what they would do now.
void ModePage::_nameButtons()
{
    // Nothing can be named until _build has made the buttons.
    if (!_playButton || !_orderButton || !_clearAllButton || !_favoritesButton || !_starButton)
        return;
    const AppLocalizations l10n = AppLocalizations::of(this);
    // Called at every redraw (drags included): only a real change is passed on, as each
    // setter notifies assistive tools.
    const auto name = [](QWidget *button, const QString &text) {
        if (button->accessibleName() != text) {
            button->setAccessibleName(text);
            button->setToolTip(text);
        }
    };
    name(_clearAllButton, l10n.t(QStringLiteral("preset.clear_all.title")));
    // This button keeps one name; the order now in force goes into its description below. The play
    // and favourites buttons change their names instead.
    name(_orderButton, l10n.t(QStringLiteral("a11y.play_order")));
    const QString order = l10n.t(_state->shuffle() ? QStringLiteral("a11y.shuffled") : QStringLiteral("a11y.in_order"));
    if (_orderButton->accessibleDescription() != order)
        _orderButton->setAccessibleDescription(order);
    name(_playButton, l10n.t(_state->running() ? QStringLiteral("a11y.stop") : QStringLiteral("a11y.play")));
    name(_favoritesButton,
         l10n.t(_state->favoritesOnly() ? QStringLiteral("mode.favorites.all") : QStringLiteral("mode.favorites.only")));
    const int centred = _motion->page();
    const std::vector<int> &shown = _state->shownPositions();
    // Goes from page to catalogue position to code: with shown positions {4, 9} and page 1, the
    // effect is number 9 of the catalogue. The range check covers a page outside the current list,
    // which counts as not starred.
    const bool starred = centred >= 0 && centred < int(shown.size()) &&
                         _state->isFavorite(_state->effects()[size_t(shown[size_t(centred)])].code);
    name(_starButton, l10n.t(starred ? QStringLiteral("mode.favorite.remove") : QStringLiteral("mode.favorite.add")));
}

void ModePage::_retranslate()
{
    const AppLocalizations l10n = AppLocalizations::of(this);
    _brightnessRow->setText(l10n.t(QStringLiteral("common.brightness")));
    _speedRow->setText(l10n.t(QStringLiteral("common.speed")));
    _runTimeText->setText(l10n.t(QStringLiteral("mode.run_time")));
    _unitText->setText(l10n.t(QStringLiteral("unit.second")));
    // Names a screen reader announces for the controls that show no text of their own.
    _durationSlider->setAccessibleName(_runTimeText->text());
    _durationField->setAccessibleName(_runTimeText->text() + QStringLiteral(" (") + _unitText->text() + QLatin1Char(')'));
    _carousel->setAccessibleName(l10n.t(QStringLiteral("a11y.effects")));
    _selector->setAccessibleName(l10n.t(QStringLiteral("a11y.effects")));
    _grid->setAccessibleName(l10n.t(QStringLiteral("a11y.presets")));
    _searchButton->setAccessibleName(l10n.t(QStringLiteral("mode.search")));
    _searchButton->setToolTip(_searchButton->accessibleName());
    _nameButtons();
    _carousel->invalidateCards();
    _grid->retranslate();
}

void ModePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // isVisible() is already true when Qt delivers the show event, so this redraw is carried out
    // and not put off again.
    if (_stale)
        _redraw();
    // The language scope may have been set above this page after it was built.
    _retranslate();
}

void ModePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Other changes must not get through: setting the palette at the start of _build also sends a
    // change event, at a time when the widgets used by _retranslate do not exist.
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

QCoro::Task<> ModePage::_confirmClearAll()
{
    // _dialogOpen is shared by both dialogs and is also checked by openSearch, so a second press
    // while one is open does nothing.
    if (_dialogOpen)
        co_return;
    _dialogOpen = true;
    // The page can be deleted while the dialog is open. This pointer lives in the coroutine's
    // frame and turns null then, so it is checked before any member is used after the wait.
    QPointer<ModePage> self(this);
    const bool confirmed = co_await clearAllDialog(this, _state->filledSlotCount());
    if (!self)
        co_return;
    _dialogOpen = false;
    if (confirmed)
        _state->clearAllPresets();
}

QCoro::Task<> ModePage::_editPreset(int slot)
{
    // A copy, so the dialog's preset stays valid across the wait even if the store changes. An
    // empty slot has no options and ends here, before the flag is set.
    const std::optional<model::ModePreset> preset = _state->savedPresets()[size_t(slot)];
    if (!preset || _dialogOpen)
        co_return;
    _dialogOpen = true;
    QPointer<ModePage> self(this);
    const PresetOptionsResult result = co_await presetOptionsDialog(this, *preset);
    if (!self)
        co_return;
    // Cleared before the choice is carried out, and on Cancel too; left set, it would block both
    // dialogs and the search from then on.
    _dialogOpen = false;
    switch (result.choice) {
    case PresetOptionsResult::Choice::Remove: _state->removePreset(slot); break;
    case PresetOptionsResult::Choice::Save: _state->setPresetWeight(slot, result.weight); break;
    case PresetOptionsResult::Choice::Cancel: break;
    }
}

QCoro::Task<> ModePage::sendCurrentModePublic() { return _state->sendCurrentModePublic(); }

void ModePage::stopPlaylistPublic() { _state->stopPlaylistPublic(); }

// Hiding the page also stops a running playlist, which the state does itself.
void ModePage::setShown(bool shown) { _state->setShown(shown); }

void ModePage::reloadStored() { _state->reloadStored(); }
