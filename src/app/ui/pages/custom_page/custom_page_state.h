#pragma once

#include "model/custom_program.h"
#include "ui/theme/theme.h"

#include <QObject>
#include <QRgb>
#include <QCoro/QCoroTask>
#include <optional>

class PassThroughController;

namespace custom_page {

// The Custom page's program and what each control does with it, without widgets: the 16
// positions, the mode, brightness and speed, the four saved slots, how the program is sent
// and how the colour list and the slots are stored. changed() is the page's redraw.
class CustomPageState : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kPresetsKey = "custom.presets.v1";
    static constexpr const char *kSlotsKey = "custom.saved_slots.v1";
    // The fixture needs this long between the frames of a sequence.
    static constexpr int kFramePauseMs = 4;

    // Takes brightness and speed from the controller, then reads the stored colour list and
    // slots. Pauses between frames run on the controller's clock.
    explicit CustomPageState(PassThroughController &controller, QObject *parent = nullptr);
    ~CustomPageState() override;

    PassThroughController &c() const { return _controller; }

    const model::Presets &presets() const { return _presets; }
    int mode() const { return _mode; }
    int brightness() const { return _brightness; }
    int speed() const { return _speed; }
    QRgb currentColor() const { return _currentColor; }
    std::optional<int> selectedIndex() const { return _selectedIndex; }
    const model::SavedSlots &savedSlots() const { return _savedSlots; }
    bool isSending() const { return _sending; }
    bool isResendPending() const { return _resendPending; }

    // ---- what the page's controls do (positions 0-15, slots 0-3; others are ignored)
    // A mode button: that mode, then the program is sent.
    void chooseMode(int code);
    // A colour tile: highlights it, then the program is sent.
    void tapColorTile(int position);
    // The add-colour dialog returned `color` for an empty position: stored, highlighted,
    // remembered as the current colour, then the program is sent.
    void addColorAt(int position, QRgb color);
    // A long press on a colour tile: the position is emptied and stored; nothing is sent.
    void removeColorAt(int position);
    // Undo of a removal: `color` back at its still empty position (highlighted again when it
    // was), stored, then the program is sent as after an edit. False when the position has
    // been filled meanwhile.
    bool restoreColorAt(int position, QRgb color, bool highlighted);
    // The sliders (1-100): the value goes out on its own through the controller.
    void setBrightnessFromSlider(double value);
    void setSpeedFromSlider(double value);
    // A slot button: a filled slot is applied, an empty one takes the current program.
    void tapSlot(int slot);
    // A long press on a slot button: the slot is emptied and the slots stored.
    void longPressSlot(int slot);

    // Shows what the stores hold now (after a backup replaced them); sends nothing.
    void reloadStored();

    // Sends the whole program; the shell calls it when the page is shown.
    QCoro::Task<> sendAllCustomColorsPublic();

signals:
    void changed();

private:
    friend class TestCustomPageState;

    QCoro::Task<> _sendCustomOrdered();
    // One pass: the colours with their pauses, then brightness and speed.
    QCoro::Task<> _sendProgramOnce();
    QList<QRgb> _orderedNonNullPresets() const;
    // Starts a send once the page has redrawn, without waiting for it.
    void _deferredSend();

    void _saveToSlot(int slot);
    void _applySlot(int slot);
    void _clearSlot(int slot);

    void _loadPresets();
    void _persistPresets();
    void _applyPresetsList(const model::Presets &presets);
    void _loadSavedSlots();
    void _persistSavedSlots();
    void _setSavedSlots(const model::SavedSlots &slotList);
    void _onApplicationState(Qt::ApplicationState state);

    void _redraw() { emit changed(); }

    PassThroughController &_controller;
    model::Presets _presets;
    int _mode = model::kModeJump;
    int _brightness;
    int _speed;
    QRgb _currentColor = theme::kWhite;
    std::optional<int> _selectedIndex;
    model::SavedSlots _savedSlots{};
    bool _sending = false;
    bool _resendPending = false;
};

} // namespace custom_page
