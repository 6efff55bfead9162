#pragma once

#include <QByteArrayView>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Reading stored JSON text in time linear in its size. nlohmann's own parser inserts each
// member of an ordered object with a search through the members before it, so an object
// of n members costs n² steps: a damaged preference file with 100 000 keys took half a
// minute. Both readers here keep member order and let a repeated member's last value win,
// as that parser does.
namespace json_reader {

// The value of a text that is exactly one JSON value, or none for anything else and for
// values nested in more than maxDepth arrays or objects.
std::optional<nlohmann::ordered_json> parse(QByteArrayView bytes, int maxDepth);

// The top-level string members named in `keys` of a text that is one JSON object (same
// limits as parse), without building the rest of the value: result[i] is the value under
// keys[i], or none when that member is absent or not a string. None when the text is not
// such an object.
std::optional<std::vector<std::optional<std::string>>>
topLevelStrings(QByteArrayView bytes, int maxDepth, const std::vector<std::string> &keys);

} // namespace json_reader
