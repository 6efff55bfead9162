#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "memory_store.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "shell_harness.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/pages/channels_page/channel_fader.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/custom_page/color_grid.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/custom_page/slot_button.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/pages/mode_page/preset_grid.h"
#include "ui/pages/mode_page/preset_tile.h"
#include "ui/shell/address_dialog.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/bottom_navigation.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/status_chip.h"
#include "ui/shell/status_strip.h"
#include "ui/shell/top_bar_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/modal_layer.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/square_control.h"
#include "ui/widgets/swatch_tile.h"
#include "ui/widgets/value_slider.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace test_link;

namespace {

constexpr int kUiTimeoutMs = 5000;

// The colour frames (0x05 with the RGB selector) the module received.
QList<QByteArray> rgbFrames(const FakeModule &module)
{
    QList<QByteArray> frames;
    for (const QByteArray &frame : module.framesWithCode(0x05))
        if (quint8(frame[3]) == 0x03)
            frames << frame;
    return frames;
}

// Every control a keyboard user can reach under `root` whose accessible interface has no
// name, as "Class (objectName)" lines.
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeLast();
        if (!node)
            continue;
        auto *widget = qobject_cast<QWidget *>(node->object());
        const bool reachable = widget && widget->isVisible() && widget->isEnabled()
                               && (widget->focusPolicy() & Qt::TabFocus);
        if (reachable && node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(widget->metaObject()->className(), widget->objectName());
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    return unnamed;
}

// The layers over the window a keyboard user can open.
enum class Layer { AddColour, SettingsSheet, ClearAll, PresetOptions, ChannelColour };

QString describe(const QWidget *widget)
{
    return widget ? QStringLiteral("%1 (%2)").arg(widget->metaObject()->className(), widget->objectName())
                  : QStringLiteral("nothing");
}

bool inside(const QWidget *layer, const QWidget *widget)
{
    return layer && widget && (widget == layer || layer->isAncestorOf(widget));
}

// A key typed where the keyboard focus is, as a user would.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "no focus to type into");
    QTest::keyClick(focus, key, modifiers);
}

} // namespace

Q_DECLARE_METATYPE(Layer)

class TestKeyboardAccess : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;
    std::unique_ptr<ThrowAwayHome> _home;

    using Harness = ShellHarness;

    // A shown, active shell on a linked module, in `language`.
    static std::unique_ptr<Harness> makeHarness(const QString &language = QStringLiteral("en"))
    {
        return makeShellHarness({.language = language, .activate = true});
    }

    // Shows the Custom page and waits until the program it sends on showing is out, so no
    // paced send is left running when the test ends.
    static void showCustomPage(Harness &h)
    {
        QTest::keyClick(h.root.get(), Qt::Key_3, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(h.module.framesWithCode(0x06).size() >= 8, kLinkTimeoutMs);
        // The program ends with a pause, brightness and speed after its last colour.
        QTRY_VERIFY_WITH_TIMEOUT(!h.shell->customPage()->state().isSending(), kLinkTimeoutMs);
    }

    struct Opened {
        QPointer<ModalLayer> layer;
        QPointer<QWidget> opener;
    };

    // Opens a layer from the keyboard alone: focus by Tab on the control, then its key.
    static Opened openWithTheKeyboard(Harness &h, Layer which)
    {
        Opened opened;
        switch (which) {
        case Layer::AddColour: {
            showCustomPage(h);
            auto *grid = h.shell->customPage()->findChild<custom_page::ColorGrid *>();
            grid->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Down);
            press(Qt::Key_Down);  // the first empty cell
            opened.opener = grid;
            press(Qt::Key_Return);
            opened.layer = h.root->findChild<ModalLayer *>(QStringLiteral("addColorDialog"));
            break;
        }
        case Layer::SettingsSheet:
            h.shell->settingsButton()->setFocus(Qt::TabFocusReason);
            opened.opener = h.shell->settingsButton();
            press(Qt::Key_Space);
            opened.layer = h.shell->settingsSheet();
            break;
        case Layer::ClearAll: {
            QTest::keyClick(h.root.get(), Qt::Key_2, Qt::ControlModifier);
            auto *button = h.shell->modePage()->findChild<QWidget *>(QStringLiteral("clearAllButton"));
            button->setFocus(Qt::TabFocusReason);
            opened.opener = button;
            press(Qt::Key_Space);
            opened.layer = h.root->findChild<ModalLayer *>(QStringLiteral("clearAllDialog"));
            break;
        }
        case Layer::PresetOptions: {
            QTest::keyClick(h.root.get(), Qt::Key_2, Qt::ControlModifier);
            auto *grid = h.shell->modePage()->findChild<mode_page::PresetGrid *>();
            grid->setFocus(Qt::TabFocusReason);
            opened.opener = grid->tile(0);
            press(Qt::Key_Space);  // a tap on an empty slot stores the effect shown
            press(Qt::Key_Menu);
            opened.layer = h.root->findChild<ModalLayer *>(QStringLiteral("presetOptionsDialog"));
            break;
        }
        case Layer::ChannelColour: {
            QTest::keyClick(h.root.get(), Qt::Key_4, Qt::ControlModifier);
            auto *box = h.shell->channelsPage()->fader(1)->findChild<QLineEdit *>(QStringLiteral("valueBox"));
            box->setFocus(Qt::TabFocusReason);
            opened.opener = box;
            press(Qt::Key_F10, Qt::ShiftModifier);
            opened.layer = h.root->findChild<ModalLayer *>(QStringLiteral("channelColorDialog"));
            break;
        }
        }
        return opened;
    }

    static void addLayerRows()
    {
        QTest::addColumn<Layer>("which");
        QTest::newRow("add colour") << Layer::AddColour;
        QTest::newRow("settings sheet") << Layer::SettingsSheet;
        QTest::newRow("clear all") << Layer::ClearAll;
        QTest::newRow("preset options") << Layer::PresetOptions;
        QTest::newRow("channel colour") << Layer::ChannelColour;
    }

private slots:
    void initTestCase()
    {
        Spinner::setAnimationsEnabled(false);
        SettingsSheet::setAnimationsEnabled(false);
    }
    void init()
    {
        // The preference file too starts empty in every test.
        _home = std::make_unique<ThrowAwayHome>();
        QVERIFY(_home->isValid());
        _store.init();
    }
    void cleanup() { _store.cleanup(); }

    // No control a keyboard user can reach is nameless to a screen reader: on every page,
    // in the settings sheet and in the link monitor, in two languages.
    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ja") << "ja";
    }
    void everyControlHasAName()
    {
        QFETCH(QString, language);
        auto h = makeHarness(language);
        QVERIFY(h);
        // Every colour tab, then every other page.
        for (int tab = 0; tab < color_tabs::ColorTabsState::kTabCount; ++tab) {
            h->shell->colorPage()->state().selectTab(tab);
            auto *shown = h->shell->colorPage()->findChild<QWidget *>(QStringLiteral("colorTabScroll%1").arg(tab));
            QVERIFY(shown);
            QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible(), kUiTimeoutMs);
            const QStringList unnamed = unnamedControls(h->root.get());
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("colour tab %1: ").arg(tab) + unnamed.join(", ")));
        }
        for (int page = 1; page < AppShell::kPageCount; ++page) {
            h->shell->selectPage(page);
            QCoreApplication::processEvents();
            const QStringList unnamed = unnamedControls(h->root.get());
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + unnamed.join(", ")));
        }
        QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
        QVERIFY2(unnamedControls(h->root.get()).isEmpty(), qPrintable(unnamedControls(h->root.get()).join(", ")));
        h->shell->settingsSheet()->close();
        h->shell->openLinkMonitor();
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->linkMonitor() && h->shell->linkMonitor()->isVisible(), kUiTimeoutMs);
        // The monitor is a window of its own.
        QWidget *monitor = h->shell->linkMonitor();
        QVERIFY2(unnamedControls(monitor).isEmpty(), qPrintable(unnamedControls(monitor).join(", ")));
    }

    // The link monitor, a window of its own, rings its controls too.
    void linkMonitorRingsItsControls()
    {
        auto h = makeHarness();
        QVERIFY(h);
        h->shell->openLinkMonitor();
        QWidget *monitor = h->shell->linkMonitor();
        QVERIFY(monitor);
        monitor->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), monitor, kUiTimeoutMs);
        auto *ring = monitor->findChild<FocusRing *>();
        QVERIFY(ring);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : monitor, Qt::Key_Tab);
            QVERIFY2(monitor->isAncestorOf(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
            QCOMPARE(ring->target(), QApplication::focusWidget());
        }
    }

    // Tab walks the top bar, the page and the navigation and comes round again; the ring
    // follows it and a click hides it.
    void tabReachesTheShellAndTheRingFollows()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QSet<QWidget *> reached;
        QWidget *first = nullptr;
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : h->root.get(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (focused == first)
                break;
            if (!first)
                first = focused;
            reached.insert(focused);
            QCOMPARE(h->shell->focusRing()->target(), focused);
            // The ring is on screen: its top edge, a pixel in from the corner, in the accent colour.
            const QRect ring = h->shell->focusRing()->geometry();
            const QImage shot = h->shell->grab().toImage();
            const QPoint onRing(ring.center().x(), ring.top() + 1);
            QVERIFY2(qAbs(qBlue(shot.pixel(onRing)) - qBlue(theme::kAccent)) < 40
                         && qAbs(qRed(shot.pixel(onRing)) - qRed(theme::kAccent)) < 40,
                     qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(focused->metaObject()->className()).arg(onRing.x()).arg(onRing.y()).arg(shot.pixel(onRing), 8, 16)));
            QVERIFY(h->shell->focusRing()->geometry().contains(
                QRect(focused->mapTo(h->shell, QPoint(0, 0)), focused->size()).intersected(h->shell->rect())));
        }
        QVERIFY(reached.contains(h->shell->powerButton()));
        QVERIFY(reached.contains(h->shell->settingsButton()));
        QVERIFY(reached.contains(h->shell->navigation()));
        const bool pageControl = std::any_of(reached.begin(), reached.end(), [&](QWidget *w) {
            return h->shell->colorPage()->isAncestorOf(w);
        });
        QVERIFY(pageControl);

        QTest::mouseClick(h->shell->navigation(), Qt::LeftButton, {}, h->shell->navigation()->rect().center());
        QVERIFY(!h->shell->focusRing()->target());
    }

    void keysSwitchPages()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QTest::keyClick(h->root.get(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kCustomPage));
        QTest::keyClick(h->root.get(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kColorPage));

        h->shell->navigation()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h->shell->navigation(), Qt::Key_Right);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kModePage));
        QTest::keyClick(h->shell->navigation(), Qt::Key_End);
        QCOMPARE(h->shell->currentIndex(), int(AppShell::kChannelsPage));

        // Space on the gear opens the sheet; Escape closes it.
        h->shell->settingsButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h->shell->settingsButton(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
        QPointer<SettingsSheet> sheet = h->shell->settingsSheet();
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet, kUiTimeoutMs);
        // Enter presses the top bar's buttons as Space does.
        h->shell->settingsButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h->shell->settingsButton(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
    }

    // An arrow on the focused colour picker moves its marker and puts the colour on the
    // wire like a tap there.
    void arrowsOnThePickerSendItsColour()
    {
        auto h = makeHarness();
        QVERIFY(h);
        SquareControl *picker = nullptr;
        for (auto *control : h->shell->colorPage()->findChildren<SquareControl *>())
            if (control->isVisible() && !control->inherits("color_tabs::Dial"))
                picker = control;
        QVERIFY(picker);
        picker->setFocus(Qt::TabFocusReason);
        h->module.clear();
        QTest::keyClick(picker, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(!rgbFrames(h->module).isEmpty(), kLinkTimeoutMs);
        const int sent = int(rgbFrames(h->module).size());
        QTest::keyClick(picker, Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(rgbFrames(h->module).size() > sent, kLinkTimeoutMs);
        QVERIFY(rgbFrames(h->module).last() != rgbFrames(h->module).first());
    }

    // Small things: the address field opens selected, so typing replaces it; the language
    // list opens inside the window even when the window sits low on the screen.
    void addressSelectedAndLanguageListInside()
    {
        auto h = makeHarness();
        QVERIFY(h);
        h->module.answerQueries = true;  // the chip shows the fixture's address
        QTRY_VERIFY_WITH_TIMEOUT(h->controller->address().has_value(), kLinkTimeoutMs);
        QTest::mouseClick(h->shell->statusStrip()->addressChip(), Qt::LeftButton);
        QPointer<AddressDialog> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = h->shell->window()->findChild<AddressDialog *>()) && dialog->isVisible(), kUiTimeoutMs);
        QVERIFY(!dialog->field()->text().isEmpty());
        QCOMPARE(dialog->field()->selectedText(), dialog->field()->text());
        dialog->reject();

        QTest::mouseClick(h->shell->settingsButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(h->shell->settingsSheet(), kUiTimeoutMs);
        QComboBox *languages = h->shell->settingsSheet()->languageSelector();
        const QRect screen = h->root->screen()->availableGeometry();
        h->root->move(screen.left(), screen.bottom() - h->root->frameGeometry().height() + 1);
        QCoreApplication::processEvents();
        languages->showPopup();
        QWidget *list = languages->view()->window();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kUiTimeoutMs);
        const QRect inside(h->root->mapToGlobal(QPoint(0, 0)), h->root->size());
        QVERIFY2(inside.contains(list->geometry()),
                 qPrintable(QStringLiteral("list %1,%2 %3x%4").arg(list->x()).arg(list->y()).arg(list->width()).arg(list->height())));
        languages->hidePopup();
    }

    // On the Custom page the grid, the add-colour dialog and its buttons all work from the
    // keyboard: Down twice to the first empty cell, Enter, a quick colour, OK.
    void aColourAddedFromTheKeyboard()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QTest::keyClick(h->root.get(), Qt::Key_3, Qt::ControlModifier);
        // Switching to the page sends its program (eight colours); let that finish first.
        QTRY_VERIFY_WITH_TIMEOUT(h->module.framesWithCode(0x06).size() >= 8, kLinkTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!h->module.framesWithCode(0x02).isEmpty(), kLinkTimeoutMs);
        auto *grid = h->shell->customPage()->findChild<custom_page::ColorGrid *>();
        QVERIFY(grid);
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->keyCursor(), 8);
        QVERIFY(!grid->presets()[8]);
        h->module.clear();
        QTest::keyClick(grid, Qt::Key_Return);
        DialogFrame *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = h->root->findChild<DialogFrame *>(QStringLiteral("addColorDialog"))), kUiTimeoutMs);
        QVERIFY2(unnamedControls(dialog).isEmpty(), qPrintable(unnamedControls(dialog).join(", ")));
        SwatchTile *yellow = dialog->findChild<QuickColorRow *>(QStringLiteral("addColorQuick"))->swatch(4);
        yellow->setFocus(Qt::TabFocusReason);
        QTest::keyClick(yellow, Qt::Key_Space);
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("addColorOk"));
        ok->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ok, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(grid->presets()[8].value_or(0), QRgb(0xFFFFFF00), kUiTimeoutMs);
        // The program goes out: nine custom-colour frames, the new yellow last.
        QTRY_COMPARE_WITH_TIMEOUT(h->module.framesWithCode(0x06).size(), 9, kLinkTimeoutMs);
        QCOMPARE(h->module.framesWithCode(0x06).last(), Protocol::custom(0, 255, 255, 0, 9));

        // Delete removes the colour under the cursor, as a long press does.
        QTest::keyClick(grid, Qt::Key_Delete);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->presets()[8], kUiTimeoutMs);
    }

    // While a layer is open the keyboard stays in it: Tab and Shift+Tab go round its own
    // controls (each ringed), the page shortcuts wait, focus sent behind it comes back;
    // Escape closes it and the control that opened it has the focus again, ringed.
    void layersHoldTheKeyboard_data() { addLayerRows(); }
    void layersHoldTheKeyboard()
    {
        QFETCH(Layer, which);
        auto h = makeHarness();
        QVERIFY(h);
        const Opened opened = openWithTheKeyboard(*h, which);
        QVERIFY(opened.layer);
        QVERIFY(opened.layer->isVisible());
        QVERIFY2(inside(opened.layer, QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
        const int page = h->shell->currentIndex();

        QSet<QWidget *> reached;
        for (const bool forward : {true, false}) {
            for (int i = 0; i < 12; ++i) {
                press(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
                QWidget *focused = QApplication::focusWidget();
                QVERIFY2(inside(opened.layer, focused), qPrintable(describe(focused)));
                QVERIFY2(focused != opened.layer, "Tab stops on the layer's controls, not on the layer");
                QCOMPARE(opened.layer->focusRing()->target(), focused);
                QVERIFY(!h->shell->focusRing()->target());
                reached.insert(focused);
            }
        }
        QVERIFY(reached.size() >= 2);

        for (int key = Qt::Key_1; key <= Qt::Key_4; ++key) {
            press(Qt::Key(key), Qt::ControlModifier);
            QCOMPARE(h->shell->currentIndex(), page);
        }
        QVERIFY(opened.layer && opened.layer->isVisible());

        h->shell->navigation()->setFocus(Qt::TabFocusReason);
        QVERIFY2(inside(opened.layer, QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));

        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!opened.layer || !opened.layer->isVisible(), kUiTimeoutMs);
        QVERIFY(opened.opener);
        QCOMPARE(QApplication::focusWidget(), opened.opener.data());
        QVERIFY(FocusRing::isShownOn(opened.opener));
        QCOMPARE(h->shell->currentIndex(), page);
    }

    // Enter presses the dialog's default button wherever the focus is in it, or the push
    // button that has the focus.
    void enterPressesTheDefaultButton_data()
    {
        QTest::addColumn<Layer>("which");
        QTest::addColumn<QString>("focusedButton");
        QTest::newRow("add colour: OK") << Layer::AddColour << QString();
        QTest::newRow("clear all: Cancel") << Layer::ClearAll << QString();
        QTest::newRow("clear all: focused Clear") << Layer::ClearAll << QStringLiteral("preset.clear_all.confirm");
        QTest::newRow("preset options: Save") << Layer::PresetOptions << QString();
        QTest::newRow("channel colour: OK") << Layer::ChannelColour << QString();
        QTest::newRow("channel colour: focused Cancel") << Layer::ChannelColour << QStringLiteral("common.cancel");
    }
    void enterPressesTheDefaultButton()
    {
        QFETCH(Layer, which);
        QFETCH(QString, focusedButton);
        auto h = makeHarness();
        QVERIFY(h);
        mode_page::ModePageState &mode = h->shell->modePage()->state();
        if (which == Layer::ClearAll)
            mode.tapSlot(3);  // something to clear
        const QRgb channelColour = h->shell->channelsPage()->fader(1)->color();
        const Opened opened = openWithTheKeyboard(*h, which);
        QVERIFY(opened.layer);
        const int weight = mode.savedPresets()[0] ? mode.savedPresets()[0]->weight : 0;

        if (focusedButton.isEmpty()) {
            // The first control: the clear-all dialog's Cancel, else a picker or a slider,
            // which Enter does not press. A change there shows whether the dialog ended
            // with its confirming button.
            QWidget *first = QApplication::focusWidget();
            QVERIFY2(inside(opened.layer, first), qPrintable(describe(first)));
            QCOMPARE(qobject_cast<QPushButton *>(first) != nullptr, which == Layer::ClearAll);
            if (which != Layer::ClearAll)
                press(Qt::Key_Right);
        } else {
            const QString text = AppLocalizations(QLocale(QLocale::English)).t(focusedButton);
            const auto onButton = [&text] {
                auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
                return button && button->text() == text;
            };
            for (int i = 0; i < 10 && !onButton(); ++i)
                press(Qt::Key_Tab);
            QVERIFY2(onButton(), qPrintable(describe(QApplication::focusWidget())));
        }
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!opened.layer || !opened.layer->isVisible(), kUiTimeoutMs);

        switch (which) {
        case Layer::AddColour: {
            auto *grid = h->shell->customPage()->findChild<custom_page::ColorGrid *>();
            QTRY_VERIFY_WITH_TIMEOUT(grid->presets()[8].has_value(), kUiTimeoutMs);
            break;
        }
        case Layer::ClearAll:
            QCOMPARE(mode.savedPresets()[3].has_value(), focusedButton.isEmpty());
            break;
        case Layer::PresetOptions:
            QVERIFY(mode.savedPresets()[0]);
            QCOMPARE(mode.savedPresets()[0]->weight, std::min(weight + 1, 10));
            break;
        case Layer::ChannelColour:
            if (focusedButton.isEmpty())
                QTRY_VERIFY_WITH_TIMEOUT(h->shell->channelsPage()->fader(1)->color() != channelColour, kUiTimeoutMs);
            else
                QCOMPARE(h->shell->channelsPage()->fader(1)->color(), channelColour);
            break;
        case Layer::SettingsSheet:
            break;
        }
    }

    // The Mode page from the keyboard: Tab follows the screen down to the preset grid, where
    // arrows move between tiles, Space taps and the Menu key or Shift+F10 long-press.
    void modePageAndPresetGridFromTheKeyboard()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QTest::keyClick(h->root.get(), Qt::Key_2, Qt::ControlModifier);
        ModePage *page = h->shell->modePage();
        auto *grid = page->findChild<mode_page::PresetGrid *>();
        QVERIFY(grid);
        // Slots stored by earlier tests would hide what a tap on an empty one does. With none
        // saved, clear-all is not offered and Tab passes it by.
        page->state().clearAllPresets();
        const QStringList order{"starButton",    "searchButton", "modeSelector", "brightnessSlider", "speedSlider",
                                "durationField", "orderButton",  "playButton",   "durationSlider",   "presetTile0"};
        page->findChild<QWidget *>(QStringLiteral("modeCarousel"))->setFocus(Qt::TabFocusReason);
        for (const QString &name : order) {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            QCOMPARE(h->shell->focusRing()->target(), QApplication::focusWidget());
        }

        const int columns = grid->columns();
        const auto focusedTile = [] { return QApplication::focusWidget()->objectName(); };
        const auto tileName = [](int slot) { return QStringLiteral("presetTile%1").arg(slot); };
        press(Qt::Key_Left);
        QCOMPARE(focusedTile(), tileName(0));
        press(Qt::Key_Right);
        QCOMPARE(focusedTile(), tileName(1));
        press(Qt::Key_Down);
        QCOMPARE(focusedTile(), tileName(1 + columns));
        QCOMPARE(h->shell->focusRing()->target(), grid->tile(1 + columns));
        press(Qt::Key_Up);
        QCOMPARE(focusedTile(), tileName(1));
        press(Qt::Key_End);
        QCOMPARE(focusedTile(), tileName(model::kPresetSlotCount - 1));
        // The last tile was scrolled into view.
        const QRect last(grid->tile(model::kPresetSlotCount - 1)->mapTo(grid->viewport(), QPoint()),
                         grid->tile(model::kPresetSlotCount - 1)->size());
        QVERIFY(grid->viewport()->rect().contains(last));
        press(Qt::Key_Home);
        QCOMPARE(focusedTile(), tileName(0));

        // Space on an empty slot stores the effect, as a tap does; Enter on it plays it.
        mode_page::ModePageState &state = page->state();
        QVERIFY(!state.savedPresets()[0]);
        press(Qt::Key_Space);
        QVERIFY(state.savedPresets()[0]);
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QVERIFY(state.savedPresets()[1]);

        // The long press: on a filled slot the options, on an empty one nothing.
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                            std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            press(key, modifiers);
            QPointer<ModalLayer> options = h->root->findChild<ModalLayer *>(QStringLiteral("presetOptionsDialog"));
            QVERIFY(options && options->isVisible());
            press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!options, kUiTimeoutMs);
            QCOMPARE(focusedTile(), tileName(1));
        }
        press(Qt::Key_Right);
        press(Qt::Key_Menu);
        QVERIFY(!h->root->findChild<ModalLayer *>(QStringLiteral("presetOptionsDialog")));

        // Tab leaves the grid; Shift+Tab comes back to the tile the keyboard used last.
        press(Qt::Key_Tab);
        QVERIFY(!grid->isAncestorOf(QApplication::focusWidget()));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedTile(), tileName(2));

        // The selector strip: an arrow selects the next effect, as a tap on its dot does.
        const int position = state.modePosition();
        page->findChild<QWidget *>(QStringLiteral("modeSelector"))->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(state.modePosition(), position + 1, kUiTimeoutMs);
    }

    // On every page Tab goes round the top bar, the page and the navigation bar, and
    // every control it lands on is in view.
    void tabCycleOnEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Color") << 0;
        QTest::newRow("Mode") << 1;
        QTest::newRow("Custom") << 2;
        QTest::newRow("Channels") << 3;
    }
    void tabCycleOnEveryPage()
    {
        QFETCH(int, page);
        auto h = makeHarness();
        QVERIFY(h);
        QTest::keyClick(h->root.get(), Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
        if (page == 2)
            QTRY_VERIFY_WITH_TIMEOUT(!h->shell->customPage()->state().isSending(), kLinkTimeoutMs);
        QWidget *start = h->shell->settingsButton();
        start->setFocus(Qt::TabFocusReason);
        QSet<QWidget *> reached;
        bool round = false;
        for (int i = 0; i < 300 && !round; ++i) {
            press(Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            round = focused == start;
            reached.insert(focused);
            QVERIFY2(!focused->visibleRegion().isEmpty(), qPrintable(describe(focused) + QStringLiteral(" out of view")));
        }
        QVERIFY2(round, "Tab never came back to the settings button");
        QVERIFY(reached.contains(h->shell->navigation()));
        QVERIFY(reached.contains(h->shell->powerButton()));
    }

    // Tab from the run-time slider into the preset grid scrolled to its end: the grid
    // scrolls back to the tile the focus lands on.
    void tabIntoAScrolledGridShowsTheTile()
    {
        auto h = makeHarness();
        QVERIFY(h);
        QTest::keyClick(h->root.get(), Qt::Key_2, Qt::ControlModifier);
        ModePage *page = h->shell->modePage();
        auto *grid = page->findChild<mode_page::PresetGrid *>();
        QVERIFY(grid);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QVERIFY(grid->verticalScrollBar()->value() > 0);
        page->findChild<QWidget *>(QStringLiteral("durationSlider"))->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QWidget *tile = QApplication::focusWidget();
        QCOMPARE(tile, grid->tile(grid->keySlot()));
        const QRect shown(tile->mapTo(grid->viewport(), QPoint()), tile->size());
        QVERIFY2(grid->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("tile at %1,%2 in a viewport %3 high").arg(shown.x()).arg(shown.y()).arg(grid->viewport()->height())));
        QCOMPARE(h->shell->focusRing()->target(), tile);
    }

    // In the settings sheet Tab follows the rows as they read: each stop lies below the
    // previous one, or beside it on the same row, until it comes round once.
    void settingsSheetTabFollowsTheRows()
    {
        auto h = makeHarness();
        QVERIFY(h);
        Opened opened = openWithTheKeyboard(*h, Layer::SettingsSheet);
        QVERIFY(opened.layer && opened.layer->isVisible());
        QWidget *sheet = opened.layer;
        auto *selector = sheet->findChild<QComboBox *>();
        QVERIFY(selector);
        selector->setFocus(Qt::TabFocusReason);
        const auto place = [sheet](QWidget *w) { return QRect(w->mapTo(sheet, QPoint()), w->size()); };
        QStringList visited{describe(selector)};
        QWidget *previous = selector;
        int wraps = 0;
        for (int i = 0; i < 60; ++i) {
            press(Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(inside(sheet, focused));
            if (focused == selector)
                break;
            visited << describe(focused);
            const QRect a = place(previous);
            const QRect b = place(focused);
            const bool below = b.top() >= a.bottom() - 2;
            const bool beside = b.top() < a.bottom() && a.top() < b.bottom() && b.left() >= a.right() - 2;
            if (!below && !beside)
                ++wraps;
            QVERIFY2(wraps == 0, qPrintable(QStringLiteral("Tab went up: ") + visited.join(QStringLiteral(" -> "))));
            previous = focused;
        }
        QVERIFY2(visited.size() >= 5, qPrintable(visited.join(QStringLiteral(" -> "))));
        const int endpoint = visited.indexOf(QRegularExpression(QStringLiteral(".*endpointField.*")));
        const int firstBackup = [&] {
            for (int i = 0; i < visited.size(); ++i)
                if (visited[i].contains(QLatin1String("xport")) || visited[i].contains(QLatin1String("mport")))
                    return i;
            return -1;
        }();
        QVERIFY2(endpoint > 0, qPrintable(visited.join(QStringLiteral(" -> "))));
        QVERIFY2(firstBackup < 0 || firstBackup > endpoint, qPrintable(visited.join(QStringLiteral(" -> "))));
    }

    // The long press from the keyboard on a Custom saved slot: Space saves into the empty
    // slot, the Menu key or Shift+F10 clears it.
    void savedSlotClearedFromTheKeyboard()
    {
        auto h = makeHarness();
        QVERIFY(h);
        showCustomPage(*h);
        auto *slot = h->shell->customPage()->findChild<custom_page::SlotButton *>(QStringLiteral("customSlot0"));
        QVERIFY(slot);
        slot->setFocus(Qt::TabFocusReason);
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                            std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            press(Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(slot->isFilled(), kUiTimeoutMs);
            press(key, modifiers);
            QTRY_VERIFY_WITH_TIMEOUT(!slot->isFilled(), kUiTimeoutMs);
        }
    }

    // A wheel turned over a slider of a page that scrolls scrolls the page; once the slider
    // has the keyboard focus, the wheel moves the slider.
    void wheelOverASliderScrollsThePage()
    {
        auto h = makeHarness();
        QVERIFY(h);
        showCustomPage(*h);
        auto *scroll = h->shell->customPage()->findChild<QScrollArea *>(QStringLiteral("customScroll"));
        auto *slider = h->shell->customPage()->findChild<ValueSlider *>(QStringLiteral("customBrightness"));
        QVERIFY(scroll && slider);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        const double before = slider->value();
        const auto turn = [slider](int notches) {
            for (int i = 0; i < notches; ++i) {
                const QPointF at = QRectF(slider->rect()).center();
                QWheelEvent wheel(at, slider->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                // As from the mouse (as QTest delivers keys): an event the slider leaves
                // travels on to the page.
                QSpontaneKeyEvent::setSpontaneous(&wheel);
                qApp->notify(slider, &wheel);
            }
        };
        turn(10);
        QCOMPARE(slider->value(), before);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);

        slider->setFocus(Qt::TabFocusReason);
        turn(3);
        QVERIFY(slider->value() < before);
    }

    // A ring around a control scrolled partly under the top bar stays inside the page's
    // view: nothing of it is painted over the bar.
    void ringStaysOffTheTopBar()
    {
        auto h = makeHarness();
        QVERIFY(h);
        showCustomPage(*h);
        auto *scroll = h->shell->customPage()->findChild<QScrollArea *>(QStringLiteral("customScroll"));
        auto *grid = h->shell->customPage()->findChild<custom_page::ColorGrid *>();
        grid->setFocus(Qt::TabFocusReason);
        QCOMPARE(h->shell->focusRing()->target(), grid);
        // The grid's top half under the top bar.
        scroll->verticalScrollBar()->setValue(grid->y() + grid->height() / 2);
        const int viewTop = scroll->viewport()->mapTo(h->shell, QPoint()).y();
        QVERIFY(grid->mapTo(h->shell, QPoint()).y() < viewTop);
        const QRect ring = h->shell->focusRing()->geometry();
        QVERIFY2(ring.top() >= viewTop, qPrintable(QStringLiteral("ring top %1, view top %2").arg(ring.top()).arg(viewTop)));
        QVERIFY(ring.bottom() > viewTop);
        // Where the ring's sides would run over the bar, the bar shows its own ground.
        const QImage shot = h->shell->grab().toImage();
        const QRect around = QRect(grid->mapTo(h->shell, QPoint()), grid->size()).adjusted(-3, 0, 3, 0);
        for (const int x : {around.left(), around.right()})
            for (int y = 0; y < viewTop; ++y) {
                const QRgb pixel = shot.pixel(x, y);
                QVERIFY2(qAbs(qBlue(pixel) - qBlue(theme::kAccent)) >= 40 || qAbs(qRed(pixel) - qRed(theme::kAccent)) >= 40,
                         qPrintable(QStringLiteral("accent at %1,%2").arg(x).arg(y)));
            }
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboard_access.moc"
