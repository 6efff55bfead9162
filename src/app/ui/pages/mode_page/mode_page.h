#pragma once

#include <QWidget>
#include <QCoro/QCoroTask>

class PassThroughController;

// The Mode page: the effect catalogue and the preset playlist. Its controls arrive with
// their own module; until then the page is empty and has no effect to re-send or playlist to stop.
class ModePage : public QWidget {
    Q_OBJECT
public:
    explicit ModePage(PassThroughController &controller, QWidget *parent = nullptr);

    // Re-sends the selected effect with speed and brightness when the page is shown.
    QCoro::Task<> sendCurrentModePublic();
    // Stops the preset playlist when another page is shown.
    void stopPlaylistPublic();
private:
    PassThroughController &_controller;
};
