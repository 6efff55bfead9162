/*
 * Computes positions, sizes and timings from plain numbers, without keeping state. Callers pass in
 * the width, count or step, and the results are clamped so that narrow widths and empty lists
 * still give usable values.
 */
#include "ui/pages/mode_page/mode_geometry.h"

#include <algorithm>
#include <cmath>

namespace mode_page::geometry {

namespace selector {

double usableTrack(double width) { return std::max(0.0, width - 2 * kInset - kRightReserve); }

double step(double width, int count) { return count >= 2 ? usableTrack(width) / (count - 1) : 0.0; }

int indexFor(double x, double step, int count)
{
    if (count <= 0)
        return 0;
    if (step <= 0)
        return 0;
    // At width 300 with 5 positions the track is 284 and the step 71, so x = 110 gives 107 / 71 =
    // 1.51 and lands on position 2.
    const double raw = std::round((x - kInset) / step); // std::round: halves away from zero
    return int(std::clamp(raw, 0.0, double(count - 1)));
}

double limitX(double x, double width) { return std::min(x, width - kInset - kRightReserve); }

double dotLeft(int i, double step, double width)
{
    return std::clamp(kInset + i * step - kDot / 2, 0.0, std::max(0.0, width - kDot - kRightReserve));
}

double knobLeft(double index, double step, double width)
{
    // The clamp matters at both ends. With width 300 and step 71, index 4 would put the knob at
    // 281 but it stops at 278, and index -1 gives a negative edge that becomes 0.
    return std::clamp(kInset + index * step - kKnob / 2, 0.0, std::max(0.0, width - kKnob - kRightReserve));
}

} // namespace selector

namespace grid {

int columns(double width, bool landscape)
{
    if (landscape) {
        if (width >= 1024)
            return 6;
        if (width >= 840)
            return 5;
        if (width >= 600)
            return 4;
        return 3;
    }
    if (width >= 840)
        return 5;
    if (width >= 600)
        return 4;
    return 3;
}

double aspect(int columns, bool keyboardShown)
{
    double ratio = 0.84;
    if (columns == 4)
        ratio = 0.78;
    else if (columns == 5)
        ratio = 0.75;
    else if (columns >= 6)
        ratio = 0.72;
    return keyboardShown ? ratio * 1.15 : ratio;
}

} // namespace grid

namespace sweep {

constexpr double kPixelsPerSecond = 20;
constexpr double kMinMs = 600;
constexpr double kMaxMs = 8000;

int durationMs(double overflow)
{
    // An overflow of 50 px takes 2500 ms; 5 px would take 250 ms and is raised to 600.
    return int(std::clamp(overflow / kPixelsPerSecond * 1000, kMinMs, kMaxMs));
}

double offsetAt(qint64 elapsedMs, double overflow, int durationMs)
{
    if (overflow <= 0 || durationMs <= 0)
        return 0;
    const qint64 period = 2 * qint64(durationMs);
    // The second modulo brings a negative elapsed time into 0 to period - 1.
    const qint64 phase = ((elapsedMs % period) + period) % period;
    // Past the halfway point the sweep runs back: with 2500 ms one way and an overflow of 50, 4000
    // ms gives 1000 / 2500 = 0.4, an offset of 20.
    const double t = phase <= durationMs ? double(phase) / durationMs : double(period - phase) / durationMs;
    return t * overflow;
}

} // namespace sweep

namespace carousel {

double cardScale(int index, double pagePosition)
{
    // The shrinking stops one page away: half a page gives a scale of 0.94, and a full page or
    // more 0.88.
    const double distance = std::clamp(std::abs(index - pagePosition), 0.0, 1.0);
    return 1.0 - 0.12 * distance;
}

int nearestPage(double position, int count)
{
    if (count <= 0)
        return 0;
    return int(std::clamp(std::round(position), 0.0, double(count - 1)));
}

} // namespace carousel

} // namespace mode_page::geometry
