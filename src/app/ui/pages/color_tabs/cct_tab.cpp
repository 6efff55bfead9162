/*
 * Builds the white-mix controls and connects them to the shared state. Input flows one way: the
 * dial and slider report to the state, whose changed() makes the page call sync(), which writes
 * the resulting values back into the controls. The tab keeps no values of its own, so sync() must
 * run before the texts and the slider show anything current.
 */
#include "ui/pages/color_tabs/cct_tab.h"

#include "ui/pages/color_tabs/brightness_slider.h"
#include "ui/pages/color_tabs/cct_dial.h"
#include "ui/pages/color_tabs/cct_preset_button.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/pages/color_tabs/dial_geometry.h"
#include "ui/pages/color_tabs/tab_layout.h"
#include "ui/widgets/text_line.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace color_tabs {

namespace {
constexpr double kPercent = 100.0;
} // namespace

CctTab::CctTab(ColorTabsState &state, QWidget *parent) : QWidget(parent), _state(state)
{
    QVBoxLayout *column = tabColumn(this);

    _dial = new CctDial(state.warm(), _mixCctColor(state.warm() / kPercent), this);
    _dial->setObjectName(QStringLiteral("cctDial"));
    column->addWidget(_dial, 0, Qt::AlignHCenter);
    connect(_dial, &Dial::valueChanged, &state, &ColorTabsState::onCctDialChanged);
    // Between press and release the state counts as interacting, which makes the page lock this
    // tab's scrolling and refuse swipes. The slider below needs the same pair of connections.
    connect(_dial, &Dial::pointerDown, &state, [&state] { state.setInteracting(true); });
    connect(_dial, &Dial::pointerUp, &state, [&state] { state.setInteracting(false); });

    _mixLabel = tabText(theme::kBodyPx, this);
    _mixLabel->setObjectName(QStringLiteral("cctMixText"));
    column->addWidget(_mixLabel);

    QList<QWidget *> presets;
    // Buttons are created in the order of kCctPresets, which sync() relies on when it assigns
    // labels by index. Until then each shows its label key.
    for (const ColorTabsState::CctPreset &preset : ColorTabsState::kCctPresets) {
        CctPresetButton *button = _cctPreset(QString::fromLatin1(preset.labelKey), preset.fraction);
        // The size before appending serves as the index, so the names start at cctPreset0; the
        // page finds the buttons by these names to set their accessible text.
        button->setObjectName(QStringLiteral("cctPreset%1").arg(_presets.size()));
        _presets << button;
        presets << button;
    }
    column->addWidget(spreadRow(presets, this));

    _brightnessLabel = tabValueText(theme::kBodyPx, this);
    _brightnessLabel->setObjectName(QStringLiteral("cctBrightnessText"));
    column->addWidget(_brightnessLabel);

    _slider = new BrightnessSlider(this);
    _slider->setObjectName(QStringLiteral("cctBrightnessSlider"));
    _slider->setBarEndColor(theme::kWhite);
    column->addWidget(_slider);
    connect(_slider, &BrightnessSlider::valueChanged, &state, &ColorTabsState::onBrightnessChanged);
    connect(_slider, &BrightnessSlider::pointerDown, &state, [&state] { state.setInteracting(true); });
    connect(_slider, &BrightnessSlider::pointerUp, &state, [&state] { state.setInteracting(false); });
    column->addStretch(1);
}

void CctTab::sync(const Texts &texts)
{
    const int warm = std::clamp(_state.warm(), 0, int(kPercent));
    // The dial gets the whole percent back: a drag to 36.6 is stored as 37 and the dial then shows
    // 37.
    _dial->setValue(warm);
    _dial->setCenterColor(_mixCctColor(warm / kPercent));
    // The cold share is derived from the clamped warm one, so the two numbers shown add up to 100:
    // warm 37 gives cold 63.
    _mixLabel->setText(QStringLiteral("%1:%2 %3:%4").arg(texts.warm).arg(warm).arg(texts.cold).arg(int(kPercent) - warm));
    // value() gives an empty label where the list is shorter than the row of buttons, instead of
    // reading past its end.
    for (int i = 0; i < _presets.size(); ++i)
        _presets[i]->setLabel(texts.presetLabels.value(i));
    _brightnessLabel->setText(QStringLiteral("%1: %2").arg(texts.brightness).arg(_state.brightness()));
    _slider->setValue(_state.brightness());
}

} // namespace color_tabs
