#include "backup/backup_keys.h"

#include "model/custom_codec.h"
#include "model/favorite_effects.h"
#include "model/playlist.h"
#include "model/preset_codec.h"
#include "model/preset_store.h"
#include "services/locale_mode.h"

#include <QRegularExpression>

namespace backup {

namespace {

using json = nlohmann::ordered_json;

constexpr int kChannelCount = 20;
constexpr int kPresetSlots = 50;
constexpr int kCustomColors = 16;
constexpr int kCustomSlots = 4;

QString decimalText(const json &value) { return QString::number(value.get<qint64>()); }
QString hexText(const json &value) { return QString::number(value.get<qint64>(), 16); }
QString flagText(const json &value) { return value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0"); }

std::optional<json> fromDecimal(const QString &text)
{
    const std::optional<qint64> value = prefs::parseDecimal(text.trimmed());
    return value ? std::optional<json>(*value) : std::nullopt;
}
std::optional<json> fromHex(const QString &text)
{
    const std::optional<qint64> value = prefs::parseHex(text);
    return value ? std::optional<json>(*value) : std::nullopt;
}
std::optional<json> fromFlag(const QString &text) { return json(text == QLatin1String("1")); }

QString noProblem(const json &) { return {}; }

QString inRange(const json &value, qint64 low, qint64 high)
{
    const qint64 number = value.get<qint64>();
    if (number >= low && number <= high)
        return {};
    return QStringLiteral("%1 (%2–%3)").arg(number).arg(low).arg(high);
}

// A JSON array within a length, without decoding its elements yet: a list far longer than
// any of ours is turned away before a decoder spends time on it.
QString arrayWithin(const QString &text, int maxElements)
{
    const json list = json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return QStringLiteral("not a list");
    if (list.size() > size_t(maxElements))
        return QStringLiteral("%1 entries (at most %2)").arg(list.size()).arg(maxElements);
    return {};
}

QString localeProblem(const json &value)
{
    return localeModeFromName(QString::fromStdString(value.get<std::string>())) ? QString()
                                                                                : QStringLiteral("unknown language");
}

QString hostProblem(const json &value)
{
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:%\\[\\]-]{1,253}$"));
    return hostChars.match(QString::fromStdString(value.get<std::string>())).hasMatch() ? QString()
                                                                                       : QStringLiteral("not a host");
}

QString portProblem(const json &value) { return inRange(value, 1, 65535); }
QString durationProblem(const json &value)
{
    return inRange(value, model::Playlist::kMinDurationSec, model::Playlist::kMaxDurationSec);
}
QString colorProblem(const json &value) { return inRange(value, 0, 0xFFFFFFFFLL); }

QString presetsProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    if (QString problem = arrayWithin(text, kPresetSlots); !problem.isEmpty())
        return problem;
    return model::preset_codec::decode(text) ? QString() : QStringLiteral("damaged preset");
}

QString customColorsProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    if (QString problem = arrayWithin(text, kCustomColors); !problem.isEmpty())
        return problem;
    return model::custom_codec::decodePresets(text) ? QString() : QStringLiteral("damaged colour list");
}

QString customSlotsProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    if (QString problem = arrayWithin(text, kCustomSlots); !problem.isEmpty())
        return problem;
    return model::custom_codec::decodeSlots(text) ? QString() : QStringLiteral("damaged slot");
}

QString favoritesProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    const json list = json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return QStringLiteral("not a list");
    const std::optional<std::vector<int>> known = model::favorite_effects::decode(text);
    if (!known || known->size() != list.size())
        return QStringLiteral("unknown effect code");
    return {};
}

std::vector<KeyRule> buildRules()
{
    using prefs::FileRead;
    using prefs::Write;
    const auto text = [](const QString &key, FileRead read, Write write, QString (*problem)(const json &)) {
        return KeyRule{key, ValueType::Text, read, write, nullptr, nullptr, problem};
    };
    std::vector<KeyRule> rules{
        text(QStringLiteral("locale_mode"), FileRead::OnStoreFailure, Write::PlatformElseFile, localeProblem),
        text(QStringLiteral("preferred_host"), FileRead::OnFailureOrMissing, Write::PlatformElseFile, hostProblem),
        {QStringLiteral("preferred_port"), ValueType::Integer, FileRead::OnFailureOrMissing, Write::PlatformElseFile,
         decimalText, fromDecimal, portProblem},
        text(model::PresetStore::kKey, FileRead::OnFailureOrMissing, Write::PlatformElseFile,
             presetsProblem),
        {model::Playlist::kShuffleKey, ValueType::Boolean, FileRead::OnFailureOrMissing,
         Write::PlatformElseFile, flagText, fromFlag, noProblem},
        {model::Playlist::kDurationKey, ValueType::Integer, FileRead::OnFailureOrMissing,
         Write::PlatformElseFile, decimalText, fromDecimal, durationProblem},
        text(model::favorite_effects::kKey, FileRead::OnFailureOrMissing, Write::PlatformElseFile,
             favoritesProblem),
        text(QStringLiteral("custom.presets.v1"), FileRead::OnFailureMissingOrEmpty, Write::PlatformAndFile,
             customColorsProblem),
        text(QStringLiteral("custom.saved_slots.v1"), FileRead::OnFailureMissingOrEmpty, Write::PlatformAndFile,
             customSlotsProblem),
    };
    for (int channel = 1; channel <= kChannelCount; ++channel)
        rules.push_back({QStringLiteral("channel_color_%1").arg(channel), ValueType::Integer,
                         FileRead::OnFailureOrMissing, Write::PlatformElseFile, hexText, fromHex, colorProblem});
    for (const char *flag : {"log_filter_show_recv", "log_filter_show_query"})
        rules.push_back({QLatin1String(flag), ValueType::Boolean, FileRead::OnFailureOrMissing,
                         Write::PlatformElseFile, flagText, fromFlag, noProblem});
    return rules;
}

} // namespace

const std::vector<KeyRule> &keyRules()
{
    static const std::vector<KeyRule> rules = buildRules();
    return rules;
}

const KeyRule *ruleFor(const std::string &key)
{
    for (const KeyRule &rule : keyRules())
        if (rule.key.toStdString() == key)
            return &rule;
    return nullptr;
}

} // namespace backup
