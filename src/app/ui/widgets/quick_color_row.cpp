/*
 * Makes one swatch for each entry of kColors, reports a tap by colour and then by index, and
 * spreads the swatches over the width at every resize. The height is fixed; in a narrow row the
 * swatches shrink.
 */
#include "ui/widgets/quick_color_row.h"

#include "ui/theme/theme.h"
#include "ui/widgets/swatch_tile.h"

#include <algorithm>

namespace {
constexpr int kCount = int(QuickColorRow::kColors.size());
// The room between swatches when the row is as wide as it would like.
constexpr int kPreferredGap = 8;
} // namespace

QuickColorRow::QuickColorRow(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(theme::kTileSize);
    for (int i = 0; i < kCount; ++i) {
        auto *swatch = new SwatchTile(SwatchTile::Kind::PresetSwatch, kColors[size_t(i)], this);
        swatch->setObjectName(QStringLiteral("quickColor%1").arg(i));
        connect(swatch, &SwatchTile::tapped, this, [this, i] {
            emit colorTapped(kColors[size_t(i)]);
            emit indexTapped(i);
        });
        _swatches[size_t(i)] = swatch;
    }
}

void QuickColorRow::setAccessibleNames(const QString &pattern)
{
    // Names count from 1 while indexes start at 0. The replacement works on a copy, so the pattern
    // keeps its {n} for the next swatch.
    for (size_t i = 0; i < _swatches.size(); ++i)
        _swatches[i]->setAccessibleName(QString(pattern).replace(QStringLiteral("{n}"), QString::number(i + 1)));
}

QSize QuickColorRow::sizeHint() const
{
    return {kCount * theme::kTileSize + (kCount - 1) * kPreferredGap, theme::kTileSize};
}

QSize QuickColorRow::minimumSizeHint() const
{
    return {kCount * kMinSide + (kCount - 1) * kMinGap, theme::kTileSize};
}

void QuickColorRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The first swatch at the left edge, the last at the right, the rest evenly between.
    const int side = std::clamp((width() - (kCount - 1) * kMinGap) / kCount, kMinSide, theme::kTileSize);
    // The step runs from left edge to left edge: five swatches of 40 in a width of 240 give (240 -
    // 40) / 4 = 50, so the last spans 200 to 240. A single swatch would otherwise divide by zero.
    const double step = kCount > 1 ? double(width() - side) / (kCount - 1) : 0.0;
    const int top = (height() - side) / 2;
    for (int i = 0; i < kCount; ++i) {
        SwatchTile *swatch = _swatches[size_t(i)];
        swatch->setSide(side);
        // Rounding from the exact step each time keeps errors from adding up along the row.
        swatch->move(int(i * step + 0.5), top);
    }
}
