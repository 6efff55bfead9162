#include "osc/fixture_controls.h"

#include "controllers/effect_start.h"
#include "controllers/fixture_link.h"
#include "controllers/pass_through_controller.h"
#include "live_input/live_input.h"
#include "model/color_math.h"

#include <algorithm>

namespace osc {

namespace {
constexpr int kPercent = 100;
// As the page sliders: a level goes out at once unless it repeats the last one.
constexpr int kSliderBrightnessIntervalMs = 4;
} // namespace

FixtureControls::FixtureControls(FixtureLink &link, live_input::LiveInput *input) : _link(&link), _input(input) {}

FixtureControls::~FixtureControls() = default;

void FixtureControls::setLink(FixtureLink &link)
{
    if (&link == _link)
        return;
    // The old link is about to go: so are the frames it held back for pacing.
    _controller.reset();
    _link = &link;
}

bool FixtureControls::isHoldingFrames() const { return _controller && _controller->isHoldingFrames(); }

PassThroughController &FixtureControls::_command()
{
    if (!_controller)
        _controller = std::make_unique<PassThroughController>(*_link);
    // As a touch on a page: a live source that follows or was lost gives the light back.
    using State = live_input::LiveInput::State;
    if (_input && (_input->state() == State::Following || _input->state() == State::Lost))
        _input->pageTouched();
    return *_controller;
}

bool FixtureControls::power(bool on)
{
    _command().cmdPower(on);
    return true;
}

bool FixtureControls::brightness(int percent)
{
    _brightness = std::clamp(percent, 0, kPercent);
    _command().sendBrightnessFromProvider([this] { return _brightness; }, kSliderBrightnessIntervalMs);
    return true;
}

bool FixtureControls::color(QRgb color)
{
    // The palette's colour: its hue and saturation at full value.
    _color = color_math::atFullValue(color);
    _command().sendRgbFromProvider([this] { return QList<int>{qRed(_color), qGreen(_color), qBlue(_color)}; });
    return true;
}

bool FixtureControls::white(int coolPercent)
{
    _cool = std::clamp(coolPercent, 0, kPercent);
    PassThroughController &controller = _command();
    controller.stopRgbBurst();
    controller.sendCctFromProvider([this] { return QList<int>{kPercent - _cool, _cool}; });
    return true;
}

bool FixtureControls::effect(int code)
{
    PassThroughController &controller = _command();
    controller.stopRgbBurst();
    // The fixture keeps the levels it has: the pages' levels are the target's, not its own.
    startEffect(controller, code, std::nullopt, std::nullopt);
    return true;
}

bool FixtureControls::speed(int speed)
{
    _speed = std::clamp(speed, 1, kPercent);
    _command().sendSpeedFromProvider([this] { return _speed; });
    return true;
}

bool FixtureControls::channel(int channel, int level)
{
    if (channel < 1 || channel > int(_channels.size()))
        return false;
    const size_t index = size_t(channel - 1);
    _channels[index] = std::clamp(level, 0, 255);
    _command().sendChannelPwmFromProvider(channel, [this, index] { return _channels[index]; });
    return true;
}

// One card on from the card the Mode page shows: the window's carousel, not a fixture's.
bool FixtureControls::stepEffect(int) { return false; }
// The preset tiles, the playlist, the Custom slots, the navigation and the feedback are the
// window's: nothing of a fixture's own to act on.
bool FixtureControls::preset(int) { return false; }
bool FixtureControls::playlist(bool) { return false; }
bool FixtureControls::customSlot(int) { return false; }
bool FixtureControls::page(int) { return false; }
bool FixtureControls::sync() { return false; }

bool GroupControls::_each(const std::function<bool(ShowControls &)> &act)
{
    bool acted = false;
    for (FixtureControls *member : std::as_const(_members))
        acted = act(*member) || acted;
    return acted;
}

bool GroupControls::power(bool on)
{
    return _each([&](ShowControls &c) { return c.power(on); });
}
bool GroupControls::brightness(int percent)
{
    return _each([&](ShowControls &c) { return c.brightness(percent); });
}
bool GroupControls::color(QRgb color)
{
    return _each([&](ShowControls &c) { return c.color(color); });
}
bool GroupControls::white(int coolPercent)
{
    return _each([&](ShowControls &c) { return c.white(coolPercent); });
}
bool GroupControls::effect(int code)
{
    return _each([&](ShowControls &c) { return c.effect(code); });
}
bool GroupControls::stepEffect(int step)
{
    return _each([&](ShowControls &c) { return c.stepEffect(step); });
}
bool GroupControls::speed(int speed)
{
    return _each([&](ShowControls &c) { return c.speed(speed); });
}
bool GroupControls::preset(int slot)
{
    return _each([&](ShowControls &c) { return c.preset(slot); });
}
bool GroupControls::playlist(bool play)
{
    return _each([&](ShowControls &c) { return c.playlist(play); });
}
bool GroupControls::customSlot(int slot)
{
    return _each([&](ShowControls &c) { return c.customSlot(slot); });
}
bool GroupControls::channel(int channel, int level)
{
    return _each([&](ShowControls &c) { return c.channel(channel, level); });
}
bool GroupControls::page(int index)
{
    return _each([&](ShowControls &c) { return c.page(index); });
}
bool GroupControls::sync()
{
    return _each([](ShowControls &c) { return c.sync(); });
}

} // namespace osc
