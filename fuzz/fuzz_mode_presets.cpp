// The Mode page's stored preset list ("mode_saved_presets"): any text. Decoding never
// fails hard, and whatever it accepts survives a trip through the stored form unchanged.
#include "fuzz_support.h"
#include "ui/pages/mode_page/preset_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto slotList = mode_page::preset_codec::decode(text);
    if (!slotList)
        return 0;
    const QString stored = mode_page::preset_codec::encode(*slotList);
    const auto again = mode_page::preset_codec::decode(stored);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(mode_page::preset_codec::encode(*again) == stored);
    return 0;
}
