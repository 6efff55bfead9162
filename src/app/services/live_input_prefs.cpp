/*
 * Loads and saves the live input choices one key at a time and lays this run's overrides over
 * them. load() starts from default settings and replaces a field only when its stored value passes
 * that field's check; the protocol is settled first because it limits the universe. effective()
 * applies the overrides, which live only in memory, to a fresh load().
 */
#include "services/live_input_prefs.h"

#include "services/prefs.h"

using namespace live_input;

namespace {

const QString kProtocolKey = QStringLiteral("live_input_protocol");
const QString kUniverseKey = QStringLiteral("live_input_universe");
const QString kAddressKey = QStringLiteral("live_input_dmx_address");
const QString kPersonalityKey = QStringLiteral("live_input_personality");
const QString kInterfaceKey = QStringLiteral("live_input_interface");

// Shared by setRunOverrides() and effective(); until the first is called it holds a
// default-constructed set.
LiveInputOverrides &overrides()
{
    static LiveInputOverrides value;
    return value;
}

// One range test serves both forms of a stored number, the decimal text and the integer, so the
// two sources cannot differ in what they accept. Both ends are included: with 1 as low, a stored 0
// gives none and 1 is kept.
std::optional<qint64> readRange(const QString &key, qint64 low, qint64 high)
{
    const auto inRange = [low, high](qint64 value) { return value >= low && value <= high; };
    const auto fromText = [inRange](const QString &text) -> std::optional<qint64> {
        const std::optional<qint64> value = prefs::parseDecimal(text);
        return value && inRange(*value) ? value : std::nullopt;
    };
    return prefs::readInt(key, prefs::FileRead::OnFailureOrMissing, fromText, inRange);
}

} // namespace

LiveInputSettings LiveInputPrefs::load()
{
    LiveInputSettings settings;
    // Makes a text check out of a name parser: a name the parser knows comes back unchanged, any
    // other gives none. The caller then parses the accepted text again to get the enum value.
    const auto named = [](auto parse) {
        return [parse](const QString &text) -> std::optional<QString> {
            return parse(text) ? std::optional<QString>(text) : std::nullopt;
        };
    };
    if (const auto name = prefs::readString(kProtocolKey, prefs::FileRead::OnFailureMissingOrEmpty,
                                            named(protocolFromName)))
        settings.protocol = protocolFromName(*name).value_or(InputProtocol::Off);
    // A stored choice can outlive the support it needs, so OLA becomes Off where it is not
    // available. This has to come before the universe is read, as maxUniverse() takes the final
    // protocol.
    if (settings.protocol == InputProtocol::Ola && !olaAvailable())
        settings.protocol = InputProtocol::Off;
    if (const auto name = prefs::readString(kPersonalityKey, prefs::FileRead::OnFailureMissingOrEmpty,
                                            named(personalityFromName)))
        settings.personality = personalityFromName(*name).value_or(Personality::Colour);
    // A universe above the current protocol's maximum is not clamped; the field keeps its default.
    if (const auto universe = readRange(kUniverseKey, 1, maxUniverse(settings.protocol)))
        settings.universe = int(*universe);
    if (const auto address = readRange(kAddressKey, 1, LiveMapping::kMaxAddress))
        settings.startAddress = int(*address);
    // The interface name has no check here, so any stored text passes through, even one that
    // matches no present interface.
    settings.interfaceName =
        prefs::readString(kInterfaceKey, prefs::FileRead::OnFailureOrMissing).value_or(QString());
    return settings;
}

// Protocol and personality are stored by name, so reordering their enums leaves saved choices
// valid. The numbers go along with their decimal text, the form readRange() can also parse. No
// range is checked on writing; load() does that.
void LiveInputPrefs::save(const LiveInputSettings &settings)
{
    const auto write = prefs::Write::PlatformElseFile;
    prefs::writeString(kProtocolKey, protocolName(settings.protocol), write);
    prefs::writeInt(kUniverseKey, settings.universe, write, QString::number(settings.universe));
    prefs::writeInt(kAddressKey, settings.startAddress, write, QString::number(settings.startAddress));
    prefs::writeString(kPersonalityKey, personalityName(settings.personality), write);
    prefs::writeString(kInterfaceKey, settings.interfaceName, write);
}

// Reads the preferences again on each call, so a save() shows up at once. Overrides are applied
// after load()'s range checks and therefore do not pass through them.
LiveInputSettings LiveInputPrefs::effective() { return overrides().appliedTo(load()); }

// Replaces the whole set and does not merge with the earlier one; a default-constructed value
// clears it.
void LiveInputPrefs::setRunOverrides(const LiveInputOverrides &value) { overrides() = value; }
