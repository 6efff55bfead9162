#pragma once

#include "ui/pages/color_tabs/palette_picker.h"

#include <QObject>
#include <QRgb>
#include <QCoro/QCoroTask>
#include <array>
#include <optional>

class PassThroughController;

namespace color_tabs {

// The Color page's values and what every control of it does, without widgets: the page
// renders it and forwards its input here. changed() is the page's redraw.
class ColorTabsState : public QObject {
    Q_OBJECT

public:
    static constexpr int kPaletteTab = 0;
    static constexpr int kCctTab = 1;
    static constexpr int kSingleTab = 2;
    static constexpr int kTabCount = 3;
    static constexpr int kMemorySlotCount = 6;

    static constexpr std::array<QRgb, 6> kPresetSwatches{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                         0xFFFFFFFF, 0xFFFFFF00, 0xFFFF00FF};

    struct CctPreset {
        const char *labelKey;
        double fraction;
    };
    static constexpr std::array<CctPreset, 3> kCctPresets{{{"cct.preset.warm_white", 1.0},
                                                           {"cct.preset.neutral", 0.5},
                                                           {"cct.preset.cool_white", 0.0}}};

    // Takes the controller's brightness as its own; begin() takes it again when the page
    // is first shown.
    explicit ColorTabsState(PassThroughController &controller, QObject *parent = nullptr);

    PassThroughController &controller() const { return _controller; }

    int tabIndex() const { return _tabIndex; }
    QRgb ringColor() const { return _ringColor; }
    int single() const { return _single; }
    int warm() const { return _warm; }
    int cold() const { return _cold; }
    int brightness() const { return _brightness; }
    std::optional<QRgb> memory(int slot) const;
    bool interacting() const { return _interacting; }
    ColorPlateMode plateMode() const { return _plateMode; }

    // The page is shown for the first time: brightness comes from the controller. Sends nothing.
    void begin();

    // A tab chosen by tap or swipe. Sends nothing.
    void selectTab(int index);
    // The palette picker reported `reported`; the ring colour takes its hue and saturation
    // at full value and is sent paced.
    void onPaletteChanged(QRgb reported);
    // A brightness slider moved to `value`.
    void onBrightnessChanged(double value);
    void tapPresetSwatch(int index);
    // Empty: remembers the ring colour. Filled: applies the slot.
    void tapMemorySlot(int slot);
    // Empties a filled slot.
    void longPressMemorySlot(int slot);
    void onCctDialChanged(double value);
    void applyCctPreset(int percent);
    void onSingleDialChanged(double value);
    // Switches the picker between disk and ring. Sends nothing.
    void togglePlateMode();
    // A pointer went down (true) or up (false) on the palette picker.
    void setPickerHeld(bool held);
    // A pointer went down or up on a dial or a brightness slider.
    void setInteracting(bool interacting);

    // The live input drives the light: the palette's marker and the brightness show its
    // values. Sends nothing, and leaves a colour the controller holds back in place.
    void followLive(QRgb color, int brightness);

    // Re-sends the selected tab's colour, then brightness, then speed.
    QCoro::Task<> sendCurrentValuesPublic();

signals:
    void changed();

private:
    // Redraws the page. A redraw drops the palette frame the controller may still hold
    // back and makes it forget the last ring colour, so no stale palette colour lands on
    // top of another colour command. Changes made by the picker itself keep it: they
    // come 4 ms apart at most, and dropping the held-back frame would lose the colour
    // under the finger when a drag stops.
    void _redraw(bool fromPalette = false);
    QList<int> _ringRgb() const;

    PassThroughController &_controller;
    int _tabIndex = kPaletteTab;
    QRgb _ringColor = 0xFFFFFFFF;
    int _single = 50;
    int _warm = 50;
    int _cold = 50;
    int _brightness;
    std::array<std::optional<QRgb>, kMemorySlotCount> _memory{};
    bool _interacting = false;
    ColorPlateMode _plateMode = ColorPlateMode::Disk;
};

} // namespace color_tabs
