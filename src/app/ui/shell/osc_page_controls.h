#pragma once

#include "osc/show_controls.h"

#include <QPointer>
#include <functional>

class AppShell;

namespace live_input {
class LiveInput;
}

// The OSC addresses' controls on the shell's pages: each shows the control's page as the
// navigation would, takes the light back from a live source as a touch does, and then does
// what that control does through the page's own state.
class OscPageControls : public osc::ShowControls {
public:
    // onSync sends every feedback value again.
    OscPageControls(AppShell &shell, live_input::LiveInput *input, std::function<void()> onSync);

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

    QPointer<AppShell> _shell;
    QPointer<live_input::LiveInput> _input;
    std::function<void()> _onSync;
};
