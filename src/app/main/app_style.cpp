#include "main/app_style.h"

#include "ui/theme/theme.h"
#include "ui/widgets/drag_scroll.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>


void AppStyle::apply(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(theme::palette());
    // The stock widgets (buttons, fields, lists, scroll bars, tables) in the theme's look,
    // in the window and in every dialog and window opened from it.
    app.setStyleSheet(theme::styleSheet());

    // The interface font, with fallbacks that carry Chinese and Japanese glyphs where it is missing.
    QFont font = app.font();
    font.setFamilies(theme::fontFamilies());
    app.setFont(font);

    // The icon font is loaded by its first user (IconFont::font), after the splash's frame.
    DragScroll::install();
}
