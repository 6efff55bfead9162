/*
 * Puts the platform store and the fallback file behind one set of reads and writes. A read asks
 * the platform store first, and needsFile() decides from its outcome and the caller's policy
 * whether the file is asked too. Platform values that are too long or that the caller rejects have
 * their ok flag cleared, so they take the same path as a failed store. A write runs the typed
 * setter on the platform store and then, depending on policy and success, puts the text form in
 * the file.
 */
#include "services/prefs.h"

#include "services/key_value_store.h"
#include "services/simple_store.h"

#include <limits>

namespace prefs {

namespace {

template <typename T, typename Get>
PlatformRead<T> platformRead(Get &&get)
{
    PlatformRead<T> result;
    result.ok = usePlatformStore([&](KeyValueStore &store) { result.value = get(store); });
    // The callback may have assigned a value before the failure was reported. Clearing it keeps
    // the rule that a value is present only when ok is true, so callers can test the value alone.
    if (!result.ok)
        result.value.reset();
    return result;
}

// `empty` matters only to the last policy: for a working store that holds "", OnFailureOrMissing
// answers false and OnFailureMissingOrEmpty answers true.
bool needsFile(FileRead policy, bool ok, bool hasValue, bool empty)
{
    if (!ok)
        return true;
    switch (policy) {
    case FileRead::OnStoreFailure:
        return false;
    case FileRead::OnFailureOrMissing:
        return !hasValue;
    case FileRead::OnFailureMissingOrEmpty:
        return !hasValue || empty;
    }
    return true;
}

template <typename T>
std::optional<T> readTyped(const QString &key, FileRead policy, PlatformRead<T> platform,
                           const FromText<T> &fromText)
{
    // Numbers and flags have no empty form, hence the fixed false. fromText is called below
    // without a check, so readInt and readBool need a real function: calling an empty
    // std::function throws.
    if (!needsFile(policy, platform.ok, platform.value.has_value(), false))
        return platform.value;
    const std::optional<QString> text = fileString(key);
    return text ? fromText(*text) : std::nullopt;
}

template <typename Set>
bool write(const QString &key, Write policy, const QString &fileText, Set &&set)
{
    const bool stored = usePlatformStore([&](KeyValueStore &store) { set(store); });
    // Under PlatformElseFile a successful platform write leaves the file as it was, so the file
    // may go on holding an older value than the store.
    if (!stored || policy == Write::PlatformAndFile)
        SimpleStore::setString(key, fileText);
    return stored;
}

bool allDigits(QStringView text, int base)
{
    if (text.isEmpty())
        return false;
    // Compares code units because QChar::isDigit would also accept the digits of other scripts.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9')
                           || (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
        if (!digit)
            return false;
    }
    return true;
}

} // namespace

qsizetype maxTextLength(const QString &key)
{
    // Bounds per key, each far above its largest valid value.
    struct Bound {
        const char *key;
        qsizetype maxLength;
    };
    static constexpr Bound kBounds[] = {
        {"mode_saved_presets", 64 * 1024},    // 50 presets of about 110 characters each
        {"custom.saved_slots.v1", 16 * 1024}, // 4 slots of 16 colours: about 1 KiB
        {"custom.presets.v1", 4 * 1024},      // 16 colours: about 180 characters
        {"preferred_host", 1024},             // a host name is at most 253 characters
        {"locale_mode", 64},                  // "auto", "zh" …
        {"backup_last_folder", 4096},         // a folder path (PATH_MAX)
        {"rig.v1", 512 * 1024},               // 64 fixtures and 64 full groups: under 200 KiB
        {"rig.target", 256},                  // "fixture:" and a name of 32 characters
    };
    // Numbers and flags ("preferred_port", "channel_color_N", the playlist's duration and
    // order, the log filters) are a few characters of text.
    constexpr qsizetype kShortValue = 64;
    for (const Bound &bound : kBounds)
        if (key == QLatin1String(bound.key))
            return bound.maxLength;
    // A new key whose text can be longer than this needs its own row in kBounds, or its longer
    // values are dropped on read.
    return kShortValue;
}

namespace {

std::optional<QString> withinBound(const QString &key, std::optional<QString> value, const char *place)
{
    // The size counts UTF-16 units and the limit itself still passes: for an unlisted key 64 is
    // kept and 65 is dropped. The warning gives the key and the length, not the text.
    if (value && value->size() > maxTextLength(key)) {
        qWarning("Preference \"%s\" in the %s holds %lld characters, more than any valid value: "
                 "ignored as damaged.",
                 qUtf8Printable(key), place, qint64(value->size()));
        return std::nullopt;
    }
    return value;
}

} // namespace

PlatformRead<QString> platformString(const QString &key)
{
    PlatformRead<QString> read = platformRead<QString>([&](KeyValueStore &store) { return store.getString(key); });
    // Reported as a failure and not as a missing value, because under OnStoreFailure a missing
    // value would end the read without asking the file.
    if (read.value && !withinBound(key, read.value, "platform store")) {
        read.ok = false;
        read.value.reset();
    }
    return read;
}

std::optional<QString> fileString(const QString &key)
{
    return withinBound(key, SimpleStore::getString(key), "preference file");
}

PlatformRead<qint64> platformInt(const QString &key)
{
    return platformRead<qint64>([&](KeyValueStore &store) { return store.getInt(key); });
}

PlatformRead<bool> platformBool(const QString &key)
{
    return platformRead<bool>([&](KeyValueStore &store) { return store.getBool(key); });
}

std::optional<QString> readString(const QString &key, FileRead policy, const FromText<QString> &accept)
{
    PlatformRead<QString> platform = platformString(key);
    // Here only whether `accept` returns a value counts, and the platform text is passed on
    // unchanged. For the file's text, the result is whatever `accept` returns.
    if (platform.value && accept && !accept(*platform.value)) {
        platform.ok = false;
        platform.value.reset();
    }
    const bool empty = platform.value && platform.value->isEmpty();
    if (!needsFile(policy, platform.ok, platform.value.has_value(), empty))
        return platform.value;
    const std::optional<QString> text = fileString(key);
    if (!text)
        return std::nullopt;
    return accept ? accept(*text) : text;
}

std::optional<qint64> readInt(const QString &key, FileRead policy, const FromText<qint64> &fromText,
                              const std::function<bool(qint64)> &acceptPlatform)
{
    PlatformRead<qint64> platform = platformInt(key);
    // With a check for 1 to 65535, a platform value of 70000 clears ok, and a file text of "9000"
    // then gives 9000. The check is not applied to the file's number, so fromText must enforce the
    // range itself.
    if (platform.value && acceptPlatform && !acceptPlatform(*platform.value)) {
        platform.ok = false;
        platform.value.reset();
    }
    return readTyped<qint64>(key, policy, platform, fromText);
}

std::optional<bool> readBool(const QString &key, FileRead policy, const FromText<bool> &fromText)
{
    return readTyped<bool>(key, policy, platformBool(key), fromText);
}

bool writeString(const QString &key, const QString &value, Write policy)
{
    return write(key, policy, value, [&](KeyValueStore &store) { store.setString(key, value); });
}

bool writeInt(const QString &key, qint64 value, Write policy, const QString &fileText)
{
    return write(key, policy, fileText, [&](KeyValueStore &store) { store.setInt(key, value); });
}

bool writeBool(const QString &key, bool value, Write policy, const QString &fileText)
{
    return write(key, policy, fileText, [&](KeyValueStore &store) { store.setBool(key, value); });
}

void erase(const QString &key)
{
    // The result is ignored on purpose: the file's copy is removed even when the platform store
    // fails.
    usePlatformStore([&](KeyValueStore &store) { store.erase(key); });
    SimpleStore::erase(key);
}

std::optional<qint64> parseDecimal(const QString &text)
{
    const bool signed_ = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'));
    // Checked before the conversion because toLongLong ignores surrounding whitespace and would
    // accept " 42". A lone sign leaves an empty rest, which allDigits refuses.
    if (!allDigits(QStringView(text).mid(signed_ ? 1 : 0), 10))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits alone do not ensure a fit: "9223372036854775808" is one past the largest qint64, so
    // ok is false and there is no value.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> parseHex(const QString &text)
{
    // Also keeps out a "0x" prefix, which toULongLong accepts in base 16.
    if (!allDigits(text, 16))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    // Parsed as unsigned and then limited, so "7fffffffffffffff" is the largest text accepted and
    // "8000000000000000" gives no value instead of a negative number.
    if (!ok || value > qulonglong(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(value);
}

} // namespace prefs
