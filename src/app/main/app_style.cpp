#include "main/app_style.h"

#include "ui/theme.h"
#include "ui/widgets/drag_scroll.h"
#include "ui/widgets/icon_font.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>


void AppStyle::apply(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(theme::palette());

    // The interface font, with fallbacks that carry Chinese and Japanese glyphs where it is missing.
    QFont font = app.font();
    font.setFamilies(theme::fontFamilies());
    app.setFont(font);

    IconFont::ensureLoaded();
    DragScroll::install();
}
