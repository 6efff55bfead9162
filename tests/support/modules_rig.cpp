/*
 * Starts fake modules, describes them as fixtures and collects the frames that reach them. link()
 * has to come first, because it creates the modules and the rig that connect() and drainAll() use.
 * model() reads the ports, so link() calls it once each module listens.
 */
#include "modules_rig.h"

#include "services/protocol.h"

#include <QCoreApplication>
#include <QTest>

bool ModulesRig::link(int count, Clock *clock, bool connected, FixtureRig::Storage storage)
{
    modules.clear();
    for (int i = 0; i < count; ++i) {
        modules.push_back(std::make_unique<FakeModule>());
        if (!modules.back()->listen())
            return false;
    }
    rig = std::make_unique<FixtureRig>(model(), model::Target::all(), storage);
    if (clock)
        rig->setClock(*clock);
    return !connected || connect();
}

bool ModulesRig::connect()
{
    rig->connectAll();
    return QTest::qWaitFor(
        [this] {
            for (int i = 0; i < rig->count(); ++i)
                if (!rig->link(i).isConnected() || !modules[size_t(i)]->hasConnection())
                    return false;
            return true;
        },
        test_link::kLinkTimeoutMs);
}

model::Rig ModulesRig::model() const
{
    // Module 0 becomes "F1" at address 1, module 1 "F2" at address 2.
    model::Rig out;
    for (size_t i = 0; i < modules.size(); ++i)
        out.fixtures.append({QStringLiteral("F%1").arg(i + 1), Endpoint{test_link::kLoopback, modules[i]->port()},
                             int(i) + 1});
    return out;
}

QList<QList<QByteArray>> ModulesRig::drainAll(QList<int> which, const std::function<bool()> &settled,
                                              test_link::PwmMarker marker)
{
    if (which.isEmpty())
        for (int i = 0; i < int(modules.size()); ++i)
            which << i;
    const QByteArray frame = Protocol::channelPwm(marker.channel, marker.level);
    QCoreApplication::processEvents();
    const bool calm = QTest::qWaitFor(
        [&] { return !controller().isHoldingFrames() && (!settled || settled()); }, test_link::kLinkTimeoutMs);
    // The list then has one entry, however many modules were asked for, and no module is cleared.
    if (!calm)
        return {QList<QByteArray>{QByteArrayLiteral("a held send never ended")}};
    controller().cmdChannelPwm(marker.channel, marker.level);
    QList<QList<QByteArray>> out;
    for (int index : which) {
        FakeModule &m = module(index);
        if (!QTest::qWaitFor([&] { return test_link::commandFrames(m).contains(frame); }, test_link::kLinkTimeoutMs)) {
            // The reason takes the module's place, so results keep the order of `which`.
            out << QList<QByteArray>{QByteArrayLiteral("marker frame never arrived")};
            continue;
        }
        QList<QByteArray> frames = test_link::commandFrames(m);
        // A frame equal to the marker is dropped too, so a test needs a marker unlike the frames
        // it expects.
        frames.removeAll(frame);
        m.clear();
        out << frames;
    }
    return out;
}
