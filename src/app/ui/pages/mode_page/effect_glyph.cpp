/*
 * Maps an effect's icon family to its icon font glyph through a plain switch.
 */
#include "ui/pages/mode_page/effect_glyph.h"

#include "ui/widgets/icon_font.h"

namespace mode_page {

char16_t glyphFor(model::EffectIcon icon)
{
    using model::EffectIcon;
    switch (icon) {
    case model::EffectIcon::Circle: return IconFont::kCircle;
    case model::EffectIcon::Sparkle: return IconFont::kAutoAwesome;
    case model::EffectIcon::Blur: return IconFont::kBlurOn;
    case model::EffectIcon::Breath: return IconFont::kPauseCircle;
    case model::EffectIcon::Flash: return IconFont::kBolt;
    }
    // Reached only by a value outside the cases above, which then shows the sparkle glyph.
    return IconFont::kAutoAwesome;
}

} // namespace mode_page
