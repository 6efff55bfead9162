// Every stored preference (the eleven keys), from both places it can come from, through the
// code that reads it in the app: the platform store (the real INI-backed store on a file,
// or an in-memory one that holds typed values, fails when obtained, or fails on every read
// and write) and the fallback file. Each key may hold a value of its own type, of another
// type, or none, in either place; what each reader gives must follow its key's rule for
// choosing between the places, stay in its range, and a value saved through the app's own
// writer must read back equal.
//
// Input: a selector byte (which platform store), one placement byte per key, then the
// values: pieces separated by NUL bytes, key i taking piece i (cycling). With the INI store
// read from raw text, the first piece is the INI file itself.
#include "controllers/pass_through_controller.h"
#include "fuzz_support.h"
#include "model/custom_codec.h"
#include "model/preset_codec.h"
#include "services/channel_prefs.h"
#include "services/clock.h"
#include "services/endpoint_input.h"
#include "services/endpoint_prefs.h"
#include "services/key_value_store.h"
#include "services/locale_prefs.h"
#include "services/log_filter_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/prefs.h"
#include "services/qsettings_key_value_store.h"
#include "services/simple_store.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

using custom_page::CustomPageState;
using mode_page::ModePageState;
using model::Playlist;
using model::PresetStore;

namespace {

const QString kLocale = QStringLiteral("locale_mode");
const QString kHost = QStringLiteral("preferred_host");
const QString kPort = QStringLiteral("preferred_port");
const QString kColor = QStringLiteral("channel_color_1");
const QString kShowRecv = QStringLiteral("log_filter_show_recv");
const QString kShowQuery = QStringLiteral("log_filter_show_query");
const QString kCustomPresets = QString::fromLatin1(CustomPageState::kPresetsKey);
const QString kCustomSlots = QString::fromLatin1(CustomPageState::kSlotsKey);
const QStringList kKeys{kLocale,       kHost,     kPort,
                        kColor,        kShowRecv, kShowQuery,
                        model::PresetStore::kKey, model::Playlist::kDurationKey, model::Playlist::kShuffleKey,
                        kCustomPresets, kCustomSlots};

enum class Platform { Ini, IniFromText, Memory, Unreachable, Broken, Count };

PassThroughController *gController = nullptr;
int gRun = 0;

QString home() { return qEnvironmentVariable("HOME"); }

// A new file name for every run: QSettings keeps what it read of a file by name.
QString freshIniPath()
{
    QDir(home()).removeRecursively();
    QDir().mkpath(home());
    return home() + QStringLiteral("/platform-%1.ini").arg(++gRun);
}

qint64 numberOf(const QByteArray &bytes)
{
    qint64 number = 0;
    std::memcpy(&number, bytes.constData(), std::min<size_t>(sizeof number, size_t(bytes.size())));
    return number;
}

// The platform's own answer for a key, or nullopt when the store could not answer.
template <typename T, typename Get>
std::optional<std::optional<T>> platform(Get &&get)
{
    try {
        return get(KeyValueStore::obtain());
    } catch (const KeyValueStoreError &) {
        return std::nullopt;
    }
}
// A text longer than the key's bound counts as a failed store, as the readers count it.
std::optional<std::optional<QString>> platformString(const QString &key)
{
    auto stored = platform<QString>([&](KeyValueStore &s) { return s.getString(key); });
    if (stored && *stored && (*stored)->size() > prefs::maxTextLength(key))
        return std::nullopt;
    return stored;
}
std::optional<std::optional<qint64>> platformInt(const QString &key)
{
    return platform<qint64>([&](KeyValueStore &s) { return s.getInt(key); });
}
std::optional<std::optional<bool>> platformBool(const QString &key)
{
    return platform<bool>([&](KeyValueStore &s) { return s.getBool(key); });
}

// ---- each key's rule, written out plainly

std::optional<LocaleMode> expectedLocale()
{
    auto stored = platformString(kLocale);
    if (stored && *stored && !localeModeFromName(**stored))
        stored.reset(); // a name of no mode counts as a failed store
    if (stored)
        return *stored ? localeModeFromName(**stored) : std::nullopt;
    const std::optional<QString> text = prefs::fileString(kLocale);
    return text ? localeModeFromName(*text) : std::nullopt;
}

std::optional<Endpoint> expectedEndpoint()
{
    const auto valid = [](const std::optional<QString> &host, const std::optional<qint64> &port) -> std::optional<Endpoint> {
        if (!host || !isAcceptedHost(*host) || !port || *port < 1 || *port > 65535)
            return std::nullopt;
        return Endpoint{*host, int(*port)};
    };
    const auto host = platformString(kHost);
    const auto port = platformInt(kPort);
    if (host && port)
        if (const auto endpoint = valid(*host, *port))
            return endpoint;
    const std::optional<QString> filePort = SimpleStore::getString(kPort);
    return valid(SimpleStore::getString(kHost), filePort ? prefs::parseDecimal(*filePort) : std::nullopt);
}

std::optional<QRgb> expectedColor()
{
    const auto fits = [](qint64 value) { return value >= 0 && value <= 0xFFFFFFFFll; };
    const auto stored = platformInt(kColor);
    if (stored && *stored && fits(**stored))
        return QRgb(**stored);
    const std::optional<QString> text = prefs::fileString(kColor);
    const std::optional<qint64> hex = text ? prefs::parseHex(*text) : std::nullopt;
    return hex && fits(*hex) ? std::optional<QRgb>(QRgb(*hex)) : std::nullopt;
}

// Platform boolean, else the file's text through isTrue, else the default.
bool expectedFlag(const QString &key, const std::function<bool(const QString &)> &isTrue, bool otherwise)
{
    const auto stored = platformBool(key);
    if (stored && *stored)
        return **stored;
    const std::optional<QString> text = prefs::fileString(key);
    return text ? isTrue(*text) : otherwise;
}

int expectedDuration()
{
    const auto stored = platformInt(model::Playlist::kDurationKey);
    std::optional<qint64> seconds;
    if (stored && *stored) {
        seconds = **stored;
    } else if (const std::optional<QString> text = prefs::fileString(model::Playlist::kDurationKey)) {
        seconds = prefs::parseDecimal(*text);
    }
    if (!seconds)
        return 1;
    return int(std::clamp<qint64>(*seconds, model::Playlist::kMinDurationSec, model::Playlist::kMaxDurationSec));
}

// The stored text a page starts from; none when it starts from its defaults.
std::optional<QString> expectedText(const QString &key, bool emptyAsMissing)
{
    const auto stored = platformString(key);
    if (stored && *stored && !(emptyAsMissing && (*stored)->isEmpty()))
        return **stored;
    return prefs::fileString(key);
}

template <typename List>
std::vector<bool> filled(const List &list)
{
    std::vector<bool> flags;
    for (const auto &slot : list)
        flags.push_back(slot.has_value());
    return flags;
}

// ---- the readers of the app against the rules

void checkReaders()
{
    const std::optional<LocaleMode> locale = LocalePrefs::load();
    FUZZ_CHECK(locale == expectedLocale());

    const std::optional<Endpoint> endpoint = EndpointPrefs::load();
    FUZZ_CHECK(endpoint == expectedEndpoint());
    if (endpoint)
        FUZZ_CHECK(!endpoint->host.isEmpty() && endpoint->port >= 1 && endpoint->port <= 65535);

    FUZZ_CHECK(ChannelColorPrefs::load(1) == expectedColor());

    const auto fileOne = [](const QString &text) { return text == QLatin1String("1"); };
    FUZZ_CHECK(LogFilterPrefs::showRecv() == expectedFlag(kShowRecv, fileOne, true));
    FUZZ_CHECK(LogFilterPrefs::showQuery() == expectedFlag(kShowQuery, fileOne, true));

    // The Mode page: presets, playlist duration and shuffle. Read what it will start from
    // before it starts: with no stored list it writes its defaults.
    const std::optional<QString> modeText = expectedText(model::PresetStore::kKey, false);
    const int duration = expectedDuration();
    const bool shuffle = expectedFlag(model::Playlist::kShuffleKey, [](const QString &text) {
        return text == QLatin1String("1") || text == QLatin1String("true");
    }, false);
    {
        ModePageState mode(*gController, Clock::monotonic());
        mode.begin();
        FUZZ_CHECK(mode.durationSec() == duration);
        FUZZ_CHECK(mode.durationSec() >= model::Playlist::kMinDurationSec && mode.durationSec() <= model::Playlist::kMaxDurationSec);
        FUZZ_CHECK(mode.shuffle() == shuffle);
        if (modeText && !modeText->isEmpty()) {
            const auto decoded = model::preset_codec::decode(*modeText);
            FUZZ_CHECK(filled(mode.savedPresets()) == filled(decoded.value_or(model::PresetSlots{})));
        } else {
            FUZZ_CHECK(mode.filledSlotCount() > 0);
        }
    }

    // The Custom page: the colour list (an empty stored text counts as none) and the slots,
    // where a readable file replaces what the platform store gave.
    const std::optional<QString> colorsText = expectedText(kCustomPresets, true);
    const auto platformSlots = platformString(kCustomSlots);
    const std::optional<QString> fileSlots = prefs::fileString(kCustomSlots);
    std::optional<model::SavedSlots> slotList;
    if (platformSlots && *platformSlots && !(*platformSlots)->isEmpty())
        slotList = model::custom_codec::decodeSlots(**platformSlots);
    if (fileSlots && !fileSlots->isEmpty())
        if (const auto fromFile = model::custom_codec::decodeSlots(*fileSlots))
            slotList = fromFile;
    {
        CustomPageState custom(*gController);
        const auto colors = colorsText && !colorsText->isEmpty() ? model::custom_codec::decodePresets(*colorsText) : std::nullopt;
        FUZZ_CHECK(custom.presets() == colors.value_or(model::defaultPresets()));
        FUZZ_CHECK(filled(custom.savedSlots()) == filled(slotList.value_or(model::SavedSlots{})));
    }
}

// ---- values saved by the app's own writers read back equal

void checkKnownValues(fuzz::Bytes &in)
{
    const LocaleMode locale = kAllLocaleModes[size_t(in.in(0, int(kAllLocaleModes.size()) - 1))];
    LocalePrefs::save(locale);
    FUZZ_CHECK(LocalePrefs::load() == locale);

    const Endpoint endpoint{QStringLiteral("fixture-%1.local").arg(in.byte()), in.in(1, 65535)};
    EndpointPrefs::save(endpoint);
    FUZZ_CHECK(EndpointPrefs::load() == endpoint);

    const QRgb color = in.word();
    ChannelColorPrefs::save(1, color);
    FUZZ_CHECK(ChannelColorPrefs::load(1) == color);

    const bool showRecv = in.flag();
    const bool showQuery = in.flag();
    LogFilterPrefs::setShowRecv(showRecv);
    LogFilterPrefs::setShowQuery(showQuery);
    FUZZ_CHECK(LogFilterPrefs::showRecv() == showRecv && LogFilterPrefs::showQuery() == showQuery);

    const int duration = in.in(model::Playlist::kMinDurationSec, model::Playlist::kMaxDurationSec);
    const bool toggle = in.flag();
    bool shuffle = false;
    {
        ModePageState mode(*gController, Clock::monotonic());
        mode.begin();
        mode.onDurationSlider(duration);
        if (toggle)
            mode.toggleShuffle();
        shuffle = mode.shuffle();
    }
    {
        ModePageState mode(*gController, Clock::monotonic());
        mode.begin();
        FUZZ_CHECK(mode.durationSec() == duration);
        FUZZ_CHECK(mode.shuffle() == shuffle);
    }

    model::Presets colors{};
    colors[size_t(in.in(0, model::kPositionCount - 1))] = in.word();
    model::SavedSlots slotList{};
    model::SavedCustomConfig slot;
    slot.colors = colors;
    slotList[size_t(in.in(0, model::kCustomSlotCount - 1))] = slot;
    prefs::writeString(kCustomPresets, model::custom_codec::encodePresets(colors), prefs::Write::PlatformAndFile);
    prefs::writeString(kCustomSlots, model::custom_codec::encodeSlots(slotList), prefs::Write::PlatformAndFile);
    CustomPageState custom(*gController);
    FUZZ_CHECK(custom.presets() == colors);
    FUZZ_CHECK(custom.savedSlots() == slotList);
}

// Puts one key's value where the placement byte says: bits 0-1 the platform value's type
// (none, text, integer, boolean), bit 2 the file's text, bit 3 a number in the file instead.
void place(KeyValueStore *store, nlohmann::ordered_json &file, const QString &key, uint8_t placement,
           const QByteArray &value)
{
    const QString text = QString::fromUtf8(value);
    if (store) {
        switch (placement & 3) {
        case 1: store->setString(key, text); break;
        case 2: store->setInt(key, numberOf(value)); break;
        case 3: store->setBool(key, numberOf(value) & 1); break;
        default: break;
        }
    }
    if (placement & 8)
        file[key.toStdString()] = numberOf(value);
    else if (placement & 4)
        file[key.toStdString()] = text.toStdString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::useScratchHome("preference-values");
    qputenv("TINDRA_DEFAULT_ENDPOINTS", "127.0.0.1:1,127.0.0.1:2");
    static int argc = 1;
    static char name[] = "fuzz_preference_values";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Never connected: the pages only need its brightness and speed.
    static PassThroughController controller(Endpoint{QStringLiteral("127.0.0.1"), 1},
                                            Endpoint{QStringLiteral("127.0.0.1"), 2});
    gController = &controller;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    const auto platformKind = Platform(in.byte() % uint8_t(Platform::Count));
    std::vector<uint8_t> placements;
    for (qsizetype i = 0; i < kKeys.size(); ++i)
        placements.push_back(in.byte());
    const size_t header = std::min<size_t>(size, 1 + placements.size());
    const QList<QByteArray> pieces =
        QByteArray(reinterpret_cast<const char *>(data + header), qsizetype(size - header)).split('\0');

    const QString iniPath = freshIniPath();
    std::shared_ptr<KeyValueStore> store;
    KeyValueStore *typed = nullptr;
    switch (platformKind) {
    case Platform::IniFromText: {
        QFile file(iniPath);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(pieces.first());
        file.close();
        store = std::make_shared<QSettingsKeyValueStore>(iniPath);
        break;
    }
    case Platform::Ini:
        store = std::make_shared<QSettingsKeyValueStore>(iniPath);
        typed = store.get();
        break;
    default: {
        auto memory = std::make_shared<MemoryKeyValueStore>();
        memory->setFailOnObtain(platformKind == Platform::Unreachable);
        store = memory;
        typed = memory.get();
        break;
    }
    }

    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    for (qsizetype i = 0; i < kKeys.size(); ++i)
        place(typed, file, kKeys[i], placements[size_t(i)], pieces[i % pieces.size()]);
    {
        QFile fileOnDisk(SimpleStore::filePath());
        FUZZ_CHECK(fileOnDisk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fileOnDisk.write(QByteArray::fromStdString(SimpleStore::encode(file)));
    }
    if (platformKind == Platform::Broken) {
        auto *memory = static_cast<MemoryKeyValueStore *>(store.get());
        memory->setFailOnRead(true);
        memory->setFailOnWrite(true);
    }
    KeyValueStore::registerStore(store);

    checkReaders();
    checkKnownValues(in);

    KeyValueStore::registerStore(nullptr);
    // Whatever the pages posted, so nothing piles up from run to run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
