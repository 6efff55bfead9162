#include "live_input/artnet_parser.h"
#include "live_input/live_input.h"

#include "controllers/pass_through_controller.h"
#include "dmx_packets.h"
#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "services/live_input_prefs.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "services/simple_store.h"
#include "test_link.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/bottom_navigation.h"
#include "ui/shell/link_away_line.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/link_monitor/live_universe_list.h"
#include "ui/shell/live_input_banner.h"
#include "ui/shell/live_input_section.h"
#include "ui/shell/live_page_follower.h"
#include "ui/shell/live_page_follower.h"
#include "ui/shell/page_scroller.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/top_bar_button.h"
#include "ui/shell/universe_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QUdpSocket>

using namespace live_input;
using namespace test_link;

namespace {

const QSize kWindowSize{380, 800};

DmxPacket deskPacket(const QByteArray &levels)
{
    DmxPacket packet;
    packet.sourceId = "desk";
    packet.sourceLabel = QStringLiteral("127.0.0.5");
    packet.universe = 1;
    packet.levels = levels;
    return packet;
}

// The shell of a window in one language, with a live input that listens on loopback.
struct Rig {
    FakeModule module;
    std::unique_ptr<PassThroughController> controller;
    std::unique_ptr<LiveInput> input;
    std::unique_ptr<QWidget> root;
    AppShell *shell = nullptr;

    quint16 modulePort = 0;

    // With a clock, the controller and the input run on it. With the module away the
    // controller starts connecting, as the application does, to a module not listening yet
    // (module.listen(modulePort) brings it).
    bool start(const QString &language = QStringLiteral("en"), Clock *clock = nullptr, bool moduleAway = false,
               InputProtocol protocol = InputProtocol::Sacn)
    {
        if (!module.listen())
            return false;
        modulePort = module.port();
        if (moduleAway) {
            module.stop();
            controller = std::make_unique<PassThroughController>(Endpoint{kLoopback, modulePort},
                                                                 Endpoint{kLoopback, closedPort()});
            if (clock)
                controller->setClock(*clock);
            controller->connect();
        } else if (!(controller = linkedController(module))) {
            return false;
        } else if (clock) {
            controller->setClock(*clock);
        }
        input = clock ? std::make_unique<LiveInput>(*controller, *clock) : std::make_unique<LiveInput>(*controller);
        LiveInputSettings settings;
        settings.protocol = protocol;
        settings.listenAddress = QHostAddress::LocalHost;
        settings.listenPort = dmx_packets::freeUdpPort();
        input->configure(settings);
        root = std::make_unique<QWidget>();
        AppLocalizations::setScope(root.get(), language);
        shell = new AppShell(*controller, LocaleMode::Auto, [](LocaleMode) {}, root.get());
        shell->setLiveInput(input.get());
        root->resize(kWindowSize);
        shell->setGeometry(QRect(QPoint(), kWindowSize));
        root->show();
        return QTest::qWaitForWindowExposed(root.get());
    }
    LiveInputBanner *banner() const { return shell->liveInputBanner(); }
};

} // namespace

class TestLiveInputShell : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    void init()
    {
        QFile::remove(SimpleStore::filePath());
        _store.init();
        SettingsSheet::setAnimationsEnabled(false);
    }
    void cleanup()
    {
        _store.cleanup();
        QFile::remove(SimpleStore::filePath());
    }

    // The banner says who controls the light, in the window's language: the source's own
    // name beside its address, and its priority.
    void bannerWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("following");
        QTest::newRow("en") << "en" << "Following sACN universe 1 from Desk A (127.0.0.5) · priority 120 · -- Hz";
        QTest::newRow("zh") << "zh" << "正在跟随 sACN 域 1，来自 Desk A (127.0.0.5) · 优先级 120 · -- Hz";
        QTest::newRow("es") << "es" << "Siguiendo sACN universo 1 de Desk A (127.0.0.5) · prioridad 120 · -- Hz";
        QTest::newRow("ja") << "ja" << "Desk A (127.0.0.5) の sACN ユニバース 1 に追従中 · 優先度 120 · -- Hz";
    }
    void bannerWords()
    {
        QFETCH(QString, language);
        QFETCH(QString, following);
        Rig rig;
        QVERIFY(rig.start(language));
        QVERIFY(!rig.banner()->isVisible());
        DmxPacket packet = deskPacket(dmx_packets::at(1, {255, 1, 2, 3}));
        packet.sourceName = QStringLiteral("Desk A");
        packet.priority = 120;
        rig.input->takePacket(packet);
        QVERIFY(rig.banner()->isVisible());
        QCOMPARE(rig.banner()->label()->text(), following);
        QVERIFY(rig.banner()->actionButton()->isVisible());
        DmxPacket end = deskPacket({});
        end.terminated = true;
        rig.input->takePacket(end);
        QVERIFY(rig.banner()->isVisible());
        QVERIFY(!rig.banner()->actionButton()->isVisible());
        QCOMPARE(rig.banner()->label()->text(), AppLocalizations::of(rig.shell).t(QStringLiteral("live.banner.lost")));
        QVERIFY(rig.banner()->label()->text() != following);
    }

    // The rate reads right from the second packet of a steady stream, and stays right.
    void bannerRateReadsRightQuickly_data()
    {
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("packets");
        QTest::newRow("10 Hz, second packet") << 10 << 2;
        QTest::newRow("10 Hz, two seconds") << 10 << 21;
        QTest::newRow("44 Hz, half a second") << 44 << 23;
        QTest::newRow("1 Hz keep-alive") << 1 << 3;
    }
    void bannerRateReadsRightQuickly()
    {
        QFETCH(int, hz);
        QFETCH(int, packets);
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("en"), &clock));
        const qint64 intervalUs = 1'000'000 / hz;
        for (int i = 0; i < packets; ++i) {
            if (i > 0)
                clock.advanceUs(intervalUs);
            rig.input->takePacket(deskPacket(dmx_packets::at(1, {255, i % 2, 2, 3})));
        }
        const QString words = rig.banner()->label()->text();
        QVERIFY2(words.endsWith(QStringLiteral("· %1 Hz").arg(hz)), qPrintable(words));
    }

    // An Art-Net sender is named by its short name: the receiver asks it once with a poll,
    // the sender answers with its ArtPollReply, and the banner shows the name (Art-Net has
    // no priority).
    void artNetSenderNamedByItsShortName()
    {
        Rig rig;
        QVERIFY(rig.start());
        LiveInputSettings settings = rig.input->settings();
        settings.protocol = InputProtocol::ArtNet;
        settings.universe = 1;
        settings.listenPort = dmx_packets::freeUdpPort();
        rig.input->configure(settings);
        QVERIFY(rig.input->isListening());
        QUdpSocket desk;
        QVERIFY(desk.bind(QHostAddress::LocalHost, 0));
        const auto sendLevels = [&] {
            desk.writeDatagram(dmx_packets::artDmx(dmx_packets::at(1, {255, 1, 2, 3}), 0), QHostAddress::LocalHost,
                               rig.input->boundPort());
        };
        sendLevels();
        QTRY_COMPARE_WITH_TIMEOUT(rig.input->state(), LiveInput::State::Following, kLinkTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(desk.hasPendingDatagrams(), kLinkTimeoutMs);
        QByteArray poll(int(desk.pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        desk.readDatagram(poll.data(), poll.size(), &from, &fromPort);
        const auto message = parseArtNet(poll.constData(), poll.size());
        QVERIFY(message && std::holds_alternative<ArtPoll>(*message));
        ArtNodeInfo node;
        node.ipv4 = QHostAddress(QStringLiteral("127.0.0.1")).toIPv4Address();
        node.shortName = QStringLiteral("Desk B");
        desk.writeDatagram(buildArtPollReply(node), from, fromPort);
        QTRY_VERIFY_WITH_TIMEOUT((sendLevels(), rig.banner()->label()->text().contains(QStringLiteral("Desk B (127.0.0.1)"))),
                                 kLinkTimeoutMs);
        QVERIFY2(!rig.banner()->label()->text().contains(QStringLiteral("priority")),
                 qPrintable(rig.banner()->label()->text()));
    }

    // A place to listen given on the command line is what the settings show: the address
    // really bound, and that the command line set it; the interface cannot be chosen.
    void settingsShowTheCommandLinesPlaceToListen()
    {
        Rig rig;
        QVERIFY(rig.start());
        QTest::mouseClick(rig.shell->settingsButton(), Qt::LeftButton);
        auto *section = rig.shell->settingsSheet()->findChild<LiveInputSection *>();
        QVERIFY(section);
        const QString bound = QStringLiteral("127.0.0.1:%1").arg(rig.input->boundPort());
        QCOMPARE(section->interfaceSelector()->currentText(), bound);
        QVERIFY(!section->interfaceSelector()->isEnabled());
        QVERIFY(section->boundLabel()->isVisible());
        QCOMPARE(section->boundLabel()->text(), QStringLiteral("Set on the command line: listening on %1 only").arg(bound));
    }

    // Pause hands the light to the pages and sends nothing: the fixture keeps the desk's
    // look (a dark green the palette cannot show) until a control is touched, which sends
    // as usual; resume follows the input again.
    void pauseSendsNothingUntilAControlIsTouched()
    {
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("en"), &clock));
        rig.input->takePacket(deskPacket(dmx_packets::at(1, {255, 0, 70, 0})));
        // The colour keeps its spacing to the dimmer's frame.
        clock.advanceMs(LivePageFollower::kFollowIntervalMs);
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(Protocol::rawRgb(0, 70, 0)), kLinkTimeoutMs);
        drainToMarker(rig.module, *rig.controller);
        QTest::mouseClick(rig.banner()->actionButton(), Qt::LeftButton);
        QCOMPARE(rig.input->state(), LiveInput::State::Paused);
        QCOMPARE(rig.banner()->actionButton()->text(), QStringLiteral("Resume"));
        clock.advanceMs(1000);
        const QList<QByteArray> handBack = drainToMarker(rig.module, *rig.controller);
        QVERIFY2(handBack.isEmpty(), qPrintable(hexList(handBack)));

        // A switch while paused only shows the page.
        rig.shell->selectPage(AppShell::kChannelsPage);
        clock.advanceMs(1000);
        const QList<QByteArray> switched = drainToMarker(rig.module, *rig.controller);
        QVERIFY2(switched.isEmpty(), qPrintable(hexList(switched)));

        // A control of the page sends as usual.
        rig.shell->selectPage(AppShell::kColorPage);
        rig.shell->colorPage()->state().onBrightnessChanged(40);
        clock.advanceMs(100);
        const QList<QByteArray> touched = drainToMarker(rig.module, *rig.controller);
        QVERIFY2(touched.contains(Protocol::brightness(40)), qPrintable(hexList(touched)));

        QTest::mouseClick(rig.banner()->actionButton(), Qt::LeftButton);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        clock.advanceMs(10);
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(Protocol::rawRgb(0, 70, 0)), kLinkTimeoutMs);
    }

    // While a desk drives the light, another page only shows: a tap on the navigation, the
    // page keys or a start option send none of its state, and the input keeps following.
    void pageSwitchWhileFollowingSendsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("page");
        QTest::newRow("tap Channels") << "tap" << int(AppShell::kChannelsPage);
        QTest::newRow("tap Mode") << "tap" << int(AppShell::kModePage);
        QTest::newRow("tap Custom") << "tap" << int(AppShell::kCustomPage);
        QTest::newRow("keys Channels") << "keys" << int(AppShell::kChannelsPage);
        QTest::newRow("keys Custom") << "keys" << int(AppShell::kCustomPage);
        QTest::newRow("start option Mode") << "call" << int(AppShell::kModePage);
    }
    void pageSwitchWhileFollowingSendsNothing()
    {
        QFETCH(QString, how);
        QFETCH(int, page);
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("en"), &clock));
        rig.input->takePacket(deskPacket(dmx_packets::at(1, {255, 200, 10, 0})));
        clock.advanceMs(10);
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(Protocol::rawRgb(200, 10, 0)), kLinkTimeoutMs);
        drainToMarker(rig.module, *rig.controller);

        if (how == QLatin1String("tap")) {
            BottomNavigation *navigation = rig.shell->navigation();
            QTest::mouseClick(navigation, Qt::LeftButton, {}, navigation->itemRect(page).center());
        } else if (how == QLatin1String("keys")) {
            QTest::keyClick(rig.root.get(), Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
        } else {
            rig.shell->selectPage(page);
        }
        QCOMPARE(rig.shell->currentIndex(), page);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        // Every page's own timers (a program's pauses, the Mode page's debounce) come due.
        clock.advanceMs(2000);
        const QList<QByteArray> sent = drainToMarker(rig.module, *rig.controller);
        QVERIFY2(sent.isEmpty(), qPrintable(hexList(sent)));
        QVERIFY(rig.banner()->label()->text().startsWith(QStringLiteral("Following")));

        // The desk still drives the light from the page shown.
        rig.input->takePacket(deskPacket(dmx_packets::at(1, {255, 0, 0, 90})));
        clock.advanceMs(10);
        QTRY_VERIFY_WITH_TIMEOUT(commandFrames(rig.module).contains(Protocol::rawRgb(0, 0, 90)), kLinkTimeoutMs);
    }

    // Started while the module is away: the page area says the fixture is not reached, the
    // pages take input, and once the link is up the newest value of each control the user
    // changed goes out and nothing else: no page switch's state, nothing when the start
    // only connects, none of the user's changes when a desk took the light meanwhile.
    void moduleAwayAtStart_data()
    {
        QTest::addColumn<bool>("userChanges");
        QTest::addColumn<bool>("deskTakesOver");
        QTest::newRow("changes while away") << true << false;
        QTest::newRow("only connects") << false << false;
        QTest::newRow("desk takes over while away") << true << true;
    }
    void moduleAwayAtStart()
    {
        QFETCH(bool, userChanges);
        QFETCH(bool, deskTakesOver);
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("en"), &clock, true));
        LinkAwayLine *line = rig.shell->linkAwayLine();
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), kLinkTimeoutMs);
        QCOMPARE(line->label()->text(), AppLocalizations::of(rig.shell).t(QStringLiteral("link.away")));
        QVERIFY(rig.shell->body()->geometry().top() >= line->geometry().bottom());

        if (userChanges) {
            rig.shell->colorPage()->state().onBrightnessChanged(30);
            rig.shell->colorPage()->state().tapPresetSwatch(1);
            rig.shell->selectPage(AppShell::kChannelsPage);
            rig.shell->channelsPage()->state().onValueChanged(5, 200);
            rig.shell->selectPage(AppShell::kCustomPage);
            rig.shell->selectPage(AppShell::kColorPage);
        } else {
            rig.shell->selectPage(AppShell::kChannelsPage);
        }
        if (deskTakesOver)
            rig.input->takePacket(deskPacket(dmx_packets::at(1, {255, 0, 70, 0})));
        clock.advanceMs(100);

        QVERIFY(rig.module.listen(rig.modulePort));
        // The reconnect runs on the clock, the connection itself is a real socket event.
        QVERIFY(QTest::qWaitFor([&] {
            if (!rig.controller->isConnected())
                clock.advanceMs(50);
            return rig.controller->isConnected();
        }, kLinkTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(!line->isVisible(), kLinkTimeoutMs);
        clock.advanceMs(200);
        QList<QByteArray> sent = drainToMarker(rig.module, *rig.controller);
        if (deskTakesOver) {
            for (const QByteArray &user : {Protocol::brightness(30), Protocol::ringColorStatic(0, 255, 0),
                                           Protocol::channelPwm(5, 200)})
                QVERIFY2(!sent.contains(user), qPrintable(hexList(sent)));
            return;
        }
        QList<QByteArray> expected;
        if (userChanges)
            expected = {Protocol::brightness(30), Protocol::ringColorStatic(0, 255, 0), Protocol::channelPwm(5, 200)};
        std::sort(sent.begin(), sent.end());
        std::sort(expected.begin(), expected.end());
        QVERIFY2(sent == expected, qPrintable(hexList(sent)));
    }

    // The page shown follows a desk at most once an interval of the clock: the first change at
    // once, the last of a burst an interval after it came, and a change of a steady stream
    // at once when the interval since the last one shown has passed.
    void pageFollowsTheNewestAtMostEveryInterval()
    {
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("en"), &clock));
        const color_tabs::ColorTabsState &page = rig.shell->colorPage()->state();
        const auto dimmer = [&](quint8 level) { rig.input->takePacket(deskPacket(dmx_packets::at(1, {level, 1, 2, 3}))); };
        dimmer(128);
        const int first = LiveMapping::percentOf(128);
        QCOMPARE(page.brightness(), first);
        clock.advanceMs(10);
        dimmer(51);
        clock.advanceMs(10);
        dimmer(26);
        QCOMPARE(page.brightness(), first);
        clock.advanceMs(LivePageFollower::kFollowIntervalMs - 1);
        QCOMPARE(page.brightness(), first);
        clock.advanceMs(1);
        QCOMPARE(page.brightness(), LiveMapping::percentOf(26));

        clock.advanceMs(10);
        dimmer(77);
        QCOMPARE(page.brightness(), LiveMapping::percentOf(26));
        clock.advanceMs(LivePageFollower::kFollowIntervalMs - 10);
        dimmer(90);
        QCOMPARE(page.brightness(), LiveMapping::percentOf(90));
    }

    // A touch on a page takes the light: from following it pauses the input; from lost the
    // banner goes and the pages own the light.
    void pageTouchTakesControl()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.input->takePacket(deskPacket(dmx_packets::at(1, {255, 1, 2, 3})));
        QWidget *page = rig.shell->pageStack()->currentWidget();
        QTest::mousePress(page, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(rig.input->state(), LiveInput::State::Paused);

        rig.input->resume();
        DmxPacket end = deskPacket({});
        end.terminated = true;
        rig.input->takePacket(end);
        QCOMPARE(rig.input->state(), LiveInput::State::Lost);
        // A press on the banner itself is no page touch.
        QTest::mouseClick(rig.banner()->label(), Qt::LeftButton);
        QCOMPARE(rig.input->state(), LiveInput::State::Lost);
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(rig.input->state(), LiveInput::State::Listening);
        QVERIFY(!rig.banner()->isVisible());
    }

    // The settings sheet's section stores a choice and applies it at once.
    void settingsSectionStoresAndApplies()
    {
        Rig rig;
        QVERIFY(rig.start());
        QTest::mouseClick(rig.shell->settingsButton(), Qt::LeftButton);
        SettingsSheet *sheet = rig.shell->settingsSheet();
        QVERIFY(sheet);
        auto *section = sheet->findChild<LiveInputSection *>();
        QVERIFY(section);
        QCOMPARE(section->protocolSelector()->currentText(), QStringLiteral("sACN"));
        section->addressField()->setValue(42);
        QCOMPARE(rig.input->settings().startAddress, 42);
        const int effect = section->personalitySelector()->findData(int(Personality::Effect));
        section->personalitySelector()->setCurrentIndex(effect);
        emit section->personalitySelector()->activated(effect);
        QCOMPARE(rig.input->settings().personality, Personality::Effect);
        // The run's loopback port stays in force; the choices are stored.
        QVERIFY(rig.input->isListening());
        const LiveInputSettings stored = LiveInputPrefs::load();
        QCOMPARE(stored.startAddress, 42);
        QCOMPARE(stored.personality, Personality::Effect);
        QCOMPARE(stored.protocol, InputProtocol::Sacn);

        const int off = section->protocolSelector()->findData(int(InputProtocol::Off));
        section->protocolSelector()->setCurrentIndex(off);
        emit section->protocolSelector()->activated(off);
        QVERIFY(!rig.input->isListening());
        QCOMPARE(LiveInputPrefs::load().protocol, InputProtocol::Off);
    }

    // The universe field takes what a desk shows: for Art-Net a Net:Sub-Net:Universe or a
    // port address as well as the number from 1, and shows the Net:Sub-Net:Universe it is;
    // typed text it cannot take is named under the fields and the universe stays.
    void settingsUniverseForms_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("universe");  // the input's universe afterwards
        QTest::addColumn<QString>("address"); // Net:Sub-Net:Universe shown; empty: no such row
        QTest::addColumn<bool>("refused");
        const int sacn = int(InputProtocol::Sacn);
        const int artNet = int(InputProtocol::ArtNet);
        QTest::newRow("Art-Net number 2") << artNet << "2" << 2 << "0:0:1" << false;
        QTest::newRow("Art-Net 0:0:1") << artNet << "0:0:1" << 2 << "0:0:1" << false;
        QTest::newRow("Art-Net 1:2:3") << artNet << "1:2:3" << 292 << "1:2:3" << false;
        QTest::newRow("Art-Net 127:15:15") << artNet << "127:15:15" << 32768 << "127:15:15" << false;
        QTest::newRow("Art-Net 0x0010") << artNet << "0x0010" << 17 << "0:1:0" << false;
        QTest::newRow("Art-Net 0:16:0 refused") << artNet << "0:16:0" << 1 << "0:0:0" << true;
        QTest::newRow("Art-Net 0x8000 refused") << artNet << "0x8000" << 1 << "0:0:0" << true;
        QTest::newRow("Art-Net 32769 refused") << artNet << "32769" << 1 << "0:0:0" << true;
        QTest::newRow("sACN 9") << sacn << "9" << 9 << "" << false;
        QTest::newRow("sACN 0:0:1 refused") << sacn << "0:0:1" << 1 << "" << true;
    }
    void settingsUniverseForms()
    {
        QFETCH(int, protocol);
        QFETCH(QString, typed);
        QFETCH(int, universe);
        QFETCH(QString, address);
        QFETCH(bool, refused);
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("en"), nullptr, false, InputProtocol(protocol)));
        QTest::mouseClick(rig.shell->settingsButton(), Qt::LeftButton);
        auto *section = rig.shell->settingsSheet()->findChild<LiveInputSection *>();
        QVERIFY(section);
        UniverseSpinBox *field = section->universeField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(rig.input->settings().universe, universe);
        QCOMPARE(field->value(), universe);
        QCOMPARE(section->artNetAddressLabel()->isVisibleTo(section), !address.isEmpty());
        if (!address.isEmpty())
            QCOMPARE(section->artNetAddressLabel()->text(), address);
        QCOMPARE(section->problemLabel()->isVisibleTo(section), refused);
        if (!refused) {
            QCOMPARE(LiveInputPrefs::load().universe, universe);
            return;
        }
        QVERIFY2(section->problemLabel()->text().contains(QLatin1Char('"') + typed + QLatin1Char('"')),
                 qPrintable(section->problemLabel()->text()));
        // Leaving the field untouched keeps the message; a universe it takes (even the same
        // one) clears it.
        field->clearFocus();
        QVERIFY(section->problemLabel()->isVisibleTo(section));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(universe));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!section->problemLabel()->isVisibleTo(section));
    }

    // Following Art-Net, the banner names the universe's Net:Sub-Net:Universe too.
    void bannerShowsArtNetAddress()
    {
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("en"), nullptr, false, InputProtocol::ArtNet));
        LiveInputSettings settings = rig.input->settings();
        settings.universe = 2;
        rig.input->configure(settings);
        DmxPacket packet = deskPacket(dmx_packets::at(1, {255, 1, 2, 3}));
        packet.protocol = InputProtocol::ArtNet;
        packet.universe = 1; // port address 0:0:1
        rig.input->takePacket(packet);
        QCOMPARE(rig.input->state(), LiveInput::State::Following);
        QCOMPARE(rig.banner()->label()->text(), QStringLiteral("Following Art-Net universe 2 (0:0:1) from 127.0.0.5 · -- Hz"));
    }

    // The section speaks the window's language from its first paint.
    void settingsSectionInWindowLanguage()
    {
        Rig rig;
        QVERIFY(rig.start(QStringLiteral("zh")));
        QTest::mouseClick(rig.shell->settingsButton(), Qt::LeftButton);
        auto *section = rig.shell->settingsSheet()->findChild<LiveInputSection *>();
        QVERIFY(section);
        QCOMPARE(section->findChild<QLabel *>()->text(), QStringLiteral("实时输入"));
        QCOMPARE(section->protocolSelector()->itemText(0), QStringLiteral("关闭"));
    }

    // The link monitor lists the received universe's sources behind its own switch.
    void monitorListsSources()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.input->takePacket(deskPacket(dmx_packets::at(1, {1})));
        rig.shell->openLinkMonitor();
        auto *list = rig.shell->linkMonitor()->findChild<LiveUniverseList *>();
        QVERIFY(list);
        QVERIFY(!list->list()->isVisible());
        list->filterSwitch()->setChecked(true);
        QVERIFY(list->list()->isVisible());
        QCOMPARE(list->list()->text(), QStringLiteral("sACN universe 1 · 127.0.0.5 · priority 100 · 0 Hz"));
        rig.shell->linkMonitor()->close();
    }
};

QTEST_MAIN(TestLiveInputShell)
#include "test_live_input_shell.moc"
