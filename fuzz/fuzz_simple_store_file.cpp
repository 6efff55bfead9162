// The fallback preference file as found on disk: any bytes. Decoding never fails, a write
// (decode, set one key, encode) keeps every other value, and what is written decodes back
// to the same values. In memory, with the store's own decoder and encoder: the file
// system around them is the operating system's.
#include "fuzz_support.h"
#include "services/simple_store.h"

#include <cstddef>
#include <cstdint>

namespace {

const std::vector<std::string> kProbes{"locale_mode", "preferred_host", "preferred_port", "channel_color_1",
                                       "log_filter_show_recv", "custom.presets.v1", "a", ""};
const std::string kWritten = "fuzz_written";

// What SimpleStore::getString gives for the key.
std::optional<std::string> stringAt(const nlohmann::ordered_json &values, const std::string &key)
{
    const auto it = values.find(key);
    if (it == values.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    nlohmann::ordered_json values = SimpleStore::decode(bytes);
    FUZZ_CHECK(values.is_object());
    std::vector<std::optional<std::string>> before;
    for (const std::string &key : kProbes)
        before.push_back(stringAt(values, key));

    const bool hadWritten = values.contains(kWritten);
    const size_t count = values.size();
    values[kWritten] = "v\xc3\xa9";
    const std::string text = SimpleStore::encode(values);
    const nlohmann::ordered_json again = SimpleStore::decode(QByteArrayView(text.data(), qsizetype(text.size())));

    FUZZ_CHECK(again.is_object());
    FUZZ_CHECK(again.size() == count + (hadWritten ? 0 : 1));
    FUZZ_CHECK(stringAt(again, kWritten) == std::optional<std::string>("v\xc3\xa9"));
    for (size_t i = 0; i < kProbes.size(); ++i)
        FUZZ_CHECK(stringAt(again, kProbes[i]) == before[i]);
    // Written once more, the text does not change.
    FUZZ_CHECK(SimpleStore::encode(again) == text);
    return 0;
}
