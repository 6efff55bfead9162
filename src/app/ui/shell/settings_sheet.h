#pragma once

#include "services/locale_mode.h"
#include "ui/widgets/modal_layer.h"

#include <functional>

class BackupSection;
class FixtureRig;
class PassThroughController;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QBoxLayout;
class QVBoxLayout;
class QScrollArea;
class QVariantAnimation;

// The settings sheet: a modal panel rising from the bottom of its host over a dimmed
// backdrop, with the interface-language selector. A tap on the backdrop or Escape closes
// it (and deletes it). Loads the log-filter flags on its first paint. It holds the keyboard
// as every layer does (ModalLayer); it has no default button.
class SettingsSheet : public ModalLayer {
    Q_OBJECT
public:
    static constexpr int kRiseMs = 200;

    // host: the widget the sheet covers; onChosen: called with the language the user picks.
    SettingsSheet(LocaleMode current, std::function<void(LocaleMode)> onChosen, QWidget *host);

    // Off: the sheet appears at its final place at once (tests).
    static void setAnimationsEnabled(bool enabled);

    // Shows the sheet over its host and lets the panel rise.
    void open();
    // Follows a language chosen elsewhere (the root's answer); calls nothing back.
    void setLocaleMode(LocaleMode mode);

    // Adds the connection section: the link state in words, a host:port field that
    // connects there now and remembers it, and the button that opens the link monitor.
    void setController(PassThroughController *controller);
    // With a rig, the connection field moves the module of the fixture the controller speaks
    // to first (the rig stores it), instead of the single remembered endpoint.
    void setRig(FixtureRig *rig) { _rig = rig; }
    // Appends a section of another owner (the live input) to the panel.
    void addSection(QWidget *section);

    QLabel *linkStateLabel() const { return _linkState; }
    QLineEdit *endpointField() const { return _endpointField; }
    QPushButton *connectButton() const { return _connectButton; }
    QLabel *endpointError() const { return _endpointError; }
    QPushButton *monitorButton() const { return _monitorButton; }
    BackupSection *backupSection() const { return _backup; }

    QComboBox *languageSelector() const { return _selector; }
    QWidget *panel() const { return _panel; }
    // The rows, scrolled inside the panel when the window is too short for them all.
    QScrollArea *scrollArea() const { return _scroll; }
    QLabel *headingLabel() const { return _heading; }
    QLabel *languageLabel() const { return _languageLabel; }
    bool flagsRequested() const { return _flagsRequested; }
    bool flagsLoaded() const { return _flagsLoaded; }
    bool showRecv() const { return _showRecv; }
    bool showQuery() const { return _showQuery; }

signals:
    // The user asked for the link monitor (the sheet closes).
    void monitorRequested();
    // An import or a restore replaced the stored state.
    void storedStateReplaced();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dismiss() override { close(); }
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _loadFlags();
    void _retranslate();
    void _onActivated(int index);
    void _placePanel();
    // The endpoint field and its button side by side where a whole address fits beside the
    // button, else one above the other.
    void _fitEndpointRow(int panelWidth);
    void _showLinkState();
    void _connectToTypedEndpoint();
    // Tab follows the rows as they read, top to bottom, whatever order they were made in.
    void _orderTabs();

    std::function<void(LocaleMode)> _onChosen;
    QWidget *_panel = nullptr;
    QScrollArea *_scroll = nullptr;
    QLabel *_headingIcon = nullptr;
    QLabel *_heading = nullptr;
    QLabel *_languageIcon = nullptr;
    QLabel *_languageLabel = nullptr;
    QComboBox *_selector = nullptr;
    QVariantAnimation *_rise = nullptr;
    QVBoxLayout *_panelLayout = nullptr;
    QBoxLayout *_endpointRow = nullptr;
    PassThroughController *_controller = nullptr;
    FixtureRig *_rig = nullptr;
    QLabel *_connectionHeading = nullptr;
    QLabel *_linkState = nullptr;
    QLineEdit *_endpointField = nullptr;
    QPushButton *_connectButton = nullptr;
    QLabel *_endpointError = nullptr;
    QPushButton *_monitorButton = nullptr;
    BackupSection *_backup = nullptr;
    double _riseProgress = 1.0;

    bool _showRecv = true;
    bool _showQuery = true;
    bool _flagsRequested = false;
    bool _flagsLoaded = false;
};
