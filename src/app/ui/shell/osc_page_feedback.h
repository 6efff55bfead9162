#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class AppShell;
class PassThroughController;

namespace osc {
class OscServer;
}

// What the pages show, as OSC feedback: whenever a page, the power switch, the page shown,
// the link or the rig's target changes (a tap, OSC, live input, a playlist step), every
// address's current value is offered to the server's feedback, which sends the ones that
// changed at its own pace. Only while feedback has a destination; a new destination gets
// every value.
class OscPageFeedback : public QObject {
    Q_OBJECT
public:
    OscPageFeedback(AppShell &shell, PassThroughController &controller, osc::OscServer &server,
                    QObject *parent = nullptr);

    // Every value goes out again now (within each address's rate).
    void sync();

private:
    void _start();
    // Offers every value once per turn of the event loop, however many changes came in it.
    void _schedule();
    void _publish();

    QPointer<AppShell> _shell;
    PassThroughController &_controller;
    QPointer<osc::OscServer> _server;
    QByteArray _prefix;
    bool _watching = false;
    bool _scheduled = false;
};
