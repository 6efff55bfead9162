// Color page benchmarks, offscreen, against tindra-sim on loopback:
//  1. one repaint of the palette tab during a picker drag (marker moved, halo re-tinted),
//     rendered into a 380 × 800 QImage: the whole page, and the picker's area alone;
//  2. one repaint of the colour-temperature tab during a dial drag;
//  3. one frame of a sideways tab swipe (two tabs on screen);
//  4. pointer move on the picker -> raw RGB frame at the simulator, beside the 4 ms pacing:
//     separate moves (the frame goes out at once) and a fast drag, a move every
//     millisecond or so (paced).
// Usage: bench_color_page [--png DIR]   (DIR: also write pictures of the page there)
#include "controllers/pass_through_controller.h"
#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"
#include "bench_support.h"
#include "sim_process.h"
#include "ui/pages/color_tabs/cct_dial.h"
#include "ui/shell/link_monitor/link_log_model.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/color_tabs/palette_picker.h"
#include "ui/pages/color_tabs/tab_pager.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QCoro/QCoroTask>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

using bench_support::mouse;
using bench_support::percentile;
using bench_support::runFor;
using bench_support::timeRepaints;
using bench_support::Timings;

namespace {

using LinkClock = PassThroughController;

constexpr QSize kRenderSize{380, 800};
// The page's share of the 380 × 800 window, for the pictures.
constexpr QSize kPictureSize{380, 680};
constexpr int kRepaintSamples = 400;
constexpr int kLatencySamples = 300;
constexpr int kIsolatedGapMs = 12;
constexpr int kDragTickMs = 1;
constexpr int kDragMs = 2000;
constexpr double kFrameGoalMs = 4.0;
constexpr double kPacingMs = 4.0;
// A move waits for at most one pacing slot and a turn of the loop before its write.
constexpr double kDragWriteGoalMs = 2 * kPacingMs;
// At the simulator, a separate process: within two frames of a 60 Hz screen.
constexpr double kAtSimGoalMs = 33;
// Frames sent against what the moves and the pace allow together.
constexpr double kFrameRateGoal = 0.9;
// The simulator's t_us is on the steady clock; anything further off than this is not.
constexpr qint64 kClockSanityUs = 1'000'000;



void header()
{
    std::printf("%-46s %6s %10s %10s %-12s %s\n", "benchmark", "n", "median", "p99", "goal", "");
}

// A row judged by its 99th percentile.
void row(const char *what, const std::vector<double> &ms, double p99GoalMs)
{
    const double p99 = percentile(ms, 0.99);
    const bool ok = !ms.empty() && p99 <= p99GoalMs;
    std::printf("%-46s %6zu %7.3f ms %7.3f ms %-12s %s\n", what, ms.size(), percentile(ms, 0.5), p99,
                qPrintable(QString::asprintf("p99 <= %.0f ms", p99GoalMs)), ok ? "ok" : "MISSED");
}

// Sends a mouse event straight to `widget`, as the window system would deliver it.
// A point on a circle of `radius` round `centre`, at `step` hundredths of a turn.
QPointF around(QPointF centre, double radius, int step)
{
    const double angle = step * 2 * std::numbers::pi / 100.0;
    return centre + radius * QPointF(std::cos(angle), std::sin(angle));
}

void repaintRow(const char *what, const Timings &t)
{
    const double p99 = percentile(t.wallMs, 0.99);
    const double cpuP99 = percentile(t.cpuMs, 0.99);
    std::printf("%-46s %6zu %7.3f ms %7.3f ms %-12s %s (cpu p99 %.3f ms)\n", what, t.wallMs.size(),
                percentile(t.wallMs, 0.5), p99, "p99 <= 4 ms", p99 <= kFrameGoalMs ? "ok" : "MISSED", cpuP99);
}

void savePictures(ColorTabsPage &page, const QString &dir)
{
    using color_tabs::ColorTabsState;
    ColorTabsState &state = page.state();
    auto *pager = page.findChild<color_tabs::TabPager *>();
    QDir().mkpath(dir);
    const QSize benchSize = page.size();
    page.resize(kPictureSize);
    const auto save = [&](const QString &name) {
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        page.render(&image);
        image.save(QDir(dir).filePath(name));
        std::printf("wrote %s\n", qPrintable(QDir(dir).filePath(name)));
    };
    // Memory slots: four filled, two empty.
    const QRgb remembered[] = {qRgb(255, 0, 0), qRgb(0, 200, 255), qRgb(255, 170, 0), qRgb(140, 0, 255)};
    for (int i = 0; i < 4; ++i) {
        state.onPaletteChanged(remembered[i]);
        state.tapMemorySlot(i);
    }
    state.onPaletteChanged(qRgb(40, 200, 120));
    state.onBrightnessChanged(70);
    state.selectTab(ColorTabsState::kPaletteTab);
    save(QStringLiteral("color_palette_disk.png"));
    state.togglePlateMode();
    save(QStringLiteral("color_palette_ring.png"));
    state.togglePlateMode();
    state.onCctDialChanged(70);
    state.selectTab(ColorTabsState::kCctTab);
    save(QStringLiteral("color_cct.png"));
    state.onSingleDialChanged(35);
    state.selectTab(ColorTabsState::kSingleTab);
    save(QStringLiteral("color_single.png"));
    state.selectTab(ColorTabsState::kCctTab);
    pager->setDragOffset(-page.width() * 0.4);
    save(QStringLiteral("color_swipe.png"));
    pager->settle();
    page.resize(benchSize);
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

    ColorTabsPage page(controller);
    page.resize(kRenderSize);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        std::fprintf(stderr, "the page was not shown\n");
        return 1;
    }
    auto *pager = page.findChild<color_tabs::TabPager *>();
    pager->setAnimated(false);
    auto *picker = page.findChild<color_tabs::PalettePicker *>();
    auto *cctDial = page.findChild<color_tabs::CctDial *>();
    color_tabs::ColorTabsState &state = page.state();
    runFor(300);

    if (!pngDir.isEmpty())
        savePictures(page, pngDir);

    QImage target(kRenderSize, QImage::Format_ARGB32_Premultiplied);
    const auto renderPage = [&] { page.render(&target); };
    QRegion pickerArea;
    // What a real repaint of a drag covers: the picker, whose marker and halo change.
    const auto renderPicker = [&] { page.render(&target, QPoint(), pickerArea); };
    const QPointF pickerCentre = picker->contentRect().center();
    const double pickerRadius = picker->diameter() / 2 - 6;

    header();

    // 1. Palette tab during a drag.
    state.selectTab(color_tabs::ColorTabsState::kPaletteTab);
    pickerArea = QRegion(QRect(picker->mapTo(&page, QPoint()), picker->size()));
    mouse(picker, QEvent::MouseButtonPress, around(pickerCentre, pickerRadius, 0));
    const auto movePicker = [&](int i) { mouse(picker, QEvent::MouseMove, around(pickerCentre, pickerRadius * (0.4 + 0.6 * (i % 7) / 6.0), i)); };
    repaintRow("palette tab repaint, whole page (render)", timeRepaints(kRepaintSamples, movePicker, renderPage));
    repaintRow("palette tab repaint, picker area (render)", timeRepaints(kRepaintSamples, movePicker, renderPicker));
    {
        std::vector<double> handling;
        for (int i = 0; i < kRepaintSamples; ++i) {
            const qint64 t0 = LinkClock::_nowUs();
            movePicker(i);
            handling.push_back((LinkClock::_nowUs() - t0) / 1000.0);
        }
        row("palette drag: one move handled (state+send)", handling, kFrameGoalMs);
    }
    mouse(picker, QEvent::MouseButtonRelease, around(pickerCentre, pickerRadius, 0));
    runFor(50);

    // 2. Colour-temperature tab during a dial drag.
    state.selectTab(color_tabs::ColorTabsState::kCctTab);
    const QPointF dialCentre = QRectF(cctDial->rect()).center();
    mouse(cctDial, QEvent::MouseButtonPress, around(dialCentre, 120, 0));
    const auto moveDial = [&](int i) { mouse(cctDial, QEvent::MouseMove, around(dialCentre, 120, i)); };
    repaintRow("cct tab repaint during dial drag (render)", timeRepaints(kRepaintSamples, moveDial, renderPage));
    mouse(cctDial, QEvent::MouseButtonRelease, around(dialCentre, 120, 0));

    // 3. A swipe from the colour-temperature tab, both neighbours in turn.
    const auto swipe = [&](int i) {
        const double fraction = ((i % 40) - 20) / 20.0 * 0.9;
        pager->setDragOffset(fraction * page.width());
    };
    repaintRow("tab swipe frame (render)", timeRepaints(kRepaintSamples, swipe, renderPage));
    pager->settle();
    state.selectTab(color_tabs::ColorTabsState::kPaletteTab);
    runFor(100);

    // 4. Pointer move -> RGB frame at the simulator. Each move is matched with the frame
    // carrying its colour; moves whose colour was overtaken before it went out have none.
    struct Move {
        qint64 atUs;
        QRgb colour;
    };
    const auto measure = [&](int count, int gapMs, const char *what, const char *writeWhat, double writeGoalMs) {
        std::vector<Move> moves;
        std::vector<std::pair<qint64, QRgb>> writes;
        const auto watch = QObject::connect(&controller, &PassThroughController::changed, [&] {
            // Palette frames only: they are colour commands, the link's queries are not.
            const bool palette = controller.lastColorCommandMs() == controller.lastSendMs();
            if (palette && (writes.empty() || writes.back().first != controller.lastSendUs()))
                writes.emplace_back(controller.lastSendUs(), state.ringColor());
        });
        const size_t before = sim.events().size();
        mouse(picker, QEvent::MouseButtonPress, around(pickerCentre, pickerRadius, 0));
        const qint64 startUs = LinkClock::_nowUs();
        for (int i = 1; i <= count; ++i) {
            const qint64 at = LinkClock::_nowUs();
            mouse(picker, QEvent::MouseMove, around(pickerCentre, pickerRadius * (0.5 + 0.5 * (i % 11) / 10.0), i * 7));
            moves.push_back({at, state.ringColor()});
            runFor(gapMs);
        }
        const double seconds = (LinkClock::_nowUs() - startUs) / 1e6;
        mouse(picker, QEvent::MouseButtonRelease, around(pickerCentre, pickerRadius, 0));
        runFor(300);
        QObject::disconnect(watch);

        std::vector<double> appMs;
        for (const auto &[atUs, colour] : writes) {
            for (auto m = moves.rbegin(); m != moves.rend(); ++m)
                if (m->colour == colour && m->atUs <= atUs) {
                    appMs.push_back((atUs - m->atUs) / 1000.0);
                    break;
                }
        }
        std::vector<double> simMs;
        std::vector<qint64> rxUs;
        bool clockOk = true;
        QRgb lastFrame = 0;
        const auto &events = sim.events();
        for (size_t k = before; k < events.size(); ++k) {
            const auto &e = events[k];
            if (e.value("event", "") != "frame" || e.value("cmd", "") != "rgb")
                continue;
            const qint64 tUs = e["t_us"].get<qint64>();
            const QRgb colour = qRgb(e["r"].get<int>(), e["g"].get<int>(), e["b"].get<int>());
            lastFrame = colour;
            rxUs.push_back(tUs);
            for (auto m = moves.rbegin(); m != moves.rend(); ++m)
                if (m->colour == colour && m->atUs <= tUs + kClockSanityUs) {
                    clockOk = clockOk && std::llabs(tUs - m->atUs) < kClockSanityUs;
                    simMs.push_back((tUs - m->atUs) / 1000.0);
                    break;
                }
        }
        row(writeWhat, appMs, writeGoalMs);
        if (clockOk)
            row(what, simMs, kAtSimGoalMs);
        else
            std::printf("%-46s simulator clock is not the steady clock; not measured %27s\n", what, "MISSED");
        // The controller's own spacing is measured by bench_link; here: the page keeps up
        // with the moves as far as the pace lets it (at most 250 frames/s) and the drag's
        // last colour arrives.
        const bool delivered = !moves.empty() && lastFrame == moves.back().colour;
        const double moveRate = moves.size() / seconds;
        const double allowed = std::min(moveRate, 1000.0 / kPacingMs);
        const double ratio = rxUs.size() / seconds / allowed;
        const QString rateWhat = QStringLiteral("%1: frames/s vs moves and pace").arg(QString::fromLatin1(writeWhat).section(':', 0, 0));
        std::printf("%-46s %6zu %7.0f /s  %7.3f    %-12s %s (%.0f moves/s, pace allows %.0f/s)\n", qPrintable(rateWhat),
                    rxUs.size(), rxUs.size() / seconds, ratio, qPrintable(QString::asprintf(">= %.2f", kFrameRateGoal)),
                    ratio >= kFrameRateGoal ? "ok" : "MISSED", moveRate, 1000.0 / kPacingMs);
        std::printf("%-46s %6s %10s %10s %-12s %s\n", qPrintable(rateWhat.section(':', 0, 0) + QStringLiteral(": last colour delivered")),
                    "", delivered ? "yes" : "no", "", "yes", delivered ? "ok" : "MISSED");
    };
    measure(kLatencySamples, kIsolatedGapMs, "separate moves: move -> frame at sim", "separate moves: move -> socket write",
            kFrameGoalMs);
    measure(kDragMs / kDragTickMs, kDragTickMs, "fast drag: move -> frame at sim", "fast drag: move -> socket write",
            kDragWriteGoalMs);

    // 5. The same drag with the link monitor open over the page: the drag keeps its pace
    // and the monitor shows every frame written. Only sent frames are counted: replies
    // received are entries too, but not frames the monitor had to keep up with.
    auto *monitor = new LinkMonitor(controller, &page);
    monitor->open();
    monitor->model()->setShowReceived(false);
    runFor(100);
    monitor->model()->flush();
    int written = 0;
    const auto count = QObject::connect(&controller, &PassThroughController::frameWritten, [&] { ++written; });
    const int rowsBefore = monitor->model()->rowCount();
    measure(kDragMs / kDragTickMs, kDragTickMs, "fast drag, monitor open: move -> frame at sim",
            "fast drag, monitor open: move -> socket write", kDragWriteGoalMs);
    QObject::disconnect(count);
    monitor->model()->flush();
    const int logged = monitor->model()->rowCount() - rowsBefore;
    std::printf("%-46s %6d %10s %10s %-12s %s (%d frames written)\n", "link monitor open: sent frames logged", logged, "", "",
                "= written", logged == written ? "ok" : "MISSED", written);
    return 0;
}
