/*
 * Supplies the building blocks the tabs share: a themed column layout, two kinds of text widget
 * and a row that spreads its items. The row records each item's natural size when it is built and
 * works out positions again at every resize, so it needs no layout object of its own.
 */
#include "ui/pages/color_tabs/tab_layout.h"

#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/widgets/text_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace color_tabs {

QVBoxLayout *tabColumn(QWidget *content)
{
    QPalette ground = content->palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(theme::kBackground));
    ground.setColor(QPalette::WindowText, QColor::fromRgba(theme::kText));
    content->setPalette(ground);
    content->setAutoFillBackground(true);
    // Constructing the layout with `content` installs it there, so `content` must not have a
    // layout yet.
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(style::kPageSideMargin, style::kTabTopMargin, style::kPageSideMargin,
                               style::kTabBottomMargin);
    column->setSpacing(style::kTabSpacing);
    return column;
}

QLabel *tabText(int pixelSize, QWidget *parent, bool centred)
{
    auto *label = new QLabel(parent);
    label->setFont(theme::font(pixelSize));
    label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

TextLine *tabValueText(int pixelSize, QWidget *parent)
{
    auto *line = new TextLine(parent);
    line->setFont(theme::font(pixelSize));
    return line;
}

namespace {

// Spreads its items over its width with at least kSwatchMinGap between them; when the
// width is too small for their natural sizes, the square ones (swatches) shrink rather than
// touch.
class SpreadRow : public QWidget {
public:
    SpreadRow(const QList<QWidget *> &items, QWidget *parent) : QWidget(parent), _items(items)
    {
        for (QWidget *item : items) {
            // The row becomes the items' parent and so deletes them with itself.
            item->setParent(this);
            _natural << item->sizeHint();
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        int width = std::max(0, int(_natural.size()) - 1) * style::kSwatchMinGap;
        int height = 0;
        for (const QSize &size : _natural) {
            width += size.width();
            height = std::max(height, size.height());
        }
        return {width, height};
    }
    // A minimum width of 0 lets the row be squeezed below its natural width, which is when
    // resizeEvent() shrinks the squares.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int count = int(_items.size());
        if (count == 0)
            return;
        int natural = 0;
        for (const QSize &size : _natural)
            natural += size.width();
        const int room = width() - (count - 1) * style::kSwatchMinGap;
        // Five 44-pixel squares in a width of 230, with a minimum gap of 8 say, have 230 - 32 =
        // 198 of room for 220, so the scale is 0.9. Each side is floored from 39.6 to 39, and the
        // gap grows to (230 - 195) / 4 = 8.75. A negative room gives scale 0.
        const double scale = natural > room && natural > 0 ? std::max(0.0, room / double(natural)) : 1.0;
        QList<QSize> sizes;
        int used = 0;
        for (const QSize &size : std::as_const(_natural)) {
            const bool square = size.width() == size.height();
            const int side = int(std::floor(size.width() * scale));
            sizes << (square ? QSize(side, side) : size);
            used += sizes.last().width();
        }
        const double gap = count > 1 ? (width() - used) / double(count - 1) : 0;
        // A lone item has no gap to stretch, so it is centred instead.
        double x = count > 1 ? 0 : (width() - used) / 2.0;
        for (int i = 0; i < count; ++i) {
            // setGeometry() is held to a widget's minimum and maximum size, so the fixed size has
            // to change first.
            if (_natural[i].width() == _natural[i].height())
                _items[i]->setFixedSize(sizes[i]);
            _items[i]->setGeometry(int(std::round(x)), (height() - sizes[i].height()) / 2, sizes[i].width(),
                                   sizes[i].height());
            // `x` keeps its fraction and is rounded only for placing, so rounding errors don't add
            // up along the row.
            x += sizes[i].width() + gap;
        }
    }

private:
    QList<QWidget *> _items;
    QList<QSize> _natural;
};

} // namespace

QWidget *spreadRow(const QList<QWidget *> &items, QWidget *parent) { return new SpreadRow(items, parent); }

} // namespace color_tabs
