// Mode page benchmarks, offscreen, against tindra-sim on loopback:
//  1. whole-page repaints at 380 × 800 while the carousel is dragged and flung, while the
//     selector scrubs across all 182 positions, and while the preset grid (50 filled tiles,
//     the playing tile glowing) scrolls;
//  2. on the wire: a 2 s selector scrub with real mouse events (spacing and count of the
//     effect frames, arrival of the last position) and a 10-card carousel swipe (one effect);
//  3. playlist timing: 30 steps of 1 s each, measured at the simulator;
//  4. memory: the process's resident size with the Mode page shown and 50 presets, against
//     the same process before the page existed.
// Usage: bench_mode_page [--png DIR]   (DIR: also write pictures of the page there)
#include "bench_support.h"
#include "controllers/pass_through_controller.h"
#include "model/mode_effect.h"
#include "process_memory.h"
#include "services/clock.h"
#include "sim_process.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_carousel.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/pages/mode_page/mode_selector.h"
#include "ui/pages/mode_page/preset_grid.h"
#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using bench_support::mouse;
using bench_support::percentile;
using bench_support::runFor;
using bench_support::timeRepaints;
using bench_support::Timings;
using namespace mode_page;

namespace {

constexpr QSize kRenderSize{380, 800};
// With 400 samples the 99th percentile rests on about the four slowest frames, so a much smaller
// count would turn it into the worst frame. The drag and fling rows also split this number in half
// to go out and come back.
constexpr int kRepaintSamples = 400;
// Held against wall time, not CPU time. The goal texts in the printed rows are literals, so
// changing this or another goal constant means changing its text as well.
constexpr double kFrameGoalMs = 4.0;
constexpr int kScrubMs = 2000;
constexpr int kScrubTickMs = 16;
// Used twice: as the least gap allowed between effect frames, and to work out how many frames a
// scrub of the measured length may produce.
constexpr int kSpacingGoalMs = 180;
constexpr int kLastArrivalGoalMs = 300;
constexpr int kPlaylistSteps = 30;
constexpr double kMeanDeviationGoalMs = 5;
// Also the limit for the drift over the whole playlist run, not just for the worst single step.
constexpr double kWorstDeviationGoalMs = 20;
constexpr double kRssGoalMb = 10;

// The simulator's receive times are subtracted from these values to tell how late a frame came, so
// both have to count from the same origin.
qint64 nowUs() { return Clock::monotonic().nowUs(); }

// Resident size as the process holds it: freed heap that was not handed back counts too,
// as it does for the user.
double rssMb() { return residentKiB() / 1024.0; }

void header()
{
    std::printf("%-48s %6s %10s %10s %-22s %s\n", "benchmark", "n", "median", "p99", "goal", "");
}

// The verdict comes from wall time alone. CPU p99 stands beside it for comparison: a wall figure
// far above it points to waiting rather than painting.
void repaintRow(const char *what, const Timings &t)
{
    const double p99 = percentile(t.wallMs, 0.99);
    std::printf("%-48s %6zu %7.3f ms %7.3f ms %-22s %s (cpu p99 %.3f ms)\n", what, t.wallMs.size(),
                percentile(t.wallMs, 0.5), p99, "p99 <= 4 ms", p99 <= kFrameGoalMs ? "ok" : "MISSED",
                percentile(t.cpuMs, 0.99));
}

// The caller decides ok, since some rows want a minimum, some a maximum and some an exact result.
// The 21-character value spans the median and p99 columns of the header: 10 + 1 + 10.
void valueRow(const char *what, size_t n, const QString &value, const char *goal, bool ok)
{
    std::printf("%-48s %6zu %21s %-22s %s\n", what, n, qPrintable(value), goal, ok ? "ok" : "MISSED");
}

// Whole-page frames; the event loop turns between them, as it does in the application.
Timings timePageRepaints(int samples, const std::function<void(int)> &step, QWidget &page)
{
    // One image serves all the samples, so its allocation is in none of the frames. Premultiplied
    // ARGB is the format Qt's raster engine blends into without converting.
    QImage image(kRenderSize, QImage::Format_ARGB32_Premultiplied);
    return timeRepaints(
        samples,
        [&](int i) {
            step(i);
            // Work the step has queued, such as layout requests and timers that are due, is
            // delivered before the render; otherwise the frame could show the state from before
            // the step.
            QCoreApplication::processEvents();
        },
        [&] { page.render(&image); });
}

// The simulator's effect frames after event index `from`: (receive time, code).
std::vector<std::pair<qint64, int>> effectFrames(SimProcess &sim, size_t from)
{
    std::vector<std::pair<qint64, int>> out;
    const auto &events = sim.events();
    // Callers note the event count before they act and pass it as `from`, which keeps frames of
    // earlier sections out of the result. An event without a code is listed as -1, while t_us has
    // no default and must be present in each rgbMode frame.
    for (size_t k = from; k < events.size(); ++k) {
        const auto &e = events[k];
        if (e.value("event", "") == "frame" && e.value("cmd", "") == "rgbMode")
            out.emplace_back(e["t_us"].get<qint64>(), e.value("effect", -1));
    }
    return out;
}

void fillAllSlots(ModePageState &state)
{
    // Starts from empty slots, so each tap below meets the same situation whatever was stored
    // before.
    state.clearAllPresets();
    for (int slot = 0; slot < model::kPresetSlotCount; ++slot) {
        // Steps of 7 give neighbouring tiles different effects. With 182 effects, slot 25 gets 175
        // and slot 26 wraps round to 0, so effects repeat from there on.
        state.scrubSelector((slot * 7) % model::kCatalogueSize);
        state.tapSlot(slot);
    }
}

void savePictures(ModePage &page, const QString &dir)
{
    QDir().mkpath(dir);
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    page.render(&image);
    const QString path = QDir(dir).filePath(QStringLiteral("mode_page.png"));
    image.save(path);
    std::printf("wrote %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is constructed, because Qt picks its platform plugin there. A value
    // given by the caller wins, so the same benchmark can run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TINDRA_DEFAULT_ENDPOINTS"))
        qputenv("TINDRA_DEFAULT_ENDPOINTS", "127.0.0.1:1,127.0.0.1:2");
    const auto home = bench_support::isolatePreferences();
    QApplication app(argc, argv);
    IconFont::ensureLoaded();
    const QStringList args = app.arguments();
    const QString pngDir = bench_support::pngDirArgument(args);

    SimProcess sim;
    // Kept in main until the end: the controller reference below points into it, and the page is
    // built on that controller.
    const auto link = bench_support::linkToSim(sim);
    if (!link)
        return 1;
    PassThroughController &controller = *link;

    // The window without the page first, for the memory figure: a label of text so the
    // fonts and the paint engine are in use before.
    QWidget window;
    window.resize(kRenderSize);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // As the rest of the application has them: the theme's fonts and the icon font in use.
    auto *placeholder = new QWidget(&window);
    auto *placeholderLayout = new QVBoxLayout(placeholder);
    for (int px : {11, 14, 16}) {
        auto *label = new QLabel(QStringLiteral("Mode 128 S:80 B:100"), placeholder);
        QFont font;
        font.setFamilies(theme::fontFamilies());
        font.setPixelSize(px);
        label->setFont(font);
        placeholderLayout->addWidget(label);
    }
    auto *icon = new QLabel(IconFont::glyph(IconFont::kPlayArrow), placeholder);
    icon->setFont(IconFont::font(32));
    placeholderLayout->addWidget(icon);
    layout->addWidget(placeholder);
    window.show();
    // Without this wait the baseline could be read before the placeholder was ever painted, and
    // the cost of the first paint would be charged to the page.
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    runFor(300);
    // Whatever the process gains from here until the second reading counts as the page's cost, so
    // anything not belonging to the page has to be set up above this line.
    const double rssBefore = rssMb();

    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    auto *page = new ModePage(controller);
    if (verbose)
        std::printf("  rss: before %.1f MB, page built %.1f MB\n", rssBefore, rssMb());
    delete placeholder;
    // The page was created without a parent; adding it to the layout makes the window its parent
    // and owner, so it is not deleted by hand.
    layout->addWidget(page);
    ModePageState &state = page->state();
    CarouselMotion &motion = page->carouselMotion();
    auto *carousel = page->findChild<ModeCarousel *>();
    auto *selector = page->findChild<ModeSelector *>();
    auto *grid = page->findChild<PresetGrid *>();
    runFor(300);
    if (verbose)
        std::printf("  rss: page shown %.1f MB\n", rssMb());
    fillAllSlots(state);
    if (verbose)
        std::printf("  rss: 50 presets %.1f MB\n", rssMb());
    state.togglePlay();  // the playing tile glows while the figures are taken
    runFor(500);
    if (verbose)
        std::printf("  rss: playing %.1f MB\n", rssMb());
    {
        // The block releases this buffer, 380 × 800 × 4 bytes or about 1.2 MB, before the second
        // reading; what the render made the page itself allocate stays in the figure.
        QImage image(kRenderSize, QImage::Format_ARGB32_Premultiplied);
        page->render(&image);
    }
    runFor(300);
    // Read while the playlist still plays, so the glow's memory is included. It has to come before
    // the repaint rows, whose images and samples would add to it.
    const double rssAfter = rssMb();
    // From here on the playlist must not change the effect by itself, or its steps would mix with
    // the drags and scrubs being timed.
    state.stopPlaylistPublic();
    if (!pngDir.isEmpty())
        savePictures(*page, pngDir);

    header();
    // 1. Repaints.
    runFor(300);
    motion.beginDrag();
    // 200 frames forward and 200 back: at 0.04 page a frame that is 8 pages each way, with a net
    // travel of zero.
    Timings drag = timePageRepaints(kRepaintSamples, [&](int i) { motion.dragBy(i < kRepaintSamples / 2 ? 0.04 : -0.04); }, window);
    // Released with zero velocity and followed by a pause, so that no leftover motion runs into
    // the next row.
    motion.endDrag(0);
    runFor(600);
    repaintRow("carousel drag frame (whole page)", drag);
    motion.beginDrag();
    // The same path at 0.35 page a frame, 70 pages each way, so new cards come into view on nearly
    // every third frame.
    Timings fling = timePageRepaints(kRepaintSamples, [&](int i) { motion.dragBy(i < kRepaintSamples / 2 ? 0.35 : -0.35); }, window);
    motion.endDrag(0);
    runFor(600);
    repaintRow("carousel fling frame, 0.35 page/frame", fling);
    // Runs up and back down with both ends included: with 182 effects, sample 181 and sample 182
    // both give position 181, and sample 363 gives 0.
    Timings scrub = timePageRepaints(2 * model::kCatalogueSize, [&](int i) {
        state.scrubSelector(i < model::kCatalogueSize ? i : 2 * model::kCatalogueSize - 1 - i);
    }, window);
    runFor(600);
    repaintRow("selector scrub frame, 182 positions and back", scrub);
    // The same frames with the favourites filter on: every fourth effect marked.
    for (int i = 0; i < model::kCatalogueSize; i += 4)
        state.toggleFavorite(i);
    // Marking every fourth of 182 effects leaves 46, from 0 to 180. The loop above toggles, so it
    // counts on no favourite being set beforehand.
    state.toggleFavoritesOnly();
    runFor(300);
    // Read from the state once the filter is on, because the scrub below must stay within the
    // shown positions, not the whole catalogue.
    const int favorites = int(state.shownPositions().size());
    motion.beginDrag();
    Timings filteredDrag = timePageRepaints(kRepaintSamples, [&](int i) { motion.dragBy(i < kRepaintSamples / 2 ? 0.04 : -0.04); }, window);
    motion.endDrag(0);
    runFor(600);
    repaintRow("carousel drag frame, favourites only", filteredDrag);
    motion.beginDrag();
    Timings filteredFling = timePageRepaints(kRepaintSamples, [&](int i) { motion.dragBy(i < kRepaintSamples / 2 ? 0.35 : -0.35); }, window);
    motion.endDrag(0);
    runFor(600);
    repaintRow("carousel fling frame, favourites only", filteredFling);
    Timings filteredScrub = timePageRepaints(2 * favorites, [&](int i) {
        state.scrubSelector(i < favorites ? i : 2 * favorites - 1 - i);
    }, window);
    runFor(600);
    repaintRow("selector scrub frame, favourites only", filteredScrub);
    // The filter has to be off again for the later sections, which use selector and carousel
    // positions as catalogue indices.
    state.toggleFavoritesOnly();
    runFor(300);
    state.togglePlay();
    runFor(300);
    QScrollBar *bar = grid->verticalScrollBar();
    Timings gridScroll = timePageRepaints(kRepaintSamples, [&](int i) {
        // At least 1, so the modulo below never divides by zero when the grid has nothing to
        // scroll. The travel is a triangle wave: with a span of 100, sample 20 gives 120 and is
        // folded back to 80.
        const int span = std::max(1, bar->maximum());
        const int travel = (i * 6) % (2 * span);
        bar->setValue(travel <= span ? travel : 2 * span - travel);
    }, window);
    repaintRow("preset grid scroll frame, 50 tiles + glow", gridScroll);
    state.stopPlaylistPublic();
    runFor(600);

    // 2. On the wire: a 2 s scrub with mouse events, a move every 16 ms or so. The sends
    // are also taken at the page (when the debounce writes), apart from the simulator's
    // receive times, which a busy machine can bunch up.
    const double y = selector->height() / 2.0;
    size_t before = sim.events().size();
    std::vector<qint64> sentUs;
    // Starts from the present value, so a send made before the scrub is not counted. The changed
    // signal can fire for other reasons, hence only a new send time adds an entry, stamped in
    // microseconds for finer gaps.
    std::optional<qint64> lastSendAt = state.lastSendAtMs();
    const auto watchSends = QObject::connect(&controller, &PassThroughController::changed, [&] {
        if (state.lastSendAtMs() != lastSendAt) {
            lastSendAt = state.lastSendAtMs();
            sentUs.push_back(nowUs());
        }
    });
    mouse(selector, QEvent::MouseButtonPress, QPointF(selector->xOf(0), y));
    int lastIndex = 0;
    const qint64 scrubStartUs = nowUs();
    for (;;) {
        const qint64 elapsedMs = (nowUs() - scrubStartUs) / 1000;
        if (elapsedMs >= kScrubMs)
            break;
        // The position follows the clock, not the number of moves, so a slow machine skips
        // positions instead of stretching the scrub. At 1000 ms it is 1 + 90 = 91. The last move
        // may fall short of 181, which is why lastIndex is kept for the check.
        lastIndex = int(std::min<qint64>(model::kCatalogueSize - 1, 1 + elapsedMs * (model::kCatalogueSize - 1) / kScrubMs));
        mouse(selector, QEvent::MouseMove, QPointF(selector->xOf(lastIndex), y));
        runFor(kScrubTickMs);
    }
    // Released at the position of the last move, so the release itself brings no new position.
    mouse(selector, QEvent::MouseButtonRelease, QPointF(selector->xOf(lastIndex), y));
    const qint64 scrubEndUs = nowUs();
    // Well beyond the 300 ms goal, so a late last frame is still received and reported with its
    // real delay.
    runFor(800);
    QObject::disconnect(watchSends);
    std::vector<double> sentGaps;
    for (size_t i = 1; i < sentUs.size(); ++i)
        sentGaps.push_back((sentUs[i] - sentUs[i - 1]) / 1000.0);
    // With fewer than two sends there is no gap to judge; 0 then fails the goal instead of passing
    // it by default.
    const double minSentGap = sentGaps.empty() ? 0 : *std::min_element(sentGaps.begin(), sentGaps.end());
    const auto scrubFrames = effectFrames(sim, before);
    if (verbose)
        for (const auto &[t, code] : scrubFrames)
            std::printf("  effect %d at %+.1f ms\n", code, (t - scrubEndUs) / 1000.0);
    std::vector<double> gaps;
    for (size_t i = 1; i < scrubFrames.size(); ++i)
        gaps.push_back((scrubFrames[i].first - scrubFrames[i - 1].first) / 1000.0);
    const double minGap = gaps.empty() ? 0 : *std::min_element(gaps.begin(), gaps.end());
    const double scrubMs = (scrubEndUs - scrubStartUs) / 1000.0;
    // The extra one is there because n gaps lie between n + 1 frames: 2010 ms / 180 ms is 11.2,
    // rounded up to 12, so 13 frames are allowed.
    const int maxFrames = int(std::ceil(scrubMs / kSpacingGoalMs)) + 1;
    const int expectedCode = model::catalogue()[size_t(lastIndex)].code;
    const bool lastOk = !scrubFrames.empty() && scrubFrames.back().second == expectedCode;
    // Negative when the last frame came before the release, which meets the goal and is printed as
    // 0. With no frame at all, 1e9 makes the row miss.
    const double lastAfterMs = scrubFrames.empty() ? 1e9 : (scrubFrames.back().first - scrubEndUs) / 1000.0;
    valueRow("2 s scrub: smallest gap, sent by the page", sentGaps.size(), QStringLiteral("%1 ms").arg(minSentGap, 0, 'f', 1),
             ">= 180 ms", minSentGap >= kSpacingGoalMs);
    valueRow("2 s scrub: smallest gap, received by the sim", gaps.size(), QStringLiteral("%1 ms").arg(minGap, 0, 'f', 1),
             ">= 180 ms", minGap >= kSpacingGoalMs);
    valueRow("2 s scrub: effect frames", scrubFrames.size(), QStringLiteral("%1 in %2 ms").arg(scrubFrames.size()).arg(scrubMs, 0, 'f', 0),
             qPrintable(QStringLiteral("<= %1").arg(maxFrames)), int(scrubFrames.size()) <= maxFrames);
    valueRow("2 s scrub: last position after the scrub ends", 1,
             QStringLiteral("%1 ms%2").arg(std::max(0.0, lastAfterMs), 0, 'f', 1).arg(lastOk ? "" : " (WRONG CODE)"),
             "<= 300 ms, last code", lastOk && lastAfterMs <= kLastArrivalGoalMs);

    // 10-card swipe with the mouse, slow enough that nothing is thrown.
    motion.jumpTo(0);
    // Lets the effect frame caused by the jump arrive before the event count is taken, or it would
    // be counted as part of the swipe.
    runFor(500);
    before = sim.events().size();
    const double page0 = carousel->pageWidth();
    const double cy = carousel->height() / 2.0;
    const double startX = carousel->width() - 20.0;
    mouse(carousel, QEvent::MouseButtonPress, QPointF(startX, cy));
    constexpr int kSwipeMoves = 60;
    for (int i = 1; i <= kSwipeMoves; ++i) {
        // Each move is a sixth of a page. The pointer ends far to the left of the carousel, which
        // works because the events are addressed to the widget directly.
        mouse(carousel, QEvent::MouseMove, QPointF(startX - i * page0 * 10 / kSwipeMoves, cy));
        runFor(8);
    }
    // The pointer rests before the release, so the speed of the last moves does not turn into a
    // throw past the tenth card.
    runFor(150);
    mouse(carousel, QEvent::MouseButtonRelease, QPointF(startX - page0 * 10, cy));
    runFor(1000);
    const auto swipeFrames = effectFrames(sim, before);
    // The size is tested first, so the element access is reached only when there is exactly one
    // frame. Its code must match the card the carousel came to rest on.
    const bool swipeOk = swipeFrames.size() == 1 && swipeFrames[0].second == model::catalogue()[size_t(motion.page())].code;
    valueRow("10-card swipe: effect frames", swipeFrames.size(),
             QStringLiteral("%1 (page %2)").arg(swipeFrames.size()).arg(motion.page()), "exactly 1, the last card",
             swipeOk && motion.page() == 10);

    // 3. Playlist timing: two presets of 1 s in order, 30 steps.
    state.clearAllPresets();
    state.onDurationSlider(1);
    motion.jumpTo(0);
    state.tapSlot(0);
    motion.jumpTo(1);
    state.tapSlot(1);
    // Frames from the jumps and taps above have to be out before the count is taken, or they would
    // appear as playlist steps.
    runFor(500);
    before = sim.events().size();
    std::vector<qint64> stepUs;
    int lastPlaylistIndex = -1;
    // The signal also comes for other changes, so a step is taken as a change of index. That works
    // because two presets alternate 0, 1, 0; a single one would show only its first step. Starting
    // from -1 makes the first step count too.
    const auto watchSteps = QObject::connect(&state, &ModePageState::changed, [&] {
        if (state.running() && state.playlistIndex() != lastPlaylistIndex) {
            lastPlaylistIndex = state.playlistIndex();
            stepUs.push_back(nowUs());
        }
    });
    state.togglePlay();
    // Waits for 31 frames, since 30 intervals need one more frame than steps. After 35 s it gives
    // up, and the rows at the simulator then miss through their count of deviations.
    sim.waitFor([&](const SimProcess::Event &) { return effectFrames(sim, before).size() > size_t(kPlaylistSteps); },
                (kPlaylistSteps + 5) * 1000);
    state.stopPlaylistPublic();
    QObject::disconnect(watchSteps);
    if (verbose)
        for (size_t i = 1; i < stepUs.size(); ++i)
            std::printf("  step %zu after %.1f ms\n", i, (stepUs[i] - stepUs[i - 1]) / 1000.0);
    std::vector<double> appDeviations;
    // An interval of 1003.2 ms gives a deviation of 3.2. Absolute values keep early and late steps
    // from cancelling out, and steps beyond the thirtieth are ignored.
    for (size_t i = 1; i < stepUs.size() && appDeviations.size() < size_t(kPlaylistSteps); ++i)
        appDeviations.push_back(std::abs((stepUs[i] - stepUs[i - 1]) / 1000.0 - 1000.0));
    const auto steps30 = effectFrames(sim, before);
    std::vector<double> deviations;
    for (size_t i = 1; i < steps30.size() && deviations.size() < size_t(kPlaylistSteps); ++i)
        deviations.push_back(std::abs((steps30[i].first - steps30[i - 1].first) / 1000.0 - 1000.0));
    double mean = 0;
    for (double d : deviations)
        mean += d;
    // No deviations means nothing was measured; 1e9 makes the row miss where 0 would look perfect.
    mean = deviations.empty() ? 1e9 : mean / double(deviations.size());
    const double worst = deviations.empty() ? 1e9 : *std::max_element(deviations.begin(), deviations.end());
    valueRow("playlist 30 x 1 s at the sim: mean deviation", deviations.size(), QStringLiteral("%1 ms").arg(mean, 0, 'f', 2),
             "<= 5 ms", mean <= kMeanDeviationGoalMs && deviations.size() == size_t(kPlaylistSteps));
    valueRow("playlist 30 x 1 s at the sim: worst deviation", deviations.size(), QStringLiteral("%1 ms").arg(worst, 0, 'f', 2),
             "<= 20 ms", worst <= kWorstDeviationGoalMs && deviations.size() == size_t(kPlaylistSteps));

    // The same figures taken at the page: lateness that shows only at the simulator arose after
    // the step, on the way there or on receipt.
    double appMean = 0;
    for (double d : appDeviations)
        appMean += d;
    appMean = appDeviations.empty() ? 1e9 : appMean / double(appDeviations.size());
    const double appWorst = appDeviations.empty() ? 1e9 : *std::max_element(appDeviations.begin(), appDeviations.end());
    // The steps keep their rhythm: 30 steps end 30 s after the first, whatever each one's lateness.
    const double drift = stepUs.size() > size_t(kPlaylistSteps)
                             ? (stepUs[size_t(kPlaylistSteps)] - stepUs[0]) / 1000.0 - kPlaylistSteps * 1000.0
                             : 1e9;
    // Taken from the first and thirty-first step only: 30 004 ms between them is a drift of 4 ms.
    // Lateness that adds up from step to step shows here even when each single deviation is small.
    valueRow("playlist 30 x 1 s at the page: drift over 30 s", size_t(kPlaylistSteps), QStringLiteral("%1 ms").arg(drift, 0, 'f', 2),
             "|drift| <= 20 ms", std::abs(drift) <= kWorstDeviationGoalMs);
    valueRow("playlist 30 x 1 s at the page: mean deviation", appDeviations.size(),
             QStringLiteral("%1 ms").arg(appMean, 0, 'f', 2), "<= 5 ms", appMean <= kMeanDeviationGoalMs);
    valueRow("playlist 30 x 1 s at the page: worst deviation", appDeviations.size(),
             QStringLiteral("%1 ms").arg(appWorst, 0, 'f', 2), "<= 20 ms", appWorst <= kWorstDeviationGoalMs);

    // 4. Memory.
    valueRow("RSS: page shown with 50 presets minus without", 1,
             QStringLiteral("%1 MB (%2 -> %3)").arg(rssAfter - rssBefore, 0, 'f', 1).arg(rssBefore, 0, 'f', 1).arg(rssAfter, 0, 'f', 1),
             "<= 10 MB", rssAfter - rssBefore <= kRssGoalMb);
    // Missed goals appear only in the printed rows and leave the exit status at 0; 1 means that
    // the link to the simulator or the window did not come up.
    return 0;
}
