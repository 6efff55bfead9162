#pragma once

#include <QObject>
#include <QPointer>

class ChannelsPage;
class ColorTabsPage;
class ModePage;

namespace live_input {
class LiveInput;
}

// While the live input drives the light, the page that shows the same values follows
// them (a fader moves, the palette's marker moves) without sending anything again.
class LivePageFollower : public QObject {
    Q_OBJECT
public:
    LivePageFollower(live_input::LiveInput &input, ColorTabsPage *color, ModePage *mode, ChannelsPage *channels,
                     QObject *parent = nullptr);

private:
    void _follow();

    QPointer<live_input::LiveInput> _input;
    QPointer<ColorTabsPage> _color;
    QPointer<ModePage> _mode;
    QPointer<ChannelsPage> _channels;
};
