#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

class FixtureRig;
class LinkLogModel;
class QComboBox;
class PassThroughController;
class QCheckBox;

class QLabel;
class QPushButton;
class QTableView;

namespace live_input {
class LiveInput;
}

namespace osc {
class OscServer;
}

// The link monitor: a window beside the main one that shows, live, every frame written
// and every reply received. It listens to the controller only while it is open, so a
// closed monitor costs nothing. Escape or its close button close it (and delete it).
class LinkMonitor : public QWidget {
    Q_OBJECT
public:
    LinkMonitor(PassThroughController &controller, QWidget *host);

    void open();
    // Adds the received universes, behind their own switch.
    void setLiveInput(live_input::LiveInput *input);
    // Adds the OSC line: messages taken, the bad ones by kind, feedback sent.
    void setOsc(osc::OscServer *server);
    // A rig: every fixture's frames and replies, each named in a column of its own, and a
    // choice of one fixture to show alone.
    void setRig(FixtureRig *rig);
    QComboBox *fixtureFilter() const { return _fixtureFilter; }
    LinkLogModel *model() const { return _model; }
    QCheckBox *showReceivedSwitch() const { return _showReceived; }
    QCheckBox *showQueriesSwitch() const { return _showQueries; }
    QPushButton *pauseButton() const { return _pause; }
    QTableView *table() const { return _table; }
    QPushButton *saveButton() const { return _save; }
    // The file dialog "Save…" opened, while it is open.
    QFileDialog *saveDialog() const { return _saveDialog; }

    // Writes the shown entries to a text file; false when it could not be written.
    bool saveTo(const QString &path);
    void copyToClipboard();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();
    void _askWhereToSave();
    void _followNewRows();
    void _fitColumns();
    void _listenToRig();
    void _fillFixtureFilter();

    QPointer<PassThroughController> _controller;
    LinkLogModel *_model = nullptr;
    QLabel *_title = nullptr;
    QPushButton *_close = nullptr;
    QCheckBox *_showReceived = nullptr;
    QCheckBox *_showQueries = nullptr;
    QPushButton *_pause = nullptr;
    QPushButton *_copy = nullptr;
    QPushButton *_save = nullptr;
    QLabel *_status = nullptr;
    QTableView *_table = nullptr;
    QPointer<QFileDialog> _saveDialog;
    QPointer<FixtureRig> _rig;
    QList<QMetaObject::Connection> _rigLinks;
    QComboBox *_fixtureFilter = nullptr;
};
