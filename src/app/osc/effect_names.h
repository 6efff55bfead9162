#pragma once

#include <QString>
#include <optional>

namespace osc {

// An effect's name over OSC: its English name, with the code after it where several
// effects share one ("Custom Effect 29"). Empty for a code the catalogue lacks.
QString effectName(int code);
// The code of an effect named so (letter case and spaces around do not count).
std::optional<int> effectCodeNamed(const QString &name);

} // namespace osc
