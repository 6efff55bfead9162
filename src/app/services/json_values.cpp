/*
 * Parses JSON text within fixed size and depth limits, converts single numbers to int or colour,
 * and writes values back as text. The two conversions treat large numbers differently:
 * toIntSaturating clamps to the int range, while toArgb keeps the low 32 bits. Neither converts
 * strings or booleans; those give none.
 */
#include "services/json_values.h"

#include "services/json_reader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace json_values {

namespace {
constexpr double kTwoTo32 = 4294967296.0;
}

std::optional<nlohmann::ordered_json> parse(const QByteArray &utf8)
{
    if (utf8.size() > kMaxTextBytes)
        return std::nullopt;
    return json_reader::parse(utf8, kMaxDepth);
}

std::optional<nlohmann::ordered_json> parse(const QString &text)
{
    // Converted first, so the size limit counts UTF-8 bytes, not characters.
    return parse(text.toUtf8());
}

std::optional<int> toIntSaturating(const nlohmann::ordered_json &value)
{
    // Tested first because is_number_integer is also true for unsigned values, and reading one
    // above the int64 range as signed would turn it negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v > std::uint64_t(INT_MAX) ? INT_MAX : int(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    }
    if (value.is_number_float()) {
        // Drops the fraction towards zero: -3.9 gives -3. The range checks precede the cast, which
        // is undefined for a double outside int; infinities clamp too.
        const double v = std::trunc(value.get<double>());
        if (std::isnan(v))
            return std::nullopt;
        if (v >= double(INT_MAX))
            return INT_MAX;
        if (v <= double(INT_MIN))
            return INT_MIN;
        return int(v);
    }
    return std::nullopt;
}

std::optional<QRgb> toArgb(const nlohmann::ordered_json &value)
{
    if (value.is_number_unsigned())
        return QRgb(value.get<std::uint64_t>() & 0xFFFFFFFFu);
    // Negative numbers wrap in two's complement: -1 gives 0xFFFFFFFF.
    if (value.is_number_integer())
        return QRgb(std::uint64_t(value.get<std::int64_t>()) & 0xFFFFFFFFu);
    if (value.is_number_float()) {
        const double v = std::trunc(value.get<double>());
        if (!std::isfinite(v))
            return std::nullopt;
        // fmod is exact, so this is the integer's residue modulo 2^32 for any magnitude.
        double low = std::fmod(v, kTwoTo32);
        // fmod keeps the sign of v, so -1.0 leaves -1 and becomes 4294967295, matching the integer
        // branch.
        if (low < 0)
            low += kTwoTo32;
        return QRgb(std::uint32_t(low));
    }
    return std::nullopt;
}

QString dumpCompact(const nlohmann::ordered_json &value)
{
    // Indent -1 puts everything on one line; the replace handler substitutes invalid UTF-8 where
    // dump would otherwise throw.
    return QString::fromStdString(
        value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace json_values
