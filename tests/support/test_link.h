#pragma once

#include "controllers/pass_through_controller.h"
#include "fake_module.h"

#include <QList>
#include <QSize>
#include <QStringList>

#include <functional>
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

// A fake module and a controller aimed at it: what every page test's rig starts from.
struct ModuleRig {
    FakeModule module;
    std::unique_ptr<PassThroughController> controller;

    // Listens, then makes the controller: connected and waited for, or only aimed at the
    // module (its secondary endpoint refuses). False when either fails.
    bool link(bool connected = true);
};

// Sizes `page`, shows it and waits until it is on screen.
bool showAt(QWidget &page, QSize size);

// Everything the module received but the telemetry queries.
QList<QByteArray> commandFrames(const FakeModule &module);

// Which frames a drain returns: the commands only, or the telemetry queries as well.
enum class Frames { Commands, All };

// Writes a marker frame (a speed of 90..99 that the caller sends no other way), waits
// until the module has it, and returns the frames (`which`) that arrived before it since
// the previous call; the module's record is cleared.
QList<QByteArray> drainToMarker(FakeModule &module, PassThroughController &controller, Frames which = Frames::Commands);

// The channel level a drain() writes as its marker: one the caller sends no other way.
struct PwmMarker {
    int channel = 20;
    int level = 0;
};

// Every command the module received since the previous call, known complete: when
// `settled` is given, pending events run and it must hold first (a frame held back for
// pacing, or a send under way, goes out before the marker); then the marker is written and
// waited for, and the byte stream keeps order. The marker is left out and the module's
// record cleared. A failure shows as one odd entry in whatever the caller compares.
QList<QByteArray> drain(FakeModule &module, PassThroughController &controller, PwmMarker marker = {},
                        const std::function<bool()> &settled = {});

// Frames as hex, one frame per " | "-separated group: readable in a failed comparison.
inline QString hexList(const QList<QByteArray> &frames)
{
    QStringList out;
    for (const QByteArray &frame : frames)
        out << QString::fromLatin1(frame.toHex(' '));
    return out.join(QStringLiteral(" | "));
}

// A page on the controller of a module, the start of every page test: made by start()
// (connected to the module or only aimed at it), shown at a size; its parts found by name;
// what it sent drained once nothing is held back for pacing.
template <typename Page>
struct PageRig : ModuleRig {
    std::unique_ptr<Page> page;

    // make builds the page on the controller (by default Page(controller)).
    bool start(QSize size, bool connected = true,
               const std::function<std::unique_ptr<Page>(PassThroughController &)> &make = {})
    {
        if (!link(connected))
            return false;
        page = make ? make(*controller) : std::make_unique<Page>(*controller);
        return showAt(*page, size);
    }

    template <typename T> T *part(const QString &name) const { return page->template findChild<T *>(name); }
    template <typename T> T *part(const char *name) const { return part<T>(QString::fromLatin1(name)); }

    // Everything sent so far, known complete; a frame held back for pacing goes out first.
    QList<QByteArray> drain(PwmMarker marker = {})
    {
        return test_link::drain(module, *controller, marker, [this] { return !controller->isHoldingFrames(); });
    }
};

} // namespace test_link
