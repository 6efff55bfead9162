#include "backup/backup_file.h"
#include "backup/backup_store.h"
#include "controllers/pass_through_controller.h"
#include "memory_store.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/prefs.h"
#include "services/simple_store.h"
#include "test_link.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/backup_section.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/top_bar_button.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/spinner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using json = nlohmann::ordered_json;
using namespace test_link;

namespace {
const QSize kWindowSize(380, 800);
constexpr int kUiTimeoutMs = 5000;

// What the backup under test holds.
json imported()
{
    const json preset = {{"modeId", 141}, {"speed", 60}, {"brightness", 70}, {"durationSec", 30},
                         {"colorA", 0xFFFF0000u}, {"colorB", 0xFF0000FFu}, {"weight", 2}};
    return {
        {"locale_mode", "ja"},
        {"mode_saved_presets", json::array({preset}).dump()},
        {"mode_playlist_duration_sec", 45},
        {"custom.presets.v1", "[4278255360,null,4294901760]"},
        {"channel_color_3", 0xFFFF0000u},
    };
}

int filled(const model::PresetSlots &slotList)
{
    return int(std::count_if(slotList.begin(), slotList.end(), [](const auto &slot) { return slot.has_value(); }));
}
} // namespace

// The settings sheet's backup rows driven with the mouse in a real shell: what the pages show
// after an import, the undo, a rejected file and an export.
class TestBackupSection : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<PassThroughController> _controller;
    std::unique_ptr<QWidget> _root;
    AppShell *_shell = nullptr;
    QList<LocaleMode> _chosen;

    BackupSection *openSection(const QString &path)
    {
        QTest::mouseClick(_shell->settingsButton(), Qt::LeftButton);
        if (!_shell->settingsSheet())
            return nullptr;
        BackupSection *section = _shell->settingsSheet()->backupSection();
        section->setPathChooser([path](QWidget *, BackupSection::PathPurpose, const QString &) { return path; });
        return section;
    }

    DialogFrame *dialogNamed(const char *name)
    {
        DialogFrame *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = _root->findChild<DialogFrame *>(QLatin1String(name))) != nullptr; }, kUiTimeoutMs);
        return found;
    }

    static void press(DialogFrame *dialog, int index) { QTest::mouseClick(dialog->buttons().value(index), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        Spinner::setAnimationsEnabled(false);
        SettingsSheet::setAnimationsEnabled(false);
    }

    void init()
    {
        QFile::remove(SimpleStore::filePath());
        QFile::remove(backup::automaticBackupPath());
        _store.init();
        _dir = std::make_unique<QTemporaryDir>();
        _controller = unreachableController();
        _root = std::make_unique<QWidget>();
        AppLocalizations::setScope(_root.get(), QStringLiteral("en"));
        _chosen.clear();
        _shell = new AppShell(
            *_controller, LocaleMode::En,
            [this](LocaleMode mode) {
                _chosen << mode;
                AppLocalizations::setScope(_root.get(), resolveLanguage(mode, QLocale(QLocale::English)));
                _shell->setLocaleMode(mode);
            },
            _root.get());
        _root->resize(kWindowSize);
        _shell->setGeometry(QRect(QPoint(), kWindowSize));
        _root->show();
        QVERIFY(QTest::qWaitForWindowExposed(_root.get()));
        // The first run's presets and the channels' stored colours are in place.
        QTRY_COMPARE_WITH_TIMEOUT(filled(_shell->modePage()->state().savedPresets()), 12, kUiTimeoutMs);
    }
    void cleanup()
    {
        _root.reset();
        _controller.reset();
        _store.cleanup();
        QFile::remove(SimpleStore::filePath());
        QFile::remove(backup::automaticBackupPath());
    }

    void importShowsAtOnceAndCanBeUndone()
    {
        const QString path = _dir->filePath(QStringLiteral("in.json"));
        QVERIFY(backup::writeFile(path, backup::encode(imported(), QDateTime::currentDateTimeUtc())));
        const QRgb channel3Before = _shell->channelsPage()->state().colors()[2];

        BackupSection *section = openSection(path);
        QVERIFY(section);
        QVERIFY(!section->restoreButton()->isEnabled());
        QTest::mouseClick(section->importButton(), Qt::LeftButton);
        QPointer<DialogFrame> confirm = dialogNamed("backupConfirmDialog");
        QVERIFY(confirm);
        QStringList texts;
        for (QLabel *label : confirm->findChildren<QLabel *>())
            texts << label->text();
        const QString message = texts.join(u'\n');
        QVERIFY2(message.contains(QStringLiteral("1 preset,")) && message.contains(QStringLiteral("1 channel color")) &&
                     message.contains(QStringLiteral("language")),
                 qPrintable(message));
        press(confirm, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!confirm, kUiTimeoutMs);

        // Every page shows the imported state, and the language follows.
        QTRY_COMPARE_WITH_TIMEOUT(filled(_shell->modePage()->state().savedPresets()), 1, kUiTimeoutMs);
        QCOMPARE(_shell->modePage()->state().savedPresets()[0]->modeId, 141);
        QCOMPARE(_shell->modePage()->state().durationSec(), 45);
        QCOMPARE(_shell->customPage()->state().presets()[0], std::optional<QRgb>(0xFF00FF00));
        QCOMPARE(_shell->channelsPage()->state().colors()[2], QRgb(0xFFFF0000));
        QCOMPARE(_chosen, QList<LocaleMode>{LocaleMode::Ja});
        QVERIFY(section->restoreButton()->isEnabled());

        // The state before the import comes back whole.
        QTest::mouseClick(section->restoreButton(), Qt::LeftButton);
        QPointer<DialogFrame> undo = dialogNamed("backupConfirmDialog");
        QVERIFY(undo);
        press(undo, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!undo, kUiTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(filled(_shell->modePage()->state().savedPresets()), 12, kUiTimeoutMs);
        QCOMPARE(_shell->channelsPage()->state().colors()[2], channel3Before);
        QCOMPARE(_chosen.last(), LocaleMode::Auto);

        // The restore kept the imported state first: restoring again brings it back.
        QVERIFY(section->restoreButton()->isEnabled());
        QTest::mouseClick(section->restoreButton(), Qt::LeftButton);
        QPointer<DialogFrame> redo = dialogNamed("backupConfirmDialog");
        QVERIFY(redo);
        press(redo, 1);
        QTRY_COMPARE_WITH_TIMEOUT(filled(_shell->modePage()->state().savedPresets()), 1, kUiTimeoutMs);
        QCOMPARE(_shell->channelsPage()->state().colors()[2], QRgb(0xFFFF0000));
        QCOMPARE(_chosen.last(), LocaleMode::Ja);
    }

    // A backup of the language alone clears everything else; the question says so, with
    // counts, in the language on screen.
    void confirmationSaysWhatIsCleared_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("cleared");
        QTest::newRow("en") << "en" << "This replaces: language." << "Not in the backup, so cleared: 12 presets, playlist settings";
        QTest::newRow("zh") << "zh" << "将被替换：语言。" << "备份中没有、因此将被清除：12 个预设、播放列表设置";
        QTest::newRow("es") << "es" << "Se reemplazará: idioma." << "No está en la copia, así que se borra: 12 presets, ajustes de la lista";
        QTest::newRow("ja") << "ja" << "置き換えられる内容: 言語。" << "バックアップにないため消去される内容: プリセット 12 件、プレイリスト設定";
    }
    void confirmationSaysWhatIsCleared()
    {
        QFETCH(QString, language);
        QFETCH(QString, replaced);
        QFETCH(QString, cleared);
        // A playlist setting and channel colours are stored too, as a user's would be.
        prefs::writeInt(QStringLiteral("mode_playlist_duration_sec"), 30, prefs::Write::PlatformElseFile, QStringLiteral("30"));
        prefs::writeInt(QStringLiteral("channel_color_4"), 0xFF00FF00, prefs::Write::PlatformElseFile, QStringLiteral("ff00ff00"));
        const int channelColors = backup::summarize(backup::collect()).channelColors;
        QVERIFY(channelColors > 0);
        AppLocalizations::setScope(_root.get(), language);

        const QString path = _dir->filePath(QStringLiteral("language.json"));
        QVERIFY(backup::writeFile(path, backup::encode(json{{"locale_mode", "es"}}, QDateTime::currentDateTimeUtc())));
        BackupSection *section = openSection(path);
        QVERIFY(section);
        QTest::mouseClick(section->importButton(), Qt::LeftButton);
        QPointer<DialogFrame> confirm = dialogNamed("backupConfirmDialog");
        QVERIFY(confirm);
        QStringList texts;
        for (QLabel *label : confirm->findChildren<QLabel *>())
            texts << label->text();
        const QString message = texts.join(u'\n');
        QVERIFY2(message.contains(replaced) && message.contains(cleared), qPrintable(message));
        if (language == QLatin1String("en"))
            QVERIFY2(message.contains(channelColors == 1 ? QStringLiteral("1 channel color.")
                                                         : QStringLiteral("%1 channel colors").arg(channelColors)),
                     qPrintable(message));
        press(confirm, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!confirm, kUiTimeoutMs);
        QCOMPARE(filled(_shell->modePage()->state().savedPresets()), 12);
    }

    // The dialogs open in a folder that exists: the documents folder when there is one,
    // otherwise the home folder (a folder that does not exist opens the working directory).
    void fileDialogsStartInAFolderThatExists_data()
    {
        QTest::addColumn<bool>("documents");
        QTest::newRow("no documents folder") << false;
        QTest::newRow("documents folder") << true;
    }
    void fileDialogsStartInAFolderThatExists()
    {
        QFETCH(bool, documents);
        const QString home = QDir::homePath();
        const QString documentsPath = home + QStringLiteral("/Documents");
        QDir(documentsPath).removeRecursively();
        if (documents)
            QVERIFY(QDir().mkpath(documentsPath));
        const QString expected = documents ? documentsPath : home;

        BackupSection *section = openSection({});
        QVERIFY(section);
        QStringList asked;
        section->setPathChooser([&asked](QWidget *, BackupSection::PathPurpose, const QString &suggested) {
            asked << suggested;
            return QString();
        });
        QTest::mouseClick(section->exportButton(), Qt::LeftButton);
        QTest::mouseClick(section->importButton(), Qt::LeftButton);
        QDir(documentsPath).removeRecursively();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(QFileInfo(asked[0]).absolutePath(), expected);
        QCOMPARE(asked[1], expected);
    }

    // Export and Import both start where either last saved or read a file.
    void theLastFolderIsRemembered_data()
    {
        QTest::addColumn<bool>("exportFirst");
        QTest::newRow("import after an export") << true;
        QTest::newRow("export after an import") << false;
    }
    void theLastFolderIsRemembered()
    {
        QFETCH(bool, exportFirst);
        const QString folder = _dir->filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/mine.json");
        QVERIFY(backup::writeFile(path, backup::encode(imported(), QDateTime::currentDateTimeUtc())));

        BackupSection *section = openSection(path);
        QVERIFY(section);
        if (exportFirst) {
            QTest::mouseClick(section->exportButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(section->importButton(), Qt::LeftButton);
            QPointer<DialogFrame> confirm = dialogNamed("backupConfirmDialog");
            QVERIFY(confirm);
            press(confirm, 0);
            QTRY_VERIFY_WITH_TIMEOUT(!confirm, kUiTimeoutMs);
        }
        QString asked;
        section->setPathChooser([&asked](QWidget *, BackupSection::PathPurpose, const QString &suggested) {
            asked = suggested;
            return QString();
        });
        if (exportFirst) {
            QTest::mouseClick(section->importButton(), Qt::LeftButton);
            QCOMPARE(asked, folder);
        } else {
            QTest::mouseClick(section->exportButton(), Qt::LeftButton);
            QCOMPARE(QFileInfo(asked).absolutePath(), folder);
        }
    }

    void aRejectedFileSaysWhyAndChangesNothing()
    {
        const QString path = _dir->filePath(QStringLiteral("future.json"));
        QVERIFY(backup::writeFile(path, R"({"format":"tindra-backup","version":7,"values":{}})"));
        BackupSection *section = openSection(path);
        QVERIFY(section);
        QTest::mouseClick(section->importButton(), Qt::LeftButton);
        DialogFrame *problem = dialogNamed("backupProblemDialog");
        QVERIFY(problem);
        QVERIFY2(section->statusLabel()->text().contains(QStringLiteral("format version 7")),
                 qPrintable(section->statusLabel()->text()));
        press(problem, 0);
        QCOMPARE(filled(_shell->modePage()->state().savedPresets()), 12);
        QVERIFY(!QFile::exists(backup::automaticBackupPath()));
        QVERIFY(_chosen.isEmpty());
    }

    void exportWritesEverythingStored()
    {
        const QString path = _dir->filePath(QStringLiteral("out.json"));
        BackupSection *section = openSection(path);
        QVERIFY(section);
        QTest::mouseClick(section->exportButton(), Qt::LeftButton);
        const auto read = backup::readFile(path);
        QVERIFY(std::holds_alternative<backup::Values>(read));
        QCOMPARE(backup::summarize(std::get<backup::Values>(read)).presets, 12);
        QVERIFY(section->statusLabel()->text().contains(QStringLiteral("out.json")));
    }
};

QTEST_MAIN(TestBackupSection)
#include "test_backup_section.moc"
