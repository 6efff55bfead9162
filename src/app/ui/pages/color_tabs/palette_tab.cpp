/*
 * Builds the palette page as one column of widgets and ties it to a shared ColorTabsState in both
 * directions. Input runs from a widget's signal straight into a slot or setter of the state; no
 * handler here touches another widget. Display runs the other way: sync() reads the state and
 * pushes its values into the widgets the constructor made. The state is held by reference, so it
 * must still exist whenever sync() runs.
 */
#include "ui/pages/color_tabs/palette_tab.h"

#include "ui/pages/color_tabs/brightness_slider.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/pages/color_tabs/mode_toggle.h"
#include "ui/pages/color_tabs/palette_picker.h"
#include "ui/pages/color_tabs/tab_layout.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace color_tabs {

namespace {
// A double, so that dividing the brightness by it keeps the fraction: 45 becomes 0.45, within the
// 0..1 factor the picker works with.
constexpr double kPercent = 100.0;
constexpr int kPickerDiameter = 320;
} // namespace

PaletteTab::PaletteTab(ColorTabsState &state, QWidget *parent) : QWidget(parent), _state(state)
{
    // Comes before the widgets: it installs the layout they join and sets the palette they
    // inherit. The background fill switched on at the end of the constructor takes its colour from
    // that palette.
    QVBoxLayout *column = tabColumn(this);

    // The picker widget is the disk plus a margin for the marker and halo: 344 × 344.
    _picker = new PalettePicker(state.ringColor(), state.brightness() / kPercent, state.plateMode(),
                                kPickerDiameter, this);
    _picker->setObjectName(QStringLiteral("palettePicker"));
    column->addWidget(_picker, 0, Qt::AlignHCenter);
    connect(_picker, &PalettePicker::colorChanged, &state, &ColorTabsState::onPaletteChanged);
    // The state is also the connection's context object, so Qt drops the connection when the state
    // is destroyed and the captured reference is not used after that.
    connect(_picker, &PalettePicker::pointerDown, &state, [&state] { state.setPickerHeld(true); });
    connect(_picker, &PalettePicker::pointerUp, &state, [&state] { state.setPickerHeld(false); });

    auto *readoutRow = new QWidget(this);
    auto *readoutLayout = new QHBoxLayout(readoutRow);
    readoutLayout->setContentsMargins(0, 0, 0, 0);
    _readout = new RgbReadout(RgbReadout::Look::Panel, readoutRow);
    _readout->setObjectName(QStringLiteral("rgbReadout"));
    _modeToggle = new ModeToggle(readoutRow);
    _modeToggle->setObjectName(QStringLiteral("modeToggle"));
    readoutLayout->addWidget(_readout);
    readoutLayout->addStretch(1);
    readoutLayout->addWidget(_modeToggle, 0, Qt::AlignVCenter);
    column->addWidget(readoutRow);
    connect(_modeToggle, &ModeToggle::tapped, &state, &ColorTabsState::togglePlateMode);

    _brightnessLabel = tabValueText(theme::kBodyPx, this);
    _brightnessLabel->setObjectName(QStringLiteral("paletteBrightnessText"));
    column->addWidget(_brightnessLabel);

    _slider = new BrightnessSlider(this);
    _slider->setObjectName(QStringLiteral("paletteBrightnessSlider"));
    column->addWidget(_slider);
    connect(_slider, &BrightnessSlider::valueChanged, &state, &ColorTabsState::onBrightnessChanged);
    connect(_slider, &BrightnessSlider::pointerDown, &state, [&state] { state.setInteracting(true); });
    connect(_slider, &BrightnessSlider::pointerUp, &state, [&state] { state.setInteracting(false); });

    // A preset tap hands the state an index, not a colour. Equal tables make that index mean the
    // same colour on both sides, and a change to only one of them stops the build.
    static_assert(ColorTabsState::kPresetSwatches == QuickColorRow::kColors,
                  "the page's preset swatches are the quick colours");
    auto *presets = new QuickColorRow(this);
    presets->setObjectName(QStringLiteral("presetSwatches"));
    for (int i = 0; i < int(QuickColorRow::kColors.size()); ++i)
        presets->swatch(i)->setObjectName(QStringLiteral("presetSwatch%1").arg(i));
    connect(presets, &QuickColorRow::indexTapped, &state, &ColorTabsState::tapPresetSwatch);
    column->addWidget(presets);

    QList<QWidget *> slotTiles;
    for (int i = 0; i < ColorTabsState::kMemorySlotCount; ++i) {
        // Made without a parent; spreadRow() below adopts the tile, so each one has to reach
        // slotTiles.
        auto *slot = new SwatchTile(SwatchTile::Kind::MemorySlot);
        slot->setObjectName(QStringLiteral("memorySlot%1").arg(i));
        // `i` is captured by value because the loop variable is gone by the time a tap arrives.
        connect(slot, &SwatchTile::tapped, &state, [&state, i] { state.tapMemorySlot(i); });
        connect(slot, &SwatchTile::longPressed, &state, [&state, i] { state.longPressMemorySlot(i); });
        // A tile's position in this list is its memory index, which sync() relies on when it calls
        // memory(i). The second list holds the same tiles as plain widgets for spreadRow().
        _memorySlots << slot;
        slotTiles << slot;
    }
    column->addWidget(spreadRow(slotTiles, this));
    column->addStretch(1);

    // What a followed desk moves at every step fills itself with the tab's ground, so each
    // of its repaints is its own: the page's layers under it are not painted again.
    for (QWidget *moving : std::initializer_list<QWidget *>{_picker, _readout, _brightnessLabel, _slider})
        moving->setAutoFillBackground(true);
}

void PaletteTab::sync(const QString &brightnessText)
{
    const QRgb ring = _state.ringColor();
    _picker->setBrightnessFactor(_state.brightness() / kPercent);
    _picker->setColor(ring);
    _picker->setMode(_state.plateMode());
    _readout->setColor(ring);
    _modeToggle->setMode(_state.plateMode());
    // With the word "Brightness" and a state value of 80 this reads "Brightness: 80".
    _brightnessLabel->setText(QStringLiteral("%1: %2").arg(brightnessText).arg(_state.brightness()));
    _slider->setValue(_state.brightness());
    _slider->setBarEndColor(ring);
    for (int i = 0; i < _memorySlots.size(); ++i)
        _memorySlots[i]->setColor(_state.memory(i));
}

} // namespace color_tabs
