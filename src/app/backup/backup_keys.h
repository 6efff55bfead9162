#pragma once

#include "backup/backup_file.h"
#include "services/prefs.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// Every preference a backup carries, with the type the platform store gives it, how its owner
// reads and writes it, and what a valid value is. Values travel as JSON in the platform
// store's form: text, integer or boolean.
class AppLocalizations;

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
    Reason (*problem)(const nlohmann::ordered_json &value);
};

// In a fixed order: language, endpoint, Mode page, Custom page, channels, link monitor, rig.
const std::vector<KeyRule> &keyRules();
const KeyRule *ruleFor(const std::string &key);

// What the user calls the setting stored under key, in the interface language; a key that is
// not one of ours is shown as the file names it.
QString settingName(const AppLocalizations &l10n, const QString &key);
// The reason in the interface language, its numbers filled in.
QString reasonText(const AppLocalizations &l10n, const Reason &reason);
// The whole message for a refused file, in the interface language.
QString problemText(const AppLocalizations &l10n, const Problem &problem);

} // namespace backup
