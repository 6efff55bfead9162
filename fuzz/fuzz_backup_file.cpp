// A backup file as a user might hand it in: any bytes. Decoding never fails hard, what it
// accepts holds only known keys with valid values, and it survives a trip through the file
// form unchanged. A known backup must come back whole, so a decoder that drops values fails.
#include "backup/backup_file.h"
#include "backup/backup_keys.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkKnownBackup()
{
    const nlohmann::ordered_json values = {{"locale_mode", "es"},
                                           {"preferred_port", 5000},
                                           {"mode_playlist_duration_sec", 12},
                                           {"mode_favorite_effects", "[139,157]"},
                                           {"channel_color_7", 4278255360u}};
    const auto decoded = backup::decode(backup::encode(values, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)));
    FUZZ_CHECK(std::holds_alternative<backup::Values>(decoded));
    FUZZ_CHECK(std::get<backup::Values>(decoded) == values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool known = (checkKnownBackup(), true);
    (void)known;
    const auto decoded = backup::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const auto *values = std::get_if<backup::Values>(&decoded);
    if (!values)
        return 0;
    FUZZ_CHECK(values->is_object());
    for (const auto &[key, value] : values->items()) {
        const backup::KeyRule *rule = backup::ruleFor(key);
        FUZZ_CHECK(rule != nullptr);
        FUZZ_CHECK(rule->problem(value).isEmpty());
    }
    const auto again = backup::decode(backup::encode(*values, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)));
    FUZZ_CHECK(std::holds_alternative<backup::Values>(again));
    FUZZ_CHECK(std::get<backup::Values>(again) == *values);
    return 0;
}
