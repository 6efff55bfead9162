#pragma once

#include "controllers/pass_through_controller.h"
#include "fake_module.h"

#include <QList>
#include <QStringList>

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
// The same on `clock` from the start: its poll, watchdog and time-outs run only as the test
// advances the clock.
std::unique_ptr<PassThroughController> linkedController(FakeModule &module, Clock &clock);

// Everything the module received but the telemetry queries.
QList<QByteArray> commandFrames(const FakeModule &module);

// Writes a marker frame (a speed of 90..99 that the caller sends no other way), waits
// until the module has it, and returns the command frames that arrived before it since the
// previous call; the module's record is cleared.
QList<QByteArray> drainCommandsToMarker(FakeModule &module, PassThroughController &controller);

// Frames as hex, one frame per " | "-separated group: readable in a failed comparison.
inline QString hexList(const QList<QByteArray> &frames)
{
    QStringList out;
    for (const QByteArray &frame : frames)
        out << QString::fromLatin1(frame.toHex(' '));
    return out.join(QStringLiteral(" | "));
}

} // namespace test_link
