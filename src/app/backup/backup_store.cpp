#include "backup/backup_store.h"

#include "backup/backup_keys.h"
#include "services/simple_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace backup {

namespace {
using json = nlohmann::ordered_json;

std::optional<json> read(const KeySpec &spec)
{
    switch (spec.type) {
    case ValueType::Text: {
        const std::optional<QString> text = prefs::readString(spec.key, spec.read);
        return text ? std::optional<json>(text->toStdString()) : std::nullopt;
    }
    case ValueType::Integer: {
        const auto fromText = [&spec](const QString &text) -> std::optional<qint64> {
            const std::optional<json> value = spec.fromFileText(text);
            return value ? std::optional<qint64>(value->get<qint64>()) : std::nullopt;
        };
        const std::optional<qint64> number = prefs::readInt(spec.key, spec.read, fromText);
        return number ? std::optional<json>(*number) : std::nullopt;
    }
    case ValueType::Boolean: {
        const auto fromText = [&spec](const QString &text) -> std::optional<bool> {
            const std::optional<json> value = spec.fromFileText(text);
            return value ? std::optional<bool>(value->get<bool>()) : std::nullopt;
        };
        const std::optional<bool> flag = prefs::readBool(spec.key, spec.read, fromText);
        return flag ? std::optional<json>(*flag) : std::nullopt;
    }
    }
    return std::nullopt;
}

void write(const KeySpec &spec, const json &value)
{
    switch (spec.type) {
    case ValueType::Text:
        prefs::writeString(spec.key, QString::fromStdString(value.get<std::string>()), spec.write);
        break;
    case ValueType::Integer:
        prefs::writeInt(spec.key, value.get<qint64>(), spec.write, spec.fileText(value));
        break;
    case ValueType::Boolean:
        prefs::writeBool(spec.key, value.get<bool>(), spec.write, spec.fileText(value));
        break;
    }
}

} // namespace

Values collect()
{
    Values values = json::object();
    for (const KeySpec &spec : keySpecs()) {
        // A stored value its owner would not accept is left behind, so the backup can be
        // read back.
        const std::optional<json> value = read(spec);
        if (value && spec.problem(*value).isEmpty())
            values[spec.key.toStdString()] = *value;
    }
    return values;
}

void apply(const Values &values)
{
    for (const KeySpec &spec : keySpecs())
        prefs::erase(spec.key);
    for (const KeySpec &spec : keySpecs()) {
        const auto it = values.find(spec.key.toStdString());
        if (it != values.end())
            write(spec, *it);
    }
}

QString automaticBackupPath()
{
    return QFileInfo(SimpleStore::filePath()).absolutePath() + QStringLiteral("/tindra_before_import.json");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::variant<Values, Problem> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Problem{QStringLiteral("backup.error.unreadable"), QFileInfo(path).fileName()};
    if (file.size() > kMaxFileBytes)
        return Problem{QStringLiteral("backup.error.too_large"), {}};
    return decode(file.read(kMaxFileBytes + 1));
}

QString suggestedFileName(const QDate &date)
{
    return QStringLiteral("tindra-backup-%1.json").arg(date.toString(Qt::ISODate));
}

} // namespace backup
