#pragma once

#include "osc/osc_settings.h"
#include "ui/shell/settings_section.h"

#include <QPointer>
#include <optional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace osc {
class OscServer;
}

// The settings sheet's "OSC" section: on or off, the address and port to listen on (this
// machine unless another address is typed), the senders taken when listening beyond it, and
// where feedback goes. A choice is stored and applied at once (a text field on Enter or on
// leaving it); a value that does not read is named and nothing changes. What the command
// line set for this run is shown and stays in force.
class OscSection : public SettingsSection {
    Q_OBJECT
public:
    explicit OscSection(osc::OscServer &server, QWidget *parent = nullptr);

    QCheckBox *enabledSwitch() const { return _enabled; }
    QLineEdit *addressField() const { return _address; }
    QSpinBox *portField() const { return _port; }
    QLineEdit *sendersField() const { return _senders; }
    QLineEdit *feedbackField() const { return _feedback; }
    QLabel *statusLabel() const { return _status; }
    QLabel *problemLabel() const { return _problem; }

    // The settings the fields show now; none, with the field named in the problem line,
    // when one does not read.
    std::optional<osc::OscSettings> chosen();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _show(const osc::OscSettings &settings);
    void _apply();
    void _retranslate();
    void _showState();

    QPointer<osc::OscServer> _server;
    QFormLayout *_form = nullptr;
    QCheckBox *_enabled = nullptr;
    QLineEdit *_address = nullptr;
    QSpinBox *_port = nullptr;
    QLineEdit *_senders = nullptr;
    QLineEdit *_feedback = nullptr;
    QLabel *_status = nullptr;
    QLabel *_problem = nullptr;
    QString _refused;
    bool _showing = false;
};
