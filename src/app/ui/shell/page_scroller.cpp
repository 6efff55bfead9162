#include "ui/shell/page_scroller.h"

#include <QEvent>
#include <algorithm>

PageScroller::PageScroller(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
