/*
 * Supplies the starting colours, maps mode codes to indexes and label keys, and lists the filled
 * positions, all without shared state.
 */
#include "model/custom_program.h"

#include <QList>

namespace model {

Presets defaultPresets()
{
    Presets presets{};
    // Bounded by the shorter palette; the positions after it stay empty.
    for (size_t i = 0; i < kDefaultPalette.size(); ++i)
        presets[i] = kDefaultPalette[i];
    return presets;
}

// Codes 0, 3 and 9 give 0, 2 and 3.
int modeIndexForCode(int code)
{
    // Compared before subtracting: code - 1 overflows for INT_MIN.
    if (code <= kModeJump)
        return 0;
    if (code >= kModeFade)
        return kModeFade - 1;
    return code - 1;
}

QString modeLabelKey(int code)
{
    switch (code) {
    case kModeJump: return QStringLiteral("custom.mode.jump");
    case kModeBreath: return QStringLiteral("custom.mode.breath");
    case kModeStrobe: return QStringLiteral("custom.mode.strobe");
    case kModeFade: return QStringLiteral("custom.mode.fade");
    default: return QStringLiteral("custom.mode.custom");
    }
}

QList<QRgb> orderedColors(const Presets &presets)
{
    // Gaps close up: colours at positions 0 and 5 become entries 0 and 1.
    QList<QRgb> colors;
    for (const std::optional<QRgb> &color : presets)
        if (color)
            colors << *color;
    return colors;
}

} // namespace model
