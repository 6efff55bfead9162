/*
 * Lays out the single-colour page and connects it to the shared ColorTabsState. The dial and the
 * slider report their values to the state and bracket each pointer press with setInteracting(),
 * true on down and false on up. sync() carries the state back into the widgets; the dial's level
 * also sets the grey at its centre.
 */
#include "ui/pages/color_tabs/single_tab.h"

#include "model/color_math.h"
#include "ui/pages/color_tabs/brightness_slider.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/pages/color_tabs/mono_dial.h"
#include "ui/pages/color_tabs/tab_layout.h"
#include "ui/widgets/text_line.h"

#include <QLabel>
#include <QVBoxLayout>

namespace color_tabs {

namespace {
constexpr double kPercent = 100.0;

// The grey `level` per cent of the way from black to white.
QRgb greyOf(int level)
{
    // The double divisor keeps the fraction: level 25 asks for the colour 0.25 of the way, where
    // an integer division would give 0.
    return color_math::lerpColor(theme::kBlack, theme::kWhite, level / kPercent);
}
} // namespace

SingleTab::SingleTab(ColorTabsState &state, QWidget *parent) : QWidget(parent), _state(state)
{
    QVBoxLayout *column = tabColumn(this);

    _dial = new MonoDial(state.single(), greyOf(state.single()), this);
    _dial->setObjectName(QStringLiteral("monoDial"));
    column->addWidget(_dial, 0, Qt::AlignHCenter);
    connect(_dial, &Dial::valueChanged, &state, &ColorTabsState::onSingleDialChanged);
    connect(_dial, &Dial::pointerDown, &state, [&state] { state.setInteracting(true); });
    connect(_dial, &Dial::pointerUp, &state, [&state] { state.setInteracting(false); });

    _heading = tabText(theme::kHeadingPx, this, false);
    _heading->setObjectName(QStringLiteral("singleBrightnessHeading"));
    // font() gives read-only access, so the weight is changed on a copy, which takes effect only
    // once it is set back.
    QFont bold = _heading->font();
    bold.setWeight(QFont::DemiBold);
    _heading->setFont(bold);
    column->addWidget(_heading);

    _slider = new BrightnessSlider(this);
    _slider->setObjectName(QStringLiteral("singleBrightnessSlider"));
    // Set once, since sync() leaves it alone; the palette tab instead moves this colour with its
    // ring colour.
    _slider->setBarEndColor(theme::kWhite);
    column->addWidget(_slider);
    connect(_slider, &BrightnessSlider::valueChanged, &state, &ColorTabsState::onBrightnessChanged);
    connect(_slider, &BrightnessSlider::pointerDown, &state, [&state] { state.setInteracting(true); });
    connect(_slider, &BrightnessSlider::pointerUp, &state, [&state] { state.setInteracting(false); });

    _brightnessLabel = tabValueText(theme::kBodyPx, this);
    _brightnessLabel->setObjectName(QStringLiteral("singleBrightnessText"));
    column->addWidget(_brightnessLabel);
    column->addStretch(1);
}

void SingleTab::sync(const QString &brightnessText)
{
    // The value and the centre grey are separate settings of the dial, so both are refreshed from
    // the same level here.
    _dial->setValue(_state.single());
    _dial->setCenterColor(greyOf(_state.single()));
    _heading->setText(brightnessText);
    _slider->setValue(_state.brightness());
    _brightnessLabel->setText(QStringLiteral("%1: %2").arg(brightnessText).arg(_state.brightness()));
}

} // namespace color_tabs
