#pragma once

#include "services/localization.h"

#include <QTimer>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <optional>

class FixtureRig;
class LongPressFilter;
class PassThroughController;
class TwoLineChip;
class QLabel;
class QPushButton;
class QScrollArea;
class Spinner;
class StatusChip;

// Chip texts: "A" and the address with at least three digits for 1..512, else "A--";
// the temperature in degrees Celsius or "--"; the battery level in percent.
QString addressChipText(std::optional<int> address);
QString temperatureChipText(std::optional<int> temperature);
QString batteryChipText(int battery);

// The top bar's title: link state icon, connect button and the telemetry chips, all read
// from the controller by refresh(). A long press anywhere on it asks for the settings.
// While the link is being sought the button shows a spinner; when that lasts longer than
// kSpinnerMs (the module is away, which may last hours) the spinner gives way to the word
// "Retrying" beside the still amber icon: a turning spinner costs the window system a
// frame 30 times a second for as long as it shows.
class StatusStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpinnerMs = 3000;

    explicit StatusStrip(PassThroughController &controller, QWidget *parent = nullptr);

    // Re-reads link state and telemetry from the controller.
    void refresh();
    // A rig of several fixtures: the strip names the target (a tap on it, or Enter or Space,
    // asks for the target list); for a group or All it says how many of its fixtures are
    // connected, the lowest battery and the highest temperature with their fixtures'
    // names; for one fixture it shows that fixture as a single one always was.
    void setRig(FixtureRig *rig);
    // The target is a group or All of a rig of several fixtures.
    bool showsSeveral() const;

    QLabel *linkIcon() const { return _linkIcon; }
    QPushButton *connectButton() const { return _connectButton; }
    Spinner *spinner() const { return _spinner; }
    StatusChip *addressChip() const { return _addressChip; }
    StatusChip *temperatureChip() const { return _temperatureChip; }
    StatusChip *batteryChip() const { return _batteryChip; }
    QScrollArea *chipRow() const { return _chipRow; }
    // The target's name (a rig of several fixtures only) and, for a group or All, the
    // lowest battery and the highest temperature.
    TwoLineChip *targetChip() const { return _targetChip; }
    TwoLineChip *lowestBatteryChip() const { return _lowestBatteryChip; }
    TwoLineChip *highestTemperatureChip() const { return _highestTemperatureChip; }

signals:
    void addressChipTapped();
    void targetChipTapped();
    void longPressed();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _onConnectPressed();
    // The Wi-Fi icon's colour for the controller's link state.
    QColor _linkColor() const;
    // In a narrow window the chips first drop their icons, then the connect button its
    // "connected" word (the icon's colour says it), then whole chips go from the end:
    // nothing is cut through.
    void _fitChips();
    void _showButtonText();
    // The strip's language, looked up once per language change: the strip is asked to
    // refresh at every frame the controller writes.
    const AppLocalizations &_texts();

    // What the strip shows, as last set.
    struct Shown {
        bool connected = false;
        bool connecting = false;
        bool retrying = false;
        QString language;
        QString linkWords;
        std::optional<int> address;
        std::optional<int> temperature;
        std::optional<int> battery;
        // The target of a rig of several, in the words the strip shows.
        QStringList rigWords;
        bool operator==(const Shown &) const = default;
    };

    // Whether a fixture of the rig is connected / being sought, and not all connected.
    struct RigLinks {
        bool anyConnected = false;
        bool anyConnecting = false;
        bool allConnected = false;
    };
    RigLinks _rigLinks() const;
    QStringList _showRig(const AppLocalizations &texts);
    // Puts the address chip first (one fixture) or last (several: it goes first when the
    // room is short).
    void _placeAddressChip(bool last);

    PassThroughController &_controller;
    FixtureRig *_rig = nullptr;
    // A link of the rig moved: one refresh per frame at most.
    QTimer _rigTimer;
    QHash<int, quint64> _rigVersions;
    std::optional<Shown> _shown;
    std::optional<AppLocalizations> _language;
    // Ends the spinner of a search that lasts.
    QTimer _spinnerTimer;
    bool _seeking = false;
    bool _retryingInWords = false;
    QLabel *_linkIcon = nullptr;
    QPushButton *_connectButton = nullptr;
    Spinner *_spinner = nullptr;
    QScrollArea *_chipRow = nullptr;
    StatusChip *_addressChip = nullptr;
    StatusChip *_temperatureChip = nullptr;
    StatusChip *_batteryChip = nullptr;
    TwoLineChip *_targetChip = nullptr;
    TwoLineChip *_highestTemperatureChip = nullptr;
    TwoLineChip *_lowestBatteryChip = nullptr;
    LongPressFilter *_longPress = nullptr;
    bool _batteryKnown = false;
    bool _buttonWordsShown = true;
};
