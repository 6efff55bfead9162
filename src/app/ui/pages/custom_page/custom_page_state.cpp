#include "ui/pages/custom_page/custom_page_state.h"

#include "controllers/pass_through_controller.h"
#include "model/custom_codec.h"
#include "services/app_lifecycle.h"
#include "services/clock.h"
#include "services/prefs.h"
#include "services/simple_store.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace custom_page {

namespace {

constexpr int kSliderMin = 1;
constexpr int kSliderMax = 100;
constexpr qint64 kUsPerMs = 1000;

bool validPosition(int position) { return position >= 0 && position < model::kPositionCount; }
bool validSlot(int slot) { return slot >= 0 && slot < model::kCustomSlotCount; }

int sliderValue(double value)
{
    if (!std::isfinite(value))
        return kSliderMin;
    return int(std::lround(std::clamp(value, double(kSliderMin), double(kSliderMax))));
}

// Holds the coroutine until at least pauseMs have passed on `clock` since sinceUs. A timer
// may wake a little early or late; waking early only means another short wait, so frames
// never come closer than the pause, and lateness does not add up over a sequence.
QCoro::Task<> pauseSince(Clock &clock, qint64 sinceUs, int pauseMs)
{
    const qint64 dueUs = sinceUs + pauseMs * kUsPerMs;
    for (qint64 leftUs = dueUs - clock.nowUs(); leftUs > 0; leftUs = dueUs - clock.nowUs())
        co_await sleepOn(clock, int((leftUs + kUsPerMs - 1) / kUsPerMs));
}

// A send started by a control: nobody waits for it, and a failure ends here.
QCoro::Task<> sendDetached(QPointer<CustomPageState> state)
{
    if (!state)
        co_return;
    try {
        co_await state->sendAllCustomColorsPublic();
    } catch (...) {
    }
}

} // namespace

CustomPageState::CustomPageState(PassThroughController &controller, QObject *parent)
    : QObject(parent), _controller(controller), _presets(model::defaultPresets()),
      _brightness(controller.brightness()), _speed(controller.speed())
{
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &CustomPageState::_onApplicationState);
    _loadPresets();
    _loadSavedSlots();
}

CustomPageState::~CustomPageState() = default;

void CustomPageState::reloadStored()
{
    _presets = model::defaultPresets();
    _savedSlots = model::SavedSlots{};
    _loadPresets();
    _loadSavedSlots();
    _redraw();
}

// ---- controls

void CustomPageState::chooseMode(int code)
{
    _mode = code;
    _redraw();
    _deferredSend();
}

void CustomPageState::tapColorTile(int position)
{
    if (!validPosition(position) || !_presets[size_t(position)])
        return;
    _selectedIndex = position;
    _redraw();
    _deferredSend();
}

void CustomPageState::addColorAt(int position, QRgb color)
{
    if (!validPosition(position))
        return;
    _presets[size_t(position)] = color;
    _selectedIndex = position;
    _currentColor = color;
    _redraw();
    _persistPresets();
    _deferredSend();
}

void CustomPageState::removeColorAt(int position)
{
    if (!validPosition(position) || !_presets[size_t(position)])
        return;
    _presets[size_t(position)].reset();
    if (_selectedIndex == position)
        _selectedIndex.reset();
    _redraw();
    _persistPresets();
}

bool CustomPageState::restoreColorAt(int position, QRgb color, bool highlighted)
{
    if (!validPosition(position) || _presets[size_t(position)])
        return false;
    _presets[size_t(position)] = color;
    if (highlighted)
        _selectedIndex = position;
    _redraw();
    _persistPresets();
    _deferredSend();
    return true;
}

void CustomPageState::setBrightnessFromSlider(double value)
{
    _brightness = sliderValue(value);
    _redraw();
    _controller.sendBrightnessFromProvider([self = QPointer<CustomPageState>(this), last = _brightness]() mutable {
        // The controller may read later; a page gone meanwhile leaves the last value.
        if (self)
            last = self->_brightness;
        return last;
    });
}

void CustomPageState::setSpeedFromSlider(double value)
{
    _speed = sliderValue(value);
    _redraw();
    _controller.sendSpeedFromProvider([self = QPointer<CustomPageState>(this), last = _speed]() mutable {
        if (self)
            last = self->_speed;
        return last;
    });
}

void CustomPageState::tapSlot(int slot)
{
    if (!validSlot(slot))
        return;
    if (_savedSlots[size_t(slot)])
        _applySlot(slot);
    else
        _saveToSlot(slot);
}

void CustomPageState::longPressSlot(int slot)
{
    if (validSlot(slot))
        _clearSlot(slot);
}

// ---- sending

QCoro::Task<> CustomPageState::sendAllCustomColorsPublic()
{
    co_await _sendCustomOrdered();
}

QCoro::Task<> CustomPageState::_sendCustomOrdered()
{
    if (_sending) {
        _resendPending = true;
        co_return;
    }
    QPointer<CustomPageState> self(this);
    std::exception_ptr error;
    // Requests made during a pass collapse into one more pass, which reads the state as
    // it is when it starts. A loop rather than a nested call, so a user who keeps tapping
    // never builds up a chain of waiting sends.
    do {
        _sending = true;
        try {
            co_await _sendProgramOnce();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
        if (!self)
            break;
        _sending = false;
    } while (std::exchange(_resendPending, false));
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<> CustomPageState::_sendProgramOnce()
{
    QPointer<CustomPageState> self(this);
    PassThroughController &controller = _controller;
    const int modeIndex = model::modeIndexForCode(_mode);
    QList<QRgb> colors = _orderedNonNullPresets();
    if (colors.isEmpty())
        colors << _currentColor;
    const int count = int(colors.size());
    for (const QRgb color : colors) {
        controller.cmdCustom(modeIndex, qRed(color), qGreen(color), qBlue(color), count);
        co_await pauseSince(controller.clock(), controller.clock().nowUs(), kFramePauseMs);
        if (!self)
            co_return;
    }
    controller.cmdBrightness(_brightness);
    controller.cmdSpeed(_speed);
}

QList<QRgb> CustomPageState::_orderedNonNullPresets() const { return model::orderedColors(_presets); }

void CustomPageState::_deferredSend()
{
    // After the redraw that the change asked for, as its own task.
    QTimer::singleShot(0, this, [this] { sendDetached(this); });
}

// ---- slots

void CustomPageState::_saveToSlot(int slot)
{
    _savedSlots[size_t(slot)] = model::SavedCustomConfig{_presets, _mode, _brightness, _speed};
    _redraw();
    _persistSavedSlots();
    _loadSavedSlots();
}

void CustomPageState::_applySlot(int slot)
{
    const std::optional<model::SavedCustomConfig> &saved = _savedSlots[size_t(slot)];
    if (!saved)
        return;
    _mode = saved->mode;
    _brightness = saved->brightness;
    _speed = saved->speed;
    _presets = saved->colors;
    _selectedIndex.reset();
    _redraw();
    _deferredSend();
}

void CustomPageState::_clearSlot(int slot)
{
    _savedSlots[size_t(slot)].reset();
    _redraw();
    _persistSavedSlots();
    _loadSavedSlots();
}

// ---- stores. The platform store and SimpleStore answer at once, so these complete before
// they return; nothing here reports a failure.

void CustomPageState::_loadPresets()
{
    const QString key = QString::fromLatin1(kPresetsKey);
    // The file is asked only when the platform store fails or holds no text; text that is
    // there but unreadable leaves the list as it is.
    const std::optional<QString> text = prefs::readString(key, prefs::FileRead::OnFailureMissingOrEmpty);
    if (!text || text->isEmpty())
        return;
    if (const std::optional<model::Presets> presets = model::custom_codec::decodePresets(*text))
        _applyPresetsList(*presets);
}

void CustomPageState::_persistPresets()
{
    prefs::writeString(QString::fromLatin1(kPresetsKey), model::custom_codec::encodePresets(_presets),
                       prefs::Write::PlatformAndFile);
}

void CustomPageState::_applyPresetsList(const model::Presets &presets)
{
    _presets = presets;
    _redraw();
}

void CustomPageState::_loadSavedSlots()
{
    const QString key = QString::fromLatin1(kSlotsKey);
    // First the platform store, then the file: readable slots are applied, and the file's,
    // when readable, replace them. The file is read also when the platform store has no
    // text: after a failed platform write only the file holds the slots, and skipping it
    // would show none and then overwrite the file with empty slots at the next persist.
    const prefs::PlatformRead<QString> platform = prefs::platformString(key);
    if (platform.ok && platform.value && !platform.value->isEmpty()) {
        if (const std::optional<model::SavedSlots> slotList = model::custom_codec::decodeSlots(*platform.value))
            _setSavedSlots(*slotList);
    }
    const std::optional<QString> file = prefs::fileString(key);
    if (!file || file->isEmpty())
        return;
    if (const std::optional<model::SavedSlots> slotList = model::custom_codec::decodeSlots(*file))
        _setSavedSlots(*slotList);
}

void CustomPageState::_persistSavedSlots()
{
    prefs::writeString(QString::fromLatin1(kSlotsKey), model::custom_codec::encodeSlots(_savedSlots),
                       prefs::Write::PlatformAndFile);
}

void CustomPageState::_setSavedSlots(const model::SavedSlots &slotList)
{
    _savedSlots = slotList;
    _redraw();
}

void CustomPageState::_onApplicationState(Qt::ApplicationState state)
{
    // Inactive, or put in the background (hidden, suspended).
    if (state != Qt::ApplicationActive)
        _persistSavedSlots();
}

} // namespace custom_page
