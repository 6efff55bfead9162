// Custom page benchmarks, offscreen, against tindra-sim on loopback:
//  1. a tap on a mode button with a program of 16 colours: 16 custom-colour frames, then
//     brightness, then speed, in that order at the simulator; no two custom frames written
//     closer than 4 ms; the whole send written within 10 ms over the floor of this machine,
//     measured first in the same run: 17 plain 4 ms sleeps on the same timers (beside 16
//     bare kernel sleeps);
//  2. 50 rapid mode taps while such a send runs: exactly one further send;
//  3. one repaint of the page at 380 x 800 with a full grid and four filled slots, the
//     highlighted tile moving;
//  4. one repaint of the add-colour dialog during a drag on its picker: the whole window,
//     the card, and the parts a drag changes.
// Wall times on a shared machine include time other processes had the core; the CPU time
// of this thread is given beside them.
// Usage: bench_custom_page [--png DIR]   (DIR: also write pictures of the page there)
#include "bench_support.h"
#include "controllers/pass_through_controller.h"
#include "services/clock.h"
#include "sim_process.h"
#include "ui/pages/custom_page/add_color_dialog.h"
#include "ui/pages/custom_page/color_grid.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/custom_page/mode_button.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/rgb_disk_picker.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QEventLoop>
#include <QCoro/QCoroTask>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <time.h>
#include <vector>

using bench_support::mouse;
using bench_support::percentile;
using bench_support::runFor;
using bench_support::timeRepaints;
using bench_support::Timings;
using namespace custom_page;

namespace {

constexpr QSize kRenderSize{380, 800};
constexpr int kSendRuns = 40;
constexpr int kCollapseRuns = 10;
constexpr int kRapidTaps = 50;
constexpr int kRepaintSamples = 400;
constexpr double kFrameGoalMs = 4.0;
constexpr double kGapGoalMs = 4.0;
// The send over this run's floor (17 timer sleeps of 4 ms): the frames' own work.
constexpr double kSendOverFloorMs = 10;
// Qt's timer sleeps over the kernel's bare sleeps, for the same 4 ms pauses.
constexpr double kTimerOverKernelMs = 10;
constexpr int kSettleMs = 150;
constexpr int kSimWaitMs = 5000;

qint64 nowUs() { return PassThroughController::_nowUs(); }

void header()
{
    std::printf("%-50s %5s %10s %10s %-16s %s\n", "benchmark", "n", "median", "p99", "goal", "");
}

void row(const char *what, const std::vector<double> &values, const char *unit, const char *goal, bool ok,
         const char *note = "")
{
    std::printf("%-50s %5zu %7.3f %-2s %7.3f %-2s %-16s %s %s\n", what, values.size(), percentile(values, 0.5), unit,
                percentile(values, 0.99), unit, goal, ok ? "ok" : "MISSED", note);
}

// A tap as the window system delivers it: press and release on the widget's centre.
void tap(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

struct Write {
    qint64 atUs;
    QString command;
};

void repaintRow(const char *what, const Timings &t)
{
    char note[64];
    std::snprintf(note, sizeof note, "(cpu p99 %.3f ms)", percentile(t.cpuMs, 0.99));
    row(what, t.wallMs, "ms", "p99 <= 4 ms", percentile(t.wallMs, 0.99) <= kFrameGoalMs, note);
}

// The simulator's frames from event index `from` on, as (cmd, t_us).
std::vector<std::pair<std::string, qint64>> simFrames(SimProcess &sim, size_t from)
{
    std::vector<std::pair<std::string, qint64>> out;
    const auto &events = sim.events();
    for (size_t k = from; k < events.size(); ++k) {
        const auto &e = events[k];
        if (e.value("event", "") != "frame")
            continue;
        const std::string cmd = e.value("cmd", "");
        if (cmd == "custom" || cmd == "brightness" || cmd == "speed")
            out.emplace_back(cmd, e["t_us"].get<qint64>());
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto home = bench_support::isolatePreferences();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString pngDir = bench_support::pngDirArgument(args);

    SimProcess sim;
    const auto link = bench_support::linkToSim(sim);
    if (!link)
        return 1;
    PassThroughController &controller = *link;

    CustomPage page(controller);
    page.resize(kRenderSize);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        std::fprintf(stderr, "the page was not shown\n");
        return 1;
    }
    CustomPageState &state = page.state();

    // A full program of 16 colours and four filled slots, made through the page's own
    // operations.
    for (int p = 0; p < model::kPositionCount; ++p)
        state.addColorAt(p, QColor::fromHsv(p * 360 / model::kPositionCount, 255, 255).rgb());
    runFor(kSettleMs);
    for (int slot = 0; slot < model::kCustomSlotCount; ++slot) {
        state.chooseMode(slot + 1);
        state.tapSlot(slot);
    }
    while (state.isSending())
        runFor(10);
    runFor(kSettleMs);

    std::vector<Write> writes;
    QObject::connect(&controller, &PassThroughController::frameWritten,
                     [&](const QByteArray &, const QString &command) {
                         if (command == u"custom" || command == u"brightness" || command == u"speed")
                             writes.push_back({nowUs(), command});
                     });
    QEventLoop waitLoop;
    size_t writesWanted = 0;
    QObject::connect(&controller, &PassThroughController::frameWritten, &waitLoop, [&] {
        if (writes.size() >= writesWanted)
            waitLoop.quit();
    }, Qt::QueuedConnection);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &waitLoop, &QEventLoop::quit);
    const auto waitForWrites = [&](size_t count) {
        writesWanted = count;
        if (writes.size() >= count)
            return;
        giveUp.start(kSimWaitMs);
        waitLoop.exec();
        giveUp.stop();
    };
    auto *jump = page.findChild<ModeButton *>(QStringLiteral("customMode1"));
    auto *fade = page.findChild<ModeButton *>(QStringLiteral("customMode4"));

    header();

    // What this machine gives any code that sleeps 17 times for 4 ms on the same timers:
    // the floor under the send's own figure, measured first so the send is judged against
    // what this run's machine gives.
    std::vector<double> floorMs;
    {
        for (int run = 0; run < kSendRuns; ++run) {
            const qint64 t0 = nowUs();
            for (int i = 0; i <= model::kPositionCount; ++i)
                QCoro::waitFor(sleepOn(Clock::monotonic(), CustomPageState::kFramePauseMs));
            floorMs.push_back((nowUs() - t0) / 1000.0);
        }
        // The same pauses without Qt: what the kernel alone gives on this machine, stalls
        // included.
        std::vector<double> kernelMs;
        for (int run = 0; run < kSendRuns; ++run) {
            const qint64 t0 = nowUs();
            for (int i = 0; i < model::kPositionCount; ++i) {
                const timespec pause{0, CustomPageState::kFramePauseMs * 1'000'000L};
                clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
            }
            kernelMs.push_back((nowUs() - t0) / 1000.0);
        }
        const double timerWorst = *std::max_element(floorMs.begin(), floorMs.end());
        const double kernelWorst = *std::max_element(kernelMs.begin(), kernelMs.end());
        // Qt's timers may add a little to the kernel's sleeps, not a stall of their own.
        char goal[40];
        std::snprintf(goal, sizeof goal, "max <= kernel %+.0f", kTimerOverKernelMs);
        row("floor: 17 plain 4 ms timer sleeps", floorMs, "ms", goal, timerWorst <= kernelWorst + kTimerOverKernelMs,
            qPrintable(QString::asprintf("(max %.1f ms; 16 bare kernel sleeps: median %.1f, max %.1f ms)", timerWorst,
                                         percentile(kernelMs, 0.5), kernelWorst)));
    }

    // 1. One tap, one program send.
    {
        std::vector<double> totalMs, minGapMs, firstMs;
        int ordered = 0;
        for (int run = 0; run < kSendRuns; ++run) {
            writes.clear();
            const size_t before = sim.events().size();
            const qint64 tapUs = nowUs();
            tap(run % 2 ? jump : fade);
            // Sleeps in the event loop, as the application does, until the speed frame.
            waitForWrites(model::kPositionCount + 2);
            sim.waitFor([&](const SimProcess::Event &e) { return e.value("cmd", "") == "speed"; }, kSimWaitMs);
            runFor(20);
            QStringList order;
            double gap = 1e9;
            for (size_t i = 0; i < writes.size(); ++i) {
                order << writes[i].command;
                if (i > 0 && writes[i - 1].command == u"custom") {
                    gap = std::min(gap, (writes[i].atUs - writes[i - 1].atUs) / 1000.0);
                }
            }
            totalMs.push_back(writes.empty() ? 1e9 : (writes.back().atUs - tapUs) / 1000.0);
            firstMs.push_back(writes.empty() ? 1e9 : (writes.front().atUs - tapUs) / 1000.0);
            minGapMs.push_back(gap);
            const auto arrived = simFrames(sim, before);
            bool simOrder = arrived.size() == size_t(model::kPositionCount + 2);
            for (size_t i = 0; simOrder && i < arrived.size(); ++i) {
                const std::string want = i < size_t(model::kPositionCount) ? "custom" : i == size_t(model::kPositionCount) ? "brightness" : "speed";
                simOrder = arrived[i].first == want;
            }
            if (simOrder && order.size() == model::kPositionCount + 2)
                ++ordered;
            runFor(kSettleMs);
        }
        // The send sleeps as often as the floor does; its worst run may take the floor's
        // worst plus the frames' own work.
        const double floorWorst = *std::max_element(floorMs.begin(), floorMs.end());
        const double sendWorst = *std::max_element(totalMs.begin(), totalMs.end());
        char goal[40];
        std::snprintf(goal, sizeof goal, "max <= floor %+.0f", kSendOverFloorMs);
        row("16-colour send: tap -> speed frame written", totalMs, "ms", goal, sendWorst <= floorWorst + kSendOverFloorMs,
            qPrintable(QString::asprintf("(max %.1f ms, floor max %.1f ms)", sendWorst, floorWorst)));
        row("16-colour send: tap -> first custom frame written", firstMs, "ms", "p99 <= 4 ms",
            percentile(firstMs, 0.99) <= kFrameGoalMs);
        const double worstGap = *std::min_element(minGapMs.begin(), minGapMs.end());
        row("16-colour send: smallest custom gap, written", minGapMs, "ms", ">= 4 ms", worstGap >= kGapGoalMs,
            qPrintable(QString::asprintf("(smallest of all runs %.3f ms)", worstGap)));
        std::printf("%-50s %5d %d of %d runs: 16 custom, brightness, speed in order  %s\n",
                    "16-colour send: frame order at sim", kSendRuns, ordered, kSendRuns,
                    ordered == kSendRuns ? "ok" : "MISSED");
    }

    // 2. 50 rapid taps during a send.
    {
        std::vector<double> furtherSends;
        int duringSend = 0;
        for (int run = 0; run < kCollapseRuns; ++run) {
            writes.clear();
            const size_t before = sim.events().size();
            tap(jump);
            while (!state.isSending())
                QCoreApplication::processEvents();
            for (int i = 0; i < kRapidTaps; ++i) {
                tap(i % 2 ? jump : fade);
                QCoreApplication::processEvents();
                duringSend += state.isSending() ? 1 : 0;
            }
            const qint64 startUs = nowUs();
            while ((state.isSending() || state.isResendPending()) && nowUs() - startUs < kSimWaitMs * 1000)
                runFor(5);
            runFor(300);
            const auto arrived = simFrames(sim, before);
            const auto customs = std::count_if(arrived.begin(), arrived.end(), [](const auto &f) { return f.first == "custom"; });
            const auto speeds = std::count_if(arrived.begin(), arrived.end(), [](const auto &f) { return f.first == "speed"; });
            furtherSends.push_back(customs % model::kPositionCount == 0 && speeds * model::kPositionCount == customs ? double(speeds - 1) : -1);
        }
        const bool exact = std::all_of(furtherSends.begin(), furtherSends.end(), [](double v) { return v == 1; });
        row("50 rapid mode taps during a send: further sends", furtherSends, "", "exactly 1", exact);
        std::printf("%-50s %5d of %d taps landed while a send ran\n", "", duringSend, kCollapseRuns * kRapidTaps);
    }

    // 3. Page repaint: full grid, four filled slots, the highlight moving.
    QImage target(kRenderSize, QImage::Format_ARGB32_Premultiplied);
    auto *grid = page.findChild<ColorGrid *>(QStringLiteral("customGrid"));
    const auto renderPage = [&] { page.render(&target); };
    repaintRow("page repaint, full grid + 4 slots (render)",
               timeRepaints(kRepaintSamples, [&](int i) { grid->setProgram(state.presets(), i % model::kPositionCount); },
                            renderPage));

    if (!pngDir.isEmpty()) {
        QDir().mkpath(pngDir);
        page.render(&target);
        target.save(QDir(pngDir).filePath(QStringLiteral("custom_page.png")));
    }

    // 4. The add-colour dialog during a drag on its picker.
    {
        showAddColorDialog(&page, 0xFFFF0000);
        auto *dialog = page.findChild<DialogFrame *>(QStringLiteral("addColorDialog"));
        auto *picker = page.findChild<RgbDiskPicker *>(QStringLiteral("addColorPicker"));
        runFor(50);
        const QPointF centre = picker->contentRect().center();
        const auto around = [&](int i) {
            const double angle = i * 2 * std::numbers::pi / 100.0;
            const double radius = (picker->diameter() / 2 - 4) * (0.3 + 0.7 * (i % 9) / 8.0);
            return centre + radius * QPointF(std::cos(angle), std::sin(angle));
        };
        mouse(picker, QEvent::MouseButtonPress, around(0));
        const auto move = [&](int i) { mouse(picker, QEvent::MouseMove, around(i)); };
        repaintRow("add-colour dialog repaint during a drag (render)", timeRepaints(kRepaintSamples, move, renderPage));
        const QRegion cardArea(QRect(dialog->card()->mapTo(&page, QPoint()), dialog->card()->size()));
        repaintRow("  the dialog's card alone (render)",
                   timeRepaints(kRepaintSamples, move, [&] { page.render(&target, QPoint(), cardArea); }));
        // What a drag makes dirty: the picker's marker, the read-outs and the swatch.
        QRegion dirty;
        for (const char *name : {"addColorPicker", "addColorInfo", "addColorSwatch"})
            if (auto *part = page.findChild<QWidget *>(QString::fromLatin1(name)))
                dirty += QRect(part->mapTo(&page, QPoint()), part->size());
        repaintRow("  the parts a drag changes (render)",
                   timeRepaints(kRepaintSamples, move, [&] { page.render(&target, QPoint(), dirty); }));
        mouse(picker, QEvent::MouseButtonRelease, around(0));
        if (!pngDir.isEmpty()) {
            page.render(&target);
            target.save(QDir(pngDir).filePath(QStringLiteral("custom_dialog.png")));
        }
        dialog->done(DialogFrame::kDismissed);
        runFor(20);
    }
    return 0;
}
