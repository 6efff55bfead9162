#pragma once

#include <QWidget>
#include <QCoro/QCoroTask>

class PassThroughController;

// The Channels page: the PWM faders. Its controls arrive with their own module; until
// then the page is empty and holds no levels to send.
class ChannelsPage : public QWidget {
    Q_OBJECT
public:
    explicit ChannelsPage(PassThroughController &controller, QWidget *parent = nullptr);

    // Sends every channel level when the page is shown.
    QCoro::Task<> sendAllChannelsPublic();
private:
    PassThroughController &_controller;
};
