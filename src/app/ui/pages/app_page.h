#pragma once

#include <QCoro/QCoroTask>

// What the shell asks of every page, so that it treats the four alike: it tells a page when it
// is shown or no longer shown, and asks the page shown to send its state to the fixture.
class AppPage {
public:
    virtual ~AppPage() = default;

    // Sends the page's current state to the fixture, as a switch to the page does.
    virtual QCoro::Task<> sendShownState() = 0;
    // The page became the one shown, or stopped being it. Nothing is sent here.
    virtual void setShown(bool shown) { (void)shown; }
    // The stores were replaced (a backup came in): the page shows what they hold now.
    virtual void reloadStored() {}
};
