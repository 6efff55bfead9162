#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <variant>

// The backup file: one JSON object of our own format,
//   {"format": "tindra-backup", "version": 1, "created": "<ISO 8601 UTC>",
//    "values": {"<preference key>": <value as the platform store holds it>, …}}
// Pure: bytes in, checked values out, so a damaged or hostile file can be fed straight to it.
namespace backup {

inline constexpr const char *kFormat = "tindra-backup";
constexpr int kVersion = 1;
// A full backup is a few tens of kB; a larger file is not one of ours and is not read.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// Preference key → value; only keys of keyRules(), each with a valid value.
using Values = nlohmann::ordered_json;

// Why a value of the right type is still not one of ours: a text key of the interface
// ("backup.why.…") and the numbers for its %1, %2…; empty when the value is fine.
struct Reason {
    QString textKey;
    QStringList args;
    bool isEmpty() const { return textKey.isEmpty(); }
    bool operator==(const Reason &) const = default;
};

// What is wrong with a file: a text key of the interface ("backup.error.…", whose "{id}" is
// replaced by what it is about) and what it is about: one of our settings by its stored key,
// with the reason its value is refused, or else a detail (a name from the file, a version).
struct Problem {
    QString textKey;
    QString detail;
    QString setting;
    Reason reason;
    bool operator==(const Problem &) const = default;
};

QByteArray encode(const Values &values, const QDateTime &created);
// Every part is checked before anything is returned: the format, the version, each key and
// each value. The first problem found is the answer.
std::variant<Values, Problem> decode(QByteArrayView bytes);

// How much of each kind a backup holds, for the question before it replaces the current state.
struct Summary {
    int presets = 0;          // filled Mode presets
    int favorites = 0;
    int customColors = 0;     // filled places of the Custom colour list
    int customSlots = 0;      // filled Custom slots
    int channelColors = 0;
    bool playlist = false;    // duration or shuffle
    bool language = false;
    bool endpoint = false;
    bool logFilters = false;  // the link monitor's two filters
};
Summary summarize(const Values &values);
// What replacing current with incoming clears: the values of current under keys incoming lacks.
Values clearedBy(const Values &current, const Values &incoming);

} // namespace backup
