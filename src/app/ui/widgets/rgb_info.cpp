/*
 * Lays out three letter badges, each followed by a label, and writes a colour's components into
 * the labels. The constructor builds the row once; after that setColor only replaces the label
 * texts. valueText reads back from the labels, so it returns what is really shown.
 */
#include "ui/widgets/rgb_info.h"

#include "ui/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kBadgeSize = 20;
constexpr double kBadgeRadius = 5;
constexpr int kBadgeGap = 6;
constexpr int kReadoutGap = 14;
constexpr int kValueMinWidth = 28;

// A letter on a rounded square of its colour.
class Badge : public QWidget {
public:
    Badge(QChar letter, QRgb color, QWidget *parent) : QWidget(parent), _letter(letter), _color(color)
    {
        setFixedSize(kBadgeSize, kBadgeSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(_color));
        painter.drawRoundedRect(QRectF(rect()), kBadgeRadius, kBadgeRadius);
        painter.setFont(theme::font(theme::kSmallPx, QFont::Bold));
        painter.setPen(QColor::fromRgba(theme::kWhite));
        painter.drawText(rect(), Qt::AlignCenter, QString(_letter));
    }

private:
    QChar _letter;
    QRgb _color;
};

} // namespace

RgbInfo::RgbInfo(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBadgeGap);
    const QChar letters[3] = {u'R', u'G', u'B'};
    const QRgb badges[3] = {kRedBadge, kGreenBadge, kBlueBadge};
    for (int i = 0; i < 3; ++i) {
        // The row's spacing already puts 6 pixels before this badge, so 14 - 6 = 8 more make up
        // the full gap between read-outs.
        if (i > 0)
            row->addSpacing(kReadoutGap - kBadgeGap);
        row->addWidget(new Badge(letters[i], badges[i], this));
        _values[i] = new QLabel(this);
        _values[i]->setObjectName(QStringLiteral("rgbInfoValue%1").arg(letters[i]));
        // Keeps the badges to the right from shifting when a number goes from one digit to three,
        // as long as the text fits this width.
        _values[i]->setMinimumWidth(kValueMinWidth);
        _values[i]->setFont(theme::font(theme::kBodyPx));
        row->addWidget(_values[i]);
    }
    // Must follow the loop, as setColor writes to all three labels.
    setColor(_color);
}

void RgbInfo::setColor(QRgb color)
{
    _color = color;
    const int components[3] = {qRed(color), qGreen(color), qBlue(color)};
    for (int i = 0; i < 3; ++i)
        _values[i]->setText(QString::number(components[i]));
}

QString RgbInfo::valueText(int component) const
{
    // Any other index gives an empty string instead of reading past the array.
    return component >= 0 && component < 3 ? _values[component]->text() : QString();
}
