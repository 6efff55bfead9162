// Finding an effect on the Mode page: the search and the favourites, driven from the keyboard
// and the mouse, with the chosen effect checked on the wire at a loopback module and the
// favourites in the preference store.
#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "memory_store.h"
#include "model/favorite_effects.h"
#include "model/mode_effect.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "test_link.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/effect_search_panel.h"
#include "ui/pages/mode_page/mode_carousel.h"
#include "ui/pages/mode_page/mode_icon_button.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/pages/mode_page/mode_selector.h"
#include "ui/widgets/tap_widget.h"
#include "ui/widgets/toast.h"

#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace mode_page;

namespace {
// Upper bound for the polling waits. They return as soon as their condition holds, so a generous
// value costs time only in a failing run.
constexpr int kTimeoutMs = 5000;
constexpr QSize kPageSize{380, 680};
} // namespace

// Each test starts from a fresh preference store, a loopback module, a controller linked to it and
// an English page in a shown window. Keys and clicks go in through the widgets, and the outcome is
// read from the page's state, the frames the module recorded and, for favourites, the store. Qt
// Test runs init() and cleanup() around every data row too, so no row inherits a page, a favourite
// or a recorded frame from the one before.
class TestModeFind : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;
    // The page is built on a reference to the controller, and the controller is linked to the
    // module, so cleanup() takes them down in the reverse order of init().
    std::unique_ptr<FakeModule> _module;
    std::unique_ptr<PassThroughController> _controller;
    std::unique_ptr<QWidget> _root;
    // Owned by _root as its child widget, not by this pointer. It dangles after _root is reset
    // until init() assigns it again; code that replaces the page deletes the old one first.
    ModePage *_page = nullptr;

    // Looks through all frames recorded since the last _module->clear(). An effect that went out
    // earlier in a test still counts, so clear the record before waiting for the same code a
    // second time.
    bool effectSent(int code) const { return _module->frames().contains(Protocol::rgbMode(code)); }

    // A page built anew on the same stores, as at the next start.
    void rebuildPage()
    {
        // Deleting a child takes it out of its parent, so _root will not delete it again. The
        // store, controller and module stay, which makes anything the new page knows about
        // favourites come from the store.
        delete _page;
        _page = new ModePage(*_controller, _root.get());
        _page->setAnimated(false);
        _page->resize(kPageSize);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        _page->show();
        QVERIFY(QTest::qWaitForWindowExposed(_root.get()));
    }

    // Nothing was sent: a marker frame written now arrives with no effect before it.
    void verifyNoEffectSent()
    {
        // The link keeps frames in order, so once the marker is there, an effect written before it
        // must be in the record as well. The record has to be cleared between two calls in one
        // test: a marker left from the first would end the second wait at once.
        _controller->cmdChannelPwm(20, 0);
        QTRY_VERIFY_WITH_TIMEOUT(_module->frames().contains(Protocol::channelPwm(20, 0)), kTimeoutMs);
        for (const model::ModeEffect &effect : model::catalogue())
            QVERIFY2(!effectSent(effect.code), qPrintable(QString::number(effect.code)));
    }

    // The codes the carousel and the strip show now, in their order.
    QList<int> shownCodes() const
    {
        // The state gives positions in the catalogue, not codes; each is looked up there, so the
        // list follows the filter and keeps the displayed order.
        QList<int> codes;
        for (const int position : _page->state().shownPositions())
            codes << model::catalogue()[size_t(position)].code;
        return codes;
    }

    static std::vector<int> inCatalogueOrder(std::vector<int> codes)
    {
        // Compares places in the catalogue rather than the code numbers, because the page lays its
        // cards out by place.
        std::sort(codes.begin(), codes.end(), [](int a, int b) { return model::positionOfCode(a) < model::positionOfCode(b); });
        return codes;
    }

private slots:
    void init()
    {
        // Comes before the page is built, since the page takes its favourites from the store.
        _store.init();
        _module = std::make_unique<FakeModule>();
        QVERIFY(_module->listen());
        _controller = test_link::linkedController(*_module);
        QVERIFY(_controller);
        _root = std::make_unique<QWidget>();
        // Set before the page is built, so the English texts the tests compare do not depend on
        // the language of the machine.
        AppLocalizations::setScope(_root.get(), QStringLiteral("en"));
        _page = new ModePage(*_controller, _root.get());
        // Without animation a move is finished when the event returns, which lets the tests read
        // the carousel's page right after a click.
        _page->setAnimated(false);
        _root->resize(kPageSize);
        _page->resize(kPageSize);
        _root->show();
        QVERIFY(QTest::qWaitForWindowExposed(_root.get()));
        // Drops whatever linking and the first show put on the wire, so a test sees only what its
        // own input causes.
        _module->clear();
    }
    void cleanup()
    {
        // Destroys the page with its window while the controller it refers to still exists.
        _root.reset();
        _controller.reset();
        _module.reset();
        _store.cleanup();
    }

    // The number of Down presses picks the match. With none, Return takes the first, so "157"
    // gives 157; one Down after "breath" gives the second match, 140; five after "fade" run past
    // the end and stay on the last, 138, instead of wrapping round.
    void keyboardAlone_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("code");
        QTest::newRow("a code") << "157" << 0 << 157;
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
        // Waits for the focus as well as the panel, since a user typing straight after the
        // shortcut relies on both.
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && panel->field()->hasFocus(), kTimeoutMs);
        QTest::keyClicks(panel->field(), query);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(panel->field(), Qt::Key_Down);
        QTest::keyClick(panel->field(), Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        // Focus returns to the search button even though the shortcut opened the panel, so the
        // keyboard user is not left without a place.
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
        // One match is ready to be chosen at this point, so the checks below show that Escape
        // discards a real candidate rather than an empty list.
        QCOMPARE(panel->results()->count(), 1);
        QTest::keyClick(panel->field(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        verifyNoEffectSent();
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

        // The same open panel must recover from "no match" once the query is replaced.
        panel->field()->clear();
        QTest::keyClicks(panel->field(), "white");
        QCOMPARE(panel->results()->count(), 3);
        QListWidget *results = panel->results();
        const QRect second = results->visualItemRect(results->item(1));
        // Item rectangles are in the viewport's coordinates and the viewport receives the list's
        // mouse events, so the click goes there. Row 1 is the second of the three matches, code
        // 145.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, second.center());
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(145), kTimeoutMs);
    }
    // The panel speaks the interface language: its hint, its results and its "no match".
    void searchSpeaksTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("none");
        // The query is found inside a name as well as at its start: "青ブ" opens the first result
        // but stands in the middle of the other two.
        QTest::newRow("ja") << "ja" << QString::fromUtf8("青ブ")
                            << QStringList{QString::fromUtf8("青ブレス  ·  141"), QString::fromUtf8("赤・青ブレス  ·  147"),
                                           QString::fromUtf8("緑・青ブレス  ·  148")}
                            << QString::fromUtf8("名前または番号") << QString::fromUtf8("一致するエフェクトはありません");
        QTest::newRow("es") << "es" << "rojo y"
                            << QStringList{QString::fromUtf8("Respiración en rojo y verde  ·  146"),
                                           QString::fromUtf8("Respiración en rojo y azul  ·  147")}
                            << QString::fromUtf8("Nombre o número") << QString::fromUtf8("Ningún efecto coincide");
        QTest::newRow("zh") << "zh" << QString::fromUtf8("白")
                            << QStringList{QString::fromUtf8("白  ·  134"), QString::fromUtf8("白色呼吸  ·  145"),
                                           QString::fromUtf8("白色频闪  ·  156")}
                            << QString::fromUtf8("名称或编号") << QString::fromUtf8("没有匹配的效果");
    }
    void searchSpeaksTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QStringList, results);
        QFETCH(QString, hint);
        QFETCH(QString, none);
        // As the shell does it: the page is built on its own and then placed under a window
        // that already has its language, so no language change ever reaches the page.
        delete _page;
        AppLocalizations::setScope(_root.get(), language);
        // Built without a parent, so it has no owner until setParent() below and cannot pick up
        // the window's language while it is constructed.
        _page = new ModePage(*_controller);
        _page->setAnimated(false);
        // Hands ownership to _root. Changing a widget's parent also hides it, hence the show()
        // that follows.
        _page->setParent(_root.get());
        _page->resize(kPageSize);
        _page->show();
        QTest::mouseClick(_page->searchButton(), Qt::LeftButton);
        EffectSearchPanel *panel = _page->searchPanel();
        QCOMPARE(panel->field()->placeholderText(), hint);
        // Inserted as a whole because keyClicks() reduces each character to Latin-1, which would
        // lose the Japanese and Chinese queries.
        panel->field()->insert(query);
        QStringList shown;
        for (int i = 0; i < panel->results()->count(); ++i)
            shown << panel->results()->item(i)->text();
        QCOMPARE(shown, results);
        panel->field()->clear();
        QTest::keyClicks(panel->field(), "zzz");
        QVERIFY(panel->noMatchLabel()->isVisible());
        QCOMPARE(panel->noMatchLabel()->text(), none);
    }

    // Follows the Tab order from the carousel to the star and back, marks two effects, then
    // rebuilds the page to prove that the marks outlive it while the filter does not.
    void starAndFilterFromTheKeyboardLastARestart()
    {
        const int first = model::catalogue()[0].code;
        const int fourth = model::catalogue()[3].code;
        QWidget *carousel = _page->carousel();
        carousel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(carousel, Qt::Key_Tab);
        QVERIFY(_page->starButton()->hasFocus());
        QCOMPARE(_page->starButton()->accessibleName(), QStringLiteral("Add to favorites"));
        QTest::keyClick(_page->starButton(), Qt::Key_Space);
        QCOMPARE(_page->starButton()->accessibleName(), QStringLiteral("Remove from favorites"));
        QTest::keyClick(_page->starButton(), Qt::Key_Tab, Qt::ShiftModifier);
        // Three steps from position 0 reach position 3, the fourth effect. Just that last one is
        // waited for, since the send is debounced.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(carousel, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(fourth), kTimeoutMs);
        QTest::keyClick(carousel, Qt::Key_Tab);
        QTest::keyClick(_page->starButton(), Qt::Key_Space);
        // Read from the store itself, so a mark kept only in the page's memory would fail here.
        QCOMPARE(model::favorite_effects::load(), (std::vector<int>{first, fourth}));

        rebuildPage();
        QCOMPARE(_page->state().favoriteCodes(), (std::vector<int>{first, fourth}));
        QCOMPARE(_page->carouselMotion().count(), model::kCatalogueSize); // the filter starts off
        _page->favoritesButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(_page->favoritesButton(), Qt::Key_Space);
        QCOMPARE(shownCodes(), (QList<int>{first, fourth}));
        QCOMPARE(_page->carouselMotion().count(), 2);
        QCOMPARE(_page->selector()->count(), 2);
        QCOMPARE(_page->favoritesButton()->accessibleName(), QStringLiteral("Show every effect"));
        // The fourth effect was already sent before the rebuild; without this the wait below would
        // pass on that old frame.
        _module->clear();
        QTest::keyClick(_page->favoritesButton(), Qt::Key_Tab);
        QVERIFY(_page->carousel()->hasFocus());
        // With two cards left, a single step reaches the fourth effect and skips the two between
        // them in the catalogue.
        QTest::keyClick(_page->carousel(), Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(fourth), kTimeoutMs);
        QCOMPARE(_page->state().modeId(), fourth);
    }

    void filterShowsFavouritesInCatalogueOrder()
    {
        // As stored by hand or by an older build: out of order, one code the catalogue lacks.
        const std::vector<int> marked{157, 130, 140};
        // The same codes as marked plus 9999, which the page must drop: three cards are expected
        // below, not four.
        model::favorite_effects::save({157, 130, 9999, 140});
        rebuildPage();
        const int current = _page->state().modeId();
        // Guards the premise of the test: were the current effect a favourite, the -1 checks below
        // would not apply.
        QVERIFY(std::find(marked.begin(), marked.end(), current) == marked.end());
        _module->clear();
        QTest::mouseClick(_page->favoritesButton(), Qt::LeftButton);
        QVERIFY(_page->state().favoritesOnly());
        const std::vector<int> ordered = inCatalogueOrder(marked);
        QCOMPARE(shownCodes(), QList<int>(ordered.begin(), ordered.end()));
        QCOMPARE(_page->carouselMotion().count(), 3);
        QCOMPARE(_page->selector()->count(), 3);
        // The current effect is not a favourite: the carousel rests on the nearest favourite
        // after it, marked as chosen nowhere, and the fixture keeps its effect.
        QCOMPARE(_page->state().shownIndex(), -1);
        QCOMPARE(_page->carousel()->selectedIndex(), -1);
        QCOMPARE(_page->selector()->selectedIndex(), -1);
        verifyNoEffectSent();
        // Works out the expected resting place on its own: the first favourite at or after the
        // current effect, or the last one when none follows. From the default effect, 128 at
        // position 0, that is the first favourite.
        const auto after = std::find_if(ordered.begin(), ordered.end(), [&](int code) {
            return model::positionOfCode(code) >= model::positionOfCode(current);
        });
        const int resting = after != ordered.end() ? *after : ordered.back();
        // While the filter is on, pages count within the favourites, so the expected page is an
        // index into ordered and not a catalogue position.
        QCOMPARE(_page->carouselMotion().page(), int(std::find(ordered.begin(), ordered.end(), resting) - ordered.begin()));

        // A click on the card in the middle chooses it where it is.
        const QPoint middle = _page->carousel()->rect().center();
        // The carousel already rests on this card and does not move, so the click itself has to
        // make the choice and send it.
        QTest::mouseClick(_page->carousel(), Qt::LeftButton, {}, middle);
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(resting), kTimeoutMs);
        QCOMPARE(_page->state().modeId(), resting);
        QCOMPARE(_page->carousel()->selectedIndex(), _page->carouselMotion().page());

        // The strip's positions are the favourites' too.
        QTest::mouseClick(_page->selector(), Qt::LeftButton, {}, QPoint(int(_page->selector()->xOf(2)), 4));
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(ordered[2]), kTimeoutMs);

        // Off again: every effect, the carousel on the current one, nothing sent.
        _module->clear();
        QTest::mouseClick(_page->favoritesButton(), Qt::LeftButton);
        QCOMPARE(_page->carouselMotion().count(), model::kCatalogueSize);
        // With the filter off, pages and strip positions count through the whole catalogue again,
        // so the same effect now has its catalogue position.
        QCOMPARE(_page->carouselMotion().page(), model::positionOfCode(ordered[2]));
        QCOMPARE(_page->selector()->selectedIndex(), model::positionOfCode(ordered[2]));
        verifyNoEffectSent();
    }

    void filterWithNoneMarkedSaysSo()
    {
        // Nothing is marked in the fresh store, so the page refuses the filter and explains why
        // instead of showing an empty carousel.
        QTest::mouseClick(_page->favoritesButton(), Qt::LeftButton);
        Toast *toast = Toast::current(_page->window());
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("No favorites yet: tap the star on an effect to mark it"));
        QVERIFY(!_page->state().favoritesOnly());
        QCOMPARE(_page->carouselMotion().count(), model::kCatalogueSize);
        verifyNoEffectSent();
    }

    // Removing the only mark while the filter is on would leave no card to show, so the page must
    // turn the filter off by itself. The count goes from 1 back to the full catalogue, and the
    // store ends up empty.
    void unmarkingTheLastFavouriteShowsEveryEffect()
    {
        QTest::mouseClick(_page->starButton(), Qt::LeftButton);
        QTest::mouseClick(_page->favoritesButton(), Qt::LeftButton);
        QCOMPARE(_page->carouselMotion().count(), 1);
        QTest::mouseClick(_page->starButton(), Qt::LeftButton);
        QVERIFY(!_page->state().favoritesOnly());
        QCOMPARE(_page->carouselMotion().count(), model::kCatalogueSize);
        QVERIFY(model::favorite_effects::load().empty());
        verifyNoEffectSent();
    }

    void searchStepsOutOfTheFilter()
    {
        // Saved before the rebuild, because the page reads the stored favourites when it is built.
        model::favorite_effects::save({130});
        rebuildPage();
        QTest::mouseClick(_page->favoritesButton(), Qt::LeftButton);
        QCOMPARE(_page->carouselMotion().count(), 1);
        _page->setFocus();
        QTest::keyClick(_page, Qt::Key_F, Qt::ControlModifier);
        EffectSearchPanel *panel = _page->searchPanel();
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kTimeoutMs);
        QTest::keyClicks(panel->field(), "157");
        QTest::keyClick(panel->field(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(effectSent(157), kTimeoutMs);
        // 157 is not among the favourites, so choosing it has to lift the filter; otherwise the
        // carousel would have no card for the current effect.
        QVERIFY(!_page->state().favoritesOnly());
        QCOMPARE(_page->carouselMotion().page(), model::positionOfCode(157));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it for the test to link.
QTEST_MAIN(TestModeFind)
#include "test_mode_find.moc"
