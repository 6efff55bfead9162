/*
 * Builds the page on which a custom program is edited and ties its widgets to a CustomPageState.
 * The controls report to that state, and its changed signal runs _redraw(), which copies the state
 * back into the widgets. Adding and removing a colour go through the page first, because one needs
 * a dialog and the other a message with an undo. Texts are set by _retranslate(), which runs at
 * construction, on show and on a language change, and ends in a redraw.
 */
#include "ui/pages/custom_page/custom_page.h"

#include "controllers/pass_through_controller.h"
#include "services/localization.h"
#include "ui/pages/custom_page/add_color_dialog.h"
#include "ui/pages/custom_page/color_grid.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/custom_page/custom_page_style.h"
#include "ui/pages/custom_page/mode_button.h"
#include "ui/pages/custom_page/slot_button.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/value_slider.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace custom_page;

namespace {

constexpr int kSliderMin = 1;
constexpr int kSliderMax = 100;
// Ninety-nine equal steps between 1 and 100 are exactly 1 apart.
constexpr int kSliderSteps = 99;
constexpr int kModeColumns = 2;

QLabel *makeLabel(QWidget *parent, int pixelSize, bool bold, QRgb color = theme::kText)
{
    auto *label = new QLabel(parent);
    QFont font = theme::font(pixelSize, bold ? QFont::Bold : QFont::Normal);
    label->setFont(font);
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(look);
    return label;
}

// Two columns, each half the width less half the gap.
QGridLayout *twoColumns(QWidget *owner)
{
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(style::kColumnGap);
    grid->setVerticalSpacing(style::kColumnGap);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

// The sections must be built before the closing _retranslate(), which uses the title, grid,
// buttons and rows they create without checking for null.
CustomPage::CustomPage(PassThroughController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _state(new CustomPageState(controller, this))
{
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(theme::kBackground));
    ground.setColor(QPalette::WindowText, QColor::fromRgba(theme::kText));
    setPalette(ground);
    setAutoFillBackground(true);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("customColumn"));
    auto *layout = new QVBoxLayout(column);
    // The grid's room for the selected tile's glow lies in the page's margins, so its cells
    // line up with the rows below; everything else keeps the full margin.
    const int sideMargin = style::kPageSideMargin - style::kGridGlowRoom;
    // The side margin is split between this layout and addInset(). With a page margin of 20 and a
    // glow room of 6, for example, the grid widget starts at 14 and an inset section at 14 + 6 =
    // 20.
    layout->setContentsMargins(sideMargin, style::kPageTopMargin, sideMargin, style::kPageBottomMargin);
    layout->setSpacing(style::kSectionGap);
    const auto addInset = [layout](QWidget *section) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(style::kGridGlowRoom, 0, style::kGridGlowRoom, 0);
        row->addWidget(section);
        layout->addLayout(row);
    };
    _title = makeLabel(column, theme::kDisplayPx, true);
    _title->setObjectName(QStringLiteral("customTitle"));
    addInset(_title);
    layout->addWidget(_buildPresetGrid());
    addInset(_buildModeButtons());
    addInset(_buildSpeedBrightness());
    addInset(_buildSavedSlots());
    // Takes up spare height, so the sections stay together at the top of a tall window.
    layout->addStretch(1);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("customScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setFocusPolicy(Qt::NoFocus);  // the controls in it take the focus
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As on the other pages: scrolled by dragging and by the wheel.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the column follow the viewport's width, which matters because sideways scrolling has no
    // bar.
    _scroll->setWidgetResizable(true);
    _scroll->setWidget(column);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scroll);

    // From here on a change of state redraws the page; the call after it fills in the first texts
    // and values.
    connect(_state, &CustomPageState::changed, this, &CustomPage::_redraw);
    _retranslate();
}

CustomPage::~CustomPage() = default;

QCoro::Task<> CustomPage::sendAllCustomColorsPublic() { return _state->sendAllCustomColorsPublic(); }

QCoro::Task<> CustomPage::sendShownState()
{
    // This is a plain function, not a coroutine, so the burst is stopped as soon as it is called,
    // before sending starts and whether or not the caller awaits the task.
    _controller.stopRgbBurst();
    return sendAllCustomColorsPublic();
}

void CustomPage::reloadStored() { _state->reloadStored(); }

QWidget *CustomPage::_buildPresetGrid()
{
    _grid = new ColorGrid;
    _grid->setObjectName(QStringLiteral("customGrid"));
    // The task returned by _addColorAt() is dropped; the coroutine carries on by itself once the
    // dialog closes.
    connect(_grid, &ColorGrid::addTileTapped, this, [this](int position) { _addColorAt(position); });
    connect(_grid, &ColorGrid::colorTileTapped, _state, &CustomPageState::tapColorTile);
    connect(_grid, &ColorGrid::colorTileLongPressed, this, &CustomPage::_removeColorAt);
    return _grid;
}

QWidget *CustomPage::_buildModeButtons()
{
    auto *area = new QWidget;
    QGridLayout *grid = twoColumns(area);
    const auto btn = [&](int index, int code) {
        auto *button = new ModeButton(area);
        button->setObjectName(QStringLiteral("customMode%1").arg(code));
        connect(button, &ModeButton::tapped, _state, [this, code] { _state->chooseMode(code); });
        // Fills row by row: index 3 goes to row 1, column 1.
        grid->addWidget(button, index / kModeColumns, index % kModeColumns);
        _modeButtons << button;
    };
    // _retranslate() and _redraw() pair button i with kModeCodes[i], so the buttons must be added
    // in the order of that array.
    for (int i = 0; i < int(model::kModeCodes.size()); ++i)
        btn(i, model::kModeCodes[size_t(i)]);
    return area;
}

QWidget *CustomPage::_buildSpeedBrightness()
{
    auto *area = new QWidget;
    auto *rows = new QVBoxLayout(area);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(style::kSliderRowGap);
    // `line` is a reference to the member pointer, so each call sets _brightnessRow or _speedRow
    // itself.
    const auto row = [&](SliderRow *&line, const char *name, void (CustomPageState::*onChange)(double)) {
        line = new SliderRow(area);
        line->slider()->setObjectName(QString::fromLatin1(name));
        line->slider()->setRange(kSliderMin, kSliderMax, kSliderSteps);
        line->slider()->setAccentColor(theme::kWhite);
        connect(line->slider(), &ValueSlider::valueChanged, _state, onChange);
        rows->addWidget(line);
    };
    row(_brightnessRow, "customBrightness", &CustomPageState::setBrightnessFromSlider);
    row(_speedRow, "customSpeed", &CustomPageState::setSpeedFromSlider);
    return area;
}

QWidget *CustomPage::_buildSavedSlots()
{
    auto *area = new QWidget;
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::kColumnGap);
    _slotHeading = makeLabel(area, theme::kHeadingPx, true);
    _slotHint = makeLabel(area, theme::kSmallPx, false, theme::kTextMuted);
    _slotHint->setWordWrap(true);
    column->addWidget(_slotHeading);
    column->addWidget(_slotHint);
    auto *buttons = new QWidget(area);
    QGridLayout *grid = twoColumns(buttons);
    const auto slotButton = [&](int slot) {
        auto *button = new SlotButton(buttons);
        button->setObjectName(QStringLiteral("customSlot%1").arg(slot));
        connect(button, &SlotButton::tapped, _state, [this, slot] { _state->tapSlot(slot); });
        connect(button, &SlotButton::longPressed, _state, [this, slot] { _state->longPressSlot(slot); });
        grid->addWidget(button, slot / 2, slot % 2);
        // A button's place in this list is its slot number, by which _redraw() looks up the saved
        // slot. The loop below must therefore run upwards from 0.
        _slotButtons << button;
    };
    for (int slot = 0; slot < model::kCustomSlotCount; ++slot)
        slotButton(slot);
    column->addWidget(buttons);
    return area;
}

void CustomPage::_removeColorAt(int position)
{
    if (position < 0 || position >= int(_state->presets().size()))
        return;
    // An empty position ends here, with no change and no message.
    const std::optional<QRgb> color = _state->presets()[size_t(position)];
    if (!color)
        return;
    // Read before the removal, together with the colour: undo needs both to put the tile back as
    // it was, and the state may no longer have them afterwards.
    const bool highlighted = _state->selectedIndex() == position;
    _state->removeColorAt(position);
    // The gesture stays quick; the message that says so offers the way back.
    const AppLocalizations l10n = AppLocalizations::of(this);
    // The message can still be showing when the page is gone. The pointer turns null when the
    // state is deleted, and undo then does nothing.
    QPointer<CustomPageState> state(_state);
    Toast::showMessage(window(), l10n.t(QStringLiteral("custom.color_removed")), l10n.t(QStringLiteral("common.undo")),
                       [state, position, color = *color, highlighted] {
                           if (state)
                               state->restoreColorAt(position, color, highlighted);
                       });
}

QCoro::Task<> CustomPage::_addColorAt(int position)
{
    // One dialog at a time: the dialog covers the page, so a second tap only comes from
    // input queued before it opened.
    if (_dialogOpen)
        co_return;
    _dialogOpen = true;
    // The page may be destroyed while the dialog is open, yet the coroutine still resumes. After
    // the co_await no member may be touched until this pointer has been checked.
    QPointer<CustomPage> self(this);
    const std::optional<QRgb> color = co_await _showAddColorDialog();
    if (!self)
        co_return;
    // Cleared whether a colour was chosen or not; if it stayed set, later taps on add tiles would
    // do nothing.
    _dialogOpen = false;
    if (color)
        _state->addColorAt(position, *color);
}

QCoro::Task<std::optional<QRgb>> CustomPage::_showAddColorDialog()
{
    // The state's current colour is read as the dialog opens and gives the picker its starting
    // point.
    return showAddColorDialog(this, _state->currentColor());
}

void CustomPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The language scope may have been set above this page after it was built.
    _retranslate();
}

void CustomPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void CustomPage::_retranslate()
{
    const AppLocalizations l10n = AppLocalizations::of(this);
    _title->setText(l10n.t(QStringLiteral("custom.title")));
    // The grid shows no caption of its own, so assistive tools get the page title as its name.
    _grid->setAccessibleName(_title->text());
    for (int i = 0; i < _modeButtons.size(); ++i)
        _modeButtons[i]->setText(l10n.t(model::modeLabelKey(model::kModeCodes[size_t(i)])));
    _brightnessRow->setText(l10n.t(QStringLiteral("common.brightness")));
    _speedRow->setText(l10n.t(QStringLiteral("common.speed")));
    _slotHeading->setText(l10n.t(QStringLiteral("custom.save")));
    _slotHint->setText(l10n.t(QStringLiteral("custom.tip")));
    // The slots' mode labels and accessible names are translated in _redraw(), so a new language
    // needs it too.
    _redraw();
}

// Refreshes every widget from the state, whichever part has changed, so no caller has to say what
// to update. It needs all sections in place, as it uses their widgets directly.
void CustomPage::_redraw()
{
    const CustomPageState &state = *_state;
    _grid->setProgram(state.presets(), state.selectedIndex());
    for (int i = 0; i < _modeButtons.size(); ++i)
        _modeButtons[i]->setHighlighted(model::kModeCodes[size_t(i)] == state.mode());
    _brightnessRow->slider()->setValue(state.brightness());
    _speedRow->slider()->setValue(state.speed());
    const AppLocalizations l10n = AppLocalizations::of(this);
    for (int slot = 0; slot < _slotButtons.size(); ++slot) {
        const std::optional<model::SavedCustomConfig> &saved = state.savedSlots()[size_t(slot)];
        // An empty slot gets an empty label, as there is no saved mode to look up.
        _slotButtons[slot]->setSlot(saved, saved ? l10n.t(model::modeLabelKey(saved->mode)) : QString());
        // Only a real change is passed on: each setter notifies assistive tools.
        const QString name = l10n.t(QStringLiteral("a11y.saved_slot")).replace(QStringLiteral("{n}"), QString::number(slot + 1));
        // Asked of the button after setSlot(), so the description goes with the label just passed
        // in. The name above counts from 1: slot 0 is announced as number 1.
        const QString description = saved ? _slotButtons[slot]->modeLabel() : QString();
        if (_slotButtons[slot]->accessibleName() != name)
            _slotButtons[slot]->setAccessibleName(name);
        if (_slotButtons[slot]->accessibleDescription() != description)
            _slotButtons[slot]->setAccessibleDescription(description);
    }
}
