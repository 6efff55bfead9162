#include "test_link.h"

#include "services/protocol.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTest>

namespace test_link {

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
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

QList<QByteArray> drainCommandsToMarker(FakeModule &module, PassThroughController &controller)
{
    static int marker = 90;
    marker = marker >= 99 ? 90 : marker + 1;
    const QByteArray frame = Protocol::speed(marker);
    controller.cmdSpeed(marker);
    if (!QTest::qWaitFor([&] { return module.frames().contains(frame); }, kLinkTimeoutMs))
        return {QByteArrayLiteral("marker never arrived")};
    QList<QByteArray> before = commandFrames(module);
    before = before.mid(0, before.indexOf(frame));
    module.clear();
    return before;
}

} // namespace test_link
