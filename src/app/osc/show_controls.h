#pragma once

#include <QRgb>
#include <QString>

namespace osc {

// What an address reaches: one control of the pages each, taking values already checked
// against the control's range. Each acts as the control does when touched (the page shows
// it, the same paced path sends it) and answers false when it had nothing to act on (an
// empty slot, no further card, a page without that control).
class ShowControls {
public:
    virtual ~ShowControls() = default;

    virtual bool power(bool on) = 0;
    // 0-100, on the page shown.
    virtual bool brightness(int percent) = 0;
    virtual bool color(QRgb color) = 0;
    // The cool share, 0-100.
    virtual bool white(int coolPercent) = 0;
    // A code the effect catalogue has.
    virtual bool effect(int code) = 0;
    // One card on (+1) or back (-1).
    virtual bool stepEffect(int step) = 0;
    // 1-100.
    virtual bool speed(int speed) = 0;
    // 1-50.
    virtual bool preset(int slot) = 0;
    virtual bool playlist(bool play) = 0;
    // 1-4.
    virtual bool customSlot(int slot) = 0;
    // Channel 1-20, level 0-255.
    virtual bool channel(int channel, int level) = 0;
    // 0 Color, 1 Mode, 2 Custom, 3 Channels.
    virtual bool page(int index) = 0;
    // Every feedback value goes out again.
    virtual bool sync() = 0;
};

// The rig's target, which the pages act on: "all", a group's or a fixture's name.
class RigControls {
public:
    virtual ~RigControls() = default;

    // Chooses the target as the target list does; false when the rig has nothing of that
    // name (letter case aside).
    virtual bool chooseTarget(const QString &name) = 0;
    // The target's name as chooseTarget takes it ("all" for every fixture).
    virtual QString targetName() const = 0;
};

} // namespace osc
