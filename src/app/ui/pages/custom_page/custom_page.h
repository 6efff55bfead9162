#pragma once

#include <QWidget>
#include <QCoro/QCoroTask>

class PassThroughController;

// The Custom page: the user's colour sequence. Its controls arrive with their own module;
// until then the page is empty and holds no sequence to send.
class CustomPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomPage(PassThroughController &controller, QWidget *parent = nullptr);

    // Sends the whole colour sequence when the page is shown.
    QCoro::Task<> sendAllCustomColorsPublic();
private:
    PassThroughController &_controller;
};
