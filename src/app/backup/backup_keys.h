#pragma once

#include "services/prefs.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// Every preference a backup carries, with the type the platform store gives it, how its owner
// reads and writes it, and what a valid value is. Values travel as JSON in the platform
// store's form: text, integer or boolean.
namespace backup {

enum class ValueType { Text, Integer, Boolean };

struct KeyRule {
    QString key;
    ValueType type;
    prefs::FileRead read;
    prefs::Write write;
    // The fallback file's text for a value (integers and booleans); unused for text.
    QString (*fileText)(const nlohmann::ordered_json &value);
    // The file's text back to the value (integers and booleans); unused for text.
    std::optional<nlohmann::ordered_json> (*fromFileText)(const QString &text);
    // Why a value of the right type is still not one of ours; empty when it is.
    QString (*problem)(const nlohmann::ordered_json &value);
};

// In a fixed order: language, endpoint, Mode page, Custom page, channels, link monitor.
const std::vector<KeyRule> &keyRules();
const KeyRule *ruleFor(const std::string &key);

} // namespace backup
