#pragma once

#include "controllers/pass_through_controller.h"
#include "fake_module.h"

#include <memory>

// Link set-ups shared by the tests: loopback only.
namespace test_link {

inline const QString kLoopback = QStringLiteral("127.0.0.1");
// Generous: connecting and polling on a busy machine.
constexpr int kLinkTimeoutMs = 10000;

// A loopback port with nothing listening on it (connections are refused at once).
quint16 closedPort();

// A controller whose endpoints both refuse connections.
std::unique_ptr<PassThroughController> unreachableController();

// Connects `controller` and waits until the module has accepted it; false when it did not.
bool connectTo(PassThroughController &controller, FakeModule &module);

// A controller connected to the module (its primary endpoint; the secondary refuses), or
// null when it could not connect.
std::unique_ptr<PassThroughController> linkedController(FakeModule &module);

} // namespace test_link
