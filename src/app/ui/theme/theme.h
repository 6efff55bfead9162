#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

// The one dark look of the application: colours, the type scale, shapes, and the style of
// the stock widgets. Black grounds, white text, an indigo accent. Page style headers add
// only what belongs to their page.
namespace theme {

// Grounds.
constexpr QRgb kBackground = 0xFF000000;
constexpr QRgb kSurface = 0xFF16161E;       // panels, sheets, dialogs, empty bars
constexpr QRgb kSurfaceHigh = 0xFF23232F;   // buttons and fields on a surface
constexpr QRgb kSurfaceHover = 0xFF2E2E3C;  // a button or field under the pointer
constexpr QRgb kSurfaceLine = 0xFF2A2A33;   // hairlines on panels
constexpr QRgb kFieldEdge = 0xFF3A3A48;     // the edge of fields, lists and scroll handles
constexpr QRgb kChip = 0xFF1F1F2A;          // status chips
constexpr QRgb kBackdrop = 0x8C000000;      // dims the window behind a sheet or dialog

// Text.
constexpr QRgb kText = 0xFFFFFFFF;
constexpr QRgb kTextMuted = 0xFF9CA3AF;
constexpr QRgb kTextOnLight = 0xFF000000;   // text on light grounds (white or yellow tiles)

// Accent.
constexpr QRgb kAccent = 0xFF6366F1;        // indigo: rings, selections
constexpr QRgb kAccentLight = 0xFFA5B4FC;   // accent text and icons on dark grounds
constexpr QRgb kPrimary = 0xFF4F46E5;       // primary buttons: white text reads at 6:1
constexpr QRgb kPrimaryPressed = 0xFF4338CA;
constexpr QRgb kDanger = 0xFFF87171;        // destructive text on dark grounds

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Translucent white laid over dark grounds and colours: one scale for every overlay.
constexpr QRgb kOverlayFaintest = 0x05FFFFFF;  // 2 %: the far end of a faint fill
constexpr QRgb kOverlayFaint = 0x14FFFFFF;     // 8 %: empty tiles, grooves, a hovered flat button
constexpr QRgb kOverlayLine = 0x3DFFFFFF;      // 24 %: edges, rings and halos
constexpr QRgb kOverlayStrong = 0x80FFFFFF;    // 50 %: an edge that must read on any colour
constexpr QRgb kOverlayText = 0xB3FFFFFF;      // 70 %: secondary text on colour
// A control with nothing to act on is drawn at this opacity.
constexpr double kDisabledOpacity = 0.4;

// The type scale in pixels; every text of the interface takes one of these.
constexpr int kCaptionPx = 11;   // chip and tile details
constexpr int kSmallPx = 12;     // hints, status chips, tables
constexpr int kLabelPx = 13;     // control labels
constexpr int kBodyPx = 14;      // running text, buttons
constexpr int kHeadingPx = 16;   // section headings, card labels
constexpr int kTitlePx = 18;     // dialog and sheet titles
constexpr int kDisplayPx = 20;   // page titles
// Icon glyph sizes.
constexpr int kGlyphSmallPx = 16;
constexpr int kGlyphPx = 22;
constexpr int kGlyphLargePx = 26;
constexpr int kGlyphHugePx = 32;

// Shapes.
constexpr double kDialogRadius = 16;
constexpr int kDialogMargin = 20;
constexpr int kDialogSpacing = 12;
constexpr int kDialogMinWidth = 280;
constexpr int kDialogSideGap = 16;        // between a dialog and the window's edges
constexpr int kTileSize = 44;             // swatches and small square buttons
constexpr double kTileRadius = 10;
constexpr int kControlHeight = 40;        // buttons, fields and combo boxes
constexpr int kControlRadius = 10;
constexpr int kControlPaddingX = 14;

// The interface font's families, with CJK fallbacks.
QStringList fontFamilies();
// The interface font at a pixel size and weight.
QFont font(int px, QFont::Weight weight = QFont::Normal);

// The palette of the whole application; widgets and dialogs inherit it.
QPalette palette();

// The style sheet of the stock widgets (push buttons with a primary and a destructive
// variant, line edits, combo boxes, scroll bars without arrow buttons, tables and their
// headers, check boxes), set once on the shell so every dialog, sheet and window gets it.
QString styleSheet();

// The dynamic property that picks a push button's variant: "primary", "destructive" or
// "link" (accent text without a frame).
inline constexpr char kButtonRole[] = "buttonRole";

} // namespace theme
