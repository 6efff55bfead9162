#include "backup/backup_store.h"

#include "backup/backup_keys.h"
#include "services/key_value_store.h"
#include "services/simple_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace backup {

namespace {
using json = nlohmann::ordered_json;

std::optional<json> read(const KeyRule &rule)
{
    switch (rule.type) {
    case ValueType::Text: {
        const std::optional<QString> text = prefs::readString(rule.key, rule.read);
        return text ? std::optional<json>(text->toStdString()) : std::nullopt;
    }
    case ValueType::Integer: {
        const auto fromText = [&rule](const QString &text) -> std::optional<qint64> {
            const std::optional<json> value = rule.fromFileText(text);
            return value ? std::optional<qint64>(value->get<qint64>()) : std::nullopt;
        };
        const std::optional<qint64> number = prefs::readInt(rule.key, rule.read, fromText);
        return number ? std::optional<json>(*number) : std::nullopt;
    }
    case ValueType::Boolean: {
        const auto fromText = [&rule](const QString &text) -> std::optional<bool> {
            const std::optional<json> value = rule.fromFileText(text);
            return value ? std::optional<bool>(value->get<bool>()) : std::nullopt;
        };
        const std::optional<bool> flag = prefs::readBool(rule.key, rule.read, fromText);
        return flag ? std::optional<json>(*flag) : std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

Values collect()
{
    Values values = json::object();
    for (const KeyRule &rule : keyRules()) {
        // A stored value its owner would not accept is left behind, so the backup can be
        // read back.
        const std::optional<json> value = read(rule);
        if (value && rule.problem(*value).isEmpty())
            values[rule.key.toStdString()] = *value;
    }
    return values;
}

namespace {

QString besideThePreferenceFile(const QString &name)
{
    return QFileInfo(SimpleStore::filePath()).absolutePath() + u'/' + name;
}

KeyValueStore::Value platformValue(const KeyRule &rule, const json &value)
{
    switch (rule.type) {
    case ValueType::Text:
        return QString::fromStdString(value.get<std::string>());
    case ValueType::Integer:
        return value.get<qint64>();
    case ValueType::Boolean:
        return value.get<bool>();
    }
    return {};
}

QString fileValue(const KeyRule &rule, const json &value)
{
    return rule.type == ValueType::Text ? QString::fromStdString(value.get<std::string>()) : rule.fileText(value);
}

// Every carried key set as its owner writes it (the platform store, the file as well or when
// the platform store fails) and removed from every place it does not belong, one batch per
// place. Run again over a half-done run, it ends in the same state.
void writeEveryKey(const Values &values)
{
    KeyValueStore::Changes platform;
    for (const KeyRule &rule : keyRules()) {
        const auto it = values.find(rule.key.toStdString());
        platform.emplace_back(rule.key, it != values.end() ? platformValue(rule, *it) : KeyValueStore::Value());
    }
    const bool stored = usePlatformStore([&](KeyValueStore &store) { store.update(platform); });
    std::vector<std::pair<QString, std::optional<QString>>> file;
    for (const KeyRule &rule : keyRules()) {
        const auto it = values.find(rule.key.toStdString());
        const bool inFile = it != values.end() && (!stored || rule.write == prefs::Write::PlatformAndFile);
        file.emplace_back(rule.key, inFile ? std::optional<QString>(fileValue(rule, *it)) : std::nullopt);
    }
    SimpleStore::update(file);
}

} // namespace

// The two places cannot change together, and each holds some keys of the other's (copies,
// fallbacks), so no order of writes leaves one state at every instant. The journal can:
// written whole or not at all, its appearance is the one switch-over, and whatever the
// stores hold while it exists is finished by finishInterruptedApply().
bool apply(const Values &values)
{
    const QString journal = pendingApplyPath();
    if (!writeFile(journal, encode(values, QDateTime::currentDateTimeUtc())))
        return false;
    writeEveryKey(values);
    QFile::remove(journal);
    return true;
}

void finishInterruptedApply()
{
    const QString journal = pendingApplyPath();
    if (!QFileInfo::exists(journal))
        return;
    const auto pending = readFile(journal);
    if (const Values *values = std::get_if<Values>(&pending))
        writeEveryKey(*values);
    else
        qWarning("An interrupted import could not be finished: %s does not read back.", qUtf8Printable(journal));
    QFile::remove(journal);
}

bool replaceKeepingCurrent(const Values &values)
{
    if (!writeFile(automaticBackupPath(), encode(collect(), QDateTime::currentDateTimeUtc())))
        return false;
    return apply(values);
}

QString pendingApplyPath()
{
    return besideThePreferenceFile(QStringLiteral("tindra_import_pending.json"));
}

QString automaticBackupPath()
{
    return besideThePreferenceFile(QStringLiteral("tindra_before_import.json"));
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
        return Problem{QStringLiteral("backup.error.unreadable"), QFileInfo(path).fileName(), {}, {}};
    if (file.size() > kMaxFileBytes)
        return Problem{QStringLiteral("backup.error.too_large"), {}, {}, {}};
    return decode(file.read(kMaxFileBytes + 1));
}

QString suggestedFileName(const QDate &date)
{
    return QStringLiteral("tindra-backup-%1.json").arg(date.toString(Qt::ISODate));
}

} // namespace backup
