#include "ui/pages/custom_page/grid_geometry.h"

#include "ui/pages/custom_page/custom_page_style.h"
#include "ui/pages/custom_page/custom_program.h"

#include <algorithm>
#include <cmath>

namespace custom_page::grid {

namespace {
constexpr int kRows = kPositionCount / style::kGridColumns;
}

double cellSide(double width)
{
    return std::max(0.0, (width - (style::kGridColumns - 1) * style::kGridGap) / style::kGridColumns);
}

double height(double width)
{
    return kRows * cellSide(width) + (kRows - 1) * style::kGridGap;
}

QRectF cellRect(int position, double width)
{
    const double side = cellSide(width);
    const int row = position / style::kGridColumns;
    const int column = position % style::kGridColumns;
    return {column * (side + style::kGridGap), row * (side + style::kGridGap), side, side};
}

std::optional<int> positionAt(QPointF point, double width)
{
    const double side = cellSide(width);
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
