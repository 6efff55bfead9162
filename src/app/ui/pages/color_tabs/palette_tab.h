#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class TextLine;
class RgbReadout;
class SwatchTile;

namespace color_tabs {

class BrightnessSlider;
class ColorTabsState;
class ModeToggle;
class PalettePicker;

// The palette tab's content: picker, RGB read-out with the shape toggle, brightness,
// preset swatches and memory slots. Input goes to the state; sync() shows it.
class PaletteTab : public QWidget {
    Q_OBJECT

public:
    PaletteTab(ColorTabsState &state, QWidget *parent = nullptr);

    // Shows the state's values; `brightnessText` is the localized "Brightness" word.
    void sync(const QString &brightnessText);

    PalettePicker *picker() const { return _picker; }

private:
    ColorTabsState &_state;
    PalettePicker *_picker;
    RgbReadout *_readout;
    ModeToggle *_modeToggle;
    TextLine *_brightnessLabel;
    BrightnessSlider *_slider;
    QList<SwatchTile *> _memorySlots;
};

} // namespace color_tabs
