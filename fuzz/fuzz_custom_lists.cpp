// The Custom page's stored texts ("custom.presets.v1", "custom.saved_slots.v1"): any text
// is fed to both decoders. Nothing fails hard, and what they accept survives a trip through
// the stored form unchanged.
#include "fuzz_support.h"
#include "ui/pages/custom_page/custom_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto presets = custom_codec::decodePresets(text)) {
        const QString stored = custom_codec::encodePresets(*presets);
        const auto again = custom_codec::decodePresets(stored);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(custom_codec::encodePresets(*again) == stored);
    }
    if (const auto slotList = custom_codec::decodeSlots(text)) {
        const QString stored = custom_codec::encodeSlots(*slotList);
        const auto again = custom_codec::decodeSlots(stored);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(custom_codec::encodeSlots(*again) == stored);
    }
    return 0;
}
