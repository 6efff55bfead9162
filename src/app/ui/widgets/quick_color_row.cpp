#include "ui/widgets/quick_color_row.h"

#include "ui/theme/theme.h"
#include "ui/widgets/swatch_tile.h"

#include <QHBoxLayout>
#include <QScrollBar>

namespace {
constexpr int kSwatchGap = 8;
}

QuickColorRow::QuickColorRow(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // its tiles take the focus, not the strip
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFixedHeight(theme::kTileSize);
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSwatchGap);
    for (size_t i = 0; i < kColors.size(); ++i) {
        auto *swatch = new SwatchTile(SwatchTile::Kind::PresetSwatch, kColors[i], content);
        swatch->setObjectName(QStringLiteral("quickColor%1").arg(i));
        connect(swatch, &SwatchTile::tapped, this, [this, i] { emit colorTapped(kColors[i]); });
        row->addWidget(swatch);
        _swatches[i] = swatch;
    }
    row->addStretch(1);
    setWidget(content);
}

void QuickColorRow::setAccessibleNames(const QString &pattern)
{
    for (size_t i = 0; i < _swatches.size(); ++i)
        _swatches[i]->setAccessibleName(QString(pattern).replace(QStringLiteral("{n}"), QString::number(i + 1)));
}
