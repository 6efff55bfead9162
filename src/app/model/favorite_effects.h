#pragma once

#include <QString>
#include <optional>
#include <vector>

// The effects the user starred, stored under "mode_favorite_effects" as a JSON list of
// effect codes: the platform store first, the fallback file when it fails or holds nothing.
namespace model::favorite_effects {

inline const QString kKey = QStringLiteral("mode_favorite_effects");

// The codes of a stored list that name catalogue effects, in catalogue order, each once;
// unknown codes and elements that are not integers are dropped. None when the text is not a
// JSON array.
std::optional<std::vector<int>> decode(const QString &text);
// The compact JSON array of the codes.
QString encode(const std::vector<int> &codes);

// The stored favourites; empty when nothing usable is stored.
std::vector<int> load();
void save(const std::vector<int> &codes);

} // namespace model::favorite_effects
