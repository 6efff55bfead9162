/*
 * Tests a rig of several fixtures driven as one, over real loopback connections to fake modules. A
 * command given to the rig's controller goes through the links of the current target, and the
 * tests then drain the modules and compare the frames they received byte for byte. Other tests
 * cover how a rig is loaded, stored and changed while running, and how DMX levels are split among
 * fixtures by start address. The key-value store and the run override are shared by the whole
 * process, so they are set up afresh around each test.
 */
#include "controllers/fixture_rig.h"

#include "live_input/live_input.h"
#include "live_input/live_patch.h"
#include "dmx_packets.h"
#include "services/localization.h"
#include "ui/shell/live_input_banner.h"
#include "manual_clock.h"
#include "model/rig_store.h"
#include "modules_rig.h"
#include "services/endpoint_prefs.h"
#include "services/live_input_prefs.h"
#include "services/memory_key_value_store.h"
#include "services/prefs.h"
#include "services/protocol.h"
#include "test_link.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace test_link;
using model::Target;

namespace {

// The frame expected for drag step i. The factors make all three channels change from step to
// step: step 40 gives 40, 24 and 8, since 280 and 520 wrap at 256. The formula must stay the same
// as in dragStep.
QByteArray rgb(int i) { return Protocol::rawRgb(i % 256, (i * 7) % 256, (i * 13) % 256); }

// One palette drag step: the clock moves by the colour spacing and the next colour is offered.
void dragStep(ManualClock &clock, PassThroughController &controller, int i)
{
    // The clock has to move before the colour is offered. Without the gap the link would hold the
    // colour back, and a drag would no longer give one frame per step.
    clock.advanceMs(4);
    controller.sendRgbFromProvider([i] { return QList<int>{i % 256, (i * 7) % 256, (i * 13) % 256}; });
}

// The frames of an unbroken drag from step 0, for comparing a module's whole history at once.
QList<QByteArray> colours(int count)
{
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out << rgb(i);
    return out;
}

} // namespace

class TestFixtureRig : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryKeyValueStore> _store;

private slots:
    // Gives each test, and each data row, an empty store, so no rig or endpoint saved by one is
    // loaded by the next. The override is cleared here too because a failed check leaves its test
    // function early and would skip a reset at its end.
    void init()
    {
        _store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::registerStore(_store);
        model::rig_store::setRunOverride({});
    }
    void cleanup() { KeyValueStore::registerStore(nullptr); }

    // Each command a page makes reaches every fixture of the target, byte for byte, and no
    // other; choosing the target sends nothing.
    void commandsReachEveryFixtureOfTheTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<int>>("reached");
        QTest::newRow("all") << "all" << QList<int>{0, 1, 2};
        QTest::newRow("group") << "pair" << QList<int>{0, 2};
        QTest::newRow("one fixture") << "F2" << QList<int>{1};
    }
    void commandsReachEveryFixtureOfTheTarget()
    {
        QFETCH(QString, target);
        QFETCH(QList<int>, reached);
        ModulesRig r;
        QVERIFY(r.link(3));
        // The members are named in the order F3, F1, while the expected indices are 0 and 2: the
        // target lists its fixtures in rig order, not in group order.
        QVERIFY(r.rig->setGroup({QStringLiteral("pair"), {QStringLiteral("F3"), QStringLiteral("F1")}}).isEmpty());
        // Empties the modules first, so that whatever is found later was caused by the steps
        // below.
        QCOMPARE(r.drainAll(), (QList<QList<QByteArray>>{{}, {}, {}}));

        QSignalSpy targetMoved(r.rig.get(), &FixtureRig::targetChanged);
        // Changes to the rig answer with an error text, and an empty string means success. The
        // name must exist, as the result of the lookup is dereferenced at once.
        QCOMPARE(r.rig->setTarget(*r.rig->rig().targetNamed(target)), QString());
        // All fixtures are the target from the start, so choosing them again is no change and
        // gives no signal.
        QCOMPARE(targetMoved.size(), target == QLatin1String("all") ? 0 : 1);
        QCOMPARE(r.rig->targetIndices(), reached);
        // One empty list for each fixture reached shows that the choice itself sent nothing.
        QCOMPARE(r.drainAll(reached), QList<QList<QByteArray>>(reached.size()));

        PassThroughController &c = r.controller();
        c.cmdPower(true);
        c.cmdBrightness(40);
        c.cmdRgbMode(5);
        c.sendRgbFromProvider([] { return QList<int>{10, 20, 30}; });
        c.cmdChannelPwm(3, 200);
        // The colour waits for its 4 ms after the last frame; the channel level does not.
        const QList<QByteArray> expected{Protocol::power(true), Protocol::brightness(40), Protocol::rgbMode(5),
                                         Protocol::channelPwm(3, 200), Protocol::rawRgb(10, 20, 30)};
        // The result is indexed by place in the reached list, not by fixture: for the target F2
        // there is a single entry, got[0], which belongs to fixture index 1.
        const QList<QList<QByteArray>> got = r.drainAll(reached);
        for (qsizetype i = 0; i < reached.size(); ++i)
            QVERIFY2(got[i] == expected, qPrintable(QStringLiteral("F%1: ").arg(reached[i] + 1) + hexList(got[i])));
        // Fixtures outside the target are looked at directly, without a drain, and must have
        // received no command.
        for (int i = 0; i < 3; ++i)
            if (!reached.contains(i))
                QVERIFY2(commandFrames(r.module(i)).isEmpty(), qPrintable(hexList(commandFrames(r.module(i)))));
    }

    // A module that stops reading gets the newest colour once it reads again, never a
    // growing queue; the others get every colour of the drag at the drag's pace meanwhile.
    void aStalledModuleHoldsUpNoOther()
    {
        ManualClock clock;
        ModulesRig r;
        // Stalled before it is reached: its window is small from the first, so a few
        // thousand colours fill what the system holds for it, well within the time the
        // system gives a peer that takes nothing.
        QVERIFY(r.link(3, &clock, false));
        // Reading is switched off between building the rig and connecting it, so the module never
        // takes a byte before the drag starts.
        r.module(1).setReading(false);
        QVERIFY(r.connect());
        PassThroughController &c = r.controller();

        // Counts the colours offered so far and is also the step number of the next one, so the
        // last colour offered is always step sent - 1.
        int sent = 0;
        // Until the stalled module's socket is full and its link keeps frames instead. The
        // loop turns now and then, so the healthy modules read as a module does.
        while (!r.rig->link(1).hasBacklog() && sent < 2'000'000) {
            dragStep(clock, c, sent++);
            if (sent % 32 == 0)
                QCoreApplication::processEvents();
        }
        // The loop above also ends at its upper bound, so this tells a filled socket from one that
        // never filled.
        QVERIFY2(r.rig->link(1).hasBacklog(), "the stalled module's socket never filled");
        QVERIFY(r.rig->link(1).isConnected());
        // The number of colours offered when frames were first kept back. No more than these can
        // have been written to the socket before it filled.
        const int firstHeld = sent;
        // Goes on dragging against the full socket. These colours must replace one another in the
        // stalled link, while the healthy modules still receive each of them.
        for (int i = 0; i < 500; ++i) {
            dragStep(clock, c, sent++);
            if (sent % 32 == 0)
                QCoreApplication::processEvents();
        }
        QVERIFY(!r.rig->link(0).hasBacklog() && !r.rig->link(2).hasBacklog());
        QVERIFY(r.rig->link(1).isStalled());

        const QList<QList<QByteArray>> healthy = r.drainAll({0, 2});
        // The size is compared first, so that a lost frame is reported as two numbers rather than
        // as a bare failed comparison of thousands of frames.
        QCOMPARE(healthy[0].size(), qsizetype(sent));
        QVERIFY(healthy[0] == colours(sent));
        QVERIFY(healthy[1] == colours(sent));

        // Reading again: what waited in the system comes first, then the newest colour alone.
        r.module(1).setReading(true);
        QVERIFY(QTest::qWaitFor([&] { return !r.rig->link(1).hasBacklog(); }, kLinkTimeoutMs));
        const QList<QByteArray> stalled = r.drainAll({1}).first();
        // The list must hold something before its last entry is read.
        QVERIFY(stalled.size() >= 1);
        QCOMPARE(stalled.last(), rgb(sent - 1));
        // At most the colours offered before the socket filled, plus the newest one. If it filled
        // after 3000 colours, 3500 were offered in all, but no more than 3001 may arrive; a
        // growing queue would exceed that.
        QVERIFY2(stalled.size() <= firstHeld + 1, qPrintable(QString::number(stalled.size())));
        // Without the newest colour, the rest must be the start of the drag with no gap and no
        // change of order. Colours may be skipped only between these and the last one.
        QVERIFY(stalled.mid(0, stalled.size() - 1) == colours(int(stalled.size()) - 1));
    }

    // The first fixture is gone: the others get every colour; the target counts as reached
    // while any of its fixtures is.
    void aGoneModuleHoldsUpNoOther()
    {
        ManualClock clock;
        ModulesRig r;
        QVERIFY(r.link(3, &clock));
        r.module(0).stop();
        // Waits until the link has noticed the loss; otherwise the checks below could pass while
        // it still counted as connected.
        QVERIFY(QTest::qWaitFor([&] { return !r.rig->link(0).isConnected(); }, kLinkTimeoutMs));
        PassThroughController &c = r.controller();
        QVERIFY(c.isConnected());
        for (int i = 0; i < 250; ++i)
            dragStep(clock, c, i);
        const QList<QList<QByteArray>> got = r.drainAll({1, 2});
        QVERIFY(got[0] == colours(250));
        QVERIFY(got[1] == colours(250));
        QVERIFY(!r.rig->link(0).isConnected());

        // With only the lost fixture as target, the same controller counts as not connected;
        // moving the target to F2 makes it connected again without any new link.
        QCOMPARE(r.rig->setTarget(Target::fixture(QStringLiteral("F1"))), QString());
        QVERIFY(!c.isConnected());
        QCOMPARE(r.rig->setTarget(Target::fixture(QStringLiteral("F2"))), QString());
        QVERIFY(c.isConnected());
    }

    // An earlier version's one stored endpoint becomes the rig of one fixture; storing a
    // rig keeps the endpoint keys on its first fixture.
    void theRigComesFromTheOldEndpoint()
    {
        FakeModule first;
        FakeModule second;
        QVERIFY(first.listen() && second.listen());
        const Endpoint old{kLoopback, first.port()};
        EndpointPrefs::save(old);
        live_input::LiveInputSettings live;
        // The old setting had one start address for the live input, and it has to become the
        // address of the one fixture.
        live.startAddress = 37;
        LiveInputPrefs::save(live);

        auto rig = FixtureRig::fromStore();
        QCOMPARE(rig->count(), 1);
        QCOMPARE(rig->fixture(0).endpoint, old);
        QCOMPARE(rig->fixture(0).address, 37);
        QCOMPARE(rig->storage(), FixtureRig::Storage::Stored);
        // Loading alone writes no rig. The key appears only after the first change, made further
        // down.
        QVERIFY(!_store->getString(model::rig_store::kKey));
        rig->connectAll();
        QVERIFY(QTest::qWaitFor([&] { return rig->link(0).isConnected() && first.hasConnection(); }, kLinkTimeoutMs));

        const Endpoint added{kLoopback, second.port()};
        QCOMPARE(rig->addFixture({QStringLiteral("Stage left"), added, 5}), QString());
        // The endpoint passed in is a decoy on port 1. Since the loaded rig equals the current
        // one, it must have come from the store and not from this default.
        const model::rig_store::Loaded loaded = model::rig_store::load(Endpoint{kLoopback, 1});
        QVERIFY(loaded.stored);
        QCOMPARE(loaded.rig, rig->rig());
        // The new fixture was added at the end, so the first fixture, and with it the stored
        // endpoint, is still the old one.
        QCOMPARE(EndpointPrefs::load(), std::optional<Endpoint>(old));

        // Moving the second fixture to place 0 makes it the first, so the endpoint key must now
        // follow it.
        QCOMPARE(rig->moveFixture(QStringLiteral("Stage left"), 0), QString());
        QCOMPARE(EndpointPrefs::load(), std::optional<Endpoint>(added));
        // The name is given in lower case although the fixture is called "Stage left": targets are
        // found without regard to case.
        QCOMPARE(rig->setTarget(Target::fixture(QStringLiteral("stage left"))), QString());
        QCOMPARE(model::rig_store::load(Endpoint{kLoopback, 1}).target, Target::fixture(QStringLiteral("stage left")));
    }

    // Text that is no valid rig is not used and not overwritten: the rig of the endpoint
    // drives this start, and the text is still there for a later version or a look by hand.
    void aDamagedStoredRigIsKept()
    {
        // The text is well-formed JSON, but port 0 is refused, and that one value is enough to
        // reject the whole rig.
        const QString damaged = QStringLiteral("{\"version\":1,\"fixtures\":[{\"name\":\"A\",\"host\":\"h\",\"port\":0,\"address\":1}]}");
        _store->setString(model::rig_store::kKey, damaged);
        EndpointPrefs::save({kLoopback, 4321});
        // Has to be set before the load. Qt Test fails the test if the announced warning does not
        // come, so this also checks that the problem is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Stored rig not used")));
        const model::rig_store::Loaded loaded = model::rig_store::load(Endpoint{kLoopback, 1});
        QVERIFY(!loaded.stored);
        QVERIFY2(loaded.problem.contains(QStringLiteral("port 0")), qPrintable(loaded.problem));
        // The rig comes from the stored endpoint on port 4321, not from the default on port 1
        // passed to the load.
        QCOMPARE(loaded.rig, model::Rig::single({kLoopback, 4321}));
        QCOMPARE(_store->getString(model::rig_store::kKey), std::optional<QString>(damaged));
    }

    // A command-line rig stores nothing, whatever changes.
    void aRunRigStoresNothing()
    {
        FakeModule module;
        QVERIFY(module.listen());
        model::rig_store::setRunOverride({model::Rig::single({kLoopback, module.port()}, QStringLiteral("Kiosk")), {}});
        auto rig = FixtureRig::fromStore();
        QCOMPARE(rig->storage(), FixtureRig::Storage::ThisRunOnly);
        QCOMPARE(rig->fixture(0).name, QStringLiteral("Kiosk"));
        // The changes are accepted and work in memory; the checks below show that neither the rig,
        // the target nor the endpoint was written.
        QCOMPARE(rig->addFixture({QStringLiteral("Two"), {kLoopback, 9}, 1}), QString());
        QCOMPARE(rig->setTarget(Target::fixture(QStringLiteral("Two"))), QString());
        QVERIFY(!_store->getString(model::rig_store::kKey));
        QVERIFY(!_store->getString(model::rig_store::kTargetKey));
        QVERIFY(!EndpointPrefs::load());
        model::rig_store::setRunOverride({});
    }

    // Renaming keeps the link (the same module); a new endpoint makes a new link at once;
    // removing a fixture takes it out of groups and the target.
    void changesAtRunTime()
    {
        ModulesRig r;
        QVERIFY(r.link(3));
        // Remembers the link's address, so the test can tell whether a later change kept the
        // object or made a new one.
        FixtureLink *kept = &r.rig->link(1);
        QCOMPARE(r.rig->setGroup({QStringLiteral("Wall"), {QStringLiteral("F2"), QStringLiteral("F3")}}), QString());
        QCOMPARE(r.rig->setTarget(Target::group(QStringLiteral("Wall"))), QString());
        QCOMPARE(r.rig->renameFixture(QStringLiteral("F2"), QStringLiteral("Left")), QString());
        QCOMPARE(&r.rig->link(1), kept);
        // Groups refer to fixtures by name, so renaming a fixture has to rename the member as
        // well, at its old place.
        QCOMPARE(r.rig->rig().group(QStringLiteral("Wall"))->members, (QStringList{QStringLiteral("Left"), QStringLiteral("F3")}));

        // Fixtures and groups share one set of names, compared without regard to case, so "wall"
        // clashes with the group "Wall". The next check still finds the fixture as F1, so the
        // refused rename changed nothing.
        QCOMPARE(r.rig->renameFixture(QStringLiteral("F1"), QStringLiteral("wall")),
                 QStringLiteral("name \"Wall\" is used twice"));
        QCOMPARE(r.rig->setAddress(QStringLiteral("F1"), 513), QStringLiteral("fixture \"F1\": DMX address 513 is not in 1-512"));

        FakeModule moved;
        QVERIFY(moved.listen());
        QCOMPARE(r.rig->setEndpoint(QStringLiteral("Left"), {kLoopback, moved.port()}), QString());
        // Only the address is compared; the old link must not be used after this change.
        QVERIFY(&r.rig->link(1) != kept);
        QVERIFY(QTest::qWaitFor([&] { return moved.hasConnection() && r.rig->link(1).isConnected(); }, kLinkTimeoutMs));
        // The target is still the group Wall, which holds the renamed fixture, so the command has
        // to arrive at its new module.
        r.controller().cmdPower(false);
        QVERIFY(QTest::qWaitFor([&] { return commandFrames(moved) == QList<QByteArray>{Protocol::power(false)}; },
                                kLinkTimeoutMs));

        QCOMPARE(r.rig->removeFixture(QStringLiteral("F3")), QString());
        QCOMPARE(r.rig->count(), 2);
        QCOMPARE(r.rig->rig().group(QStringLiteral("Wall"))->members, QStringList{QStringLiteral("Left")});
        // The target stays on the group and shrinks with it, to the one link that is left.
        QCOMPARE(r.rig->targetLinks(), QList<FixtureLink *>{&r.rig->link(1)});
        QCOMPARE(r.rig->removeFixture(QStringLiteral("Left")), QString());
        QCOMPARE(r.rig->removeFixture(QStringLiteral("F1")), QStringLiteral("fixture \"F1\" is the last one; a rig keeps at least one"));
    }

    // Each fixture follows its own slice of the universe, from its own start address.
    void thePatchFollowsEachSlice_data()
    {
        QTest::addColumn<int>("personality");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<QList<QList<QByteArray>>>("expected");
        // Slots 1..12 hold 10, 20, … 120; 255 is full level.
        const auto percent = [](int slot) { return live_input::LiveMapping::percentOf(slot * 10); };
        // Each fixture reads four slots from its start address: level, red, green, blue. Address 5
        // takes its level from slot 5 and its colour from slots 6 to 8, which hold 60, 70 and 80.
        QTest::newRow("colour, apart") << int(live_input::Personality::Colour) << QList<int>{1, 5, 9}
            << QList<QList<QByteArray>>{
                   {Protocol::brightness(percent(1)), Protocol::rawRgb(20, 30, 40)},
                   {Protocol::brightness(percent(5)), Protocol::rawRgb(60, 70, 80)},
                   {Protocol::brightness(percent(9)), Protocol::rawRgb(100, 110, 120)}};
        // The first and third fixtures share address 3 and must get equal frames; reading a slot
        // for one fixture does not use it up for another.
        QTest::newRow("colour, overlapping") << int(live_input::Personality::Colour) << QList<int>{3, 1, 3}
            << QList<QList<QByteArray>>{
                   {Protocol::brightness(percent(3)), Protocol::rawRgb(40, 50, 60)},
                   {Protocol::brightness(percent(1)), Protocol::rawRgb(20, 30, 40)},
                   {Protocol::brightness(percent(3)), Protocol::rawRgb(40, 50, 60)}};
        // Address 10 reads 110 and 120 from slots 11 and 12, then 0 from slot 13, which was left
        // unset. At address 512 only the level is inside the universe, so no colour frame is
        // expected at all.
        QTest::newRow("colour, cut at the end") << int(live_input::Personality::Colour) << QList<int>{10, 11, 512}
            << QList<QList<QByteArray>>{
                   {Protocol::brightness(percent(10)), Protocol::rawRgb(110, 120, 0)},
                   {Protocol::brightness(percent(11)), Protocol::rawRgb(120, 0, 0)},
                   {Protocol::brightness(0)}};
    }
    void thePatchFollowsEachSlice()
    {
        QFETCH(int, personality);
        QFETCH(QList<int>, addresses);
        QFETCH(QList<QList<QByteArray>>, expected);
        ModulesRig r;
        QVERIFY(r.link(3));
        // Works on a copy and hands it back whole, so the three addresses change in one step.
        model::Rig rig = r.rig->rig();
        for (int i = 0; i < 3; ++i)
            rig.fixtures[i].address = addresses[i];
        QCOMPARE(r.rig->setRig(rig), QString());

        live_input::LivePatch patch;
        patch.setPersonality(live_input::Personality(personality));
        QList<live_input::LivePatch::Patched> fixtures;
        for (int i = 0; i < 3; ++i)
            fixtures.append({&r.rig->link(i), r.rig->fixture(i).address});
        patch.setFixtures(fixtures);
        // Starts with all levels at zero, which the rows reaching past slot 12 rely on.
        std::array<std::uint8_t, live_input::kSlotCount> levels{};
        for (int slot = 1; slot <= 12; ++slot)
            levels[size_t(slot - 1)] = std::uint8_t(slot * 10);
        patch.apply(levels, live_input::kSlotCount);

        // A colour can still be waiting for its spacing after the brightness frame. The patch has
        // a controller of its own for each fixture, so the drain is given this check to know when
        // none of them holds a frame.
        const auto patchSettled = [&] {
            for (int i = 0; i < patch.size(); ++i)
                if (patch.controller(i).isHoldingFrames())
                    return false;
            return true;
        };
        const QList<QList<QByteArray>> got = r.drainAll({}, patchSettled);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(got[i] == expected[i], qPrintable(QStringLiteral("F%1: ").arg(i + 1) + hexList(got[i])));
    }

    // Through the live input: a source is followed by every patched fixture, and the banner
    // says how many follow.
    void theInputFollowsWithThePatch_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("en") << "en" << " · 3 fixtures follow";
        QTest::newRow("es") << "es" << " · 3 equipos siguen";
        QTest::newRow("ja") << "ja" << QString::fromUtf8(" · 3 台の照明器具が追従");
        QTest::newRow("zh") << "zh" << QString::fromUtf8(" · 3 台灯具跟随");
    }
    void theInputFollowsWithThePatch()
    {
        QFETCH(QString, language);
        QFETCH(QString, suffix);
        ModulesRig r;
        QVERIFY(r.link(3));
        live_input::LiveInput input(r.controller());
        QList<live_input::LivePatch::Patched> fixtures;
        // Start addresses 1, 5 and 9 give three neighbouring slices of four slots with no overlap.
        for (int i = 0; i < 3; ++i)
            fixtures.append({&r.rig->link(i), 1 + 4 * i});
        input.setPatch(fixtures);
        QCOMPARE(input.followerCount(), 3);
        live_input::LiveInputSettings settings;
        settings.protocol = live_input::InputProtocol::Sacn;
        settings.listenAddress = QHostAddress::LocalHost;
        // Listening needs a real port, so a free one is taken; the packet below is handed over
        // directly and does not travel through it.
        settings.listenPort = dmx_packets::freeUdpPort();
        input.configure(settings);
        QVERIFY2(input.isListening(), qPrintable(input.bindError()));

        live_input::DmxPacket packet;
        packet.sourceId = "desk";
        packet.sourceLabel = QStringLiteral("127.0.0.5");
        packet.universe = 1;
        // Three slices in a row, each a full level followed by its own colour, so a fixture
        // reading the wrong slice would show it in the numbers.
        packet.levels = dmx_packets::at(1, {255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9});
        input.takePacket(packet);
        QCOMPARE(input.state(), live_input::LiveInput::State::Following);
        // Only the end of the text is compared, since the part before the suffix describes the
        // input and not the number of followers.
        const QString text = LiveInputBanner::text(input, AppLocalizations(QLocale(language)));
        QVERIFY2(text.endsWith(suffix), qPrintable(text));

        const auto patchSettled = [&] {
            for (int i = 0; i < input.patch().size(); ++i)
                if (input.patch().controller(i).isHoldingFrames())
                    return false;
            return true;
        };
        const QList<QList<QByteArray>> got = r.drainAll({}, patchSettled);
        // The second fixture, for example, must get brightness 100 from level 255 and then the
        // colour 4, 5, 6.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(hexList(got[i]), hexList({Protocol::brightness(100), Protocol::rawRgb(1 + 3 * i, 2 + 3 * i, 3 + 3 * i)}));

        // One fixture: the input drives the pages' controller as it always did.
        input.setPatch({fixtures.first()});
        QCOMPARE(input.followerCount(), 1);
        // With a single follower the banner must leave the count out.
        QVERIFY(!LiveInputBanner::text(input, AppLocalizations(QLocale(language))).endsWith(suffix));
    }

    void overlapsAreNamed_data()
    {
        QTest::addColumn<int>("personality");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<QString>("expected");
        const int colour = int(live_input::Personality::Colour);
        const int channels = int(live_input::Personality::Channels);
        const int effect = int(live_input::Personality::Effect);
        QTest::newRow("colour, apart") << colour << QList<int>{1, 5, 9} << "";
        // The fixture at 1 covers slots 1 to 4 and the one at 4 covers 4 to 7, so they share
        // exactly slot 4.
        QTest::newRow("colour, one shared slot") << colour << QList<int>{1, 4, 9} << "F1/F2 4-4";
        QTest::newRow("colour, same address") << colour << QList<int>{7, 1, 7} << "F1/F3 7-10";
        // These slices are 20 slots long: F1 has 1 to 20, F3 has 11 to 30 and F2 has 21 to 40. F3
        // overlaps both of the others, while F1 and F2 only touch.
        QTest::newRow("channels") << channels << QList<int>{1, 21, 11} << "F1/F3 11-20; F2/F3 21-30";
        // The shared range ends at slot 512, as a slice is cut at the end of the universe.
        QTest::newRow("effect, end of universe") << effect << QList<int>{511, 512, 100} << "F1/F2 512-512";
        QTest::newRow("effect, apart") << effect << QList<int>{1, 4, 7} << "";
    }
    void overlapsAreNamed()
    {
        QFETCH(int, personality);
        QFETCH(QList<int>, addresses);
        QFETCH(QString, expected);
        // The rig is built by hand, with no links or modules, because overlaps follow from
        // addresses and personality alone.
        model::Rig rig;
        for (int i = 0; i < addresses.size(); ++i)
            rig.fixtures.append({QStringLiteral("F%1").arg(i + 1), {kLoopback, 5000}, addresses[i]});
        QStringList described;
        for (const live_input::Overlap &o : live_input::overlaps(rig, live_input::Personality(personality)))
            described << QStringLiteral("%1/%2 %3-%4").arg(o.first, o.second).arg(o.firstSlot).arg(o.lastSlot);
        // Joining the descriptions checks the number of overlaps and their order together; an
        // empty string means there are none.
        QCOMPARE(described.join(QStringLiteral("; ")), expected);
    }
};

QTEST_MAIN(TestFixtureRig)
#include "test_fixture_rig.moc"
