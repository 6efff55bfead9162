#include "ui/pages/color_tabs/color_tabs_state.h"

#include "controllers/pass_through_controller.h"
#include "model/color_math.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace color_tabs {

namespace {

constexpr int kPercentMax = 100;
// Applying a memory slot sends its brightness at once, without the slider's spacing.
constexpr int kSliderBrightnessIntervalMs = 4;
constexpr int kImmediateBrightnessIntervalMs = 0;

// Nearest whole percent, halves away from zero, within 0..100.
int percentOf(double value)
{
    return std::clamp(int(std::lround(value)), 0, kPercentMax);
}

QList<int> rgbOf(QRgb color) { return {qRed(color), qGreen(color), qBlue(color)}; }

} // namespace

ColorTabsState::ColorTabsState(PassThroughController &controller, QObject *parent)
    : QObject(parent), _controller(controller), _brightness(controller.brightness())
{
}

std::optional<QRgb> ColorTabsState::memory(int slot) const
{
    if (slot < 0 || slot >= kMemorySlotCount)
        return std::nullopt;
    return _memory[slot];
}

void ColorTabsState::_redraw(bool fromPalette)
{
    if (!fromPalette)
        _controller.stopRgbBurst();
    emit changed();
}

QList<int> ColorTabsState::_ringRgb() const { return rgbOf(_ringColor); }

void ColorTabsState::begin()
{
    _brightness = _controller.brightness();
    _redraw();
}

void ColorTabsState::selectTab(int index)
{
    if (index < 0 || index >= kTabCount || index == _tabIndex)
        return;
    _tabIndex = index;
    _redraw();
}

void ColorTabsState::onPaletteChanged(QRgb reported)
{
    _ringColor = color_math::atFullValue(reported);
    _redraw(true);
    // The controller may read this later, after its pacing delay; by then the page may be gone.
    _controller.sendRgbFromProvider([self = QPointer<const ColorTabsState>(this)] {
        return self ? self->_ringRgb() : QList<int>{};
    });
}

void ColorTabsState::onBrightnessChanged(double value)
{
    // The sliders run 0..100, so clamping here only guards that range for every tab alike.
    _brightness = percentOf(value);
    _redraw();
    _controller.sendBrightnessFromProvider([self = QPointer<const ColorTabsState>(this), last = _brightness] { return self ? self->_brightness : last; },
        kSliderBrightnessIntervalMs);
}

void ColorTabsState::tapPresetSwatch(int index)
{
    if (index < 0 || index >= int(kPresetSwatches.size()))
        return;
    _ringColor = kPresetSwatches[index];
    _redraw();
    _controller.cmdRingColorStatic(qRed(_ringColor), qGreen(_ringColor), qBlue(_ringColor));
}

void ColorTabsState::tapMemorySlot(int slot)
{
    if (slot < 0 || slot >= kMemorySlotCount)
        return;
    if (!_memory[slot]) {
        _memory[slot] = color_math::atFullValue(_ringColor);
        _redraw();
        return;
    }
    _ringColor = *_memory[slot];
    _redraw();
    _controller.cmdRingColorStatic(qRed(_ringColor), qGreen(_ringColor), qBlue(_ringColor));
    _controller.sendBrightnessFromProvider([self = QPointer<const ColorTabsState>(this), last = _brightness] { return self ? self->_brightness : last; },
        kImmediateBrightnessIntervalMs);
}

void ColorTabsState::longPressMemorySlot(int slot)
{
    if (slot < 0 || slot >= kMemorySlotCount || !_memory[slot])
        return;
    _memory[slot].reset();
    _redraw();
}

void ColorTabsState::onCctDialChanged(double value)
{
    _warm = percentOf(value);
    _cold = kPercentMax - _warm;
    _redraw();
    _controller.stopRgbBurst();
    _controller.sendCctFromProvider([self = QPointer<const ColorTabsState>(this), last = QList<int>{_warm, _cold}] {
        return self ? QList<int>{self->_warm, self->_cold} : last;
    });
}

void ColorTabsState::applyCctPreset(int percent)
{
    _warm = std::clamp(percent, 0, kPercentMax);
    _cold = kPercentMax - _warm;
    _redraw();
    _controller.stopRgbBurst();
    _controller.cmdColorTemperature(_warm, _cold);
}

void ColorTabsState::onSingleDialChanged(double value)
{
    _single = percentOf(value);
    _redraw();
    _controller.sendColorSingleFromProvider([self = QPointer<const ColorTabsState>(this), last = _single] { return self ? self->_single : last; });
}

void ColorTabsState::togglePlateMode()
{
    _plateMode = _plateMode == ColorPlateMode::Disk ? ColorPlateMode::Ring : ColorPlateMode::Disk;
    _redraw();
}

void ColorTabsState::setPickerHeld(bool held)
{
    if (held == _interacting)
        return;
    _interacting = held;
    // The release usually comes right after the last move, while that move's colour may
    // still be waiting for its 4 ms slot: it goes out, and then the controller forgets it,
    // so that the next touch sends its colour even when it is the same one.
    _redraw(true);
    if (!held)
        _controller.finishRgbBurst();
}

void ColorTabsState::setInteracting(bool interacting)
{
    if (interacting == _interacting)
        return;
    _interacting = interacting;
    _redraw();
}

void ColorTabsState::followLive(QRgb color, int brightness)
{
    _ringColor = color_math::atFullValue(color);
    if (brightness >= 0)
        _brightness = std::clamp(brightness, 0, kPercentMax);
    emit changed();
}

QCoro::Task<> ColorTabsState::sendCurrentValuesPublic()
{
    const int index = _tabIndex;
    _controller.stopRgbBurst();
    // The commands hand their frame to the socket before they return, so each one has
    // finished when the next starts.
    if (index == kPaletteTab)
        _controller.cmdRingColorStatic(qRed(_ringColor), qGreen(_ringColor), qBlue(_ringColor));
    else if (index == kCctTab)
        _controller.cmdColorTemperature(_warm, _cold);
    else
        _controller.cmdColorSingle(_single);
    _controller.cmdBrightness(_brightness);
    _controller.cmdSpeed(_controller.speed());
    co_return;
}

} // namespace color_tabs
