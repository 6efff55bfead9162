#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class TextLine;

namespace color_tabs {

class BrightnessSlider;
class ColorTabsState;
class MonoDial;

// The single tab's content: the single-colour dial, a brightness heading, slider and text.
// Input goes to the state; sync() shows it.
class SingleTab : public QWidget {
    Q_OBJECT

public:
    SingleTab(ColorTabsState &state, QWidget *parent = nullptr);

    void sync(const QString &brightnessText);

    MonoDial *dial() const { return _dial; }

private:
    ColorTabsState &_state;
    MonoDial *_dial;
    QLabel *_heading;
    BrightnessSlider *_slider;
    TextLine *_brightnessLabel;
};

} // namespace color_tabs
