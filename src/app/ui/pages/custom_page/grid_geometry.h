#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

// Where the 16 cells of the colour grid lie for a given width: 4 columns of square cells
// 6 px apart and at most kGridMaxCellSide wide, centred, position 0 top left, 15 bottom
// right, inside a frame of room for the selected tile's glow. Painting and hit-testing both use it.
namespace custom_page::grid {

double cellSide(double width);
double height(double width);
QRectF cellRect(int position, double width);
// The position whose cell holds `point`; none in the gaps and outside.
std::optional<int> positionAt(QPointF point, double width);

} // namespace custom_page::grid
