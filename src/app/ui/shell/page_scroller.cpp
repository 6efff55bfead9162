#include "ui/shell/page_scroller.h"

#include "ui/theme/theme.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

QString hex(QRgb colour) { return QColor::fromRgba(colour).name(QColor::HexArgb); }

// A thin bar in the theme's colours instead of the style's light default.
QString scrollBarStyle()
{
    return QStringLiteral(
               "QScrollBar:horizontal { background: %1; height: 8px; margin: 0; border: none; }"
               "QScrollBar::handle:horizontal { background: %2; border-radius: 3px; min-width: 32px; margin: 1px; }"
               "QScrollBar::handle:horizontal:hover, QScrollBar::handle:horizontal:pressed { background: %3; }"
               "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; background: none; }"
               "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
        .arg(hex(theme::kSurface), hex(theme::kSurfaceLine), hex(theme::kTextMuted));
}

} // namespace

PageScroller::PageScroller(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setStyleSheet(scrollBarStyle());
    // Sized by _layoutContent, not by the content's own size hints.
    setWidgetResizable(false);
    setWidget(content);
    _layoutContent();
}

void PageScroller::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    _layoutContent();
}

bool PageScroller::viewportEvent(QEvent *event)
{
    // The viewport shrinks when the sideways scroll bar appears.
    if (event->type() == QEvent::Resize)
        _layoutContent();
    return QScrollArea::viewportEvent(event);
}

void PageScroller::_layoutContent()
{
    if (QWidget *content = widget())
        content->resize(std::max(viewport()->width(), kMinWidth), viewport()->height());
}
