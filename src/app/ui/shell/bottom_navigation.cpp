/*
 * Paints a bar of icons over labels and passes each tap on its segments out as an item tap. The
 * segment count, current index and geometry come from the base class; this class adds the glyphs,
 * the label keys and the drawing. Labels are translated when they are measured or painted, so no
 * translated text is stored and a language change only needs a repaint.
 */
#include "ui/shell/bottom_navigation.h"

#include "services/localization.h"
#include "ui/shell/app_shell_style.h"
#include "ui/widgets/icon_font.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHeight = 64;
constexpr int kIconSize = 24;
constexpr int kIconTop = 10;
// 10 + 24 + 4 = 38, so a label spans 38 to 54 and leaves 10 pixels below it in the 64-pixel bar.
constexpr int kLabelTop = kIconTop + kIconSize + 4;
constexpr int kLabelHeight = 16;
constexpr int kLabelInset = 2;  // between a label and its neighbour's
constexpr QRgb kDivider = theme::kChip;
constexpr QRgb kSelected = theme::kAccentLight;
constexpr QRgb kUnselected = theme::kTextMuted;

} // namespace

// The base is initialised before _items, so the size is read before the list is moved from.
BottomNavigation::BottomNavigation(QList<Item> items, QWidget *parent)
    : SegmentedTapBar(int(items.size()), parent), _items(std::move(items))
{
    connect(this, &SegmentedTapBar::segmentTapped, this, &BottomNavigation::itemTapped);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(theme::kBackground));
    setPalette(ground);
}

QString BottomNavigation::labelAt(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return AppLocalizations::of(this).t(_items[index].labelKey);
}

// Measures every label on each call, so the answer follows the current language and width. In an
// 80-pixel item a label may take 80 - 2 * 2 = 76 pixels; one wider label rejects that size for
// all.
QFont BottomNavigation::labelFont(int index) const
{
    if (index < 0 || index >= count())
        return theme::font(theme::kSmallPx);
    // One size for every label, the largest at which the longest fits, then a narrower cut,
    // before anything would be elided: labels of mixed sizes look like a mistake.
    const auto allFit = [this](const QFont &font) {
        const QFontMetrics metrics(font);
        for (int i = 0; i < count(); ++i)
            if (metrics.horizontalAdvance(labelAt(i)) > itemRect(i).width() - 2 * kLabelInset)
                return false;
        return true;
    };
    QFont font = theme::font(theme::kSmallPx);
    for (const int px : {theme::kSmallPx, theme::kCaptionPx}) {
        font = theme::font(px);
        if (allFit(font))
            return font;
    }
    // The condensed cut is not measured again; a label still too wide for it is elided in
    // paintEvent.
    font.setStretch(QFont::Condensed);
    return font;
}

QSize BottomNavigation::sizeHint() const { return {QWidget::sizeHint().width(), kHeight}; }

void BottomNavigation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(kDivider));
    painter.drawLine(0, 0, width(), 0);

    const QFont iconFont = IconFont::font(kIconSize);
    for (int i = 0; i < count(); ++i) {
        const QRect item = itemRect(i);
        // This pen colours both the glyph and the label below it.
        painter.setPen(QColor(i == currentIndex() ? kSelected : kUnselected));
        painter.setFont(iconFont);
        painter.drawText(QRect(item.left(), kIconTop, item.width(), kIconSize), Qt::AlignCenter,
                         IconFont::glyph(_items[i].glyph));
        const QFont font = labelFont(i);
        painter.setFont(font);
        const QRect label = QRect(item.left(), kLabelTop, item.width(), kLabelHeight).adjusted(kLabelInset, 0, -kLabelInset, 0);
        painter.drawText(label, Qt::AlignCenter,
                         QFontMetrics(font).elidedText(labelAt(i), Qt::ElideRight, label.width()));
    }
}

void BottomNavigation::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        update();
}
