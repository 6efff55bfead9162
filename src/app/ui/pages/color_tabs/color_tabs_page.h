#pragma once

#include <QWidget>
#include <QCoro/QCoroTask>

class PassThroughController;

// The Color page: palette, white mix and single level, each with brightness.
class ColorTabsPage : public QWidget {
    Q_OBJECT
public:
    explicit ColorTabsPage(PassThroughController &controller, QWidget *parent = nullptr);

    // Re-sends the selected tab's colour, then brightness and speed, each after the other.
    QCoro::Task<> sendCurrentValuesPublic();

private:
    PassThroughController &_controller;
};
