/*
 * Derives the whole grid layout from a width: cellSide picks the side, and the inset, height, cell
 * rectangles and hit test build on it. Nothing is cached, so painted cells and tapped cells agree
 * only when callers pass the same width to each function.
 */
#include "ui/pages/custom_page/grid_geometry.h"

#include "model/custom_program.h"
#include "ui/pages/custom_page/custom_page_style.h"

#include <algorithm>
#include <cmath>

namespace custom_page::grid {

namespace {

constexpr int kRows = model::kPositionCount / style::kGridColumns;
constexpr double kRoom = style::kGridGlowRoom;

double innerWidth(double width) { return width - 2 * kRoom; }

// What is left over of the width by whole-pixel cells, split to both sides.
double leftInset(double width)
{
    const double used = style::kGridColumns * cellSide(width) + (style::kGridColumns - 1) * style::kGridGap;
    // Floored so that the cells start on a whole pixel. At width 328 the side is 73, the cells and
    // gaps use 310 of 312, and the inset is 8 + 1 = 9.
    return kRoom + std::max(0.0, std::floor((innerWidth(width) - used) / 2));
}

} // namespace

// Whole pixels, so that cached tiles land on the pixel grid.
double cellSide(double width)
{
    const double fitting = std::floor((innerWidth(width) - (style::kGridColumns - 1) * style::kGridGap)
                                      / style::kGridColumns);
    // The lower bound turns a width too small for the gaps into side 0 rather than a negative
    // side.
    return std::clamp(fitting, 0.0, style::kGridMaxCellSide);
}

double height(double width)
{
    return kRows * cellSide(width) + (kRows - 1) * style::kGridGap + 2 * kRoom;
}

QRectF cellRect(int position, double width)
{
    const double side = cellSide(width);
    const int row = position / style::kGridColumns;
    const int column = position % style::kGridColumns;
    return {leftInset(width) + column * (side + style::kGridGap), kRoom + row * (side + style::kGridGap), side,
            side};
}

std::optional<int> positionAt(QPointF point, double width)
{
    const double side = cellSide(width);
    point -= QPointF(leftInset(width), kRoom);
    // Casting to int truncates toward zero, so a point slightly left of or above the grid would
    // otherwise land in column or row 0.
    if (side <= 0 || !std::isfinite(point.x()) || !std::isfinite(point.y()) || point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const double pitch = side + style::kGridGap;
    const int column = int(point.x() / pitch);
    const int row = int(point.y() / pitch);
    if (column >= style::kGridColumns || row >= kRows)
        return std::nullopt;
    // In the gap after a cell.
    if (point.x() - column * pitch >= side || point.y() - row * pitch >= side)
        return std::nullopt;
    return row * style::kGridColumns + column;
}

} // namespace custom_page::grid
