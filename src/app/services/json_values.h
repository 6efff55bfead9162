#pragma once

#include "services/simple_store.h"

#include <QRgb>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Reading and writing the JSON texts that pages keep in the preference store. Stored text
// may be damaged or edited by hand, so every conversion is total: no input can overflow,
// throw past these functions or reach undefined behaviour.
namespace json_values {

// The preference file's caps: larger or deeper input is not ours.
constexpr qsizetype kMaxTextBytes = SimpleStore::kMaxFileBytes;
constexpr int kMaxDepth = SimpleStore::kMaxDepth;

// The parsed value, or none for text that is not JSON, too large or nested too deep.
std::optional<nlohmann::ordered_json> parse(const QString &text);
std::optional<nlohmann::ordered_json> parse(const QByteArray &utf8);

// A stored number as an int: the fraction dropped (towards zero), then limited to int's
// range (1e300 → INT_MAX, -1e300 → INT_MIN). None when the value is not a number.
std::optional<int> toIntSaturating(const nlohmann::ordered_json &value);

// A stored number as an ARGB colour: the fraction dropped, then the low 32 bits of the
// integer (4294967296.5 → 0, -1 → 0xFFFFFFFF), computed exactly for every double.
// None when the value is not a number or not finite.
std::optional<QRgb> toArgb(const nlohmann::ordered_json &value);

// The compact text (no white space) with members in their insertion order.
QString dumpCompact(const nlohmann::ordered_json &value);

} // namespace json_values
