/*
 * Sets up loopback links between a FakeModule and a controller, and collects what the module
 * received. Links are made by aiming a controller at the module's port and waiting for both sides
 * to connect. Both drains rely on byte order: a marker frame is sent last, and once the module has
 * it, whatever was written earlier on that link has arrived too. They then clear the module's
 * record, so successive calls return separate batches.
 */
#include "test_link.h"

#include "services/protocol.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTest>

namespace test_link {

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close(), after which serverPort() would give 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

std::unique_ptr<PassThroughController> unreachableController()
{
    return std::make_unique<PassThroughController>(Endpoint{kLoopback, closedPort()}, Endpoint{kLoopback, closedPort()});
}

bool connectTo(PassThroughController &controller, FakeModule &module)
{
    if (QCoro::waitFor(controller.connect()) != PassThroughController::ConnectResult::Connected)
        return false;
    // The controller can be connected before the module's side has taken the connection, so that
    // side is waited for as well.
    return QTest::qWaitFor([&] { return module.hasConnection(); }, kLinkTimeoutMs);
}

std::unique_ptr<PassThroughController> linkedController(FakeModule &module)
{
    return linkedController(module, Clock::monotonic());
}

std::unique_ptr<PassThroughController> linkedController(FakeModule &module, Clock &clock)
{
    auto controller = std::make_unique<PassThroughController>(Endpoint{kLoopback, module.port()},
                                                              Endpoint{kLoopback, closedPort()});
    // Set before connecting, so that no timing of the link starts on another clock.
    controller->setClock(clock);
    if (!connectTo(*controller, module))
        return nullptr;
    return controller;
}

namespace {
constexpr int kQueryCode = 0x09;
}

QList<QByteArray> commandFrames(const FakeModule &module)
{
    QList<QByteArray> out;
    for (const QByteArray &frame : module.frames())
        if (quint8(frame[2]) != kQueryCode)
            out << frame;
    return out;
}

QList<QByteArray> drainToMarker(FakeModule &module, PassThroughController &controller, Frames which)
{
    static int marker = 90;
    // Runs 91 to 99, then 90 and up again. The counter is shared by all callers, so consecutive
    // drains use different frames.
    marker = marker >= 99 ? 90 : marker + 1;
    const QByteArray frame = Protocol::speed(marker);
    controller.cmdSpeed(marker);
    if (!QTest::qWaitFor([&] { return module.frames().contains(frame); }, kLinkTimeoutMs))
        return {QByteArrayLiteral("marker never arrived")};
    QList<QByteArray> before = which == Frames::All ? module.frames() : commandFrames(module);
    // Cuts at the marker: with frames A, B, marker, C the result is A, B, and C is lost in the
    // clear().
    before = before.mid(0, before.indexOf(frame));
    module.clear();
    return before;
}

QList<QByteArray> drain(FakeModule &module, PassThroughController &controller, PwmMarker marker,
                        const std::function<bool()> &settled)
{
    if (settled) {
        // Lets queued work start first; otherwise settled() could hold merely because a send had
        // not begun yet.
        QCoreApplication::processEvents();
        if (!QTest::qWaitFor(settled, kLinkTimeoutMs))
            return {QByteArrayLiteral("a held or running send never ended")};
    }
    const QByteArray frame = Protocol::channelPwm(marker.channel, marker.level);
    controller.cmdChannelPwm(marker.channel, marker.level);
    if (!QTest::qWaitFor([&] { return commandFrames(module).contains(frame); }, kLinkTimeoutMs))
        return {QByteArrayLiteral("marker frame never arrived")};
    QList<QByteArray> out = commandFrames(module);
    // Drops every copy of the marker, so a test frame with the same channel and level would vanish
    // from the result.
    out.removeAll(frame);
    module.clear();
    return out;
}

bool ModuleRig::link(bool connected)
{
    // Listening comes first because both branches build the endpoint from module.port().
    if (!module.listen())
        return false;
    if (connected) {
        controller = linkedController(module);
        return controller != nullptr;
    }
    controller = std::make_unique<PassThroughController>(Endpoint{kLoopback, module.port()},
                                                         Endpoint{kLoopback, closedPort()});
    return true;
}

bool showAt(QWidget &page, QSize size)
{
    page.resize(size);
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

} // namespace test_link
