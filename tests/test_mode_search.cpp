// The Mode page's effect search driven from the keyboard and the mouse, with the chosen effect
// checked on the wire at a loopback module.
#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/effect_search_panel.h"
#include "ui/pages/mode_page/mode_icon_button.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace mode_page;

namespace {
// Opens the search by shortcut or by button, types a query, chooses with Return or a click, or
// backs out with Escape, then looks for the mode frame in what the fake module recorded. init()
// gives each run a fresh store, module, linked controller and page, and cleanup() takes them down
// from the window inwards. The effect is sent with a delay over a loopback link, so frames are
// awaited with a timeout, while the panel's closing is checked at once.
constexpr int kTimeoutMs = 5000;
constexpr QSize kPageSize{380, 680};
} // namespace

class TestModeSearch : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryKeyValueStore> _store;
    std::unique_ptr<FakeModule> _module;
    std::unique_ptr<PassThroughController> _controller;
    std::unique_ptr<QWidget> _root;
    // Owned by _root through Qt's parent link, so it is not deleted here and is valid only between
    // init() and cleanup().
    ModePage *_page = nullptr;

    bool effectSent(int code) const { return _module->frames().contains(Protocol::rgbMode(code)); }

private slots:
    // The order matters: the module listens before the controller links to it, and the page comes
    // last because it takes the controller by reference. A failed QVERIFY leaves init() early, and
    // Qt Test then skips the test body.
    void init()
    {
        _store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::registerStore(_store);
        _module = std::make_unique<FakeModule>();
        QVERIFY(_module->listen());
        _controller = test_link::linkedController(*_module);
        QVERIFY(_controller);
        _controller->setActivePageIndex(ModePageState::kPageIndex);
        _root = std::make_unique<QWidget>();
        AppLocalizations::setScope(_root.get(), QStringLiteral("en"));
        _page = new ModePage(*_controller, _root.get());
        _page->setAnimated(false);
        _root->resize(kPageSize);
        _page->resize(kPageSize);
        _root->show();
        QVERIFY(QTest::qWaitForWindowExposed(_root.get()));
        // Drops whatever was recorded while linking and showing the page, so a later match comes
        // from the test's own input.
        _module->clear();
    }
    void cleanup()
    {
        // Deletes the page with its parent while the controller it refers to still exists.
        _root.reset();
        _controller.reset();
        _module.reset();
        KeyValueStore::registerStore(nullptr);
    }

    void keyboardAlone_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("code");
        QTest::newRow("a code") << "157" << 0 << 157;
        // The first match is already current, so one Down reaches the second; with no Down at all,
        // Return takes the first.
        QTest::newRow("second breath") << "breath" << 1 << 140;
        QTest::newRow("past the end stays on the last") << "fade" << 5 << 138;
    }
    void keyboardAlone()
    {
        QFETCH(QString, query);
        QFETCH(int, downs);
        QFETCH(int, code);
        _page->setFocus();
        QTest::keyClick(_page, Qt::Key_F, Qt::ControlModifier);
        EffectSearchPanel *panel = _page->searchPanel();
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && panel->field()->hasFocus(), kTimeoutMs);
        QTest::keyClicks(panel->field(), query);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(panel->field(), Qt::Key_Down);
        QTest::keyClick(panel->field(), Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        QVERIFY(_page->searchButton()->hasFocus());
        // A user's move: the carousel goes there and the debounced send follows.
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(code), kTimeoutMs);
        QCOMPARE(_page->state().modeId(), code);
    }

    void escapeChangesNothing()
    {
        const int before = _page->state().modeId();
        QTest::mouseClick(_page->searchButton(), Qt::LeftButton);
        EffectSearchPanel *panel = _page->searchPanel();
        QVERIFY(panel->isVisible());
        QTest::keyClicks(panel->field(), "157");
        QCOMPARE(panel->results()->count(), 1);
        QTest::keyClick(panel->field(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        // Nothing moved: a marker frame written after the search arrives with nothing before it.
        _controller->cmdChannelPwm(20, 0);
        // Once the marker has arrived, an effect written before it must have arrived too. Without
        // this wait the next check could pass just by looking too early.
        QTRY_VERIFY_WITH_TIMEOUT(_module->frames().contains(Protocol::channelPwm(20, 0)), kTimeoutMs);
        QVERIFY(!effectSent(157));
        QCOMPARE(_page->state().modeId(), before);
    }

    void noMatchSaysSoAndAClickChooses()
    {
        QTest::mouseClick(_page->searchButton(), Qt::LeftButton);
        EffectSearchPanel *panel = _page->searchPanel();
        QTest::keyClicks(panel->field(), "zzz");
        QCOMPARE(panel->results()->count(), 0);
        QVERIFY(panel->noMatchLabel()->isVisible());
        QCOMPARE(panel->noMatchLabel()->text(), QStringLiteral("No effect matches"));
        QTest::keyClick(panel->field(), Qt::Key_Return); // nothing to choose: stays open
        QVERIFY(panel->isVisible());

        panel->field()->clear();
        QTest::keyClicks(panel->field(), "white");
        QCOMPARE(panel->results()->count(), 3);
        QListWidget *results = panel->results();
        // Item rectangles are in viewport coordinates, so the click below goes to viewport() and
        // not to the list widget.
        const QRect second = results->visualItemRect(results->item(1));
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, second.center());
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(145), kTimeoutMs);
    }
};

QTEST_MAIN(TestModeSearch)
#include "test_mode_search.moc"
