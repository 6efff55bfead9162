#pragma once

#include <QRectF>

// Where the parts of one fader row sit, shared by painting and pointer input. Positions
// are in the track area's coordinates (origin at its top left, W its width) unless a name
// says "row"; the track area starts after the label column and its gap.
namespace fader_geometry {

inline constexpr int kRowHeight = 56;
inline constexpr int kRowGap = 12;
inline constexpr int kLabelWidth = 50;
inline constexpr int kLabelGap = 3;
// The track area's left edge in row coordinates.
inline constexpr int kTrackLeft = kLabelWidth + kLabelGap;
// The list's distance from the page's left and right edges.
inline constexpr int kListLeft = 8;
inline constexpr int kListRight = 16;

inline constexpr double kGrooveStart = 6;
inline constexpr double kGrooveEndInset = 68;  // the groove ends at W - 68
inline constexpr double kGrooveTop = 22;
inline constexpr double kGrooveHeight = 12;
inline constexpr double kBoxWidth = 38;
inline constexpr double kBoxHeight = 20;
inline constexpr double kBoxTop = 18;
inline constexpr double kKnobWidth = 44;
inline constexpr double kKnobHeight = 20;
inline constexpr double kKnobTop = 18;
inline constexpr int kMaxLevel = 255;

// The track area's width for a page `pageWidth` wide.
double trackWidthForPage(double pageWidth);
// The groove's length: W - 74.
double span(double width);
QRectF grooveRect(double width);
// value / 255 of the span; 0 at level 0, the whole span at 255.
double fillWidth(int value, double width);
QRectF fillRect(int value, double width);
QRectF valueBoxRect(double width);
// Centred on the fill's end.
QRectF knobRect(int value, double width);
// The level under x: (x - 6) limited to the span, as a share of 255 rounded half away
// from zero.
int levelAt(double x, double width);

} // namespace fader_geometry
