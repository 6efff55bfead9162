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
constexpr int kLabelTop = kIconTop + kIconSize + 4;
constexpr int kLabelHeight = 16;
constexpr int kLabelPixelSize = 12;
constexpr QRgb kDivider = 0xFF1F1F2A;
constexpr QRgb kSelected = shell_style::kAccentLight;
constexpr QRgb kUnselected = shell_style::kTextMuted;

} // namespace

BottomNavigation::BottomNavigation(QList<Item> items, QWidget *parent)
    : SegmentedTapBar(int(items.size()), parent), _items(std::move(items))
{
    connect(this, &SegmentedTapBar::segmentTapped, this, &BottomNavigation::itemTapped);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(shell_style::kBackground));
    setPalette(ground);
}

QString BottomNavigation::labelAt(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return AppLocalizations::of(this).t(_items[index].labelKey);
}

QSize BottomNavigation::sizeHint() const { return {QWidget::sizeHint().width(), kHeight}; }

void BottomNavigation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(kDivider));
    painter.drawLine(0, 0, width(), 0);

    QFont labelFont = font();
    labelFont.setPixelSize(kLabelPixelSize);
    const QFont iconFont = IconFont::font(kIconSize);
    for (int i = 0; i < count(); ++i) {
        const QRect item = itemRect(i);
        painter.setPen(QColor(i == currentIndex() ? kSelected : kUnselected));
        painter.setFont(iconFont);
        painter.drawText(QRect(item.left(), kIconTop, item.width(), kIconSize), Qt::AlignCenter,
                         IconFont::glyph(_items[i].glyph));
        painter.setFont(labelFont);
        painter.drawText(QRect(item.left(), kLabelTop, item.width(), kLabelHeight), Qt::AlignCenter, labelAt(i));
    }
}

void BottomNavigation::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        update();
}
