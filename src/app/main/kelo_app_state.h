#pragma once

#include "controllers/fixture_rig.h"
#include "controllers/pass_through_controller.h"
#include "live_input/live_input.h"
#include "osc/osc_server.h"
#include "osc/rig_addresses.h"
#include "services/locale_mode.h"

#include <QObject>

// The root's values: the rig of fixtures and the controller the pages hold, the chosen interface
// language and whether the splash still covers the window. No widgets; changed() asks the
// root to redraw.
class KeloAppState : public QObject {
    Q_OBJECT
public:
    explicit KeloAppState(QObject *parent = nullptr);

    // What the pages hold: its commands go to the rig's target.
    PassThroughController &controller() { return _rig->controller(); }
    FixtureRig &rig() { return *_rig; }
    live_input::LiveInput &liveInput() { return _liveInput; }
    osc::OscServer &osc() { return _osc; }
    LocaleMode localeMode() const { return _localeMode; }
    bool showSplash() const { return _showSplash; }
    bool autoConnecting() const { return _autoConnecting; }

    // Start-up: connect and load the stored language and live input, neither waited for.
    void start();
    // The first frame is on screen: drop the splash.
    void firstFrameDrawn();
    // A new choice in the settings sheet: shown at once, then stored.
    void chooseLocale(LocaleMode mode);
    // The application is in the foreground again.
    void onResumed();

signals:
    void changed();

private:
    QCoro::Task<> _autoConnect();
    void _loadLocale();

    std::unique_ptr<FixtureRig> _rig = FixtureRig::fromStore();
    live_input::LiveInput _liveInput{_rig->controller()};
    osc::OscServer _osc;
    // Each fixture and group under /tindra/fixture/NAME, and the target under /tindra/target.
    osc::RigAddresses _oscRig{*_rig, _osc, &_liveInput};
    bool _autoConnecting = false;
    LocaleMode _localeMode = LocaleMode::Auto;
    bool _showSplash = true;
};
