/*
 * Checks how saved settings move between a platform key-value store and a fallback file, and which
 * of the two answers when one fails, lacks a key or holds an unusable value. Before each test row,
 * init() points HOME at a temporary folder and registers a fresh in-memory store; cleanup() undoes
 * both. The table-driven tests fill the two places, switch on one kind of failure, call a settings
 * owner and compare the outcome as text. Other tests replace the registered store with none or
 * with one backed by an INI file, to check typed storage, refused writes and over-long values.
 */
#include "services/channel_prefs.h"
#include "services/endpoint_prefs.h"
#include "services/key_value_store.h"
#include "services/locale_prefs.h"
#include "services/log_filter_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/prefs.h"
#include "services/qsettings_key_value_store.h"
#include "services/simple_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The two log flags count as separate owners because each has its own key and its own load call,
// so a mix-up between them shows as a failing row.
enum class Owner { Locale, Channel, Endpoint, LogRecv, LogQuery };
// One value is one state of the store: a row can make at most one operation fail.
enum class Failure { None, Obtain, Read, Write };

const QByteArray kHome = "HOME";
// Stands for an empty optional in compared text, so "nothing stored" stays distinct from a stored
// empty string.
const QString kNone = QStringLiteral("<none>");
// The channel number and the digit at the end of kChannelKey must agree, because the owner builds
// its key from the number while the tests look the key up by this constant.
constexpr int kChannel = 7;
const QString kChannelKey = QStringLiteral("channel_color_7");
const QString kLocaleKey = QStringLiteral("locale_mode");
const QString kHostKey = QStringLiteral("preferred_host");
const QString kPortKey = QStringLiteral("preferred_port");
const QString kRecvKey = QStringLiteral("log_filter_show_recv");
const QString kQueryKey = QStringLiteral("log_filter_show_query");

// What the owner loads, as comparable text.
QString loadAsText(Owner owner)
{
    switch (owner) {
    case Owner::Locale: {
        const auto mode = LocalePrefs::load();
        return mode ? localeModeName(*mode) : kNone;
    }
    case Owner::Channel: {
        const auto color = ChannelColorPrefs::load(kChannel);
        // Padding to eight digits shows the alpha byte even when it is zero: file text "FF00FF"
        // loads as 0x00ff00ff and prints as "00ff00ff".
        return color ? QString::asprintf("%08x", *color) : kNone;
    }
    case Owner::Endpoint: {
        const auto endpoint = EndpointPrefs::load();
        return endpoint ? endpoint->key() : kNone;
    }
    case Owner::LogRecv:
        return LogFilterPrefs::showRecv() ? QStringLiteral("true") : QStringLiteral("false");
    case Owner::LogQuery:
        return LogFilterPrefs::showQuery() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return kNone;
}

// Names the keys an owner writes, so that a save can be checked key by key. The endpoint has two,
// and both must land in the same place.
QStringList keysOf(Owner owner)
{
    switch (owner) {
    case Owner::Locale: return {kLocaleKey};
    case Owner::Channel: return {kChannelKey};
    case Owner::Endpoint: return {kHostKey, kPortKey};
    case Owner::LogRecv: return {kRecvKey};
    case Owner::LogQuery: return {kQueryKey};
    }
    return {};
}

// The values here must match the maps in saveWritesExactlyOnePlace_data(). The log flags save
// nothing, and that table has no rows for them.
void saveSample(Owner owner)
{
    switch (owner) {
    case Owner::Locale: LocalePrefs::save(LocaleMode::Ja); break;
    case Owner::Channel: ChannelColorPrefs::save(kChannel, 0xffff0000u); break;
    case Owner::Endpoint: EndpointPrefs::save({QStringLiteral("127.0.0.1"), 5000}); break;
    case Owner::LogRecv:
    case Owner::LogQuery: break;
    }
}

// Typed values by their QVariant type: QString, qint64 or bool.
void putTyped(KeyValueStore &store, const QVariantMap &values)
{
    // The setter is picked by the variant's own type, so a row can plant a value of the wrong type
    // on purpose, such as an integer under the locale key.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        switch (it->typeId()) {
        case QMetaType::QString: store.setString(it.key(), it->toString()); break;
        case QMetaType::Bool: store.setBool(it.key(), it->toBool()); break;
        default: store.setInt(it.key(), it->toLongLong()); break;
        }
    }
}

// Reads with the getter that fits the expected type. An absent value turns into a plain default
// here, so the caller has to check contains() first.
QVariant typedValue(MemoryKeyValueStore &store, const QString &key, QMetaType::Type type)
{
    switch (type) {
    case QMetaType::QString: return store.getString(key).value_or(QString());
    case QMetaType::Bool: return store.getBool(key).value_or(false);
    default: return QVariant::fromValue(store.getInt(key).value_or(0));
    }
}

// Builds a row's contents in one expression. If a key is repeated, the later entry replaces the
// earlier one.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap result;
    for (const auto &[key, value] : entries)
        result.insert(key, value);
    return result;
}

// Fixes the variant's type to qint64. A literal such as 0xffff0000 is an unsigned int by itself,
// while typedValue() hands back a qint64 for comparison.
QVariant i64(qint64 value)
{
    return QVariant::fromValue(value);
}

} // namespace

// Registers the enums with the meta-type system so they can be test data columns. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(Failure)

class TestPreferences : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void obtainFailsWithoutAReachableStore();

    void loadFollowsFallbackPattern_data();
    void loadFollowsFallbackPattern();
    void saveWritesExactlyOnePlace_data();
    void saveWritesExactlyOnePlace();
    void channelFallbackIsHexWithoutLeadingZeros_data();
    void channelFallbackIsHexWithoutLeadingZeros();
    void unregisteredStoreUsesFile();

    void qsettingsStoreRoundTripsTypedValues();
    void qsettingsStoreRefusesUnwritableLocation();
    void ownersRoundTripThroughQSettingsStore();
    void overLongValuesAreIgnored_data();
    void overLongValuesAreIgnored();

private:
    void applyFailure(Failure failure);

    std::unique_ptr<QTemporaryDir> _home;
    QByteArray _savedHome;
    // Tells a HOME that was unset from one that was set but empty, so cleanup() can restore either
    // state exactly.
    bool _homeWasSet = false;
    // A null array means the variable was unset; cleanup() then leaves it unset.
    QByteArray _savedDataHome;
    // Kept here as well as registered, so tests can set failures and inspect contents directly,
    // without going through obtain().
    std::shared_ptr<MemoryKeyValueStore> _store;
};

// Runs before each data row, so neither values nor failure switches carry over to the next. The
// environment has to change before a test touches SimpleStore, or its file would land in the real
// home folder.
void TestPreferences::init()
{
    _home = std::make_unique<QTemporaryDir>();
    QVERIFY(_home->isValid());
    _homeWasSet = qEnvironmentVariableIsSet(kHome);
    _savedHome = qgetenv(kHome);
    qputenv(kHome, QFile::encodeName(_home->path()));
    // The fallback file's folder follows HOME only while XDG_DATA_HOME names none.
    _savedDataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    _store = std::make_shared<MemoryKeyValueStore>();
    KeyValueStore::registerStore(_store);
}

// The store is unregistered before the temporary folder goes, because some tests register a store
// whose INI file lives inside that folder. Resetting _home last deletes the folder with its
// contents.
void TestPreferences::cleanup()
{
    KeyValueStore::registerStore(nullptr);
    _store.reset();
    if (_homeWasSet)
        qputenv(kHome, _savedHome);
    else
        qunsetenv(kHome);
    if (!_savedDataHome.isNull())
        qputenv("XDG_DATA_HOME", _savedDataHome);
    _home.reset();
}

// Sets all three switches each time, so a new failure replaces the former one and Failure::None
// restores a working store. It acts on _store, even if a test has registered another store.
void TestPreferences::applyFailure(Failure failure)
{
    _store->setFailOnObtain(failure == Failure::Obtain);
    _store->setFailOnRead(failure == Failure::Read);
    _store->setFailOnWrite(failure == Failure::Write);
}

void TestPreferences::obtainFailsWithoutAReachableStore()
{
    // Compares addresses: obtain() must hand out the registered object itself, not a copy.
    QCOMPARE(&KeyValueStore::obtain(), _store.get());
    _store->setFailOnObtain(true);
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, KeyValueStore::obtain());
    // The failure switch belongs to the memory store, so with nothing registered the second
    // exception has to come from the absence of a store.
    KeyValueStore::registerStore(nullptr);
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, KeyValueStore::obtain());
}

// Each row gives typed platform values, file texts and the expected text. The owners differ on a
// missing key: the locale then ignores the file, while the channel color, endpoint and log flags
// read it. A failing store or a rejected value sends the read to the file in the locale, channel
// and endpoint rows.
void TestPreferences::loadFollowsFallbackPattern_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QVariantMap>("platform");
    QTest::addColumn<QVariantMap>("file");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, Owner owner, Failure failure, QVariantMap platform,
                        QVariantMap file, QString expected) {
        QTest::newRow(name) << owner << failure << platform << file << expected;
    };
    const QString ja = QStringLiteral("ja");
    const QString en = QStringLiteral("en");
    const QString host2 = QStringLiteral("127.0.0.2");
    const QString host3 = QStringLiteral("127.0.0.3");
    const QVariantMap fileJa = map({{kLocaleKey, ja}});
    const QVariantMap fileEndpoint = map({{kHostKey, host3}, {kPortKey, QStringLiteral("5003")}});

    row("locale: store value wins over file", Owner::Locale, Failure::None,
        map({{kLocaleKey, en}}), fileJa, en);
    row("locale: working store without key ignores file", Owner::Locale, Failure::None, {}, fileJa,
        kNone);
    // A value of another type behaves like a missing key, not like a failure, so the file's "ja"
    // is not used.
    row("locale: store holding an integer gives none", Owner::Locale, Failure::None,
        map({{kLocaleKey, i64(3)}}), fileJa, kNone);
    // Here the key is present with the right type but its text is no known mode. That counts as
    // rejected, so unlike a missing key it lets the file answer.
    row("locale: unknown name in store falls back to file", Owner::Locale, Failure::None,
        map({{kLocaleKey, QStringLiteral("klingon")}}), fileJa, ja);
    // "JA" in the file is refused too: mode names are matched with regard to case.
    row("locale: unknown names in store and file", Owner::Locale, Failure::None,
        map({{kLocaleKey, QStringLiteral("klingon")}}), map({{kLocaleKey, QStringLiteral("JA")}}),
        kNone);
    row("locale: store not obtainable reads file", Owner::Locale, Failure::Obtain,
        map({{kLocaleKey, en}}), fileJa, ja);
    // The store does hold "en", so a result of "ja" proves that the value came from the file.
    row("locale: store read fails reads file", Owner::Locale, Failure::Read,
        map({{kLocaleKey, en}}), fileJa, ja);
    row("locale: store fails and file empty", Owner::Locale, Failure::Obtain, {}, {}, kNone);

    const QVariantMap fileRed = map({{kChannelKey, QStringLiteral("ffff0000")}});
    row("channel: store integer wins over file", Owner::Channel, Failure::None,
        map({{kChannelKey, i64(0xff00ff00)}}), fileRed, QStringLiteral("ff00ff00"));
    // -65536 has the same low 32 bits as 0xffff0000. It must be refused, not wrapped into opaque
    // red.
    row("channel: negative store integer is none", Owner::Channel, Failure::None,
        map({{kChannelKey, i64(-65536)}}), {}, kNone);
    // 2^32 is the first value past the range. Cut to 32 bits it would become 0, which is a valid
    // color (transparent black), so the range check must come before any narrowing.
    row("channel: store integer 2^32 is none", Owner::Channel, Failure::None,
        map({{kChannelKey, i64(0x100000000LL)}}), {}, kNone);
    row("channel: store integer 2^32-1 is white", Owner::Channel, Failure::None,
        map({{kChannelKey, i64(0xffffffffLL)}}), {}, QStringLiteral("ffffffff"));
    // The low 32 bits are 0xff00ff00, a plausible green. Getting the file's red instead shows that
    // the value was rejected whole.
    row("channel: store integer beyond 32 bits reads file", Owner::Channel, Failure::None,
        map({{kChannelKey, i64(0x1ff00ff00LL)}}), fileRed, QStringLiteral("ffff0000"));
    row("channel: working store without key reads file", Owner::Channel, Failure::None, {},
        fileRed, QStringLiteral("ffff0000"));
    // Zero is a real color, so it must not be taken for "nothing stored".
    row("channel: file text 0 is transparent black", Owner::Channel, Failure::Read,
        map({{kChannelKey, i64(0xff00ff00)}}), map({{kChannelKey, QStringLiteral("0")}}),
        QStringLiteral("00000000"));
    row("channel: file text zz is none", Owner::Channel, Failure::Obtain, {},
        map({{kChannelKey, QStringLiteral("zz")}}), kNone);
    row("channel: uppercase file hex", Owner::Channel, Failure::Obtain, {},
        map({{kChannelKey, QStringLiteral("FF00FF")}}), QStringLiteral("00ff00ff"));
    // This text and the next one still fit a 64-bit integer and must fail the 32-bit range check;
    // the third is too large even for 64 bits and must fail in parsing.
    row("channel: file hex wider than 32 bits is none", Owner::Channel, Failure::Obtain, {},
        map({{kChannelKey, QStringLiteral("1ffffffff")}}), kNone);
    row("channel: file hex of ten digits is none", Owner::Channel, Failure::Obtain, {},
        map({{kChannelKey, QStringLiteral("ffffffffff")}}), kNone);
    row("channel: file hex beyond 64 bits is none", Owner::Channel, Failure::Obtain, {},
        map({{kChannelKey, QStringLiteral("1ffffffffffffffff")}}), kNone);
    row("channel: file hex with 0x prefix is none", Owner::Channel, Failure::Obtain, {},
        map({{kChannelKey, QStringLiteral("0xff")}}), kNone);
    row("channel: nothing stored anywhere", Owner::Channel, Failure::None, {}, {}, kNone);

    row("endpoint: store pair wins over file", Owner::Endpoint, Failure::None,
        map({{kHostKey, host2}, {kPortKey, i64(5002)}}), fileEndpoint,
        QStringLiteral("127.0.0.2:5002"));
    row("endpoint: store without port reads file", Owner::Endpoint, Failure::None,
        map({{kHostKey, host2}}), fileEndpoint, QStringLiteral("127.0.0.3:5003"));
    // Valid ports run from 1 to 65535. This row and the next test the values just outside that
    // range in the store, and a later row takes 65535 from the file.
    row("endpoint: store port 0 reads file", Owner::Endpoint, Failure::None,
        map({{kHostKey, host2}, {kPortKey, i64(0)}}), fileEndpoint,
        QStringLiteral("127.0.0.3:5003"));
    row("endpoint: store port 65536 with empty file", Owner::Endpoint, Failure::None,
        map({{kHostKey, host2}, {kPortKey, i64(65536)}}), {}, kNone);
    // An empty host makes the pair unusable even though its port is valid.
    row("endpoint: store empty host reads file", Owner::Endpoint, Failure::None,
        map({{kHostKey, QString("")}, {kPortKey, i64(5002)}}), fileEndpoint,
        QStringLiteral("127.0.0.3:5003"));
    row("endpoint: store not obtainable reads file", Owner::Endpoint, Failure::Obtain,
        map({{kHostKey, host2}, {kPortKey, i64(5002)}}), fileEndpoint,
        QStringLiteral("127.0.0.3:5003"));
    row("endpoint: file port 65535 is the top", Owner::Endpoint, Failure::Read, {},
        map({{kHostKey, host3}, {kPortKey, QStringLiteral("65535")}}),
        QStringLiteral("127.0.0.3:65535"));
    row("endpoint: file port not decimal", Owner::Endpoint, Failure::Read, {},
        map({{kHostKey, host3}, {kPortKey, QStringLiteral("50x")}}), kNone);
    row("endpoint: file port 70000 out of range", Owner::Endpoint, Failure::Read, {},
        map({{kHostKey, host3}, {kPortKey, QStringLiteral("70000")}}), kNone);
    row("endpoint: file without host", Owner::Endpoint, Failure::Read, {},
        map({{kPortKey, QStringLiteral("5003")}}), kNone);
    // A host the address field refuses would send the first attempt elsewhere.
    row("endpoint: store shorthand IPv4 reads file", Owner::Endpoint, Failure::None,
        map({{kHostKey, QStringLiteral("127.1")}, {kPortKey, i64(5002)}}), fileEndpoint,
        QStringLiteral("127.0.0.3:5003"));
    row("endpoint: file three-part IPv4 is none", Owner::Endpoint, Failure::Read, {},
        map({{kHostKey, QStringLiteral("1.2.3")}, {kPortKey, QStringLiteral("5003")}}), kNone);
    // The brackets keep the colons inside the address apart from the one before the port.
    row("endpoint: store IPv6 host shows bracketed", Owner::Endpoint, Failure::None,
        map({{kHostKey, QStringLiteral("::1")}, {kPortKey, i64(5002)}}), {},
        QStringLiteral("[::1]:5002"));

    // A stored false is an answer, not an absence, so the file's "1" must not override it.
    row("log recv: store false wins over file", Owner::LogRecv, Failure::None,
        map({{kRecvKey, false}}), map({{kRecvKey, QStringLiteral("1")}}), QStringLiteral("false"));
    row("log recv: working store without key, file 1", Owner::LogRecv, Failure::None, {},
        map({{kRecvKey, QStringLiteral("1")}}), QStringLiteral("true"));
    // In the file only "1" stands for true. The word "true" is present but different, so it gives
    // false and not the default, which is true.
    row("log recv: file text true reads false", Owner::LogRecv, Failure::None, {},
        map({{kRecvKey, QStringLiteral("true")}}), QStringLiteral("false"));
    row("log recv: nothing stored is true", Owner::LogRecv, Failure::None, {}, {},
        QStringLiteral("true"));
    row("log recv: store read fails, file 0", Owner::LogRecv, Failure::Read,
        map({{kRecvKey, true}}), map({{kRecvKey, QStringLiteral("0")}}), QStringLiteral("false"));
    row("log query: store true wins over file", Owner::LogQuery, Failure::None,
        map({{kQueryKey, true}}), map({{kQueryKey, QStringLiteral("0")}}), QStringLiteral("true"));
    row("log query: store fails, nothing in file", Owner::LogQuery, Failure::Obtain,
        map({{kQueryKey, false}}), {}, QStringLiteral("true"));
    // The other flag is false in both places, yet this one still gets its default of true, so
    // neither lookup may use the wrong key.
    row("log query: other flag's value is not used", Owner::LogQuery, Failure::None,
        map({{kRecvKey, false}}), map({{kRecvKey, QStringLiteral("0")}}), QStringLiteral("true"));
}

void TestPreferences::loadFollowsFallbackPattern()
{
    QFETCH(Owner, owner);
    QFETCH(Failure, failure);
    QFETCH(QVariantMap, platform);
    QFETCH(QVariantMap, file);
    QFETCH(QString, expected);

    // Both places are filled while the store still works; the failure comes last. A failing store
    // thus still holds its value, and the rows can show that this value is not used.
    putTyped(*_store, platform);
    for (auto it = file.cbegin(); it != file.cend(); ++it)
        SimpleStore::setString(it.key(), it->toString());
    applyFailure(failure);

    QCOMPARE(loadAsText(owner), expected);
}

// The two maps describe the full expected state after a save, and an empty map means the key must
// be absent there. The color 0xffff0000 is the integer 4294901760 in the store but the text
// "ffff0000" in the file. A locale is text in both, so one map serves for either place.
void TestPreferences::saveWritesExactlyOnePlace_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QVariantMap>("platform");
    QTest::addColumn<QVariantMap>("file");

    const QVariantMap localeTyped = map({{kLocaleKey, QStringLiteral("ja")}});
    const QVariantMap channelTyped = map({{kChannelKey, i64(0xffff0000)}});
    const QVariantMap channelText = map({{kChannelKey, QStringLiteral("ffff0000")}});
    const QVariantMap endpointTyped = map({{kHostKey, QStringLiteral("127.0.0.1")}, {kPortKey, i64(5000)}});
    const QVariantMap endpointText =
        map({{kHostKey, QStringLiteral("127.0.0.1")}, {kPortKey, QStringLiteral("5000")}});

    QTest::newRow("locale: store works") << Owner::Locale << Failure::None << localeTyped << QVariantMap();
    QTest::newRow("locale: store not obtainable") << Owner::Locale << Failure::Obtain << QVariantMap() << localeTyped;
    QTest::newRow("locale: store write fails") << Owner::Locale << Failure::Write << QVariantMap() << localeTyped;
    QTest::newRow("channel: store works") << Owner::Channel << Failure::None << channelTyped << QVariantMap();
    QTest::newRow("channel: store not obtainable") << Owner::Channel << Failure::Obtain << QVariantMap() << channelText;
    QTest::newRow("channel: store write fails") << Owner::Channel << Failure::Write << QVariantMap() << channelText;
    QTest::newRow("endpoint: store works") << Owner::Endpoint << Failure::None << endpointTyped << QVariantMap();
    QTest::newRow("endpoint: store not obtainable") << Owner::Endpoint << Failure::Obtain << QVariantMap() << endpointText;
    QTest::newRow("endpoint: store write fails") << Owner::Endpoint << Failure::Write << QVariantMap() << endpointText;
}

void TestPreferences::saveWritesExactlyOnePlace()
{
    QFETCH(Owner, owner);
    QFETCH(Failure, failure);
    QFETCH(QVariantMap, platform);
    QFETCH(QVariantMap, file);

    applyFailure(failure);
    saveSample(owner);
    // The failure is lifted before the checks, so that they look at what the store holds and not
    // at its simulated fault.
    applyFailure(Failure::None);

    for (const QString &key : keysOf(owner)) {
        // Absence is compared as well as presence, so a stray second copy of the value fails the
        // test.
        QCOMPARE(_store->contains(key), platform.contains(key));
        if (platform.contains(key)) {
            const QVariant expected = platform.value(key);
            // The expected variant chooses the getter, so a color or port is read back as an
            // integer, not as text.
            const auto type = QMetaType::Type(expected.typeId());
            QVERIFY2(typedValue(*_store, key, type) == expected, qPrintable(key));
        }
        const std::optional<QString> text = SimpleStore::getString(key);
        QCOMPARE(text.value_or(kNone), file.value(key, kNone).toString());
    }
}

// The colors cover a full eight digits, a value whose leading zeros drop out (0x0000ff00 becomes
// "ff00") and zero, which must still leave one digit. The channel numbers include two-digit ones
// to check the key.
void TestPreferences::channelFallbackIsHexWithoutLeadingZeros_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<uint>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("channel 1 opaque red") << 1 << 0xffff0000u << QStringLiteral("ffff0000");
    QTest::newRow("channel 12 transparent green") << 12 << 0x0000ff00u << QStringLiteral("ff00");
    QTest::newRow("channel 20 transparent black") << 20 << 0x00000000u << QStringLiteral("0");
}

// The first half saves through the file, the second through the working store. The second saves
// the inverted color, so a load that still used the file's older text would give the wrong value.
void TestPreferences::channelFallbackIsHexWithoutLeadingZeros()
{
    QFETCH(int, channel);
    QFETCH(uint, color);
    QFETCH(QString, text);

    _store->setFailOnObtain(true);
    ChannelColorPrefs::save(channel, color);
    const QString key = QStringLiteral("channel_color_%1").arg(channel);
    QCOMPARE(SimpleStore::getString(key).value_or(kNone), text);
    QCOMPARE(ChannelColorPrefs::load(channel), std::optional<QRgb>(color));

    _store->setFailOnObtain(false);
    ChannelColorPrefs::save(channel, ~color);
    // The inner cast keeps the color unsigned before it is widened: inverting 0 must be stored as
    // 4294967295, not as -1.
    QCOMPARE(_store->getInt(key), std::optional<qint64>(qint64(QRgb(~color))));
    QCOMPARE(ChannelColorPrefs::load(channel), std::optional<QRgb>(~color));
}

// With no store registered at all, saving and loading must both work through the file alone.
// "localhost" also shows that a host name is accepted, not just a numeric address.
void TestPreferences::unregisteredStoreUsesFile()
{
    KeyValueStore::registerStore(nullptr);
    LocalePrefs::save(LocaleMode::Es);
    EndpointPrefs::save({QStringLiteral("localhost"), 5000});
    QCOMPARE(SimpleStore::getString(kLocaleKey), QStringLiteral("es"));
    QCOMPARE(LocalePrefs::load(), std::optional<LocaleMode>(LocaleMode::Es));
    QCOMPARE(EndpointPrefs::load(), std::optional<Endpoint>(Endpoint{QStringLiteral("localhost"), 5000}));
}

void TestPreferences::qsettingsStoreRoundTripsTypedValues()
{
    // The "settings" folder does not exist yet, so the store has to create it before it can write.
    const QString path = _home->filePath(QStringLiteral("settings/prefs.ini"));
    {
        QSettingsKeyValueStore store(path);
        QVERIFY(store.isReachable());
        store.setString(QStringLiteral("s"), QStringLiteral("abc"));
        // Quotes and commas have a meaning in INI syntax, so this text checks that they survive
        // escaping.
        store.setString(QStringLiteral("json"), QStringLiteral(R"({"a":[1,"x"]})"));
        store.setInt(QStringLiteral("i"), 5000);
        // 0xffff0000 is above the largest signed 32-bit integer, so it survives only if the store
        // keeps 64 bits.
        store.setInt(QStringLiteral("big"), 0xffff0000LL);
        store.setInt(QStringLiteral("negative"), -7);
        store.setBool(QStringLiteral("t"), true);
        store.setBool(QStringLiteral("f"), false);
    }
    QVERIFY2(QFile::exists(path), qPrintable(path));

    // The first store was destroyed at the end of its scope, so these reads go through a new
    // object that knows only the path.
    QSettingsKeyValueStore store(path);
    QCOMPARE(store.getString(QStringLiteral("s")), QStringLiteral("abc"));
    QCOMPARE(store.getString(QStringLiteral("json")), QStringLiteral(R"({"a":[1,"x"]})"));
    QCOMPARE(store.getInt(QStringLiteral("i")), std::optional<qint64>(5000));
    QCOMPARE(store.getInt(QStringLiteral("big")), std::optional<qint64>(0xffff0000LL));
    QCOMPARE(store.getInt(QStringLiteral("negative")), std::optional<qint64>(-7));
    QCOMPARE(store.getBool(QStringLiteral("t")), std::optional<bool>(true));
    QCOMPARE(store.getBool(QStringLiteral("f")), std::optional<bool>(false));

    // A value of another type is no value.
    QCOMPARE(store.getInt(QStringLiteral("s")), std::nullopt);
    QCOMPARE(store.getBool(QStringLiteral("s")), std::nullopt);
    // 5000 is not converted to true: the stored type must survive the INI file, which holds its
    // values as text.
    QCOMPARE(store.getBool(QStringLiteral("i")), std::nullopt);
    QCOMPARE(store.getString(QStringLiteral("missing")), std::nullopt);
    QCOMPARE(store.getInt(QStringLiteral("missing")), std::nullopt);
}

void TestPreferences::qsettingsStoreRefusesUnwritableLocation()
{
    // The INI file's folder would have to be made inside a regular file.
    const QString blocker = _home->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QSettingsKeyValueStore store(blocker + QStringLiteral("/prefs.ini"));
    // The failure must surface from the setter itself. If it appeared only at a later flush, an
    // owner would have no chance to write to the fallback file instead.
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError,
                             store.setString(QStringLiteral("k"), QStringLiteral("v")));
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, store.setInt(QStringLiteral("k"), 1));

    // Owners then fall back to the file.
    KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>(blocker + "/prefs.ini"));
    LocalePrefs::save(LocaleMode::Zh);
    QCOMPARE(SimpleStore::getString(kLocaleKey), QStringLiteral("zh"));
}

// Saves through one store object and loads through another on the same path, so the values must
// outlive the object that wrote them.
void TestPreferences::ownersRoundTripThroughQSettingsStore()
{
    const QString path = _home->filePath(QStringLiteral("prefs.ini"));
    KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>(path));
    LocalePrefs::save(LocaleMode::Ja);
    ChannelColorPrefs::save(3, 0xff123456u);
    EndpointPrefs::save({QStringLiteral("127.0.0.1"), 5000});

    // A new store object, as after a restart; the fallback file was never needed.
    KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>(path));
    QCOMPARE(LocalePrefs::load(), std::optional<LocaleMode>(LocaleMode::Ja));
    QCOMPARE(ChannelColorPrefs::load(3), std::optional<QRgb>(0xff123456u));
    QCOMPARE(EndpointPrefs::load(), std::optional<Endpoint>(Endpoint{QStringLiteral("127.0.0.1"), 5000}));
    // This check is needed because channel and endpoint loads would quietly take a value from the
    // fallback file. Its absence proves that the saves went to the INI store.
    QVERIFY(!QFile::exists(SimpleStore::filePath()));
}

// A value longer than any valid one under its key is damage: ignored on read in the
// platform store (the file is asked instead) and in the file, with a warning. One
// character less is still read.
void TestPreferences::overLongValuesAreIgnored_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("qsettings");
    // Runs each key against both kinds of store, since the length limit must hold whichever one is
    // registered.
    for (const char *key : {"mode_saved_presets", "custom.saved_slots.v1", "custom.presets.v1",
                            "preferred_host", "locale_mode", "mode_playlist_duration_sec"}) {
        QTest::addRow("%s, memory store", key) << QString::fromLatin1(key) << false;
        QTest::addRow("%s, INI store", key) << QString::fromLatin1(key) << true;
    }
}

void TestPreferences::overLongValuesAreIgnored()
{
    QFETCH(QString, key);
    QFETCH(bool, qsettings);
    if (qsettings)
        KeyValueStore::registerStore(std::make_shared<QSettingsKeyValueStore>(_home->filePath(QStringLiteral("long.ini"))));
    // The limit depends on the key. The range check, 64 to 65536 characters, guards against a
    // bound too small for real values or too large to be of use.
    const qsizetype bound = prefs::maxTextLength(key);
    QVERIFY2(bound >= 64 && bound <= 64 * 1024, qPrintable(QString::number(bound)));
    const QString longest(bound, QLatin1Char('a'));
    const QString tooLong(bound + 1, QLatin1Char('b'));
    const QString inFile = QStringLiteral("from the file");

    KeyValueStore::obtain().setString(key, longest);
    SimpleStore::setString(key, inFile);
    // Exactly at the limit the store's text is returned, although the file holds something else.
    // No accept filter is passed, so a run of "a" is fine even for locale_mode.
    QCOMPARE(prefs::readString(key, prefs::FileRead::OnStoreFailure), longest);

    // Some keys contain dots, which a regular expression would otherwise match against any
    // character.
    const QRegularExpression warning(QStringLiteral("^Preference \"%1\" .* ignored as damaged").arg(QRegularExpression::escape(key)));
    KeyValueStore::obtain().setString(key, tooLong);
    // The expected message must be announced before the call that logs it. The test also fails if
    // the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, warning);
    QCOMPARE(prefs::readString(key, prefs::FileRead::OnStoreFailure), inFile);

    SimpleStore::setString(key, tooLong);
    // One announcement covers one message, and now two are due: one for the store's value and one
    // for the file's.
    QTest::ignoreMessage(QtWarningMsg, warning);
    QTest::ignoreMessage(QtWarningMsg, warning);
    QCOMPARE(prefs::readString(key, prefs::FileRead::OnFailureOrMissing), std::nullopt);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
