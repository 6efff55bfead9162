#pragma once

#include "model/mode_effect.h"

namespace mode_page {

// The icon font's glyph for an effect's family.
char16_t glyphFor(model::EffectIcon icon);

} // namespace mode_page
