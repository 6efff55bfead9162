#include "ui/shell/backup_section.h"

#include "backup/backup_keys.h"
#include "backup/backup_store.h"
#include "services/localization.h"
#include "services/prefs.h"
#include "ui/theme/theme.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/icon_font.h"
#include "ui/widgets/wrapping_button.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = theme::kGlyphPx;
constexpr int kReplace = 1;

// Where the user last exported to or imported from; not carried in backups (a folder of
// this machine).
const QString kLastFolderKey = QStringLiteral("backup_last_folder");

// A dialog given a folder that does not exist opens in the working directory instead.
QString startFolder()
{
    const std::optional<QString> last = prefs::readString(kLastFolderKey, prefs::FileRead::OnFailureOrMissing);
    if (last && !last->isEmpty() && QFileInfo(*last).isDir())
        return *last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void rememberFolderOf(const QString &path)
{
    prefs::writeString(kLastFolderKey, QFileInfo(path).absolutePath(), prefs::Write::PlatformElseFile);
}

QString chooseWithDialog(QWidget *parent, BackupSection::PathPurpose purpose, const QString &suggested)
{
    const AppLocalizations l10n = AppLocalizations::of(parent);
    const QString filter = l10n.t(QStringLiteral("backup.file_filter"));
    if (purpose == BackupSection::PathPurpose::Export)
        return QFileDialog::getSaveFileName(parent, l10n.t(QStringLiteral("backup.export")), suggested, filter);
    return QFileDialog::getOpenFileName(parent, l10n.t(QStringLiteral("backup.import")), suggested, filter);
}


// "12 presets, 4 slots, …" for what a set of values holds; empty when it holds nothing.
QStringList summaryParts(const AppLocalizations &l10n, const backup::Summary &summary)
{
    QStringList parts;
    const auto count = [&](const char *key, int n) {
        if (n > 0)
            parts << l10n.count(QLatin1String(key), n);
    };
    const auto flag = [&](const char *key, bool present) {
        if (present)
            parts << l10n.t(QLatin1String(key));
    };
    count("backup.count.presets", summary.presets);
    flag("backup.count.playlist", summary.playlist);
    count("backup.count.favorites", summary.favorites);
    count("backup.count.custom_colors", summary.customColors);
    count("backup.count.custom_slots", summary.customSlots);
    count("backup.count.channel_colors", summary.channelColors);
    flag("backup.count.language", summary.language);
    flag("backup.count.endpoint", summary.endpoint);
    flag("backup.count.log_filters", summary.logFilters);
    return parts;
}

// What replacing the stored state with incoming replaces, and what it clears because the
// backup lacks it.
QString confirmationText(const AppLocalizations &l10n, const backup::Values &incoming)
{
    const QString separator = l10n.t(QStringLiteral("backup.count.separator"));
    const QStringList replaced = summaryParts(l10n, backup::summarize(incoming));
    QString text = l10n.t(QStringLiteral("backup.confirm.message"))
                       .replace(QStringLiteral("{id}"), replaced.isEmpty() ? l10n.t(QStringLiteral("backup.count.nothing"))
                                                                           : replaced.join(separator));
    const QStringList cleared = summaryParts(l10n, backup::summarize(backup::clearedBy(backup::collect(), incoming)));
    if (!cleared.isEmpty())
        text += u'\n' + l10n.t(QStringLiteral("backup.confirm.clears")).replace(QStringLiteral("{id}"), cleared.join(separator));
    return text;
}

} // namespace

BackupSection::BackupSection(QWidget *parent)
    : QWidget(parent), _choosePath(chooseWithDialog)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *headingRow = new QHBoxLayout;
    auto *icon = new QLabel(IconFont::glyph(IconFont::kBackup), this);
    icon->setFont(IconFont::font(kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setAlignment(Qt::AlignCenter);
    _heading = new QLabel(this);
    _heading->setFont(theme::font(theme::kTitlePx, QFont::Bold));
    headingRow->addWidget(icon);
    headingRow->addWidget(_heading, 1);
    layout->addLayout(headingRow);

    auto *buttons = new QHBoxLayout;
    _exportButton = new QPushButton(this);
    _exportButton->setObjectName(QStringLiteral("backupExportButton"));
    _importButton = new QPushButton(this);
    _importButton->setObjectName(QStringLiteral("backupImportButton"));
    buttons->addWidget(_exportButton, 1);
    buttons->addWidget(_importButton, 1);
    layout->addLayout(buttons);

    _restoreButton = new WrappingButton(this);
    _restoreButton->setObjectName(QStringLiteral("backupRestoreButton"));
    layout->addWidget(_restoreButton);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("backupStatus"));
    _status->setWordWrap(true);
    _status->hide();
    layout->addWidget(_status);

    connect(_exportButton, &QPushButton::clicked, this, [this] { exportNow(); });
    connect(_importButton, &QPushButton::clicked, this, [this] { importNow(); });
    connect(_restoreButton, &QPushButton::clicked, this, [this] { restoreNow(); });
    _retranslate();
    _updateRestoreButton();
}

QCoro::Task<> BackupSection::exportNow()
{
    if (_busy)
        co_return;
    const AppLocalizations l10n = AppLocalizations::of(this);
    const QString suggested = startFolder() + u'/' + backup::suggestedFileName(QDate::currentDate());
    const QString path = _choosePath(this, PathPurpose::Export, suggested);
    if (path.isEmpty())
        co_return;
    rememberFolderOf(path);
    const QByteArray bytes = backup::encode(backup::collect(), QDateTime::currentDateTimeUtc());
    if (backup::writeFile(path, bytes))
        _showStatus(l10n.t(QStringLiteral("backup.done.export")).replace(QStringLiteral("{id}"), QFileInfo(path).fileName()), false);
    else
        _showStatus(l10n.t(QStringLiteral("backup.error.write")).replace(QStringLiteral("{id}"), QFileInfo(path).fileName()), true);
}

QCoro::Task<> BackupSection::importNow()
{
    if (_busy)
        co_return;
    const QString path = _choosePath(this, PathPurpose::Import, startFolder());
    if (path.isEmpty())
        co_return;
    rememberFolderOf(path);
    co_await _replaceWithFile(path, false);
}

QCoro::Task<> BackupSection::restoreNow()
{
    if (_busy)
        co_return;
    const QString path = backup::automaticBackupPath();
    if (!QFileInfo::exists(path)) {
        _showStatus(AppLocalizations::of(this).t(QStringLiteral("backup.error.no_previous")), true);
        co_return;
    }
    co_await _replaceWithFile(path, true);
}

QCoro::Task<> BackupSection::_replaceWithFile(QString path, bool undoingImport)
{
    _busy = true;
    QPointer<BackupSection> self(this);
    const AppLocalizations l10n = AppLocalizations::of(this);
    const auto read = backup::readFile(path);
    if (const auto *problem = std::get_if<backup::Problem>(&read)) {
        auto *dialog = new DialogFrame(this);
        dialog->setObjectName(QStringLiteral("backupProblemDialog"));
        dialog->setTitle(l10n.t(QStringLiteral("backup.error.title")));
        dialog->setMessage(backup::problemText(l10n, *problem));
        dialog->addButton(l10n.t(QStringLiteral("common.ok")), 0, DialogFrame::ButtonRole::Primary);
        _showStatus(backup::problemText(l10n, *problem), true);
        co_await dialog->exec();
        if (self)
            self->_busy = false;
        co_return;
    }
    const backup::Values &values = std::get<backup::Values>(read);

    auto *confirm = new DialogFrame(this);
    confirm->setObjectName(QStringLiteral("backupConfirmDialog"));
    confirm->setTitle(l10n.t(undoingImport ? QStringLiteral("backup.restore.title") : QStringLiteral("backup.confirm.title")));
    confirm->setMessage(confirmationText(l10n, values));
    confirm->addButton(l10n.t(QStringLiteral("common.cancel")), 0);
    confirm->addButton(l10n.t(QStringLiteral("backup.confirm.replace")), kReplace, DialogFrame::ButtonRole::Primary);
    const int answer = co_await confirm->exec();
    if (!self)
        co_return;
    _busy = false;
    if (answer != kReplace)
        co_return;

    // The state being replaced is kept first, by a restore too (so a restore can be undone);
    // when it cannot be kept, nothing is replaced.
    if (!backup::replaceKeepingCurrent(values)) {
        _showStatus(l10n.t(QStringLiteral("backup.error.write"))
                        .replace(QStringLiteral("{id}"), QFileInfo(backup::automaticBackupPath()).fileName()),
                    true);
        co_return;
    }
    _showStatus(l10n.t(undoingImport ? QStringLiteral("backup.done.restore") : QStringLiteral("backup.done.import")), false);
    _updateRestoreButton();
    emit stateReplaced();
}

void BackupSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void BackupSection::_retranslate()
{
    const AppLocalizations l10n = AppLocalizations::of(this);
    _heading->setText(l10n.t(QStringLiteral("backup.heading")));
    _exportButton->setText(l10n.t(QStringLiteral("backup.export")));
    _importButton->setText(l10n.t(QStringLiteral("backup.import")));
    _restoreButton->setWrappedText(l10n.t(QStringLiteral("backup.restore")));
}

void BackupSection::_showStatus(const QString &text, bool problem)
{
    QPalette palette = _status->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(problem ? theme::kDanger : theme::kTextMuted));
    _status->setPalette(palette);
    _status->setText(text);
    _status->show();
}

void BackupSection::_updateRestoreButton()
{
    _restoreButton->setEnabled(QFileInfo::exists(backup::automaticBackupPath()));
}
