#include "backup/backup_file.h"
#include "backup/backup_keys.h"
#include "backup/backup_store.h"
#include "services/localization.h"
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
        {"rig.v1", R"({"version":1,"fixtures":[{"name":"A","host":"127.0.0.1","port":5000,"address":1},)"
                   R"({"name":"B","host":"127.0.0.2","port":5001,"address":5}],"groups":[{"name":"G","members":["B"]}]})"},
        {"rig.target", "group:G"},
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
            QFAIL(qPrintable(backup::problemText(AppLocalizations(), *problem)));
        backup::apply(std::get<Values>(full));
        const QStringList before = storedBackupKeys();
        QVERIFY(before.join(u'\n').contains(QStringLiteral("preferred_port=5000")));
        QVERIFY(before.join(u'\n').contains(QStringLiteral("rig.target=group:G")));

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
        QTest::addColumn<QString>("message"); // as an English reader sees it
        const auto with = [](const char *values) { return fileWith(json::parse(values)); };
        QTest::newRow("damaged json") << QByteArray("{\"format\": \"tindra-backup\", ") << "backup.error.damaged" << "The file is damaged (not valid JSON).";
        QTest::newRow("not an object") << QByteArray("[1,2]") << "backup.error.format" << "This is not a Tindra backup.";
        QTest::newRow("other format") << fileWith(json::object(), 1, "other") << "backup.error.format" << "This is not a Tindra backup.";
        QTest::newRow("version from the future") << fileWith(json::object(), 2) << "backup.error.version" << "This backup comes from a newer Tindra (format version 2).";
        QTest::newRow("version zero") << fileWith(json::object(), 0) << "backup.error.format" << "This is not a Tindra backup.";
        QTest::newRow("values missing") << QByteArray(R"({"format":"tindra-backup","version":1})") << "backup.error.format" << "This is not a Tindra backup.";
        QTest::newRow("unknown key") << with(R"({"channel_color_21": 1})") << "backup.error.unknown_key" << "Unknown setting in the backup: channel_color_21";
        QTest::newRow("wrong type") << with(R"({"preferred_port": "5000"})") << "backup.error.value" << "Invalid value in the backup: module port";
        QTest::newRow("port out of range") << with(R"({"preferred_port": 70000})") << "backup.error.value" << "Invalid value in the backup: module port: 70000 is outside 1–65535";
        QTest::newRow("duration zero") << with(R"({"mode_playlist_duration_sec": 0})") << "backup.error.value" << "Invalid value in the backup: playlist run time: 0 is outside 1–180";
        QTest::newRow("negative colour") << with(R"({"channel_color_2": -1})") << "backup.error.value" << "Invalid value in the backup: channel 2 color: -1 is outside 0–4294967295";
        QTest::newRow("unknown language") << with(R"({"locale_mode": "fr"})") << "backup.error.value" << "Invalid value in the backup: interface language: unknown language";
        QTest::newRow("host with a space") << with(R"({"preferred_host": "a b"})") << "backup.error.value" << "Invalid value in the backup: module address: not a valid host name or address";
        QTest::newRow("damaged preset") << fileWith(json{{"mode_saved_presets", R"([{"modeId":"x"}])"}}) << "backup.error.value" << "Invalid value in the backup: Mode presets: damaged preset";
        QTest::newRow("presets not a list") << with(R"({"mode_saved_presets": "{}"})") << "backup.error.value" << "Invalid value in the backup: Mode presets: not a list";
        QTest::newRow("51 presets") << fileWith(json{{"mode_saved_presets", json(std::vector<std::nullptr_t>(51)).dump()}})
                                   << "backup.error.value" << "Invalid value in the backup: Mode presets: 51 entries (at most 50)";
        QTest::newRow("damaged custom colours") << fileWith(json{{"custom.presets.v1", R"(["red"])"}}) << "backup.error.value" << "Invalid value in the backup: custom colors: damaged color list";
        QTest::newRow("five custom slots") << with(R"({"custom.saved_slots.v1": "[null,null,null,null,null]"})") << "backup.error.value" << "Invalid value in the backup: custom slots: 5 entries (at most 4)";
        QTest::newRow("unknown favourite") << with(R"({"mode_favorite_effects": "[141,9999]"})") << "backup.error.value" << "Invalid value in the backup: favorite effects: unknown effect code";
        QTest::newRow("damaged rig") << fileWith(json{{"rig.v1", R"({"version":1,"fixtures":[{"name":"A","host":"h","port":1,"address":600}]})"}})
                                     << "backup.error.value" << "Invalid value in the backup: fixtures and groups: damaged fixture list";
        QTest::newRow("unknown target form") << with(R"({"rig.target": "room:A"})") << "backup.error.value"
                                             << "Invalid value in the backup: target: not a valid target";
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << "backup.error.format" << "This is not a Tindra backup.";
        // Their readers stop at a NUL and would take "[139]" for the whole value.
        QTest::newRow("NUL after a valid list") << fileWith(json{{"mode_favorite_effects", std::string("[139]\0", 6)}})
                                               << "backup.error.nul" << "A value in the backup holds a hidden null character: favorite effects";
        QTest::newRow("NUL inside a language") << fileWith(json{{"locale_mode", std::string("ja\0", 3)}})
                                              << "backup.error.nul" << "A value in the backup holds a hidden null character: interface language";
        QTest::newRow("value given twice")
            << QByteArray(R"({"format":"tindra-backup","version":1,"values":{"locale_mode":"ja","locale_mode":"en"}})")
            << "backup.error.duplicate_key" << "The backup names the same entry twice: interface language";
        QTest::newRow("other format first, ours second")
            << QByteArray(R"({"format":"other","format":"tindra-backup","version":1,"values":{}})")
            << "backup.error.duplicate_key" << "The backup names the same entry twice: format";
        QTest::newRow("values given twice")
            << QByteArray(R"({"format":"tindra-backup","version":1,"values":{},"values":{"locale_mode":"ja"}})")
            << "backup.error.duplicate_key" << "The backup names the same entry twice: values";
    }
    void rejectsWithAReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, textKey);
        QFETCH(QString, message);
        backup::apply(fullState());
        const QStringList before = storedBackupKeys();

        const QString path = _dir->filePath(QStringLiteral("bad.json"));
        QVERIFY(backup::writeFile(path, bytes));
        const auto result = backup::readFile(path);
        QVERIFY(std::holds_alternative<Problem>(result));
        QCOMPARE(std::get<Problem>(result).textKey, textKey);
        QCOMPARE(backup::problemText(AppLocalizations(), std::get<Problem>(result)), message);
        QCOMPARE(storedBackupKeys(), before);
    }

    // A refused file names the setting as the user knows it, in the interface language,
    // never by the key it is stored under.
    void refusalsSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray favorite = fileWith(json{{"mode_favorite_effects", "[141,9999]"}});
        const QByteArray nul = fileWith(json{{"locale_mode", std::string("ja\0", 3)}});
        const QByteArray twice(R"({"format":"tindra-backup","version":1,"values":{"channel_color_7":1,"channel_color_7":2}})");
        QTest::newRow("es favorite") << "es" << favorite
                                     << QString::fromUtf8("Valor no válido en la copia: efectos favoritos: código de efecto desconocido");
        QTest::newRow("ja favorite") << "ja" << favorite
                                     << QString::fromUtf8("バックアップの値が無効です: お気に入りのエフェクト：不明なエフェクト番号です");
        QTest::newRow("zh favorite") << "zh" << favorite << QString::fromUtf8("备份中的值无效：收藏的效果：未知的效果编号");
        QTest::newRow("es nul") << "es" << nul
                                << QString::fromUtf8("Un valor de la copia contiene un carácter nulo oculto: idioma de la interfaz");
        QTest::newRow("ja twice") << "ja" << twice << QString::fromUtf8("バックアップに同じ項目が 2 回あります: チャンネル 7 の色");
        QTest::newRow("es range") << "es" << fileWith(json{{"preferred_port", 70000}})
                                  << QString::fromUtf8("Valor no válido en la copia: puerto del módulo: 70000 está fuera de 1–65535");
    }
    void refusalsSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const auto result = backup::decode(bytes);
        QVERIFY(std::holds_alternative<Problem>(result));
        QCOMPARE(backup::problemText(AppLocalizations(QLocale(language)), std::get<Problem>(result)), message);
    }

    void everySettingHasAUserName()
    {
        for (const QString &language : supportedLanguages()) {
            const AppLocalizations l10n{QLocale(language)};
            for (const backup::KeyRule &rule : backup::keyRules()) {
                const QString name = backup::settingName(l10n, rule.key);
                QVERIFY2(!name.isEmpty() && name != rule.key && !name.startsWith(QStringLiteral("backup.")),
                         qPrintable(language + u' ' + rule.key + u' ' + name));
            }
        }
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
        QCOMPARE(std::get<Problem>(result).setting, QStringLiteral("mode_saved_presets"));
        QCOMPARE(std::get<Problem>(result).reason,
                 (backup::Reason{QStringLiteral("backup.why.too_many"), {QStringLiteral("1000000"), QStringLiteral("50")}}));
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
