/*
 * Loads and stores the OSC settings one key at a time, checking each value as it comes in. load()
 * starts from a default OscSettings and replaces only fields for which a usable value was read, so
 * one bad value does not affect the others. Overrides for the run sit in a separate process-wide
 * object, and effective() lays them over a fresh load() at each call.
 */
#include "services/osc_prefs.h"

#include "services/prefs.h"

using namespace osc;

namespace {

const QString kEnabledKey = QStringLiteral("osc_enabled");
const QString kListenAddressKey = QStringLiteral("osc_listen_address");
const QString kListenPortKey = QStringLiteral("osc_listen_port");
const QString kSendersKey = QStringLiteral("osc_allowed_senders");
const QString kFeedbackKey = QStringLiteral("osc_feedback");

// Holds the one copy that setRunOverrides() fills and effective() reads. As a function-local
// static it is built on first use, so it does not depend on the order of static initialisation.
OscOverrides &overrides()
{
    static OscOverrides value;
    return value;
}

// The match is exact and case-sensitive: "True" or "1" gives no value, and load() then settles on
// false.
std::optional<bool> boolFromText(const QString &text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace

OscSettings OscPrefs::load()
{
    OscSettings settings;
    settings.enabled = prefs::readBool(kEnabledKey, prefs::FileRead::OnFailureOrMissing, boolFromText).value_or(false);
    const auto address = prefs::readString(kListenAddressKey, prefs::FileRead::OnFailureMissingOrEmpty,
                                           [](const QString &text) -> std::optional<QString> {
                                               return QHostAddress().setAddress(text) ? std::optional(text) : std::nullopt;
                                           });
    if (address)
        settings.listenAddress = QHostAddress(*address);
    // Excludes 0 and whatever the quint16 cast below would wrap: 65536 would become 0. The
    // platform number and the number parsed from the file both pass through it.
    const auto inRange = [](qint64 value) { return value >= 1 && value <= 65535; };
    const auto port = prefs::readInt(
        kListenPortKey, prefs::FileRead::OnFailureOrMissing,
        [inRange](const QString &text) -> std::optional<qint64> {
            const std::optional<qint64> value = prefs::parseDecimal(text);
            return value && inRange(*value) ? value : std::nullopt;
        },
        inRange);
    if (port)
        settings.listenPort = quint16(*port);
    if (const auto senders = prefs::readString(kSendersKey, prefs::FileRead::OnFailureOrMissing))
        settings.allowedSenders = parseSenderList(*senders).value_or(QList<QHostAddress>{});
    if (const auto feedback = prefs::readString(kFeedbackKey, prefs::FileRead::OnFailureOrMissing))
        if (const std::optional<HostPort> place = parseHostPort(*feedback)) {
            settings.feedbackHost = place->host;
            settings.feedbackPort = place->port;
        }
    return settings;
}

void OscPrefs::save(const OscSettings &settings)
{
    const auto write = prefs::Write::PlatformElseFile;
    prefs::writeBool(kEnabledKey, settings.enabled, write, settings.enabled ? QStringLiteral("true") : QStringLiteral("false"));
    prefs::writeString(kListenAddressKey, settings.listenAddress.toString(), write);
    prefs::writeInt(kListenPortKey, settings.listenPort, write, QString::number(settings.listenPort));
    prefs::writeString(kSendersKey, senderListText(settings.allowedSenders), write);
    // Without feedback an empty string is written instead of erasing the key. It still counts as a
    // present value, so load() stops at the platform store and does not pick up an older address
    // from the file.
    prefs::writeString(kFeedbackKey,
                       settings.hasFeedback() ? QStringLiteral("%1:%2").arg(settings.feedbackHost).arg(settings.feedbackPort)
                                              : QString(),
                       write);
}

OscSettings OscPrefs::effective() { return overrides().appliedTo(load()); }

void OscPrefs::setRunOverrides(const OscOverrides &value) { overrides() = value; }

const OscOverrides &OscPrefs::runOverrides() { return overrides(); }
