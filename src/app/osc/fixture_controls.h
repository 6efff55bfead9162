#pragma once

#include "osc/show_controls.h"

#include <QList>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class FixtureLink;
class PassThroughController;

namespace live_input {
class LiveInput;
}

namespace osc {

// The addresses of one fixture of the rig ("/tindra/fixture/NAME/…"), straight on its own
// link: a controller of its own sends each value on the same paced path the page's control
// uses, so the link keeps its pacing and its newest value, while the pages and the target
// stay as they are. The rows that belong to the window (preset, playlist, Custom slot, the
// Mode page's next and previous card, page, sync) have nothing to act on here.
class FixtureControls : public ShowControls {
public:
    // input, when given, is given the light back as a touch on a page does.
    FixtureControls(FixtureLink &link, live_input::LiveInput *input = nullptr);
    ~FixtureControls() override;

    // The fixture's link, which must outlive this or be replaced first (a new endpoint
    // makes a new link); replacing it sends nothing.
    void setLink(FixtureLink &link);
    FixtureLink &link() const { return *_link; }
    // A paced frame is held back for its slot.
    bool isHoldingFrames() const;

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
    // The controller for a command, made on the first one (on the link's clock as it is
    // then); a live source gives the light back first.
    PassThroughController &_command();

    FixtureLink *_link;
    QPointer<live_input::LiveInput> _input;
    // What the paced paths read when their slot comes: the newest value of each control.
    int _brightness = 100;
    int _speed = 80;
    QRgb _color = 0;
    int _cool = 0;
    std::array<int, 20> _channels{};
    // Last: it goes first, with the sources that read the values above.
    std::unique_ptr<PassThroughController> _controller;
};

// The addresses of a group: each command goes to the controls of every member, so a
// fixture reached both alone and through a group (a pattern naming both) is still paced
// by one controller, and the newest value wins on its link.
class GroupControls : public ShowControls {
public:
    // The members' controls, in rig order; owned elsewhere and replaced before they go.
    void setMembers(const QList<FixtureControls *> &members) { _members = members; }
    const QList<FixtureControls *> &members() const { return _members; }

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
    // Runs act on every member; true when one acted (a group without members has nothing).
    bool _each(const std::function<bool(ShowControls &)> &act);

    QList<FixtureControls *> _members;
};

} // namespace osc
