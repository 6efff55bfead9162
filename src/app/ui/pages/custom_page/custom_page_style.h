#pragma once

#include "ui/theme/theme.h"

// Sizes and colours of the Custom page and its private controls, named once.
namespace custom_page::style {


// The page column.
constexpr int kPageSideMargin = 16;
constexpr int kPageTopMargin = 12;
constexpr int kPageBottomMargin = 20;
constexpr int kSectionGap = 18;

// Colour grid: 4 x 4 square cells.
constexpr int kGridColumns = 4;
constexpr double kGridGap = 6;
// Cells grow with the width up to this side, so in a wide window the modes, sliders and
// slots below the grid stay in view; the grid is centred in the spare width.
constexpr double kGridMaxCellSide = 88;
constexpr double kTileRadius = 10;
constexpr QColor kAddTileFill{255, 255, 255, 16};
constexpr QColor kAddTileEdge{255, 255, 255, 46};
constexpr QColor kAddTilePlus{255, 255, 255, 150};
constexpr QColor kTileEdge{255, 255, 255, 56};
constexpr double kTileEdgeWidth = 1;
constexpr QRgb kSelectedEdge = theme::kWhite;
constexpr double kSelectedEdgeWidth = 2;
// The soft glow around the selected tile.
constexpr double kShadowBlur = 6;
constexpr int kShadowAlpha = 46;
// Room around the cells for that glow: the grid reaches this far into the page's margins.
constexpr int kGridGlowRoom = 8;

// Mode buttons and slot buttons: two columns.
constexpr int kColumnGap = 6;
constexpr int kModeButtonHeight = 40;
constexpr double kButtonRadius = 10;
constexpr QColor kFaintEdge{255, 255, 255, 51};
constexpr QColor kHighlightTop{255, 255, 255, 64};
constexpr QColor kHighlightBottom{255, 255, 255, 20};
constexpr QRgb kHighlightEdge = theme::kWhite;
constexpr double kHighlightEdgeWidth = 2;

// Brightness and speed rows.
constexpr int kSliderRowGap = 6;

// Saved-slot area.
constexpr int kSlotMinHeight = 44;
constexpr int kSlotSwatchSide = 8;
constexpr int kSlotSwatchGap = 2;
constexpr double kSlotSwatchRadius = 2;
constexpr int kSlotMaxSwatches = 8;
constexpr int kSlotPadding = 10;
constexpr int kChipPaddingX = 6;
constexpr int kChipHeight = 18;
constexpr QColor kChipFill{255, 255, 255, 40};
constexpr QColor kSlotPlus{255, 255, 255, 170};

// Add-colour dialog.
constexpr int kDialogOk = 1;

} // namespace custom_page::style
