/*
 * Builds a filled horizontal row around a word-wrapped label. Subclasses put an icon before the
 * label with setIcon and controls after it with addTrailing.
 */
#include "ui/widgets/notice_strip.h"

#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kMarginH = 12;
constexpr int kMarginV = 6;
constexpr int kSpacing = 8;
} // namespace

NoticeStrip::NoticeStrip(QWidget *parent) : QWidget(parent)
{
    // A child widget does not fill its background by default, so the Window colour below would not
    // show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(theme::kSurfaceHigh));
    colours.setColor(QPalette::WindowText, QColor::fromRgba(theme::kText));
    setPalette(colours);

    _layout = new QHBoxLayout(this);
    _layout->setContentsMargins(kMarginH, kMarginV, kMarginH, kMarginV);
    _layout->setSpacing(kSpacing);
    _label = new QLabel(this);
    _label->setWordWrap(true);
    _label->setFont(theme::font(theme::kSmallPx));
    // The stretch gives the label the spare width, which pushes trailing controls to the far end.
    _layout->addWidget(_label, 1);
}

void NoticeStrip::setIcon(char16_t glyph, QRgb color)
{
    IconFont::ensureLoaded();
    auto *icon = new QLabel(IconFont::glyph(glyph), this);
    icon->setFont(IconFont::font(theme::kGlyphSmallPx));
    QPalette colours = icon->palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgba(color));
    icon->setPalette(colours);
    // Index 0 keeps the icon first even after addTrailing; top alignment holds it by the first
    // line of wrapped words.
    _layout->insertWidget(0, icon, 0, Qt::AlignTop);
}

void NoticeStrip::addTrailing(QWidget *widget)
{
    _layout->addWidget(widget);
}
