// The Mode page's stored preset list ("mode_saved_presets"): any text. Decoding never
// fails hard, and whatever it accepts survives a trip through the stored form unchanged.
// A list built from the input, with every value in its range, comes back equal: a decoder
// that loses presets fails on the first input.
#include "fuzz_support.h"
#include "model/mode_effect.h"
#include "model/preset_codec.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page_state.h"

#include <cstddef>
#include <cstdint>

using namespace mode_page;

namespace {

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 100;
constexpr int kMinWeight = 1;
constexpr int kMaxWeight = 10;

model::ModePreset knownPreset(fuzz::Bytes &in)
{
    const std::vector<model::ModeEffect> &effects = model::catalogue();
    model::ModePreset preset;
    preset.modeId = effects[size_t(in.in(0, int(effects.size()) - 1))].code;
    preset.speed = in.in(kMinLevel, kMaxLevel);
    preset.brightness = in.in(kMinLevel, kMaxLevel);
    preset.durationSec = in.in(model::Playlist::kMinDurationSec, model::Playlist::kMaxDurationSec);
    preset.colorA = in.word();
    preset.colorB = in.word();
    preset.weight = in.in(kMinWeight, kMaxWeight);
    return preset;
}

void checkKnownList(fuzz::Bytes &in)
{
    model::PresetSlots slotList{};
    // At least one preset, in a slot picked by the input, and more where the input says.
    slotList[size_t(in.in(0, model::kPresetSlotCount - 1))] = knownPreset(in);
    for (int i = in.in(0, 3); i > 0; --i)
        slotList[size_t(in.in(0, model::kPresetSlotCount - 1))] = knownPreset(in);
    const auto decoded = model::preset_codec::decode(model::preset_codec::encode(slotList));
    FUZZ_CHECK(decoded.has_value());
    FUZZ_CHECK(*decoded == slotList);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    checkKnownList(in);

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto slotList = model::preset_codec::decode(text);
    if (!slotList)
        return 0;
    const QString stored = model::preset_codec::encode(*slotList);
    const auto again = model::preset_codec::decode(stored);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *slotList);
    FUZZ_CHECK(model::preset_codec::encode(*again) == stored);
    return 0;
}
