#include "services/simple_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kHomeVariable = QStringLiteral("HOME");
const QString kAppSupportDir = QStringLiteral("Library/Application Support");
const QString kAppDir = QStringLiteral("kelo");
const QString kFileName = QStringLiteral("kelo_prefs.json");
constexpr qint64 kSequentialPieceBytes = 64 * 1024;

} // namespace

QString SimpleStore::_join(const QString &left, const QString &right)
{
    return left.endsWith(QLatin1Char('/')) ? left + right : left + QLatin1Char('/') + right;
}

// An empty HOME counts as unset: it would put the folder at the file-system root.
QString SimpleStore::_appSupportOrTemp()
{
    const QString home = qEnvironmentVariable(qPrintable(kHomeVariable));
    if (!home.isEmpty()) {
        const QString dir = _join(_join(home, kAppSupportDir), kAppDir);
        if (QDir().mkpath(dir) && QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::tempPath();
}

QString SimpleStore::_file()
{
    return _join(_appSupportOrTemp(), kFileName);
}

nlohmann::ordered_json SimpleStore::_readAll()
{
    const auto empty = nlohmann::ordered_json::object();
    QFile file(_file());
    if (!file.open(QIODevice::ReadOnly))
        return empty;
    // The size decides before anything is read: reading "up to the cap" would reserve the
    // whole cap for every read of a file of a few bytes.
    if (file.size() > kMaxFileBytes)
        return empty;
    QByteArray bytes;
    if (file.isSequential()) {
        // Pipes and devices report no size: read them in pieces, up to the cap.
        while (bytes.size() <= kMaxFileBytes) {
            const QByteArray piece = file.read(kSequentialPieceBytes);
            if (piece.isEmpty())
                break;
            bytes += piece;
        }
    } else {
        bytes = file.readAll();
    }
    return decode(bytes);
}

nlohmann::ordered_json SimpleStore::decode(QByteArrayView bytes)
{
    const auto empty = nlohmann::ordered_json::object();
    if (bytes.size() > kMaxFileBytes)
        return empty;

    bool tooDeep = false;
    const auto watchDepth = [&tooDeep](int depth, nlohmann::ordered_json::parse_event_t,
                                       nlohmann::ordered_json &) {
        if (depth > kMaxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    try {
        auto parsed = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), watchDepth,
                                                    /*allow_exceptions=*/false);
        if (tooDeep || !parsed.is_object())
            return empty;
        return parsed;
    } catch (const std::exception &) {
        return empty;
    }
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
    const auto values = _readAll();
    const auto it = values.find(key.toStdString());
    if (it == values.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

void SimpleStore::setString(const QString &key, const QString &value)
{
    try {
        auto values = _readAll();
        values[key.toStdString()] = value.toStdString();
        _writeAll(values);
    } catch (const std::exception &) {
        // Out of memory is the only way here; the update is lost like a failed write.
    }
}

void SimpleStore::erase(const QString &key)
{
    try {
        auto values = _readAll();
        if (values.erase(key.toStdString()) > 0)
            _writeAll(values);
    } catch (const std::exception &) {
        // As in setString: the update is lost.
    }
}
