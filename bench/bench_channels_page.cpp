// Channels page benchmarks, offscreen, against tindra-sim on loopback:
//  1. one fader dragged continuously (a pointer move every millisecond or so): channel
//     frames per second at the simulator beside the controller's 16 ms pace (62.5/s), and
//     whether the drag's final level arrived; then all 20 faders dragged in turn;
//  2. the bulk send of a page switch: the gaps between its 20 writes, its total (between
//     20 pauses and 20 pauses each a little over) and its order at the simulator;
//  3. one repaint during a fader drag (the dragged row, as Qt repaints it, and the whole
//     page for comparison) and one repaint during list scrolling, at 380 × 800.
// Usage: bench_channels_page [--png DIR]   (DIR: also write a picture of the page there)
#include "controllers/pass_through_controller.h"
#include "bench_support.h"
#include "sim_process.h"
#include "ui/pages/channels_page/channel_fader.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QCoro/QCoroTask>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using bench_support::mouse;
using bench_support::percentile;
using bench_support::runFor;
using bench_support::threadCpuMs;
using bench_support::timeRepaints;
using bench_support::Timings;
using channels::ChannelFaderH;

namespace {

using LinkClock = PassThroughController;

constexpr QSize kRenderSize{380, 800};
constexpr int kRepaintSamples = 400;
constexpr int kDragTickMs = 1;
constexpr double kSweepMs = 250;
constexpr int kOneFaderDragMs = 3000;
constexpr int kEachFaderDragMs = 2000;
constexpr double kPaceFramesPerSecond = 1000.0 / 16;
constexpr double kRateGoal = 0.9 * kPaceFramesPerSecond;
constexpr double kFrameGoalMs = 4.0;
constexpr double kBulkGapGoalMs = 2.0;
// A pause of the bulk send may run over by this much on a busy machine, not more.
constexpr double kBulkPauseOverMs = 1.5;
// The drag's writes keep the 16 ms pace; a timer may fire a little early.
constexpr double kPaceGapGoalMs = 15.0;
constexpr int kChannels = ChannelsPage::kChannelCount;

void header()
{
    std::printf("%-48s %6s %10s %10s %-16s %s\n", "benchmark", "n", "median", "p99", "goal", "");
}

// Sends a mouse event straight to `widget`, as the window system would deliver it.
void repaintRow(const char *what, const Timings &t, bool withGoal)
{
    const double p99 = percentile(t.wallMs, 0.99);
    std::printf("%-48s %6zu %7.3f ms %7.3f ms %-16s %s (cpu p99 %.3f ms)\n", what, t.wallMs.size(),
                percentile(t.wallMs, 0.5), p99, withGoal ? "p99 <= 4 ms" : "(comparison)",
                withGoal ? (p99 <= kFrameGoalMs ? "ok" : "MISSED") : "", percentile(t.cpuMs, 0.99));
}

// The x of a continuous back-and-forth sweep over the groove, at `ms` milliseconds: one
// pass in kSweepMs, so the level changes at nearly every millisecond.
double sweepX(double trackWidth, double ms)
{
    const double span = trackWidth - 74;
    const double phase = std::fmod(ms / kSweepMs, 2.0);
    return 53 + 6 + span * (phase < 1 ? phase : 2 - phase);
}

struct DragResult {
    int frames = 0;
    int moves = 0;
    double seconds = 0;
    std::vector<double> writeGapsMs;
    bool delivered = false;
    int finalLevel = 0;
};

// Drags the fader of `channel` for `ms`, then counts that channel's frames at the simulator.
DragResult dragFader(SimProcess &sim, ChannelsPage &page, int channel, int ms)
{
    ChannelFaderH *fader = page.fader(channel);
    page.list()->ensureWidgetVisible(fader);
    runFor(20);
    const size_t before = sim.events().size();
    std::vector<qint64> writesUs;
    PassThroughController &controller = page.state().controller();
    const auto watch = QObject::connect(&controller, &PassThroughController::frameWritten,
                                        [&](const QByteArray &frame, const QString &) {
                                            if (quint8(frame[4]) == channel)
                                                writesUs.push_back(LinkClock::_nowUs());
                                        });
    const double W = fader->trackWidth();
    const int y = 28;
    mouse(fader, QEvent::MouseButtonPress, QPointF(sweepX(W, 0), y));
    const qint64 startUs = LinkClock::_nowUs();
    int i = 0;
    // A pointer reporting every millisecond (a 1000 Hz mouse); the loop keeps serving the
    // socket and the timers in between instead of sleeping, whose wake-up on a busy
    // machine would come late and stretch the gaps between moves.
    while (LinkClock::_nowUs() - startUs < qint64(ms) * 1000) {
        const qint64 tickUs = LinkClock::_nowUs();
        ++i;
        mouse(fader, QEvent::MouseMove, QPointF(sweepX(W, (tickUs - startUs) / 1000.0), y));
        while (LinkClock::_nowUs() - tickUs < kDragTickMs * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Stop somewhere the last paced frame has not yet carried.
    const double lastX = sweepX(W, (LinkClock::_nowUs() - startUs) / 1000.0) + 3;
    mouse(fader, QEvent::MouseMove, QPointF(lastX, y));
    mouse(fader, QEvent::MouseButtonRelease, QPointF(lastX, y));
    const double seconds = (LinkClock::_nowUs() - startUs) / 1e6;
    QObject::disconnect(watch);
    DragResult result;
    for (size_t k = 1; k < writesUs.size(); ++k)
        result.writeGapsMs.push_back((writesUs[k] - writesUs[k - 1]) / 1000.0);
    result.moves = i;
    result.finalLevel = fader->value();
    const auto isFinal = [&](const SimProcess::Event &e) {
        return e.value("event", "") == "frame" && e.value("cmd", "") == "channelPwm" && e.value("ch", -1) == channel
               && e.value("level", -1) == result.finalLevel;
    };
    sim.waitFor(isFinal, 2000);
    runFor(50);
    const auto &events = sim.events();
    int last = -1;
    qint64 firstUs = -1;
    qint64 lastUs = -1;
    for (size_t k = before; k < events.size(); ++k) {
        const auto &e = events[k];
        if (e.value("event", "") != "frame" || e.value("cmd", "") != "channelPwm" || e.value("ch", -1) != channel)
            continue;
        ++result.frames;
        last = e.value("level", -1);
        const qint64 t = e["t_us"].get<qint64>();
        if (firstUs < 0)
            firstUs = t;
        lastUs = t;
    }
    // Frames per second over the drag itself (the first frame goes out at the press).
    result.seconds = firstUs >= 0 && lastUs > firstUs ? std::max(seconds, (lastUs - firstUs) / 1e6) : seconds;
    result.delivered = last == result.finalLevel;
    return result;
}

void rateRow(const char *what, double rate, const char *note)
{
    std::printf("%-48s %6s %7.1f /s  %10s %-16s %s %s\n", what, "", rate, "", ">= 56.25/s",
                rate >= kRateGoal ? "ok" : "MISSED", note);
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

    ChannelsPage page(controller);
    page.resize(kRenderSize);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        std::fprintf(stderr, "the page was not shown\n");
        return 1;
    }
    runFor(300);
    header();

    // 1. Dragging.
    {
        const DragResult one = dragFader(sim, page, 3, kOneFaderDragMs);
        char note[160];
        std::snprintf(note, sizeof note, "(%d frames in %.2f s, %.0f moves/s; final level %d %s)", one.frames,
                      one.seconds, one.moves / one.seconds, one.finalLevel, one.delivered ? "delivered" : "NOT DELIVERED");
        rateRow("one fader dragged: CH3 frames at sim", one.frames / one.seconds, note);
        const double minWriteGap =
            one.writeGapsMs.empty() ? 0 : *std::min_element(one.writeGapsMs.begin(), one.writeGapsMs.end());
        std::printf("%-48s %6zu %7.3f ms %7.3f ms %-16s %s (min %.3f ms)\n", "one fader dragged: gap between writes",
                    one.writeGapsMs.size(), percentile(one.writeGapsMs, 0.5), percentile(one.writeGapsMs, 0.99),
                    qPrintable(QString::asprintf("min >= %.0f ms", kPaceGapGoalMs)),
                    minWriteGap >= kPaceGapGoalMs ? "ok" : "MISSED", minWriteGap);

        double worst = 1e9;
        int worstChannel = 0;
        int undelivered = 0;
        std::vector<double> rates;
        for (int channel = 1; channel <= kChannels; ++channel) {
            const DragResult r = dragFader(sim, page, channel, kEachFaderDragMs);
            const double rate = r.frames / r.seconds;
            rates.push_back(rate);
            if (rate < worst) {
                worst = rate;
                worstChannel = channel;
            }
            undelivered += r.delivered ? 0 : 1;
        }
        std::snprintf(note, sizeof note, "(worst CH%d; median %.1f/s; final level delivered on %d of 20)",
                      worstChannel, percentile(rates, 0.5), kChannels - undelivered);
        rateRow("all 20 dragged in turn: worst channel", worst, note);
        page.list()->verticalScrollBar()->setValue(0);
        runFor(100);
    }

    // 2. The bulk send.
    {
        std::vector<qint64> writesUs;
        std::vector<int> order;
        const auto watch = QObject::connect(&controller, &PassThroughController::frameWritten,
                                            [&](const QByteArray &frame, const QString &command) {
                                                if (command == QLatin1String("channelPwm")) {
                                                    writesUs.push_back(LinkClock::_nowUs());
                                                    order.push_back(quint8(frame[4]));
                                                }
                                            });
        const size_t before = sim.events().size();
        const qint64 startUs = LinkClock::_nowUs();
        QCoro::waitFor(page.sendAllChannelsPublic());
        const double totalMs = (LinkClock::_nowUs() - startUs) / 1000.0;
        QObject::disconnect(watch);
        sim.waitFor([&](const SimProcess::Event &e) { return e.value("cmd", "") == "channelPwm" && e.value("ch", -1) == kChannels; }, 2000);
        std::vector<double> gaps;
        for (size_t k = 1; k < writesUs.size(); ++k)
            gaps.push_back((writesUs[k] - writesUs[k - 1]) / 1000.0);
        std::vector<int> simOrder;
        const auto &events = sim.events();
        for (size_t k = before; k < events.size(); ++k)
            if (events[k].value("cmd", "") == "channelPwm")
                simOrder.push_back(events[k].value("ch", -1));
        bool inOrder = order.size() == size_t(kChannels) && simOrder.size() == size_t(kChannels);
        for (int k = 0; inOrder && k < kChannels; ++k)
            inOrder = order[size_t(k)] == k + 1 && simOrder[size_t(k)] == k + 1;
        const double minGap = gaps.empty() ? 0 : *std::min_element(gaps.begin(), gaps.end());
        std::printf("%-48s %6zu %7.3f ms %7.3f ms %-16s %s (min %.3f ms)\n", "bulk send: gap between writes", gaps.size(),
                    percentile(gaps, 0.5), percentile(gaps, 0.99), ">= 2 ms", minGap >= kBulkGapGoalMs ? "ok" : "MISSED", minGap);
        const double least = kChannels * kBulkGapGoalMs;
        const double most = kChannels * (kBulkGapGoalMs + kBulkPauseOverMs);
        const bool totalOk = totalMs >= least && totalMs <= most && inOrder;
        std::printf("%-48s %6d %7.3f ms %10s %-16s %s (20 frames %s at the simulator, channel 1 first)\n",
                    "bulk send: total, first write to end", 1, totalMs, "",
                    qPrintable(QString::asprintf("%.0f..%.0f ms", least, most)), totalOk ? "ok" : "MISSED",
                    inOrder ? "in order" : "NOT IN ORDER");
    }

    // 3. Repaints.
    {
        QImage target(kRenderSize, QImage::Format_ARGB32_Premultiplied);
        ChannelFaderH *fader = page.fader(2);
        page.list()->ensureWidgetVisible(fader);
        runFor(50);
        const double W = fader->trackWidth();
        const QRegion rowArea(QRect(fader->mapTo(&page, QPoint()), fader->size()));
        mouse(fader, QEvent::MouseButtonPress, QPointF(sweepX(W, 0), 28));
        const auto move = [&](int i) { mouse(fader, QEvent::MouseMove, QPointF(sweepX(W, i * 7), 28)); };
        repaintRow("fader drag: repaint of the dragged row (render)", timeRepaints(kRepaintSamples, move, [&] {
                       page.render(&target, QPoint(), rowArea);
                   }), true);
        {
            Timings handling;
            for (int i = 0; i < kRepaintSamples; ++i) {
                const qint64 t0 = LinkClock::_nowUs();
                const double c0 = threadCpuMs();
                move(i);
                handling.cpuMs.push_back(threadCpuMs() - c0);
                handling.wallMs.push_back((LinkClock::_nowUs() - t0) / 1000.0);
            }
            repaintRow("fader drag: one move handled (level, box, send)", handling, false);
        }
        repaintRow("fader drag: whole page (render)", timeRepaints(kRepaintSamples, move, [&] { page.render(&target); }), false);
        // The window system's own path: the row repainted into the backing store.
        // The window system's path: the move, then the pending repaint (the row only).
        int moveStep = 0;
        repaintRow("fader drag: move painted into the window", timeRepaints(kRepaintSamples, [](int) {}, [&] {
                       move(++moveStep);
                       QCoreApplication::processEvents();
                   }), true);
        mouse(fader, QEvent::MouseButtonRelease, QPointF(sweepX(W, 0), 28));

        QScrollBar *bar = page.list()->verticalScrollBar();
        const int range = bar->maximum();
        const auto scroll = [&](int i) {
            const int phase = (i * 9) % (2 * range);
            bar->setValue(phase < range ? phase : 2 * range - phase);
        };
        repaintRow("list scroll: whole page (render)", timeRepaints(kRepaintSamples, scroll, [&] { page.render(&target); }), true);
        // The window system's path: Qt moves what it can and paints the uncovered strip.
        int step = 0;
        repaintRow("list scroll: step painted into the window", timeRepaints(kRepaintSamples, [](int) {}, [&] {
                       scroll(++step);
                       QCoreApplication::processEvents();
                   }), true);
        bar->setValue(0);
    }

    if (!pngDir.isEmpty()) {
        QDir().mkpath(pngDir);
        for (int channel = 1; channel <= kChannels; ++channel)
            page.state().onValueChanged(channel, (channel * 37) % 256);
        page.state().changed();
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        page.render(&image);
        const QString path = QDir(pngDir).filePath(QStringLiteral("channels_page.png"));
        image.save(path);
        std::printf("wrote %s\n", qPrintable(path));
    }
    return 0;
}
