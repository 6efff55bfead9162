/*
 * Turns the stored JSON text of starred effects into catalogue codes and back. load() reads the
 * text and hands it to decode(), which takes each code through its catalogue position; save() goes
 * the other way through encode(). Nothing is cached here, so both reach for the store every time.
 */
#include "model/favorite_effects.h"

#include "model/mode_effect.h"
#include "services/prefs.h"

#include <nlohmann/json.hpp>
#include <algorithm>

namespace model::favorite_effects {

namespace {
// Far more than the catalogue holds: a longer text is not a list of ours.
constexpr qsizetype kMaxTextChars = 64 * 1024;
} // namespace

std::optional<std::vector<int>> decode(const QString &text)
{
    if (text.size() > kMaxTextChars)
        return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, which the array test below
    // rejects too.
    const nlohmann::json list = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return std::nullopt;
    std::vector<int> positions;
    for (const nlohmann::json &element : list) {
        if (!element.is_number_integer())
            continue;
        const auto code = element.get<long long>();
        // Checked while still 64 bits wide, so the cast to int can't wrap a huge number onto a
        // real code.
        if (code < 0 || code > 0xFFFF)
            continue;
        const int position = positionOfCode(int(code));
        if (position >= 0)
            positions.push_back(position);
    }
    // Positions are sorted, not codes: [29, 135, 29] gives positions 29, 7, 29, then 7, 29, and so
    // the codes 135, 29.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::vector<int> codes;
    codes.reserve(positions.size());
    for (const int position : positions)
        codes.push_back(catalogue()[size_t(position)].code);
    return codes;
}

QString encode(const std::vector<int> &codes)
{
    return QString::fromStdString(nlohmann::json(codes).dump());
}

std::vector<int> load()
{
    const std::optional<QString> text = prefs::readString(kKey, prefs::FileRead::OnFailureOrMissing);
    if (!text)
        return {};
    return decode(*text).value_or(std::vector<int>{});
}

void save(const std::vector<int> &codes)
{
    prefs::writeString(kKey, encode(codes), prefs::Write::PlatformElseFile);
}

} // namespace model::favorite_effects
