#pragma once

#include "services/locale_mode.h"

#include <optional>

// The interface-language choice under "locale_mode": the platform store first, the
// fallback file when the store fails or holds an unknown name.
class LocalePrefs {
public:
    static std::optional<LocaleMode> load();
    static void save(LocaleMode mode);
};
