#include "ui/pages/color_tabs/tab_layout.h"

#include "ui/pages/color_tabs/color_tabs_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace color_tabs {

QVBoxLayout *tabColumn(QWidget *content)
{
    QPalette ground = content->palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(style::kBackground));
    ground.setColor(QPalette::WindowText, QColor::fromRgba(style::kText));
    content->setPalette(ground);
    content->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(style::kPageSideMargin, style::kTabTopMargin, style::kPageSideMargin,
                               style::kTabBottomMargin);
    column->setSpacing(style::kTabSpacing);
    return column;
}

QLabel *tabText(int pixelSize, QWidget *parent, bool centred)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QWidget *spreadRow(const QList<QWidget *> &items, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            layout->addStretch(1);
        layout->addWidget(items[i]);
    }
    return row;
}

} // namespace color_tabs
