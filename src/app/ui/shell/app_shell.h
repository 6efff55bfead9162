#pragma once

#include "services/locale_mode.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BottomNavigation;
class ChannelsPage;
class ColorTabsPage;
class CustomPage;
class FixtureRig;
class FocusRing;
class TargetListDialog;
class LinkMonitor;
class ModePage;
class PageScroller;
class PassThroughController;
class QStackedWidget;
class SettingsSheet;
class StatusStrip;
class TopBarButton;
class LiveInputBanner;
class LinkAwayLine;
class QVBoxLayout;
class OscPageControls;
class OscPageFeedback;

namespace live_input {
class LiveInput;
}

namespace osc {
class OscServer;
}

namespace shell_internal {
// How a page switch reaches the pages, by index. A seam: tests wrap it to watch the order of
// a switch.
struct PageCalls {
    std::function<void(int index, bool shown)> setShown;
    std::function<QCoro::Task<>(int index)> send;
};
} // namespace shell_internal

// The frame around the four pages: a top bar with the status strip, the power switch and
// the settings button; the pages, each made once and kept; the bottom navigation. Switching
// pages tells the pages which one is shown and asks it to send its values.
class AppShell : public QWidget {
    Q_OBJECT
public:
    enum PageIndex { kColorPage = 0, kModePage = 1, kCustomPage = 2, kChannelsPage = 3, kPageCount = 4 };

    AppShell(PassThroughController &controller, LocaleMode localeMode,
             std::function<void(LocaleMode)> onLocaleChanged, QWidget *parent = nullptr);
    ~AppShell() override;

    // The root's answer to a language choice; an open settings sheet follows it.
    void setLocaleMode(LocaleMode mode);
    LocaleMode localeMode() const { return _localeMode; }

    int currentIndex() const { return _index; }
    // The navigation tap: switches to page index and re-sends its values.
    void selectPage(int index);
    // Shows a page for a change about to be made on it from elsewhere (a show controller):
    // the page's current state is not sent first, or the light would flash its old look
    // just before the new value.
    void showPageFor(int index);

    // The Color page is made with the shell; the others one by one right after the Color
    // page's first frame, so the window is usable without waiting for them, or as soon as
    // something asks for them.
    ColorTabsPage *colorPage();
    ModePage *modePage();
    CustomPage *customPage();
    ChannelsPage *channelsPage();

    bool isPowerOn() const { return _powerOn; }
    StatusStrip *statusStrip() const { return _strip; }
    TopBarButton *powerButton() const { return _powerButton; }
    TopBarButton *settingsButton() const { return _settingsButton; }
    BottomNavigation *navigation() const { return _navigation; }
    PageScroller *body() const { return _body; }
    QStackedWidget *pageStack() const { return _stack; }
    // The settings sheet while it is open.
    SettingsSheet *settingsSheet() const;
    // Opens the link monitor over the window (or raises the open one).
    void openLinkMonitor();
    LinkMonitor *linkMonitor() const;
    // Shows who controls the light under the top bar, adds the live input's section to the
    // settings sheet, and gives the light back to the pages when a page's control is touched.
    void setLiveInput(live_input::LiveInput *input);
    LiveInputBanner *liveInputBanner() const { return _liveBanner; }
    // OSC reaches the pages' controls, feedback follows what they show, the settings sheet
    // gets the OSC section and the link monitor its counters.
    void setOsc(osc::OscServer *server);
    // Sets the power switch as pressing it into that state does.
    void setPower(bool on);

    // Over the pages while the module cannot be reached.
    LinkAwayLine *linkAwayLine() const { return _linkAwayLine; }
    // The keyboard focus ring over the window.
    FocusRing *focusRing() const { return _focusRing; }
    // The rig the pages' commands go to: the status strip names its target and opens the
    // target list, the address dialog asks which fixture for a group or All, the settings
    // get the Fixtures section and the monitor a column per fixture.
    void setRig(FixtureRig *rig);
    FixtureRig *rig() const { return _rig; }
    // Opens the target list over the window (a rig of several fixtures).
    void openTargetList();
    // The target list or the address dialog's "which fixture" list while open.
    TargetListDialog *targetList() const;

signals:
    // The power icon changed.
    void powerChanged(bool on);
    // Another page is shown.
    void currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TestAppShell;
    friend class TestShellDialogs;

    void _onUpdate();
    void _afterFrame();
    void _redraw();
    void _onPowerPressed();
    void _openConnectionSettings();
    void _reloadStoredState();
    void _showSetAddressDialog();
    // The address dialog for one fixture of the rig; its frame goes to that fixture only.
    void _showAddressDialogFor(const QString &fixture);
    // Which fixture's address, then its address dialog.
    void _askFixtureForAddress();
    void _addShortcuts();
    void _retranslate();
    // Asks the page shown to send its state, as a switch to it does; nothing while a live
    // source holds the light or the module is away. Every send a page makes on its own,
    // not asked for by a control, starts here.
    // Shows another page (the one shown is told it is hidden); false when it was shown already.
    bool _switchTo(int index);
    void _sendPage(int index);
    bool _pageMaySend() const;
    // The page at index, made now and put in its place in the stack when it was not yet.
    QWidget *_page(int index);
    // Makes the first page not made yet, then comes back on the next pass of the event loop.
    void _makeNextPage();

    PassThroughController &_controller;
    LocaleMode _localeMode;
    std::function<void(LocaleMode)> _onLocaleChanged;

    int _index = kColorPage;
    bool _powerOn = true;
    qint64 _seenColorCommandMs = 0;
    quint64 _shownStatusVersion = 0;
    bool _listening = false;
    QTimer _frameTimer;

    StatusStrip *_strip = nullptr;
    TopBarButton *_powerButton = nullptr;
    TopBarButton *_settingsButton = nullptr;
    QStackedWidget *_stack = nullptr;
    PageScroller *_body = nullptr;
    BottomNavigation *_navigation = nullptr;
    // Children of the stack for the shell's whole life, once made.
    std::array<QWidget *, kPageCount> _pages{};
    shell_internal::PageCalls _pageCalls;
    QPointer<SettingsSheet> _settingsSheet;
    QPointer<LinkMonitor> _linkMonitor;
    FocusRing *_focusRing = nullptr;
    QPointer<live_input::LiveInput> _liveInput;
    LiveInputBanner *_liveBanner = nullptr;
    LinkAwayLine *_linkAwayLine = nullptr;
    QPointer<osc::OscServer> _osc;
    std::unique_ptr<OscPageControls> _oscControls;
    OscPageFeedback *_oscFeedback = nullptr;
    FixtureRig *_rig = nullptr;
    QPointer<TargetListDialog> _targetList;
};
