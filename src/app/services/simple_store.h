#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The fallback preference file: one compact JSON object of string values in kelo_prefs.json
// in the application's data folder ($XDG_DATA_HOME or ~/.local/share, then Tindra/Tindra),
// or in the temporary directory when HOME is unset or the folder cannot be made. A file left
// in $HOME/Library/Application Support/kelo by earlier versions is moved there once.
// No cache: every read parses the file, every write rewrites it whole. Runs on the
// calling thread, so writes never overlap and each starts from the latest content.
// Nothing here throws or reports a failure; a failed read is "no value", a failed
// write is lost.
class SimpleStore {
public:
    // The value under key when the file holds it as a JSON string.
    static std::optional<QString> getString(const QString &key);
    // The values under several keys from one read of the file, in the order of keys.
    static std::vector<std::optional<QString>> getStrings(const QStringList &keys);
    // Sets key to value, keeping every other member of the file as it was. A file too
    // large to read is left as it is (with a warning): rewriting it from what could be
    // read would drop everything else it holds.
    static void setString(const QString &key, const QString &value);
    // Removes key, keeping every other member; the file is not rewritten when key is absent.
    static void erase(const QString &key);
    // Sets (a value) or removes (none) each key of changes, from one read and with one write.
    static void update(const std::vector<std::pair<QString, std::optional<QString>>> &changes);

    // A preference file is a few KiB; a larger one is not ours and reads as empty.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    // Deeper nesting is not ours either, and rewriting it would recurse without bound.
    static constexpr int kMaxDepth = 256;

    // Where the file lives now (creates its directory, as every access does).
    static QString filePath() { return _file(); }

    // The file's content and the values it holds, both ways. Anything that is not one JSON
    // object within the size and depth limits decodes as no values.
    static nlohmann::ordered_json decode(QByteArrayView bytes);
    static std::string encode(const nlohmann::ordered_json &values);

private:
    // The file's bytes, or none when it exists but cannot be read whole (over the size
    // cap, or refused); a missing file is empty bytes.
    static std::optional<QByteArray> _readBytes(const QString &path);

    static QString _appSupportOrTemp();
    static QString _file();
    static QString _join(const QString &left, const QString &right);
    // None when the file cannot be read (see _readBytes).
    static std::optional<nlohmann::ordered_json> _readAll();
    static void _writeAll(const nlohmann::ordered_json &values);
};
