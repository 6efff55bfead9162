/*
 * Translates the whole slot array to and from JSON text, with an element's place in the list as
 * its slot number.
 */
#include "model/preset_codec.h"

#include "services/json_values.h"

namespace model::preset_codec {

std::optional<PresetSlots> decode(const QString &text)
{
    const std::optional<nlohmann::ordered_json> parsed = json_values::parse(text);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    PresetSlots slotList{};
    const size_t count = std::min(parsed->size(), size_t(kPresetSlotCount));
    for (size_t i = 0; i < count; ++i) {
        const nlohmann::ordered_json &element = (*parsed)[i];
        if (!element.is_object())
            continue;
        std::optional<ModePreset> preset = ModePreset::fromMap(element);
        // One bad object rejects the whole list, whereas a null or any other non-object only
        // leaves its slot empty.
        if (!preset)
            return std::nullopt;
        slotList[i] = *preset;
    }
    return slotList;
}

QString encode(const PresetSlots &slotList)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Empty slots are written as null, so the presets after them keep their numbers when read
    // back.
    for (const std::optional<ModePreset> &slot : slotList)
        list.push_back(slot ? slot->toMap() : nlohmann::ordered_json());
    return json_values::dumpCompact(list);
}

} // namespace model::preset_codec
