/*
 * Drives a real AppShell in a test window and checks what the user sees and what reaches the
 * light. Each test makes a controller, linked to a fake module or with none to reach, then a root
 * window around the shell, and works it by clicks, page selections or telemetry frames. Results
 * are read back as pixels, widget texts, frames the module received, or a log of page operations
 * recorded by wrapping the shell's own hooks. The controller is created before the root in each
 * test, so the shell, which was given a reference to it, is destroyed first.
 */
#include "memory_store.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"
#include "ui/theme/theme.h"

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/shell/app_shell_style.h"
#include "ui/shell/bottom_navigation.h"
#include "ui/shell/page_scroller.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/status_chip.h"
#include "ui/shell/status_strip.h"
#include "ui/shell/top_bar_button.h"
#include "ui/widgets/spinner.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace test_link;

namespace {

// An upper bound only: the waiting macros go on as soon as their condition holds, so a passing
// test doesn't take this long.
constexpr int kUiTimeoutMs = 5000;
const QSize kWindowSize{380, 800};

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Keeps, in order, the frames that begin with 7E FF 05 03 and drops the rest, so other commands
// don't disturb a count of palette frames.
QList<QByteArray> rgbFrames(const QList<QByteArray> &frames)
{
    QList<QByteArray> out;
    for (const QByteArray &frame : frames)
        if (frame.startsWith(hex("7EFF0503")))
            out << frame;
    return out;
}

// True when some pixel of area in image has exactly colour (alpha ignored).
bool containsColour(const QImage &image, const QRect &area, QRgb colour)
{
    // Clipping keeps pixel() inside the image. When the two rectangles don't meet, the loops don't
    // run and the answer is false. QRect's right() and bottom() are the last pixels inside, hence
    // the <= below.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// Renders the widget into an image rather than reading the screen. The match is exact, so the
// colour has to appear in at least one pixel that smoothing has not blended.
bool widgetShowsColour(QWidget *widget, QRgb colour)
{
    return containsColour(widget->grab().toImage(), widget->rect(), colour);
}

// The link state a row of the status strip test starts from.
enum class Link { Down, Retrying, Connected };

} // namespace

// Lets Link be stored in a QVariant, which QTest's data columns and QFETCH need.
Q_DECLARE_METATYPE(Link)

class TestAppShell : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

    // The root stand-in: a window with the English scope holding the shell.
    std::unique_ptr<QWidget> makeRoot(PassThroughController &controller, QSize size = kWindowSize)
    {
        // The language scope is set before the shell is built, so the shell finds it on its parent
        // from the start. The root owns the shell and deletes it.
        auto root = std::make_unique<QWidget>();
        AppLocalizations::setScope(root.get(), QStringLiteral("en"));
        auto *shell = new AppShell(controller, LocaleMode::Auto, [](LocaleMode) {}, root.get());
        shell->setObjectName(QStringLiteral("shell"));
        root->resize(size);
        // The root has no layout, so the shell is given the window's full size by hand and would
        // not follow a later resize.
        shell->setGeometry(QRect(QPoint(), size));
        return root;
    }

    static AppShell *shellOf(QWidget &root) { return root.findChild<AppShell *>(QStringLiteral("shell")); }

    // False when the window isn't exposed in time; callers wrap it in QVERIFY, because a test that
    // looks at pixels or visibility means little without a shown window.
    static bool show(QWidget &root)
    {
        root.show();
        return QTest::qWaitForWindowExposed(&root);
    }

    // Records the page operations of a switch as "<call> <page>@<page shown at that moment>";
    // the real operations still run.
    static void watchPageCalls(AppShell &shell, QStringList &log)
    {
        shell_internal::PageCalls &calls = shell._pageCalls;
        // Reads the stack's index at the moment of each call, which is how the log reveals whether
        // an operation ran before or after the stack moved.
        const auto shown = [&shell] { return QString::number(shell.pageStack()->currentIndex()); };
        // The original function is copied into real before the assignment replaces it, so the
        // wrapper calls the shell's own operation and not itself. The log and the shell are held
        // by reference.
        calls.setShown = [&log, shown, real = calls.setShown](int index, bool visible) {
            log << QStringLiteral("%1 %2@").arg(visible ? "shown" : "hidden").arg(index) + shown();
            real(index, visible);
        };
        // A plain function that hands on the real task, not a coroutine: the entry is written as
        // soon as the shell calls it, even if the sending itself finishes later.
        calls.send = [&log, shown, real = calls.send](int index) -> QCoro::Task<> {
            log << QStringLiteral("send %1@").arg(index) + shown();
            return real(index);
        };
    }

private slots:
    void initTestCase()
    {
        // Both switches are static, so they hold for all tests in the program, and no check
        // depends on how far an animation has got.
        Spinner::setAnimationsEnabled(false);
        SettingsSheet::setAnimationsEnabled(false);
        // As the program runs: the stock widgets in the theme's style.
        qApp->setStyleSheet(theme::styleSheet());
    }

    // QTest calls init() and cleanup() around each test function and also around each data row, so
    // one row's stored settings don't reach the next.
    void init() { _store.init(); }
    void cleanup() { _store.cleanup(); }

    // Each row gives a start state and the four things the strip must show for it. The button can
    // be pressed only in the first row: while retrying or connected there is nothing to start.
    void statusStripShowsTheLinkState_data()
    {
        QTest::addColumn<Link>("link");
        QTest::addColumn<QRgb>("iconColour");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<bool>("buttonEnabled");
        QTest::addColumn<bool>("spinnerShown");
        QTest::newRow("never connected: red, Connect") << Link::Down << shell_style::kLinkDown << "Connect" << true << false;
        QTest::newRow("retrying: amber, spinner") << Link::Retrying << shell_style::kLinkConnecting << "" << false << true;
        QTest::newRow("connected: green") << Link::Connected << shell_style::kLinkConnected << "Connected" << false << false;
    }
    void statusStripShowsTheLinkState()
    {
        QFETCH(Link, link);
        QFETCH(QRgb, iconColour);
        QFETCH(QString, buttonText);
        QFETCH(bool, buttonEnabled);
        QFETCH(bool, spinnerShown);

        FakeModule module;
        QVERIFY(module.listen());
        // Down and Retrying use the same kind of controller; the connect() call below is all that
        // sets them apart.
        auto controller = link == Link::Connected ? linkedController(module) : unreachableController();
        QVERIFY(controller);
        if (link == Link::Retrying)
            controller->connect(); // fails, then the watchdog keeps retrying
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        StatusStrip *strip = shellOf(*root)->statusStrip();

        // The other two link colours must be absent as well, so an icon that mixes two states
        // fails.
        const QList<QRgb> others = QList<QRgb>{shell_style::kLinkDown, shell_style::kLinkConnecting,
                                               shell_style::kLinkConnected};
        // The icon is given time to reach its colour; a failure prints the colour in hex.
        QTRY_VERIFY2_WITH_TIMEOUT(widgetShowsColour(strip->linkIcon(), iconColour),
                                  qPrintable(QString::number(iconColour, 16)), kUiTimeoutMs);
        for (QRgb other : others)
            if (other != iconColour)
                QVERIFY2(!widgetShowsColour(strip->linkIcon(), other), qPrintable(QString::number(other, 16)));
        QCOMPARE(strip->connectButton()->text(), buttonText);
        QCOMPARE(strip->connectButton()->isEnabled(), buttonEnabled);
        QCOMPARE(strip->spinner()->isVisible(), spinnerShown);

        if (link == Link::Down) {
            // Pressing Connect starts a connect run: amber with the spinner at once.
            QTest::mouseClick(strip->connectButton(), Qt::LeftButton);
            // The state must change within the click itself, while the icon below is given time to
            // repaint.
            QVERIFY(controller->isConnectingUi());
            QTRY_VERIFY_WITH_TIMEOUT(widgetShowsColour(strip->linkIcon(), shell_style::kLinkConnecting), kUiTimeoutMs);
            QVERIFY(strip->spinner()->isVisible());
            QVERIFY(!strip->connectButton()->isEnabled());
        }
    }

    void chipTexts_data()
    {
        // The valid range is 1 to 512, padded to three digits. Both ends are tested with their
        // neighbours 0 and 513, and out of range looks the same as not reported.
        QTest::addColumn<std::optional<int>>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 padded") << std::optional<int>(1) << "A001";
        QTest::newRow("7 padded") << std::optional<int>(7) << "A007";
        QTest::newRow("512 the last") << std::optional<int>(512) << "A512";
        QTest::newRow("0 below range") << std::optional<int>(0) << "A--";
        QTest::newRow("513 above range") << std::optional<int>(513) << "A--";
        QTest::newRow("600 above range") << std::optional<int>(600) << "A--";
        QTest::newRow("none reported") << std::optional<int>() << "A--";
    }
    void chipTexts()
    {
        QFETCH(std::optional<int>, address);
        QFETCH(QString, expected);
        QCOMPARE(addressChipText(address), expected);
    }

    void chipsFollowTheReportedTelemetry()
    {
        FakeModule module;
        // The module stays silent when asked, so the chips start without values and only the
        // frames sent below can fill them.
        module.answerQueries = false;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        StatusStrip *strip = shellOf(*root)->statusStrip();

        QCOMPARE(strip->addressChip()->text(), QStringLiteral("A--"));
        QCOMPARE(strip->temperatureChip()->text(), QStringLiteral("--"));
        // Without a report the address and temperature chips show dashes, whereas the battery chip
        // is hidden altogether.
        QVERIFY(!strip->batteryChip()->isVisible());

        module.send(hex("7EFF111950FFFFFFEF")); // 25 degrees, 80 %
        // One frame feeds two chips: its fourth byte 0x19 is 25 and its fifth byte 0x50 is 80.
        QTRY_COMPARE_WITH_TIMEOUT(strip->temperatureChip()->text(), QStringLiteral("25℃"), kUiTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(strip->batteryChip()->isVisible(), kUiTimeoutMs);
        QCOMPARE(strip->batteryChip()->text(), QStringLiteral("80%"));

        // The address takes two bytes, high byte first: 00 07 is 7.
        module.send(hex("7EFF120007FFFFFFEF"));
        QTRY_COMPARE_WITH_TIMEOUT(strip->addressChip()->text(), QStringLiteral("A007"), kUiTimeoutMs);
        module.send(hex("7EFF120258FFFFFFEF")); // 600
        // 02 58 is 2 * 256 + 88 = 600, above 512. The chip must go back to dashes and not keep the
        // A007 it showed before.
        QTRY_COMPARE_WITH_TIMEOUT(strip->addressChip()->text(), QStringLiteral("A--"), kUiTimeoutMs);
    }

    // A search that lasts (the module is away) stops turning the spinner: the strip says
    // "Retrying" beside the still amber icon while the retries go on; once connected, the
    // next search starts with the spinner again.
    void lastingSearchIsShownInWords()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = unreachableController();
        controller->connect();
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        StatusStrip *strip = shellOf(*root)->statusStrip();
        QTRY_VERIFY_WITH_TIMEOUT(strip->spinner()->isVisible(), kUiTimeoutMs);
        // The spinner leaves only after kSpinnerMs, so that time is added to the usual allowance.
        QTRY_VERIFY_WITH_TIMEOUT(!strip->spinner()->isVisible(), StatusStrip::kSpinnerMs + kUiTimeoutMs);
        QCOMPARE(strip->connectButton()->text(), QStringLiteral("Retrying"));
        QVERIFY(!strip->connectButton()->isEnabled());
        // Only the display has changed: the controller still counts as connecting, and so the
        // button stays disabled.
        QVERIFY(controller->isConnectingUi());
        QVERIFY(widgetShowsColour(strip->linkIcon(), shell_style::kLinkConnecting));
    }

    void firstShowShowsTheColorPageAndSendsNothing()
    {
        auto controller = unreachableController();
        auto root = makeRoot(*controller);
        AppShell *shell = shellOf(*root);
        QStringList log;
        // The log is attached before the window is shown, so it would catch an operation caused by
        // the first show itself.
        watchPageCalls(*shell, log);
        QVERIFY(show(*root));
        QCOMPARE(shell->currentIndex(), int(AppShell::kColorPage));
        QCOMPARE(shell->pageStack()->currentWidget(), shell->colorPage());
        QVERIFY(log.isEmpty());
    }

    // The window waits for the Color page alone: the other pages are made right after its
    // first frame, each in its own place, or at once when something asks for one.
    void otherPagesAreMadeAfterTheColorPagesFirstFrame()
    {
        auto controller = unreachableController();
        auto root = makeRoot(*controller);
        AppShell *shell = shellOf(*root);
        QStackedWidget *stack = shell->pageStack();
        // The stack has a place for each page from the start, so the page indexes are valid before
        // the pages exist and stay the same once they do.
        QCOMPARE(stack->count(), int(AppShell::kPageCount));
        QVERIFY(stack->findChild<ColorTabsPage *>());
        // findChild() looks for a page without asking the shell for it, so the check can't itself
        // cause the page to be made.
        QVERIFY(!stack->findChild<ModePage *>());
        QVERIFY(!stack->findChild<CustomPage *>());
        QVERIFY(!stack->findChild<ChannelsPage *>());

        QVERIFY(show(*root));
        QTRY_VERIFY(stack->findChild<ModePage *>() && stack->findChild<CustomPage *>()
                    && stack->findChild<ChannelsPage *>());
        QCOMPARE(stack->count(), int(AppShell::kPageCount));
        // Checks that each late page landed at its own index and that adding them didn't move the
        // stack away from the Color page.
        QCOMPARE(stack->widget(AppShell::kColorPage), shell->colorPage());
        QCOMPARE(stack->widget(AppShell::kModePage), shell->modePage());
        QCOMPARE(stack->widget(AppShell::kCustomPage), shell->customPage());
        QCOMPARE(stack->widget(AppShell::kChannelsPage), shell->channelsPage());
        QCOMPARE(stack->currentWidget(), shell->colorPage());

        // Asked for before its turn, a page is made there and then.
        auto other = makeRoot(*controller);
        // This second window is not shown, so no first frame can have made its pages; the Channels
        // page found below comes from selectPage().
        AppShell *early = shellOf(*other);
        early->selectPage(AppShell::kChannelsPage);
        QCOMPARE(early->pageStack()->currentWidget(), early->channelsPage());
        QVERIFY(early->pageStack()->findChild<ChannelsPage *>());
    }

    void pageSwitchOrder_data()
    {
        // An entry such as "hidden 0@0" means page 0 was told it is hidden while the stack still
        // showed page 0. "shown 1@1" and "send 1@1" come once the stack shows page 1. The order is
        // therefore hide, switch, show, send.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("color to color: nothing") << 0 << 0 << QStringList{};
        QTest::newRow("color to mode") << 0 << 1 << QStringList{"hidden 0@0", "shown 1@1", "send 1@1"};
        QTest::newRow("color to custom") << 0 << 2 << QStringList{"hidden 0@0", "shown 2@2", "send 2@2"};
        QTest::newRow("color to channels") << 0 << 3 << QStringList{"hidden 0@0", "shown 3@3", "send 3@3"};
        QTest::newRow("mode to color") << 1 << 0 << QStringList{"hidden 1@1", "shown 0@0", "send 0@0"};
        QTest::newRow("channels to channels: nothing") << 3 << 3 << QStringList{};
        // The last page is 3, so 4 is the first index out of range.
        QTest::newRow("out of range: nothing") << 0 << 4 << QStringList{};
    }
    void pageSwitchOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        // The start page is selected before the log is attached, so this first switch leaves no
        // entries.
        shell->selectPage(from);
        QStringList log;
        watchPageCalls(*shell, log);

        shell->selectPage(to);
        // Compared with no wait in between, so all the operations must have been called by the
        // time selectPage() returns.
        QCOMPARE(log, expected);
        // A refused index leaves the start page in place: for 0 to 4 the expected page is 0.
        const int shownIndex = to < AppShell::kPageCount ? to : from;
        QCOMPARE(shell->currentIndex(), shownIndex);
        QCOMPARE(shell->pageStack()->currentIndex(), shownIndex);
        // The shell, the stack and the navigation bar each report a current page, and the three
        // must agree after a switch and after a refused one.
        QCOMPARE(shell->navigation()->currentIndex(), shownIndex);
    }

    // With the module away a switch sends nothing: kept for later, the page's state would
    // reach the light as if the user had changed it.
    void switchWhileModuleAwayAsksNoPageToSend()
    {
        auto controller = unreachableController();
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        QStringList log;
        watchPageCalls(*shell, log);
        shell->selectPage(AppShell::kCustomPage);
        // The hide and show steps are the same as when linked; only the send entry is missing.
        QCOMPARE(log, (QStringList{"hidden 0@0", "shown 2@2"}));
        QCOMPARE(shell->currentIndex(), int(AppShell::kCustomPage));
    }

    // Leaving the Mode page stops its playlist; a play asked for on another page waits.
    void playlistRunsOnlyWhileTheModePageIsShown()
    {
        auto controller = unreachableController();
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        mode_page::ModePageState &mode = shell->modePage()->state();
        mode.togglePlay();
        // The Color page is still shown here, so the toggle must not set the playlist running.
        QVERIFY(!mode.running());
        shell->selectPage(AppShell::kModePage);
        mode.togglePlay();
        QVERIFY(mode.running());
        shell->selectPage(AppShell::kCustomPage);
        // Nothing toggled the playlist this time; the switch alone has to stop it.
        QVERIFY(!mode.running());
    }

    void channelsResentOnEverySwitch()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        QStringList log;
        watchPageCalls(*shell, log);
        // Starting from Color, this path enters the Channels page twice, with one visit elsewhere
        // between.
        for (int index : {AppShell::kChannelsPage, AppShell::kColorPage, AppShell::kChannelsPage})
            shell->selectPage(index);
        // Two sends are expected although no channel value changed between the visits, so a send
        // must not be skipped as a repeat.
        QCOMPARE(log.filter(QStringLiteral("send 3@3")).size(), 2);
    }

    void failingPageOperationIsIgnored()
    {
        // Linked: with the module away a switch asks no page to send, and the failing
        // send would never run.
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        // This replaces the real operation and throws straight into the switch, both when the old
        // page is hidden and when the new one is shown.
        shell->_pageCalls.setShown = [](int, bool) { throw std::runtime_error("shown"); };
        bool thrown = false;
        // The second failure comes by another path: the task suspends first, so its exception
        // arises after selectPage() has returned. The lambda is kept in the shell's hooks, so its
        // captures are still there when the coroutine resumes, and the wait below keeps the thrown
        // flag alive until then.
        shell->_pageCalls.send = [&thrown](int) -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            thrown = true;
            throw std::runtime_error("custom");
        };
        shell->selectPage(AppShell::kCustomPage);
        // The failure has reached the shell by the time the wait sees it thrown.
        QTRY_VERIFY_WITH_TIMEOUT(thrown, kUiTimeoutMs);
        // Despite both failures the switch must be complete, with the index and the visible page
        // in step.
        QCOMPARE(shell->currentIndex(), int(AppShell::kCustomPage));
        QCOMPARE(shell->pageStack()->currentWidget(), shell->customPage());
    }

    void tappingTheShownItemSendsNothing()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        BottomNavigation *navigation = shell->navigation();
        QStringList log;
        watchPageCalls(*shell, log);
        // The condition handed to drain() holds once the controller has no frame left waiting for
        // its turn.
        const auto drainAll = [&] { return drain(module, *controller, {}, [&] { return !controller->isHoldingFrames(); }); };
        // What showing the first page sent is out of the way.
        drainAll();

        // Color is the page already shown. itemRect() is in the navigation bar's own coordinates,
        // as mouseClick() expects.
        QTest::mouseClick(navigation, Qt::LeftButton, {}, navigation->itemRect(AppShell::kColorPage).center());
        // Whatever the tap sent, even held back for pacing, would go out before the marker.
        const QList<QByteArray> sent = drainAll();
        // value(0) gives an empty array when the list is empty, so the message can be built when
        // nothing was sent too.
        QVERIFY2(sent.isEmpty(), qPrintable(sent.value(0).toHex()));
        QVERIFY(log.isEmpty());

        // The same kind of tap on another item does switch.
        QTest::mouseClick(navigation, Qt::LeftButton, {}, navigation->itemRect(AppShell::kModePage).center());
        // Proves that such a click does reach the bar; without this the empty log above could
        // simply mean that the tap missed.
        QCOMPARE(shell->currentIndex(), int(AppShell::kModePage));
        QCOMPARE(log, (QStringList{"hidden 0@0", "shown 1@1", "send 1@1"}));
    }

    void switchingToCustomDropsThePendingPaletteFrame()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);

        // A write just now makes the next palette frame wait for its 4 ms slot; a write
        // that nevertheless went out at once (a stalled machine) notifies, so try again.
        QSignalSpy changed(controller.get(), &PassThroughController::changed);
        // Counts palette frames that left before one could be caught waiting. They were sent
        // rightly and have to be allowed for at the end.
        int writtenAtOnce = 0;
        bool pending = false;
        // Stops at the first attempt that leaves a frame held back, or after 20.
        for (int attempt = 1; attempt <= 20 && !pending; ++attempt) {
            controller->cmdBrightness(50);
            // The brightness command may notify as well, so the spy is emptied after it and what
            // it then holds concerns the palette frame alone.
            changed.clear();
            // The attempt number is the third colour value, so successive attempts don't ask for
            // the same colour.
            controller->sendRgbFromProvider([attempt] { return QList<int>{0, 0, attempt}; });
            pending = changed.isEmpty();
            if (!pending)
                ++writtenAtOnce;
        }
        // If no attempt left a frame waiting the test fails here, since the switch would have
        // nothing to drop.
        QVERIFY(pending);
        shell->selectPage(AppShell::kCustomPage);
        // Had the held frame survived the switch, it would go out before the marker.
        const QList<QByteArray> sent = drain(module, *controller, {}, [&] { return !controller->isHoldingFrames(); });
        // If two attempts were written at once and the third was held, exactly two palette frames
        // may arrive; a third would mean that the held one outlived the switch.
        QCOMPARE(rgbFrames(sent).size(), writtenAtOnce);
    }

    void powerButtonSwitchesAndAColourTurnsItOnAgain()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        TopBarButton *power = shell->powerButton();
        // A newly made shell counts the light as on before any power command has been given.
        QVERIFY(shell->isPowerOn());
        QVERIFY(widgetShowsColour(power, shell_style::kPowerOn));
        // Drops what connecting and the first show sent, so the comparison below sees only the
        // frames of the two clicks.
        module.clear();

        QTest::mouseClick(power, Qt::LeftButton);
        // The state flips within the click, while the button's colour is given time to follow.
        QVERIFY(!shell->isPowerOn());
        QTRY_VERIFY_WITH_TIMEOUT(widgetShowsColour(power, shell_style::kPowerOff), kUiTimeoutMs);
        QVERIFY(!widgetShowsColour(power, shell_style::kPowerOn));
        QTest::mouseClick(power, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(widgetShowsColour(power, shell_style::kPowerOn), kUiTimeoutMs);
        // Waits for the number of frames first and compares contents after, so a late second frame
        // isn't taken for a wrong one. The fourth byte is 00 for off and 01 for on, in the order
        // of the clicks.
        QTRY_COMPARE_WITH_TIMEOUT(commandFrames(module).size(), 2, kLinkTimeoutMs);
        QCOMPARE(commandFrames(module), (QList<QByteArray>{hex("7EFF0400FFFFFFFFEF"), hex("7EFF0401FFFFFFFFEF")}));

        QTest::mouseClick(power, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(widgetShowsColour(power, shell_style::kPowerOff), kUiTimeoutMs);
        // The colour is sent through the controller and not through the shell, so the shell has to
        // learn from the controller that the light is on again.
        controller->cmdRingColorStatic(10, 20, 30);
        QTRY_VERIFY_WITH_TIMEOUT(shell->isPowerOn(), kUiTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(widgetShowsColour(power, shell_style::kPowerOn), kUiTimeoutMs);
    }

    void narrowBodyScrollsSideways_data()
    {
        // The limit lies between 299 and 300, so both sides of it have a row, with one width well
        // away on each side.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("250 wide scrolls") << 250 << true;
        QTest::newRow("299 wide scrolls") << 299 << true;
        QTest::newRow("300 wide fits") << 300 << false;
        QTest::newRow("380 wide fits") << 380 << false;
    }
    void narrowBodyScrollsSideways()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, scrolls);
        auto controller = unreachableController();
        auto root = makeRoot(*controller, QSize(windowWidth, kWindowSize.height()));
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        PageScroller *body = shell->body();
        const int pagesWidth = shell->pageStack()->width();
        // The body must be as wide as the window in each row; only the pages inside it may be
        // wider.
        QVERIFY2(body->width() == windowWidth, qPrintable(QString::number(body->width())));
        // Below the limit the pages keep kMinWidth and the scroll bar gets a range to reach the
        // hidden part. From the limit on they take the window's width and the range is 0.
        if (scrolls) {
            QCOMPARE(pagesWidth, PageScroller::kMinWidth);
            QVERIFY(body->horizontalScrollBar()->maximum() > 0);
        } else {
            QCOMPARE(pagesWidth, windowWidth);
            QCOMPARE(body->horizontalScrollBar()->maximum(), 0);
        }
        // The pages never grow taller than the body shows.
        QCOMPARE(shell->pageStack()->height(), body->viewport()->height());
    }

    void navigationLabelsFollowTheLanguage()
    {
        auto controller = unreachableController();
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        BottomNavigation *navigation = shellOf(*root)->navigation();
        // Reachable from the keyboard (Tab, then Left/Right).
        QCOMPARE(navigation->focusPolicy(), Qt::TabFocus);
        const QStringList english{"Color", "Mode", "Custom", "Channels"};
        // Indexes the list by the bar's own count, so the bar must not have more items than the
        // four names.
        for (int i = 0; i < navigation->count(); ++i)
            QCOMPARE(navigation->labelAt(i), english[i]);
        // The same window changes language while open. The label and the tooltip are read right
        // after, so they must follow without a new shell or a wait.
        AppLocalizations::setScope(root.get(), QStringLiteral("ja"));
        QCOMPARE(navigation->labelAt(AppShell::kColorPage), QStringLiteral("カラー"));
        QCOMPARE(shellOf(*root)->settingsButton()->toolTip(), QStringLiteral("言語"));
    }

    void layoutRendersAt380x800()
    {
        FakeModule module;
        module.answerQueries = false;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller);
        QVERIFY(show(*root));
        module.send(hex("7EFF111950FFFFFFEF"));
        StatusStrip *strip = shellOf(*root)->statusStrip();
        // The battery chip appears with the telemetry and takes up room, so the places are
        // measured only after it shows.
        QTRY_VERIFY_WITH_TIMEOUT(strip->batteryChip()->isVisible(), kUiTimeoutMs);
        // Every part of the top bar is inside the window and the chips fit beside the buttons.
        AppShell *shell = shellOf(*root);
        // The strip and the button are both mapped into the shell's coordinates, since positions
        // relative to different parents can't be compared.
        const QRect stripRect(strip->mapTo(shell, QPoint()), strip->size());
        const QRect powerRect(shell->powerButton()->mapTo(shell, QPoint()), shell->powerButton()->size());
        // right() is the strip's last pixel, so being less than the button's left edge means they
        // share no column.
        QVERIFY(stripRect.right() < powerRect.left());
        // This point lies one pixel past the button's right edge, so it may equal the shell's
        // width but not exceed it.
        QVERIFY(shell->settingsButton()->mapTo(shell, QPoint(shell->settingsButton()->width(), 0)).x() <= shell->width());
        // With TINDRA_SHELL_PNG set to a path the window is saved there as a picture; left unset,
        // no file is written and the test is otherwise the same.
        const QString png = qEnvironmentVariable("TINDRA_SHELL_PNG");
        if (!png.isEmpty())
            root->grab().save(png);
    }

    // In a narrow window every chip is either shown whole or not at all, in every language;
    // the battery chip stays (the chips drop their icons and the connect button its word
    // first), and no navigation label runs past its item.
    void topAndBottomBarsFitNarrowWindows_data()
    {
        // Four languages at three widths give twelve rows, each named after its pair.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("windowWidth");
        for (const char *language : {"zh", "en", "es", "ja"})
            for (const int width : {300, 380, 700})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(language)).arg(width)))
                    << QString::fromLatin1(language) << width;
    }
    void topAndBottomBarsFitNarrowWindows()
    {
        QFETCH(QString, language);
        QFETCH(int, windowWidth);
        FakeModule module;
        module.answerQueries = false;
        QVERIFY(module.listen());
        auto controller = linkedController(module);
        QVERIFY(controller);
        auto root = makeRoot(*controller, QSize(windowWidth, kWindowSize.height()));
        // Replaces the English scope from makeRoot() before the first show, so the bars are laid
        // out in the row's language from their first appearance.
        AppLocalizations::setScope(root.get(), language);
        QVERIFY(show(*root));
        AppShell *shell = shellOf(*root);
        StatusStrip *strip = shell->statusStrip();
        QTRY_VERIFY_WITH_TIMEOUT(controller->isConnected(), kLinkTimeoutMs);
        module.send(hex("7EFF111950FFFFFFEF"));  // 25 degrees, 80 %
        // The bytes 01 00 make 256, an address that fills all three digits without padding.
        module.send(hex("7EFF120100FFFFFFEF"));  // address 256
        QTRY_COMPARE_WITH_TIMEOUT(strip->addressChip()->text(), QStringLiteral("A256"), kUiTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(strip->batteryChip()->isVisible(), kUiTimeoutMs);
        // Lets layout work queued by the new chip texts run before the places are measured.
        QCoreApplication::processEvents();

        // The viewport is the part of the chip row that can be seen; a chip reaching past it would
        // be cut off.
        const QRect row(strip->chipRow()->viewport()->mapTo(shell, QPoint()), strip->chipRow()->viewport()->size());
        for (StatusChip *chip : {strip->addressChip(), strip->temperatureChip(), strip->batteryChip()}) {
            QVERIFY2(chip->isVisible(), qPrintable(chip->text()));
            const QRect place(chip->mapTo(shell, QPoint()), chip->size());
            QVERIFY2(row.contains(place), qPrintable(QStringLiteral("%1 at %2..%3, room %4..%5")
                                                         .arg(chip->text())
                                                         .arg(place.left())
                                                         .arg(place.right())
                                                         .arg(row.left())
                                                         .arg(row.right())));
            // A chip squeezed to fit would pass the check above, so its width must also equal the
            // width it asks for.
            QCOMPARE(chip->width(), chip->sizeHint().width());
        }
        // The connect button keeps its words where there is room for them.
        if (windowWidth >= 380)
            QVERIFY(!strip->connectButton()->text().isEmpty());
        // In the narrowest window the button may lose its visible word, but a screen reader still
        // needs a name for it, so this holds at all widths.
        QVERIFY(!strip->connectButton()->accessibleName().isEmpty());

        BottomNavigation *navigation = shell->navigation();
        for (int i = 0; i < navigation->count(); ++i) {
            // Measured with the font the bar reports for this very item, because the size depends
            // on the language and the room.
            const int advance = QFontMetrics(navigation->labelFont(i)).horizontalAdvance(navigation->labelAt(i));
            // Leaves 4 pixels of the item free: an item 75 wide takes a label of at most 71.
            QVERIFY2(advance <= navigation->itemRect(i).width() - 4,
                     qPrintable(QStringLiteral("%1: %2 in %3").arg(navigation->labelAt(i)).arg(advance).arg(navigation->itemRect(i).width())));
            // All four labels in one size: the longest decides it.
            const QFont first = navigation->labelFont(0);
            // Comparing each item with the first is enough to show that they all match. Stretch is
            // compared along with pixel size, since two labels of one size can still differ in how
            // far they are narrowed.
            const QFont font = navigation->labelFont(i);
            QVERIFY2(font.pixelSize() == first.pixelSize() && font.stretch() == first.stretch(),
                     qPrintable(QStringLiteral("%1 at %2 px (stretch %3), %4 at %5 px (stretch %6)")
                                    .arg(navigation->labelAt(i)).arg(font.pixelSize()).arg(font.stretch())
                                    .arg(navigation->labelAt(0)).arg(first.pixelSize()).arg(first.stretch())));
        }
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestAppShell)
#include "test_app_shell.moc"
