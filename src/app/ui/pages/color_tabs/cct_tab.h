#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class TextLine;

namespace color_tabs {

class BrightnessSlider;
class CctDial;
class CctPresetButton;
class ColorTabsState;

// The colour-temperature tab's content: dial, warm/cold text, the three white presets,
// brightness. Input goes to the state; sync() shows it.
class CctTab : public QWidget {
    Q_OBJECT

public:
    struct Texts {
        QString brightness;
        QString warm;
        QString cold;
        QStringList presetLabels;
    };

    CctTab(ColorTabsState &state, QWidget *parent = nullptr);

    void sync(const Texts &texts);

    CctDial *dial() const { return _dial; }

private:
    ColorTabsState &_state;
    CctDial *_dial;
    QLabel *_mixLabel;
    QList<CctPresetButton *> _presets;
    TextLine *_brightnessLabel;
    BrightnessSlider *_slider;
};

} // namespace color_tabs
