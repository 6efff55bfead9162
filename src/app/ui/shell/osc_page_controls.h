#pragma once

#include "osc/show_controls.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class AppShell;
class Clock;
class OneShotTimer;

namespace live_input {
class LiveInput;
}

// The OSC addresses' controls on the shell's pages: each shows the control's page as the
// navigation would, takes the light back from a live source as a touch does, and then does
// what that control does through the page's own state.
class OscPageControls : public osc::ShowControls {
public:
    // onSync sends every feedback value again. The faders' redraws are paced on clock.
    OscPageControls(AppShell &shell, live_input::LiveInput *input, Clock &clock, std::function<void()> onSync);
    ~OscPageControls() override;

    bool power(bool on) override;
    bool brightness(int percent) override;
    bool color(QRgb color) override;
    bool white(int coolPercent) override;
    bool effect(int code) override;
    bool stepEffect(int step) override;
    bool speed(int speed) override;
    bool preset(int slot) override;
    bool playlist(bool play) override;
    bool customSlot(int slot) override;
    bool channel(int channel, int level) override;
    bool page(int index) override;
    bool sync() override;

private:
    // As a touch on a page: a live source that follows or was lost gives the light back.
    void _touch();
    // Shows page index, as its navigation item does, unless it is shown.
    void _show(int index);
    // A surface moves a fader up to hundreds of times a second: every level goes out, and
    // the faders are redrawn at once after a pause, then at most every follow interval,
    // the last level always shown.
    void _followChannel(int channel);
    void _showFollowedChannel();

    QPointer<AppShell> _shell;
    QPointer<live_input::LiveInput> _input;
    std::function<void()> _onSync;
    Clock &_clock;
    std::unique_ptr<OneShotTimer> _followTimer;
    std::optional<qint64> _lastFollowMs;
    int _followedChannel = 0;
};
