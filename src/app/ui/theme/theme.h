#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The one dark look of the application: colours, fonts and metrics that every widget and
// dialog reads. Black grounds, white text, an indigo accent.
namespace theme {

// Grounds.
constexpr QRgb kBackground = 0xFF000000;
constexpr QRgb kSurface = 0xFF16161E;       // panels, sheets, dialogs, empty bars
constexpr QRgb kSurfaceHigh = 0xFF23232F;   // buttons and fields on a surface
constexpr QRgb kSurfaceLine = 0xFF2A2A33;   // hairlines on panels
constexpr QRgb kChip = 0xFF1F1F2A;          // status chips
constexpr QRgb kBackdrop = 0x8C000000;      // dims the window behind a sheet or dialog

// Text.
constexpr QRgb kText = 0xFFFFFFFF;
constexpr QRgb kTextMuted = 0xFF9CA3AF;

// Accent.
constexpr QRgb kAccent = 0xFF6366F1;        // indigo
constexpr QRgb kAccentLight = 0xFFA5B4FC;
constexpr QRgb kDanger = 0xFFEF4444;        // destructive buttons

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Type sizes in pixels.
constexpr int kTitlePx = 18;
constexpr int kHeadingPx = 16;
constexpr int kBodyPx = 14;
constexpr int kSmallPx = 12;

// Shapes.
constexpr double kDialogRadius = 16;
constexpr int kDialogMargin = 20;
constexpr int kDialogSpacing = 12;
constexpr int kDialogMinWidth = 280;
constexpr int kDialogSideGap = 16;         // between a dialog and the window's edges
constexpr int kTileSize = 44;               // swatches and small square buttons
constexpr double kTileRadius = 10;

// The interface font's families, with CJK fallbacks.
QStringList fontFamilies();
// The interface font at a pixel size and weight.
QFont font(int px, QFont::Weight weight = QFont::Normal);

// The palette of the whole application; widgets and dialogs inherit it.
QPalette palette();
// A dialog's own window: the surface as ground, fields on chips.
QPalette dialogPalette();

} // namespace theme
