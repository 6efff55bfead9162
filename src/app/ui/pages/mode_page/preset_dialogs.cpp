/*
 * Builds the two preset dialogs as coroutines: each fills a DialogFrame, suspends in exec() and
 * translates the resulting button number into its return value. The anchor is used only before the
 * suspension. No preset is changed here; the caller has to act on the answer.
 */
#include "ui/pages/mode_page/preset_dialogs.h"

#include "services/localization.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/value_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace mode_page {

namespace {
constexpr int kRemove = 0;
constexpr int kCancel = 1;
constexpr int kSave = 2;
constexpr int kMinWeight = 1;
constexpr int kMaxWeight = 10;
} // namespace

QCoro::Task<PresetOptionsResult> presetOptionsDialog(QWidget *anchor, model::ModePreset preset)
{
    const AppLocalizations l10n = AppLocalizations::of(anchor);
    QPointer<DialogFrame> dialog = new DialogFrame(anchor);
    dialog->setObjectName(QStringLiteral("presetOptionsDialog"));
    dialog->setTitle(l10n.t(QStringLiteral("preset.options")));

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(l10n.t(QStringLiteral("preset.weight")));
    // A stored weight outside 1–10 shows as stored until the slider is moved.
    auto *value = new QLabel(QString::number(preset.weight));
    value->setObjectName(QStringLiteral("presetWeightValue"));
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(value);
    auto *slider = new ValueSlider;
    slider->setObjectName(QStringLiteral("presetWeightSlider"));
    slider->setRange(kMinWeight, kMaxWeight, kMaxWeight - kMinWeight);
    slider->setValue(preset.weight);
    // Held apart from the widgets, so it can be read after exec() without touching the slider or
    // label. Saving without moving the slider returns a stored 12 as 12.
    auto weight = std::make_shared<int>(preset.weight);
    // Connected after setValue, so setting the initial position cannot overwrite the stored
    // weight. A slider value of 6.6 is kept and shown as 7.
    QObject::connect(slider, &ValueSlider::valueChanged, value, [weight, value](double v) {
        *weight = int(std::lround(v));
        value->setText(QString::number(*weight));
    });
    dialog->contentLayout()->addLayout(row);
    dialog->contentLayout()->addWidget(slider);
    dialog->addButton(l10n.t(QStringLiteral("common.delete")), kRemove, DialogFrame::ButtonRole::Destructive);
    dialog->addButton(l10n.t(QStringLiteral("common.cancel")), kCancel);
    dialog->addButton(l10n.t(QStringLiteral("common.save")), kSave, DialogFrame::ButtonRole::Primary);
    const int result = co_await dialog->exec();
    switch (result) {
    case kRemove: co_return PresetOptionsResult{PresetOptionsResult::Choice::Remove, *weight};
    case kSave: co_return PresetOptionsResult{PresetOptionsResult::Choice::Save, *weight};
    // Any other result is a cancel. The weight still carries the slider's last value here, so the
    // choice must be checked before using it.
    default: co_return PresetOptionsResult{PresetOptionsResult::Choice::Cancel, *weight};
    }
}

QCoro::Task<bool> clearAllDialog(QWidget *anchor, int inUse)
{
    const AppLocalizations l10n = AppLocalizations::of(anchor);
    auto *dialog = new DialogFrame(anchor);
    dialog->setObjectName(QStringLiteral("clearAllDialog"));
    dialog->setTitle(l10n.t(QStringLiteral("preset.clear_all.title")));
    dialog->setMessage(l10n.count(QStringLiteral("preset.clear_all.message"), inUse));
    dialog->addButton(l10n.t(QStringLiteral("preset.clear_all.cancel")), 0);
    dialog->addButton(l10n.t(QStringLiteral("preset.clear_all.confirm")), 1, DialogFrame::ButtonRole::Destructive);
    const int result = co_await dialog->exec();
    // Only the confirm button's number gives true; every other result leaves the answer at false.
    co_return result == 1;
}

} // namespace mode_page
