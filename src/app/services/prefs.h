#pragma once

#include <QString>
#include <functional>
#include <optional>

// One preference key shared between the platform store (typed values) and the fallback
// file (text). Owners of keys name their policy at each call instead of writing the
// fallback by hand; the conversions to and from the file's text are theirs.
namespace prefs {

// When a read goes on from the platform store to the file.
enum class FileRead {
    // Only when the platform store fails: a working store without the key is the answer.
    OnStoreFailure,
    // When the store fails or holds no value under the key.
    OnFailureOrMissing,
    // As OnFailureOrMissing, and also when the stored text is empty (string keys).
    OnFailureMissingOrEmpty,
};

// Where a write goes.
enum class Write {
    // The platform store; the file only when the platform write failed.
    PlatformElseFile,
    // The platform store (a failure ignored), then the file in every case.
    PlatformAndFile,
};

// What the platform store said: ok is false when it could not be reached or failed.
template <typename T>
struct PlatformRead {
    bool ok = false;
    std::optional<T> value;
};

// The longest text a key can hold, with a wide margin; anything longer is damage (or not
// ours) and is ignored on read in both places, so a huge value cannot stall a page that
// would parse it. The largest valid value, the Mode page's 50 presets, is under 6 KiB.
qsizetype maxTextLength(const QString &key);

// Platform string values longer than maxTextLength count as a store failure for that key.
PlatformRead<QString> platformString(const QString &key);
// The file's string value under key; none when it is longer than maxTextLength.
std::optional<QString> fileString(const QString &key);
PlatformRead<qint64> platformInt(const QString &key);
PlatformRead<bool> platformBool(const QString &key);

template <typename T>
using FromText = std::function<std::optional<T>(const QString &)>;

// `accept` filters values from both places: a platform value it rejects counts as a store
// failure (the file is asked), a file value it rejects gives none.
std::optional<QString> readString(const QString &key, FileRead policy,
                                  const FromText<QString> &accept = {});
// The file holds the text form; fromText turns it into the value. A platform value that
// acceptPlatform rejects counts as a store failure (the file is asked).
std::optional<qint64> readInt(const QString &key, FileRead policy, const FromText<qint64> &fromText,
                              const std::function<bool(qint64)> &acceptPlatform = {});
std::optional<bool> readBool(const QString &key, FileRead policy, const FromText<bool> &fromText);

// Each returns whether the platform store took the value.
bool writeString(const QString &key, const QString &value, Write policy);
bool writeInt(const QString &key, qint64 value, Write policy, const QString &fileText);
bool writeBool(const QString &key, bool value, Write policy, const QString &fileText);

// Removes the key from both places, so that no stale copy answers a later read.
void erase(const QString &key);

// Text forms used by several keys.
std::optional<qint64> parseDecimal(const QString &text);  // optional sign, ASCII digits
std::optional<qint64> parseHex(const QString &text);      // hex digits only, no prefix

} // namespace prefs
