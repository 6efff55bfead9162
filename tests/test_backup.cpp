#include "backup/backup_file.h"
#include "backup/backup_keys.h"
#include "backup/backup_store.h"
#include "services/qsettings_key_value_store.h"
#include "services/simple_store.h"
#include "stored_backup_keys.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using backup::Problem;
using backup::Values;
using json = nlohmann::ordered_json;

namespace {

// A full state, in the forms the owners store (the preset and Custom texts as their encoders
// write them).
json fullState()
{
    const json preset = {{"modeId", 141}, {"speed", 80}, {"brightness", 100}, {"durationSec", 30},
                         {"colorA", 0xFFFF0000u}, {"colorB", 0xFF0000FFu}, {"weight", 1}};
    const json slot = {{"colors", {0xFFFF0000u}}, {"mode", 0}, {"brightness", 90}, {"speed", 50}};
    return {
        {"locale_mode", "ja"},
        {"preferred_host", "127.0.0.1"},
        {"preferred_port", 5000},
        {"mode_saved_presets", json::array({preset, nullptr}).dump()},
        {"mode_playlist_shuffle", true},
        {"mode_playlist_duration_sec", 45},
        {"mode_favorite_effects", "[29,141]"},
        {"custom.presets.v1", "[4294901760,null,4278255360]"},
        {"custom.saved_slots.v1", json::array({nullptr, slot}).dump()},
        {"channel_color_1", 0xFFFF0000u},
        {"channel_color_20", 0},
        {"log_filter_show_recv", false},
    };
}

QByteArray fileWith(const json &values, int version = backup::kVersion, const char *format = backup::kFormat)
{
    json file = {{"format", format}, {"version", version}, {"values", values}};
    return QByteArray::fromStdString(file.dump());
}

} // namespace

// The backup file: its checks before anything changes, and a round trip through real stores.
class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<QSettingsKeyValueStore> _store;

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QFile::remove(SimpleStore::filePath());
        _store = std::make_shared<QSettingsKeyValueStore>(_dir->filePath(QStringLiteral("prefs.ini")));
        KeyValueStore::registerStore(_store);
    }
    void cleanup()
    {
        KeyValueStore::registerStore(nullptr);
        _store.reset();
        QFile::remove(SimpleStore::filePath());
        QFile::remove(backup::automaticBackupPath());
    }

    void roundTripGivesBackTheStoredValues()
    {
        const auto full = backup::decode(fileWith(fullState()));
        if (const Problem *problem = std::get_if<Problem>(&full))
            QFAIL(qPrintable(problem->textKey + u' ' + problem->detail));
        backup::apply(std::get<Values>(full));
        const QStringList before = storedBackupKeys();
        QVERIFY(before.join(u'\n').contains(QStringLiteral("preferred_port=5000")));

        const QString path = _dir->filePath(QStringLiteral("export.json"));
        QVERIFY(backup::writeFile(path, backup::encode(backup::collect(), QDateTime::currentDateTimeUtc())));
        backup::apply(json::object());
        for (const QString &line : storedBackupKeys())
            QVERIFY2(line.endsWith(QStringLiteral("=<none> | file=<none>")), qPrintable(line));

        const auto imported = backup::readFile(path);
        QVERIFY(std::holds_alternative<Values>(imported));
        backup::apply(std::get<Values>(imported));
        QCOMPARE(storedBackupKeys(), before);
    }

    void collectReadsTheFallbackFileWhenThePlatformStoreFails()
    {
        KeyValueStore::registerStore(nullptr);
        backup::apply(json::parse(R"({"mode_playlist_duration_sec": 12, "channel_color_3": 4294901760})"));
        QCOMPARE(SimpleStore::getString(QStringLiteral("channel_color_3")), QStringLiteral("ffff0000"));
        const Values values = backup::collect();
        QCOMPARE(values.value("mode_playlist_duration_sec", 0), 12);
        QCOMPARE(values.value("channel_color_3", qint64(0)), qint64(0xFFFF0000));
    }

    void rejectsWithAReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("textKey");
        QTest::addColumn<QString>("detail");
        const auto with = [](const char *values) { return fileWith(json::parse(values)); };
        QTest::newRow("damaged json") << QByteArray("{\"format\": \"tindra-backup\", ") << "backup.error.damaged" << "";
        QTest::newRow("not an object") << QByteArray("[1,2]") << "backup.error.format" << "";
        QTest::newRow("other format") << fileWith(json::object(), 1, "other") << "backup.error.format" << "";
        QTest::newRow("version from the future") << fileWith(json::object(), 2) << "backup.error.version" << "2";
        QTest::newRow("version zero") << fileWith(json::object(), 0) << "backup.error.format" << "";
        QTest::newRow("values missing") << QByteArray(R"({"format":"tindra-backup","version":1})") << "backup.error.format" << "";
        QTest::newRow("unknown key") << with(R"({"channel_color_21": 1})") << "backup.error.unknown_key" << "channel_color_21";
        QTest::newRow("wrong type") << with(R"({"preferred_port": "5000"})") << "backup.error.value" << "preferred_port";
        QTest::newRow("port out of range") << with(R"({"preferred_port": 70000})") << "backup.error.value" << "preferred_port: 70000 (1–65535)";
        QTest::newRow("duration zero") << with(R"({"mode_playlist_duration_sec": 0})") << "backup.error.value" << "mode_playlist_duration_sec: 0 (1–180)";
        QTest::newRow("negative colour") << with(R"({"channel_color_2": -1})") << "backup.error.value" << "channel_color_2: -1 (0–4294967295)";
        QTest::newRow("unknown language") << with(R"({"locale_mode": "fr"})") << "backup.error.value" << "locale_mode: unknown language";
        QTest::newRow("host with a space") << with(R"({"preferred_host": "a b"})") << "backup.error.value" << "preferred_host: not a host";
        QTest::newRow("damaged preset") << fileWith(json{{"mode_saved_presets", R"([{"modeId":"x"}])"}}) << "backup.error.value" << "mode_saved_presets: damaged preset";
        QTest::newRow("presets not a list") << with(R"({"mode_saved_presets": "{}"})") << "backup.error.value" << "mode_saved_presets: not a list";
        QTest::newRow("51 presets") << fileWith(json{{"mode_saved_presets", json(std::vector<std::nullptr_t>(51)).dump()}})
                                   << "backup.error.value" << "mode_saved_presets: 51 entries (at most 50)";
        QTest::newRow("damaged custom colours") << fileWith(json{{"custom.presets.v1", R"(["red"])"}}) << "backup.error.value" << "custom.presets.v1: damaged colour list";
        QTest::newRow("five custom slots") << with(R"({"custom.saved_slots.v1": "[null,null,null,null,null]"})") << "backup.error.value" << "custom.saved_slots.v1: 5 entries (at most 4)";
        QTest::newRow("unknown favourite") << with(R"({"mode_favorite_effects": "[141,9999]"})") << "backup.error.value" << "mode_favorite_effects: unknown effect code";
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << "backup.error.format" << "";
        // Their readers stop at a NUL and would take "[139]" for the whole value.
        QTest::newRow("NUL after a valid list") << fileWith(json{{"mode_favorite_effects", std::string("[139]\0", 6)}})
                                               << "backup.error.nul" << "mode_favorite_effects";
        QTest::newRow("NUL inside a language") << fileWith(json{{"locale_mode", std::string("ja\0", 3)}})
                                              << "backup.error.nul" << "locale_mode";
        QTest::newRow("value given twice")
            << QByteArray(R"({"format":"tindra-backup","version":1,"values":{"locale_mode":"ja","locale_mode":"en"}})")
            << "backup.error.duplicate_key" << "locale_mode";
        QTest::newRow("other format first, ours second")
            << QByteArray(R"({"format":"other","format":"tindra-backup","version":1,"values":{}})")
            << "backup.error.duplicate_key" << "format";
        QTest::newRow("values given twice")
            << QByteArray(R"({"format":"tindra-backup","version":1,"values":{},"values":{"locale_mode":"ja"}})")
            << "backup.error.duplicate_key" << "values";
    }
    void rejectsWithAReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, textKey);
        QFETCH(QString, detail);
        backup::apply(fullState());
        const QStringList before = storedBackupKeys();

        const QString path = _dir->filePath(QStringLiteral("bad.json"));
        QVERIFY(backup::writeFile(path, bytes));
        const auto result = backup::readFile(path);
        QVERIFY(std::holds_alternative<Problem>(result));
        QCOMPARE(std::get<Problem>(result), (Problem{textKey, detail}));
        QCOMPARE(storedBackupKeys(), before);
    }

    void hugeFilesAreRefusedUnread()
    {
        // 100 MB on disk (sparse), and a million presets inside the size limit.
        const QString big = _dir->filePath(QStringLiteral("big.json"));
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(100LL * 1024 * 1024));
        file.close();
        QCOMPARE(std::get<Problem>(backup::readFile(big)).textKey, QStringLiteral("backup.error.too_large"));

        std::string million = "[0";
        for (int i = 1; i < 1000000; ++i)
            million += ",0";
        million += "]";
        const QByteArray many = fileWith(json{{"mode_saved_presets", million}});
        QVERIFY(many.size() < backup::kMaxFileBytes);
        const auto result = backup::decode(many);
        QCOMPARE(std::get<Problem>(result).detail, QStringLiteral("mode_saved_presets: 1000000 entries (at most 50)"));
    }

    void summaryCountsWhatWillBeReplaced()
    {
        const backup::Summary summary = backup::summarize(fullState());
        QCOMPARE(summary.presets, 1);
        QCOMPARE(summary.favorites, 2);
        QCOMPARE(summary.customColors, 2);
        QCOMPARE(summary.customSlots, 1);
        QCOMPARE(summary.channelColors, 2);
        QVERIFY(summary.playlist && summary.language && summary.endpoint);
        const backup::Summary empty = backup::summarize(json::object());
        QVERIFY(!empty.playlist && !empty.language && !empty.endpoint && empty.presets == 0);
    }

    // What a backup of the language alone clears: every other kind the stores hold.
    void clearedByIsWhatTheBackupLacks()
    {
        const backup::Summary cleared = backup::summarize(backup::clearedBy(fullState(), json{{"locale_mode", "en"}}));
        QCOMPARE(cleared.presets, 1);
        QCOMPARE(cleared.favorites, 2);
        QCOMPARE(cleared.customColors, 2);
        QCOMPARE(cleared.customSlots, 1);
        QCOMPARE(cleared.channelColors, 2);
        QVERIFY(cleared.playlist && cleared.endpoint && cleared.logFilters);
        QVERIFY(!cleared.language);
        QVERIFY(backup::clearedBy(fullState(), fullState()).empty());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
