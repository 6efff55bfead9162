#pragma once

#include <QtGlobal>

// Pure mappings of the Mode page's controls, shared by painting, hit-testing and tests.
namespace mode_page::geometry {

// The selector strip: dots 3 from the left end, 3 + 10 kept free at the right end.
namespace selector {
constexpr double kHeight = 28;
constexpr double kInset = 3;
constexpr double kRightReserve = 10;
constexpr double kDot = 4;
constexpr double kKnob = 12;

// Usable track for a strip `width` wide, never negative.
double usableTrack(double width);
// Distance between neighbouring positions; 0 below two positions.
double step(double width, int count);
// Position under x (already limited by limitX): nearest, halves away from zero, within
// 0…count − 1. With a step of 0 every x is position 0.
int indexFor(double x, double step, int count);
// A pointer's x as the strip reads it: at most width − 3 − 10.
double limitX(double x, double width);
// Left edges of a dot and of the knob at position i (the knob at −1 sits at the left end).
double dotLeft(int i, double step, double width);
double knobLeft(double index, double step, double width);
} // namespace selector

// The preset grid: columns by width and orientation, tile aspect by columns.
namespace grid {
constexpr int kSpacing = 6;
int columns(double width, bool landscape);
double aspect(int columns, bool keyboardShown = false);
} // namespace grid

// The overflowing label's sweep: 20 px/s, one way taking 0.6 s to 8 s.
namespace sweep {
int durationMs(double overflow);
// Offset at `elapsedMs` into a back-and-forth sweep over 0…overflow, one way in durationMs.
double offsetAt(qint64 elapsedMs, double overflow, int durationMs);
} // namespace sweep

// The carousel: pages 86 % of the width, cards scaled by their distance from the position.
namespace carousel {
constexpr double kPageFraction = 0.86;
double cardScale(int index, double pagePosition);
// The nearest whole page, halves away from zero, within 0…count − 1.
int nearestPage(double position, int count);
} // namespace carousel

} // namespace mode_page::geometry
