#pragma once

#include <QRgb>

namespace mode_page {

// The accent of the catalogue entry with this code; white when there is none.
QRgb activeColorForMode(int code);

// A saturated, mid-light variant of a colour that marks the preset being played: the
// saturation raised to 0.9 when below 0.7, the lightness pulled to 0.45 for very light and
// 0.65 for very dark colours, and a fixed cyan for near-white.
QRgb vividHighlight(QRgb color);

} // namespace mode_page
