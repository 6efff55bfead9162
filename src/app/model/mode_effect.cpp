/*
 * Builds the fixed list of effects and answers lookups by code. buildEffects() joins the static
 * colours, builtinEffects() and two runs of custom codes; catalogue() keeps one such list,
 * positionOfCode() indexes it and effectForCode() turns a position into an entry. Positions follow
 * from the build order, so inserting or moving an entry shifts the positions after it, while codes
 * stay valid.
 */
#include "model/mode_effect.h"

#include <unordered_map>

namespace model {

namespace {

constexpr int kAccentAlpha = 166; // 255 × 0.65, rounded
constexpr int kParam = 10;

constexpr std::array<QRgb, 7> kCustomPalette{0xFFE53935, 0xFF43A047, 0xFF1E88E5, 0xFFFDD835,
                                             0xFF8E24AA, 0xFF26C6DA, 0xFFFFFFFF};

ModeEffect entry(int code, const char *key, QRgb first, QRgb accent, EffectIcon icon)
{
    return ModeEffect{key, {first, accent}, icon, EffectCommand::RgbMode, code, kParam};
}

// Appends one entry per code, both ends included. The accent is the entry's own palette colour
// with its alpha byte replaced: 0xFFE53935 becomes 0xA6E53935, since 166 is 0xA6.
void addRange(std::vector<ModeEffect> &list, int first, int last)
{
    for (int code = first; code <= last; ++code) {
        const QRgb color = customPalette(code);
        list.push_back(entry(code, "mode.effect.custom", color, (color & 0x00FFFFFFu) | (QRgb(kAccentAlpha) << 24),
                             EffectIcon::Sparkle));
    }
}

} // namespace

QString printable(EffectCommand command)
{
    return command == EffectCommand::RgbMode ? QStringLiteral("EffectCommand.rgbMode")
                                              : QStringLiteral("EffectCommand.customColor");
}

QRgb customPalette(int code)
{
    // The remainder of a negative number is negative or zero in C++, so 7 is added before the
    // second modulo to keep the index in 0-6: -1 gives 6, and 29 gives 1.
    const int index = ((code % 7) + 7) % 7;
    return kCustomPalette[size_t(index)];
}

std::vector<ModeEffect> builtinEffects()
{
    using I = EffectIcon;
    return {
        entry(135, "mode.effect.rgb_change", 0xFFE53935, 0xFF1E88E5, I::Sparkle),
        entry(136, "mode.effect.rgbypc_change", 0xFFE53935, 0xFFFDD835, I::Sparkle),
        entry(137, "mode.effect.rgb_fade", 0xFF1E88E5, 0xFF8E24AA, I::Blur),
        entry(138, "mode.effect.rgbypc_fade", 0xFF43A047, 0xFF8E24AA, I::Blur),
        entry(139, "mode.effect.red_breath", 0xFFE53935, 0xFFFFCDD2, I::Breath),
        entry(140, "mode.effect.green_breath", 0xFF43A047, 0xFFC8E6C9, I::Breath),
        entry(141, "mode.effect.blue_breath", 0xFF1E88E5, 0xFFBBDEFB, I::Breath),
        entry(142, "mode.effect.yellow_breath", 0xFFFDD835, 0xFFFFF59D, I::Breath),
        entry(143, "mode.effect.cyan_breath", 0xFF26C6DA, 0xFF1E88E5, I::Breath),
        entry(144, "mode.effect.purple_breath", 0xFF8E24AA, 0xFFF3E5F5, I::Breath),
        entry(145, "mode.effect.white_breath", 0xFFFFFFFF, 0xFFBDBDBD, I::Breath),
        entry(146, "mode.effect.red_green_breath", 0xFFE53935, 0xFF43A047, I::Breath),
        entry(147, "mode.effect.red_blue_breath", 0xFFE53935, 0xFF1E88E5, I::Breath),
        entry(148, "mode.effect.green_blue_breath", 0xFF43A047, 0xFF1E88E5, I::Breath),
        entry(149, "mode.effect.rgbwypc_strobe", 0xFFE53935, 0xFFFFFFFF, I::Flash),
        entry(150, "mode.effect.red_strobe", 0xFFE53935, 0xFFFF7043, I::Flash),
        entry(151, "mode.effect.green_strobe", 0xFF43A047, 0xFF66BB6A, I::Flash),
        entry(152, "mode.effect.blue_strobe", 0xFF1E88E5, 0xFF42A5F5, I::Flash),
        entry(153, "mode.effect.yellow_strobe", 0xFFFDD835, 0xFFFFA726, I::Flash),
        entry(154, "mode.effect.cyan_strobe", 0xFF26C6DA, 0xFF1E88E5, I::Flash),
        entry(155, "mode.effect.purple_strobe", 0xFF8E24AA, 0xFFBA68C8, I::Flash),
        entry(156, "mode.effect.white_strobe", 0xFFFFFFFF, 0xFFBDBDBD, I::Flash),
    };
}

// The order of the four parts fixes each position: static colours take 0-6, named effects 7-28,
// codes 29-127 take 29-127 and codes 157-210 take 128-181. That makes 7 + 22 + 99 + 54 = 182
// entries, so kCatalogueSize has to change along with any part.
std::vector<ModeEffect> buildEffects()
{
    using I = EffectIcon;
    std::vector<ModeEffect> list{
        entry(128, "mode.static.R", 0xFFE53935, 0xFFFFCDD2, I::Circle),
        entry(129, "mode.static.B", 0xFF1E88E5, 0xFFBBDEFB, I::Circle),
        entry(130, "mode.static.G", 0xFF43A047, 0xFFC8E6C9, I::Circle),
        entry(131, "mode.static.G+B", 0xFF26C6DA, 0xFF1E88E5, I::Circle),
        entry(132, "mode.static.Y", 0xFFFDD835, 0xFFFFF59D, I::Circle),
        entry(133, "mode.static.P", 0xFF8E24AA, 0xFFF3E5F5, I::Circle),
        entry(134, "mode.static.W", 0xFFFFFFFF, 0xFFBDBDBD, I::Circle),
    };
    const std::vector<ModeEffect> named = builtinEffects();
    list.insert(list.end(), named.begin(), named.end());
    addRange(list, 29, 127);
    addRange(list, 157, 210);
    return list;
}

const std::vector<ModeEffect> &catalogue()
{
    // Built on the first call and never changed afterwards, so references and pointers into it
    // stay good while the program runs.
    static const std::vector<ModeEffect> effects = buildEffects();
    return effects;
}

int positionOfCode(int code)
{
    // The index is made once from the fixed catalogue, so later lookups don't walk the list. Going
    // backwards lets an earlier entry overwrite a later one with the same code.
    static const std::unordered_map<int, int> positions = [] {
        std::unordered_map<int, int> map;
        const std::vector<ModeEffect> &effects = catalogue();
        for (int i = int(effects.size()) - 1; i >= 0; --i)
            map[effects[size_t(i)].code] = i; // the first match wins
        return map;
    }();
    const auto found = positions.find(code);
    return found == positions.end() ? -1 : found->second;
}

// The pointer leads into the shared catalogue: callers don't own it, and must test for null when
// the code comes from outside, as stored text does.
const ModeEffect *effectForCode(int code)
{
    const int position = positionOfCode(code);
    return position < 0 ? nullptr : &catalogue()[size_t(position)];
}

} // namespace model
