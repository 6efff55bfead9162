/*
 * Holds the table of preferences a backup carries and words the messages for refused files. Each
 * rule joins a key to its type, its read and write policy, its text converters and a function that
 * says why a value is refused. Import and export both call that function, so an exported value
 * meets the same test when it is read back. These functions expect a value already of the rule's
 * JSON type. The message functions at the end start from a stored key or a Problem and look up the
 * interface texts.
 */
#include "backup/backup_keys.h"

#include "model/custom_codec.h"
#include "model/favorite_effects.h"
#include "model/playlist.h"
#include "model/preset_codec.h"
#include "model/preset_store.h"
#include "model/rig.h"
#include "model/rig_store.h"
#include "services/locale_mode.h"
#include "services/localization.h"

#include <QRegularExpression>

namespace backup {

namespace {

using json = nlohmann::ordered_json;

// Sets which channel keys exist, 1 to 20. A file naming channel_color_21 is refused for an unknown
// key, so lowering this number would turn away backups that hold the higher channels.
constexpr int kChannelCount = 20;
// This and the next two are the longest lists accepted, tested before a decoder runs.
constexpr int kPresetSlots = 50;
constexpr int kCustomColors = 16;
constexpr int kCustomSlots = 4;

QString decimalText(const json &value) { return QString::number(value.get<qint64>()); }
// Digits without a prefix: 255 becomes "ff". Its partner for reading is fromHex(), and the two
// have to stay in the same base.
QString hexText(const json &value) { return QString::number(value.get<qint64>(), 16); }
QString flagText(const json &value) { return value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0"); }

// Spaces around the number are dropped first. A text that does not parse gives no value, which is
// different from a value of 0.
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
// Gives a value for any text: only exactly "1" is true, while "true" or an empty text reads as
// false.
std::optional<json> fromFlag(const QString &text) { return json(text == QLatin1String("1")); }

// For booleans, where the type check already settles everything.
Reason noProblem(const json &) { return {}; }

Reason why(const char *textKey, QStringList args = {})
{
    return {QString::fromLatin1(textKey), std::move(args)};
}

// Both ends are allowed. A port of 70000 against 1 to 65535 returns the arguments 70000, 1 and
// 65535, in the order of the text's %1, %2 and %3. A JSON number too large for qint64 turns
// negative in the conversion, so a range starting at 0 or above refuses it.
Reason inRange(const json &value, qint64 low, qint64 high)
{
    const qint64 number = value.get<qint64>();
    if (number >= low && number <= high)
        return {};
    return why("backup.why.range", {QString::number(number), QString::number(low), QString::number(high)});
}

// A JSON array within a length, without decoding its elements yet: a list far longer than
// any of ours is turned away before a decoder spends time on it.
Reason arrayWithin(const QString &text, int maxElements)
{
    // With exceptions off, broken JSON comes back as a discarded value. That is not an array
    // either, so it gets the same reason as a well-formed text that is no list.
    const json list = json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return why("backup.why.not_a_list");
    // A full list passes: 50 presets are accepted, 51 are refused with 51 and 50 as the arguments.
    if (list.size() > size_t(maxElements))
        return why("backup.why.too_many", {QString::number(list.size()), QString::number(maxElements)});
    return {};
}

Reason localeProblem(const json &value)
{
    return localeModeFromName(QString::fromStdString(value.get<std::string>())) ? Reason()
                                                                                : why("backup.why.language");
}

Reason hostProblem(const json &value)
{
    // Tests characters and length only. Colons, brackets and the percent sign let IPv6 literals
    // with a zone through; an empty text, a space or a slash does not match.
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:%\\[\\]-]{1,253}$"));
    return hostChars.match(QString::fromStdString(value.get<std::string>())).hasMatch() ? Reason()
                                                                                       : why("backup.why.host");
}

Reason portProblem(const json &value) { return inRange(value, 1, 65535); }
Reason durationProblem(const json &value)
{
    // The limits are the playlist's own constants, so a change there moves this check with it.
    return inRange(value, model::Playlist::kMinDurationSec, model::Playlist::kMaxDurationSec);
}
// Any unsigned 32-bit number passes; -1 and 0x100000000 do not.
Reason colorProblem(const json &value) { return inRange(value, 0, 0xFFFFFFFFLL); }

Reason presetsProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    // The length is tested first, so the decoder sees at most kPresetSlots elements.
    if (Reason problem = arrayWithin(text, kPresetSlots); !problem.isEmpty())
        return problem;
    return model::preset_codec::decode(text) ? Reason() : why("backup.why.preset");
}

Reason customColorsProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    if (Reason problem = arrayWithin(text, kCustomColors); !problem.isEmpty())
        return problem;
    return model::custom_codec::decodePresets(text) ? Reason() : why("backup.why.color_list");
}

Reason customSlotsProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    if (Reason problem = arrayWithin(text, kCustomSlots); !problem.isEmpty())
        return problem;
    return model::custom_codec::decodeSlots(text) ? Reason() : why("backup.why.slot");
}

Reason favoritesProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    const json list = json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return why("backup.why.not_a_list");
    const std::optional<std::vector<int>> known = model::favorite_effects::decode(text);
    // Comparing the counts catches entries the decoder leaves out: if five are listed and four
    // come back, the list is refused rather than shortened without notice.
    if (!known || known->size() != list.size())
        return why("backup.why.effect_code");
    return {};
}

Reason rigProblem(const json &value)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    // The decoder answers with a variant, and only its Rig alternative means the text was
    // understood.
    return std::holds_alternative<model::Rig>(model::rig_codec::decode(text)) ? Reason() : why("backup.why.rig");
}

Reason targetProblem(const json &value)
{
    return model::Target::fromText(QString::fromStdString(value.get<std::string>())) ? Reason()
                                                                                     : why("backup.why.target");
}

// The order of the rules is also the order of the keys in an exported file, because collect()
// walks them and the JSON object keeps insertion order.
std::vector<KeyRule> buildRules()
{
    using prefs::FileRead;
    using prefs::Write;
    // Text needs no converters, so both pointers are null. Integer and boolean rules must set
    // both, since the store code calls them without a test.
    const auto text = [](const QString &key, FileRead read, Write write, Reason (*problem)(const json &)) {
        return KeyRule{key, ValueType::Text, read, write, nullptr, nullptr, problem};
    };
    // PlatformElseFile puts a value in the fallback file only when the platform store fails;
    // PlatformAndFile puts it in both places every time.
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
    // Channels count from 1. The platform store holds the colour as an integer, the fallback file
    // as hex text.
    for (int channel = 1; channel <= kChannelCount; ++channel)
        rules.push_back({QStringLiteral("channel_color_%1").arg(channel), ValueType::Integer,
                         FileRead::OnFailureOrMissing, Write::PlatformElseFile, hexText, fromHex, colorProblem});
    for (const char *flag : {"log_filter_show_recv", "log_filter_show_query"})
        rules.push_back({QLatin1String(flag), ValueType::Boolean, FileRead::OnFailureOrMissing,
                         Write::PlatformElseFile, flagText, fromFlag, noProblem});
    rules.push_back(text(model::rig_store::kKey, FileRead::OnFailureMissingOrEmpty, Write::PlatformElseFile, rigProblem));
    rules.push_back(
        text(model::rig_store::kTargetKey, FileRead::OnFailureMissingOrEmpty, Write::PlatformElseFile, targetProblem));
    return rules;
}

} // namespace

const std::vector<KeyRule> &keyRules()
{
    // Built on the first call and never changed afterwards, so the pointers ruleFor() hands out
    // stay valid while the program runs.
    static const std::vector<KeyRule> rules = buildRules();
    return rules;
}

// The match is exact and case-sensitive. Null means the key is not carried, and callers must test
// for it.
const KeyRule *ruleFor(const std::string &key)
{
    for (const KeyRule &rule : keyRules())
        if (rule.key.toStdString() == key)
            return &rule;
    return nullptr;
}

QString settingName(const AppLocalizations &l10n, const QString &key)
{
    static const QRegularExpression channel(QStringLiteral("^channel_color_(\\d+)$"));
    // All channels share one text: channel_color_7 puts "7" in place of its {id}. The pattern
    // alone would also accept channel_color_21, so the rule is looked up too, and such a key is
    // shown as it is.
    if (const QRegularExpressionMatch match = channel.match(key); match.hasMatch() && ruleFor(key.toStdString()))
        return l10n.t(QStringLiteral("backup.setting.channel_color")).replace(QStringLiteral("{id}"), match.captured(1));
    if (!ruleFor(key.toStdString()))
        return key;
    return l10n.t(QStringLiteral("backup.setting.") + key);
}

QString reasonText(const AppLocalizations &l10n, const Reason &reason)
{
    QString text = l10n.t(reason.textKey);
    // Each arg() call fills the lowest-numbered marker left, so the arguments must be in marker
    // order. Those made here are plain numbers, which cannot bring in a new marker.
    for (const QString &arg : reason.args)
        text = text.arg(arg);
    return text;
}

QString problemText(const AppLocalizations &l10n, const Problem &problem)
{
    // A setting takes precedence over the detail, and a reason is shown only together with a
    // setting. With neither, {id} is replaced by nothing.
    QString about = problem.detail;
    if (!problem.setting.isEmpty()) {
        about = settingName(l10n, problem.setting);
        if (!problem.reason.isEmpty())
            about += l10n.t(QStringLiteral("backup.why.separator")) + reasonText(l10n, problem.reason);
    }
    return l10n.t(problem.textKey).replace(QStringLiteral("{id}"), about);
}

} // namespace backup
