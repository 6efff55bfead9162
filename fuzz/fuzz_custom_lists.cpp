// The Custom page's stored texts ("custom.presets.v1", "custom.saved_slots.v1"): any text
// is fed to both decoders. Nothing fails hard, and what they accept survives a trip through
// the stored form unchanged. A colour list and slots built from the input, every value in
// its range, come back equal: a decoder that loses them fails on the first input.
#include "fuzz_support.h"
#include "model/custom_codec.h"

#include <cstddef>
#include <cstdint>

using namespace model;

namespace {

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 100;

// Position 0 always holds a colour; the others where the input says.
model::Presets knownColors(fuzz::Bytes &in)
{
    model::Presets colors{};
    for (size_t i = 0; i < colors.size(); ++i)
        if (i == 0 || in.flag())
            colors[i] = in.word();
    return colors;
}

void checkKnownLists(fuzz::Bytes &in)
{
    const model::Presets colors = knownColors(in);
    const auto decodedColors = model::custom_codec::decodePresets(model::custom_codec::encodePresets(colors));
    FUZZ_CHECK(decodedColors.has_value());
    FUZZ_CHECK(*decodedColors == colors);

    model::SavedSlots slotList{};
    const size_t filled = size_t(in.in(0, model::kCustomSlotCount - 1));
    for (size_t i = 0; i < slotList.size(); ++i) {
        if (i != filled && !in.flag())
            continue;
        model::SavedCustomConfig slot;
        slot.colors = knownColors(in);
        slot.mode = model::kModeCodes[size_t(in.in(0, int(model::kModeCodes.size()) - 1))];
        slot.brightness = in.in(kMinLevel, kMaxLevel);
        slot.speed = in.in(kMinLevel, kMaxLevel);
        slotList[i] = slot;
    }
    const auto decodedSlots = model::custom_codec::decodeSlots(model::custom_codec::encodeSlots(slotList));
    FUZZ_CHECK(decodedSlots.has_value());
    FUZZ_CHECK(*decodedSlots == slotList);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    checkKnownLists(in);

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto presets = model::custom_codec::decodePresets(text)) {
        const QString stored = model::custom_codec::encodePresets(*presets);
        const auto again = model::custom_codec::decodePresets(stored);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(*again == *presets);
        FUZZ_CHECK(model::custom_codec::encodePresets(*again) == stored);
    }
    if (const auto slotList = model::custom_codec::decodeSlots(text)) {
        const QString stored = model::custom_codec::encodeSlots(*slotList);
        const auto again = model::custom_codec::decodeSlots(stored);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(*again == *slotList);
        FUZZ_CHECK(model::custom_codec::encodeSlots(*again) == stored);
    }
    return 0;
}
