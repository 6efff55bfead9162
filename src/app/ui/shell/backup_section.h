#pragma once

#include "ui/widgets/wrapping_button.h"

#include <QWidget>
#include <QCoro/QCoroTask>
#include <functional>

class QLabel;
class QPushButton;


// The settings sheet's backup rows: everything the user made written to one file, a file read
// back (checked whole, then confirmed with what it replaces) and the last import undone.
class BackupSection : public QWidget {
    Q_OBJECT
public:
    enum class PathPurpose { Export, Import };
    // Asks the user for a file; an empty answer cancels. The default opens a file dialog at
    // suggested: in the folder last used for either, else the documents folder, else home.
    using PathChooser = std::function<QString(QWidget *parent, PathPurpose purpose, const QString &suggested)>;

    explicit BackupSection(QWidget *parent = nullptr);

    void setPathChooser(PathChooser chooser) { _choosePath = std::move(chooser); }

    QPushButton *exportButton() const { return _exportButton; }
    QPushButton *importButton() const { return _importButton; }
    WrappingButton *restoreButton() const { return _restoreButton; }
    // The outcome of the last action in words.
    QLabel *statusLabel() const { return _status; }

    QCoro::Task<> exportNow();
    QCoro::Task<> importNow();
    QCoro::Task<> restoreNow();

signals:
    // The stores now hold another state: whatever shows stored values reads them again.
    void stateReplaced();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> _replaceWithFile(QString path, bool undoingImport);
    void _retranslate();
    void _showStatus(const QString &text, bool problem);
    void _updateRestoreButton();

    PathChooser _choosePath;
    QLabel *_heading = nullptr;
    QPushButton *_exportButton = nullptr;
    QPushButton *_importButton = nullptr;
    WrappingButton *_restoreButton = nullptr;
    QLabel *_status = nullptr;
    bool _busy = false;
};
