#pragma once

#include "model/mode_preset.h"

#include <QObject>
#include <QString>
#include <array>

class TestModeState;

namespace model {

// The Mode page's 50 preset slots and where they are kept: stored under "mode_saved_presets"
// (the platform store, else the fallback file) at every change. changed() follows every
// change of the slots.
class PresetStore : public QObject {
    Q_OBJECT
public:
    static inline const QString kKey = QStringLiteral("mode_saved_presets");
    // The codes of the presets a first run starts with, in slot order.
    static constexpr std::array<int, 12> kDefaultCodes{128, 129, 130, 132, 133, 134, 135, 137, 139, 140, 141, 149};

    explicit PresetStore(QObject *parent = nullptr) : QObject(parent) {}

    const PresetSlots &presets() const { return _presets; }
    bool isFilled(int slot) const { return slot >= 0 && slot < kPresetSlotCount && _presets[size_t(slot)]; }
    int filledCount() const;

    // Reads the stored slots. With nothing stored (a first run) the default effects fill the
    // first slots with these values, and are stored. A damaged list leaves the slots as they are.
    void restore(int speed, int brightness, int durationSec);
    // Empties the slots and reads them again (the stores were replaced).
    void reload(int speed, int brightness, int durationSec);

    void put(int slot, const ModePreset &preset);
    void remove(int slot);
    void setWeight(int slot, int weight);
    void clear();

signals:
    void changed();

private:
    friend class ::TestModeState;

    // Shows slots without storing them (what was read, or a test's).
    void _assign(const PresetSlots &presets);
    void _persist();

    PresetSlots _presets{};
};

} // namespace model
