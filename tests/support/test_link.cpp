#include "test_link.h"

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

} // namespace test_link
