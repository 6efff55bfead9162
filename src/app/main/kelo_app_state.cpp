#include "main/kelo_app_state.h"

#include "services/live_input_prefs.h"
#include "services/osc_prefs.h"
#include "services/locale_prefs.h"

#include <QTimer>

KeloAppState::KeloAppState(QObject *parent) : QObject(parent)
{
    // Each fixture of the rig follows its own slice of a live universe.
    const auto patch = [this] {
        QList<live_input::LivePatch::Patched> fixtures;
        for (int i = 0; i < _rig->count(); ++i)
            fixtures.append({&_rig->link(i), _rig->fixture(i).address});
        _liveInput.setPatch(fixtures);
    };
    patch();
    connect(_rig.get(), &FixtureRig::rigChanged, this, patch);
}

void KeloAppState::start()
{
    _autoConnect();
    // The stored language arrives a moment after the first frame, like any stored value.
    QTimer::singleShot(0, this, &KeloAppState::_loadLocale);
    // Off unless stored or given on the command line: nothing is bound before that.
    QTimer::singleShot(0, this, [this] { _liveInput.configure(LiveInputPrefs::effective()); });
    QTimer::singleShot(0, this, [this] { _osc.configure(OscPrefs::effective()); });
}

QCoro::Task<> KeloAppState::_autoConnect()
{
    if (_autoConnecting)
        co_return;
    QPointer<KeloAppState> self(this);
    _autoConnecting = true;
    // A failure shows as the retrying state; each link's watchdog keeps trying.
    for (int i = 1; i < _rig->count(); ++i)
        _rig->link(i).connect();
    co_await _rig->link(0).connect();
    if (self)
        _autoConnecting = false;
}

void KeloAppState::_loadLocale()
{
    if (const auto stored = LocalePrefs::load()) {
        _localeMode = *stored;
        emit changed();
    }
}

void KeloAppState::firstFrameDrawn()
{
    if (!_showSplash)
        return;
    _showSplash = false;
    emit changed();
}

void KeloAppState::chooseLocale(LocaleMode mode)
{
    _localeMode = mode;
    emit changed();
    LocalePrefs::save(mode);
}

void KeloAppState::onResumed()
{
    _rig->connectAll();
}
