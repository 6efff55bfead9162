#pragma once

#include "ui/theme/theme.h"

// Sizes of the Color page and its private controls, named once, on the application's theme.
namespace color_tabs::style {


// Tab bar: a rounded frame with the selected tab as a white pill.
constexpr int kTabBarHeight = 40;
constexpr int kTabBarInset = 4;
constexpr QRgb kTabPill = 0xFFFFFFFF;
constexpr QRgb kTabPillText = 0xFF000000;
constexpr QRgb kTabText = 0xFFFFFFFF;

// Page and tab margins.
constexpr int kPageSideMargin = 16;
constexpr int kPageTopMargin = 8;
constexpr int kTabTopMargin = 8;
constexpr int kTabBottomMargin = 8;
constexpr int kTabSpacing = 8;
// The least room between two swatches of a row; narrower rows shrink the swatches.
constexpr int kSwatchMinGap = 6;


// The round mode toggle.
constexpr int kToggleSize = 44;

// Colour-temperature presets: a circle above its label.
constexpr int kCctPresetCircle = 48;
constexpr int kCctPresetWidth = 96;
constexpr int kCctPresetLabelGap = 6;
constexpr QRgb kCctPresetRing = theme::kOverlayLine;

// Swipe: how far the content must be dragged sideways to change tab, and the settle time.
constexpr int kSwipeMinDistance = 60;
constexpr double kSwipeWidthFraction = 0.2;
constexpr int kSettleMs = 180;

} // namespace color_tabs::style
