/*
 * Turns a set of preference values into the bytes of a backup file and back, and compares or
 * counts such sets for the caller. Reading goes in stages: the parser runs with a callback that
 * watches nesting and repeated names, then the envelope is checked, then each value is held
 * against its KeyRule. The first failure ends the work with a Problem, so a returned Values has
 * passed every stage. Encoding does not consult the rules; the values it gets must already be
 * valid if the file is to be read back.
 */
#include "backup/backup_file.h"

#include "backup/backup_keys.h"
#include "model/custom_codec.h"
#include "model/favorite_effects.h"
#include "model/preset_codec.h"

#include <algorithm>
#include <set>
#include <vector>

namespace backup {

namespace {

using json = nlohmann::ordered_json;

// Nothing of ours nests deeper; the limit keeps hostile nesting cheap.
constexpr int kMaxDepth = 16;

Problem problem(const char *key, const QString &detail = {})
{
    return {QString::fromLatin1(key), detail, {}, {}};
}

// A problem with the value of one of our settings.
Problem settingProblem(const char *key, const QString &setting, Reason reason = {})
{
    return {QString::fromLatin1(key), {}, setting, std::move(reason)};
}

// A name given twice: one of our settings, or another name of the file.
Problem duplicateProblem(const std::string &name)
{
    // The two forms differ in what the user sees: problemText() shows a setting by its interface
    // name, and a detail exactly as it stands.
    const QString text = QString::fromStdString(name);
    return ruleFor(name) ? settingProblem("backup.error.duplicate_key", text) : problem("backup.error.duplicate_key", text);
}

// A number written with a fraction is not an integer here, so 8080.0 is refused where 8080 passes.
bool hasType(const json &value, ValueType type)
{
    switch (type) {
    case ValueType::Text:
        return value.is_string();
    case ValueType::Integer:
        return value.is_number_integer();
    case ValueType::Boolean:
        return value.is_boolean();
    }
    return false;
}

// A missing member and one of another type both give an empty string, so "format": 5 fails the
// comparison with kFormat instead of throwing.
std::string stringMember(const json &object, const char *name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// Anything but an object is written as an empty "values", which decode() accepts. Texts must be
// UTF-8, because dump() throws on other bytes.
QByteArray encode(const Values &values, const QDateTime &created)
{
    json file = json::object();
    file["format"] = kFormat;
    file["version"] = kVersion;
    file["created"] = created.toUTC().toString(Qt::ISODate).toStdString();
    file["values"] = values.is_object() ? values : json::object();
    return QByteArray::fromStdString(file.dump(2));
}

std::variant<Values, Problem> decode(QByteArrayView bytes)
{
    // A file of exactly the limit passes. readFile() asks for one byte more than the limit, so a
    // file that grew after its size was checked is still refused here.
    if (bytes.size() > kMaxFileBytes)
        return problem("backup.error.too_large");
    bool tooDeep = false;
    // The parser keeps the last of two equal names without a word; which one a reader of the
    // file believes is then anyone's guess, so a name given twice refuses the file.
    std::vector<std::set<std::string>> namesSeen;
    std::optional<std::string> duplicate;
    // namesSeen works as a stack with one set for each open object, so a name may recur in
    // different objects: {"a":{"x":1},"b":{"x":2}} has no duplicate.
    const auto watch = [&](int depth, json::parse_event_t event, json &parsed) {
        if (depth > kMaxDepth)
            tooDeep = true;
        switch (event) {
        case json::parse_event_t::object_start:
            namesSeen.emplace_back();
            break;
        case json::parse_event_t::object_end:
            if (!namesSeen.empty())
                namesSeen.pop_back();
            break;
        case json::parse_event_t::key:
            if (!namesSeen.empty() && !namesSeen.back().insert(parsed.get<std::string>()).second)
                duplicate = parsed.get<std::string>();
            break;
        default:
            break;
        }
        return !tooDeep && !duplicate;
    };
    json file;
    try {
        // Besides syntax errors the parser throws out_of_range, for a number such as 1e999;
        // catching the base class covers both.
        file = json::parse(bytes.begin(), bytes.end(), watch, true);
    } catch (const json::exception &) {
        if (duplicate)
            return duplicateProblem(*duplicate);
        return problem(tooDeep ? "backup.error.format" : "backup.error.damaged");
    }
    // A callback that returns false only drops values and does not make parse() throw, so both
    // flags are looked at after a parse that succeeded too.
    if (duplicate)
        return duplicateProblem(*duplicate);
    if (tooDeep || !file.is_object() || stringMember(file, "format") != kFormat)
        return problem("backup.error.format");
    const auto version = file.find("version");
    if (version == file.end() || !version->is_number_integer() || version->get<qint64>() < 1)
        return problem("backup.error.format");
    // With kVersion at 1, a file of version 2 is refused with "2" as the detail, while 0 or "1"
    // has already failed as a wrong format.
    if (version->get<qint64>() > kVersion)
        return problem("backup.error.version", QString::number(version->get<qint64>()));
    const auto values = file.find("values");
    if (values == file.end() || !values->is_object())
        return problem("backup.error.format");

    // Missing keys are no error: an empty "values" gives an empty result, and apply() then clears
    // every carried key.
    Values checked = json::object();
    for (const auto &[key, value] : values->items()) {
        const KeyRule *rule = ruleFor(key);
        const QString name = QString::fromStdString(key);
        if (!rule)
            return problem("backup.error.unknown_key", name);
        // The type comes first because the rule's problem function calls get() for that type
        // without testing it.
        if (!hasType(value, rule->type))
            return settingProblem("backup.error.value", name);
        // Our values never hold a NUL, and the readers of the texts inside would stop at it
        // and take what comes before it for the whole value.
        if (value.is_string() && value.get_ref<const std::string &>().find('\0') != std::string::npos)
            return settingProblem("backup.error.nul", name);
        if (Reason why = rule->problem(value); !why.isEmpty())
            return settingProblem("backup.error.value", name, std::move(why));
        checked[key] = value;
    }
    return checked;
}

// A text that is missing or does not decode leaves its count at 0; nothing is reported.
Summary summarize(const Values &values)
{
    Summary summary;
    const auto text = [&values](const QString &key) -> std::optional<QString> {
        const auto it = values.find(key.toStdString());
        if (it == values.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const auto has = [&values](const char *key) { return values.contains(key); };

    // Decoded lists keep their empty places, so only filled ones are counted: three slots with one
    // empty give 2.
    if (const auto presets = text(QStringLiteral("mode_saved_presets")))
        if (const auto slotList = model::preset_codec::decode(*presets))
            summary.presets = int(std::count_if(slotList->begin(), slotList->end(), [](const auto &slot) { return slot.has_value(); }));
    if (const auto favorites = text(model::favorite_effects::kKey))
        summary.favorites = int(model::favorite_effects::decode(*favorites).value_or(std::vector<int>{}).size());
    if (const auto colors = text(QStringLiteral("custom.presets.v1")))
        if (const auto list = model::custom_codec::decodePresets(*colors))
            summary.customColors = int(std::count_if(list->begin(), list->end(), [](const auto &c) { return c.has_value(); }));
    if (const auto slotText = text(QStringLiteral("custom.saved_slots.v1")))
        if (const auto list = model::custom_codec::decodeSlots(*slotText))
            summary.customSlots = int(std::count_if(list->begin(), list->end(), [](const auto &s) { return s.has_value(); }));
    // rfind() from position 0 can match only at the start, which makes this a prefix test.
    for (const auto &[key, value] : values.items())
        if (key.rfind("channel_color_", 0) == 0)
            ++summary.channelColors;
    // Presence counts, not the value: a stored shuffle of false still sets the flag.
    summary.playlist = has("mode_playlist_duration_sec") || has("mode_playlist_shuffle");
    summary.language = has("locale_mode");
    summary.endpoint = has("preferred_host") || has("preferred_port");
    summary.logFilters = has("log_filter_show_recv") || has("log_filter_show_query");
    return summary;
}

// A key in both sets is replaced rather than cleared, even when its value differs: current {a:1,
// b:2} with incoming {b:3} gives {a:1}.
Values clearedBy(const Values &current, const Values &incoming)
{
    Values cleared = json::object();
    for (const auto &[key, value] : current.items())
        if (!incoming.contains(key))
            cleared[key] = value;
    return cleared;
}

} // namespace backup
