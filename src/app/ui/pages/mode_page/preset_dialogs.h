#pragma once

#include "model/mode_preset.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace mode_page {

// What the preset options dialog closed with.
struct PresetOptionsResult {
    enum class Choice { Remove, Cancel, Save };
    Choice choice = Choice::Cancel;
    int weight = 1;
};

// The weight slider (1 to 10) with delete, cancel and save, over the window of `anchor`.
// Dismissing it is Cancel.
QCoro::Task<PresetOptionsResult> presetOptionsDialog(QWidget *anchor, model::ModePreset preset);

// The clear-all confirmation, naming the inUse slots it would clear: true only when the user
// confirmed.
QCoro::Task<bool> clearAllDialog(QWidget *anchor, int inUse);

} // namespace mode_page
