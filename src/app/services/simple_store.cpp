#include "services/simple_store.h"

#include "services/json_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kHomeVariable = QStringLiteral("HOME");
const QString kFileName = QStringLiteral("kelo_prefs.json");
// Where earlier versions kept the file, under HOME; its files move to the data folder.
const QString kOldDir = QStringLiteral("Library/Application Support/kelo");
const QString kOldParents[] = {QStringLiteral("Library/Application Support"), QStringLiteral("Library")};
// Files that live beside the preference file and move with it.
const QString kMovedFiles[] = {kFileName, QStringLiteral("tindra_before_import.json")};
constexpr qint64 kSequentialPieceBytes = 64 * 1024;

QString joinPath(const QString &left, const QString &right)
{
    return left.endsWith(QLatin1Char('/')) ? left + right : left + QLatin1Char('/') + right;
}

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > SimpleStore::kMaxFileBytes)
        return std::nullopt;
    return file.readAll();
}

// Moves one file from the old folder. The copy is written under a temporary name and renamed
// into place whole, and only then is the old file removed: an interrupted move leaves the old
// file as it was, and the next start moves it again. A file already in the new place wins;
// the old one goes only when it holds the same bytes (the end of an interrupted move).
void moveOldFile(const QString &oldPath, const QString &newPath)
{
    if (!QFileInfo(oldPath).isFile())
        return;
    const std::optional<QByteArray> old = readWhole(oldPath);
    if (!old)
        return;
    if (QFileInfo::exists(newPath)) {
        if (readWhole(newPath) == old)
            QFile::remove(oldPath);
        return;
    }
    QSaveFile copy(newPath);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(*old) != old->size()) {
        copy.cancelWriting();
        return;
    }
    if (copy.commit())
        QFile::remove(oldPath);
}

// Once per data folder and run: what the old folder holds moves into dir, and the old
// folders go when nothing else is left in them.
void moveFromOldPlace(const QString &home, const QString &dir)
{
    static QString movedInto;
    if (movedInto == dir)
        return;
    movedInto = dir;
    const QString oldDir = joinPath(home, kOldDir);
    if (!QFileInfo(oldDir).isDir())
        return;
    for (const QString &name : kMovedFiles)
        moveOldFile(joinPath(oldDir, name), joinPath(dir, name));
    QDir().rmdir(oldDir);
    for (const QString &parent : kOldParents)
        QDir().rmdir(joinPath(home, parent));
}

} // namespace

QString SimpleStore::_join(const QString &left, const QString &right)
{
    return joinPath(left, right);
}

// The application's data folder (XDG_DATA_HOME, else ~/.local/share, then the organisation
// and application names). An empty HOME counts as unset: it would put the folder at the
// file-system root.
QString SimpleStore::_appSupportOrTemp()
{
    const QString home = qEnvironmentVariable(qPrintable(kHomeVariable));
    if (!home.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!dir.isEmpty() && QDir().mkpath(dir) && QFileInfo(dir).isDir()) {
            moveFromOldPlace(home, dir);
            return dir;
        }
    }
    return QDir::tempPath();
}

QString SimpleStore::_file()
{
    return _join(_appSupportOrTemp(), kFileName);
}

namespace {

// Said once per file and size, not at every read of the same file.
void warnTooLarge(const QString &path, qint64 size)
{
    static QString lastPath;
    static qint64 lastSize = -1;
    if (path == lastPath && size == lastSize)
        return;
    lastPath = path;
    lastSize = size;
    qWarning("Preferences file %s holds %lld bytes, more than the %lld a preference file can "
             "hold: it is not read and not written.",
             qUtf8Printable(path), size, SimpleStore::kMaxFileBytes);
}

} // namespace

std::optional<QByteArray> SimpleStore::_readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::nullopt : std::optional<QByteArray>(QByteArray());
    // The size decides before anything is read: reading "up to the cap" would reserve the
    // whole cap for every read of a file of a few bytes.
    if (file.size() > kMaxFileBytes) {
        warnTooLarge(path, file.size());
        return std::nullopt;
    }
    QByteArray bytes;
    if (file.isSequential()) {
        // Pipes and devices report no size: read them in pieces, up to the cap.
        while (bytes.size() <= kMaxFileBytes) {
            const QByteArray piece = file.read(kSequentialPieceBytes);
            if (piece.isEmpty())
                break;
            bytes += piece;
        }
        if (bytes.size() > kMaxFileBytes) {
            warnTooLarge(path, bytes.size());
            return std::nullopt;
        }
    } else {
        bytes = file.readAll();
    }
    return bytes;
}

std::optional<nlohmann::ordered_json> SimpleStore::_readAll()
{
    const std::optional<QByteArray> bytes = _readBytes(_file());
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

nlohmann::ordered_json SimpleStore::decode(QByteArrayView bytes)
{
    const auto empty = nlohmann::ordered_json::object();
    if (bytes.size() > kMaxFileBytes)
        return empty;
    std::optional<nlohmann::ordered_json> parsed = json_reader::parse(bytes, kMaxDepth);
    if (!parsed || !parsed->is_object())
        return empty;
    return std::move(*parsed);
}

// Written to a temporary file and renamed over the old one, so a crash or a full disk
// mid-write leaves the previous settings intact.
void SimpleStore::_writeAll(const nlohmann::ordered_json &values)
{
    try {
        const QString path = _file();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const std::string text = encode(values);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
            file.cancelWriting();
            return;
        }
        file.commit();
    } catch (const std::exception &) {
        // A lost write is the documented outcome; the caller is never told.
    }
}

std::string SimpleStore::encode(const nlohmann::ordered_json &values)
{
    return values.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<QString> SimpleStore::getString(const QString &key)
{
    return getStrings({key}).front();
}

// Only the wanted members are kept from the parse: a read at start-up costs one pass over
// the text, however many other members the file holds.
std::vector<std::optional<QString>> SimpleStore::getStrings(const QStringList &keys)
{
    std::vector<std::optional<QString>> result(size_t(keys.size()));
    const std::optional<QByteArray> bytes = _readBytes(_file());
    if (!bytes || bytes->isEmpty())
        return result;
    std::vector<std::string> names;
    names.reserve(size_t(keys.size()));
    for (const QString &key : keys)
        names.push_back(key.toStdString());
    const auto values = json_reader::topLevelStrings(*bytes, kMaxDepth, names);
    if (!values)
        return result;
    for (size_t i = 0; i < result.size(); ++i)
        if ((*values)[i])
            result[i] = QString::fromStdString(*(*values)[i]);
    return result;
}

void SimpleStore::setString(const QString &key, const QString &value)
{
    try {
        std::optional<nlohmann::ordered_json> values = _readAll();
        if (!values)
            return;
        (*values)[key.toStdString()] = value.toStdString();
        _writeAll(*values);
    } catch (const std::exception &) {
        // Out of memory is the only way here; the update is lost like a failed write.
    }
}

void SimpleStore::update(const std::vector<std::pair<QString, std::optional<QString>>> &changes)
{
    try {
        std::optional<nlohmann::ordered_json> values = _readAll();
        if (!values)
            return;
        for (const auto &[key, value] : changes) {
            if (value)
                (*values)[key.toStdString()] = value->toStdString();
            else
                values->erase(key.toStdString());
        }
        _writeAll(*values);
    } catch (const std::exception &) {
        // As in setString: the update is lost.
    }
}

void SimpleStore::erase(const QString &key)
{
    try {
        // A file that cannot be read (too large, unreadable) is left as it is.
        std::optional<nlohmann::ordered_json> values = _readAll();
        if (values && values->erase(key.toStdString()) > 0)
            _writeAll(*values);
    } catch (const std::exception &) {
        // As in setString: the update is lost.
    }
}
