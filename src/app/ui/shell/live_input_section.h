#pragma once

#include "live_input/live_input_settings.h"
#include "ui/shell/settings_section.h"

#include <QPointer>
#include <QList>
#include <QStringList>
#include <optional>

class FixtureRig;
class QComboBox;
class QFormLayout;
class QLabel;
class QSpinBox;
class UniverseSpinBox;

namespace live_input {
class LiveInput;
}

// The settings sheet's "Live input" section: off / sACN / Art-Net / OLA (when built),
// universe, start address, personality and interface. A choice is stored and applied at
// once; an address given on the command line for this run stays in force. For Art-Net the
// universe's Net:Sub-Net:Universe is shown under it, and may be typed in its place.
class LiveInputSection : public SettingsSection {
    Q_OBJECT
public:
    explicit LiveInputSection(live_input::LiveInput &input, QWidget *parent = nullptr);

    QComboBox *protocolSelector() const { return _protocol; }
    UniverseSpinBox *universeField() const { return _universe; }
    // Net:Sub-Net:Universe of the Art-Net universe (its row is hidden for other protocols).
    QLabel *artNetAddressLabel() const { return _artNetAddress; }
    QSpinBox *addressField() const { return _address; }
    QComboBox *personalitySelector() const { return _personality; }
    QComboBox *interfaceSelector() const { return _interface; }
    QLabel *problemLabel() const { return _problem; }
    // What is bound when the command line chose where to listen; hidden otherwise.
    QLabel *boundLabel() const { return _bound; }

    // A rig of several fixtures: each follows its own slice from its own start address, edited
    // here one per fixture; slices that share slots are named under them.
    void setRig(FixtureRig *rig);
    // The start address field of each fixture, in rig order (a rig of several only).
    QList<QSpinBox *> fixtureAddressFields() const { return _fixtureAddresses; }
    QLabel *overlapLabel() const { return _overlaps; }

    // The settings the fields show now.
    live_input::LiveInputSettings chosen() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _show(const live_input::LiveInputSettings &settings);
    void _apply();
    void _retranslate();
    void _showProblem();
    void _showBound();
    void _onUniverseTyped(const QString &text, bool taken);
    // The universe field's tool tip: the forms it takes for the protocol.
    void _describeUniverse();

    void _showPatch();

    QPointer<live_input::LiveInput> _input;
    QPointer<FixtureRig> _rig;
    QWidget *_patch = nullptr;
    QLabel *_patchHeading = nullptr;
    QFormLayout *_patchForm = nullptr;
    QList<QSpinBox *> _fixtureAddresses;
    QStringList _patchNames;
    QLabel *_overlaps = nullptr;
    QFormLayout *_form = nullptr;
    QComboBox *_protocol = nullptr;
    UniverseSpinBox *_universe = nullptr;
    QLabel *_artNetAddress = nullptr;
    QSpinBox *_address = nullptr;
    QComboBox *_personality = nullptr;
    QComboBox *_interface = nullptr;
    QLabel *_bound = nullptr;
    QLabel *_problem = nullptr;
    // The universe text last refused; shown until a universe is taken or a choice applied.
    std::optional<QString> _refusedUniverse;
    bool _showing = false;
};
