#include "main/app_style.h"

#include "ui/widgets/drag_scroll.h"
#include "ui/widgets/icon_font.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace {

constexpr QRgb kIndigo = 0xFF6366F1;
constexpr QRgb kIndigoLight = 0xFFA5B4FC;
constexpr QRgb kSurface = 0xFF16161E;
constexpr QRgb kSurfaceHigh = 0xFF23232F;
constexpr QRgb kText = 0xFFF5F5FA;
constexpr QRgb kTextMuted = 0xFF9CA3AF;

QPalette darkIndigoPalette()
{
    QPalette p;
    const QColor black(Qt::black);
    p.setColor(QPalette::Window, black);
    p.setColor(QPalette::Base, black);
    p.setColor(QPalette::AlternateBase, QColor(kSurface));
    p.setColor(QPalette::WindowText, QColor(kText));
    p.setColor(QPalette::Text, QColor(kText));
    p.setColor(QPalette::ButtonText, QColor(kText));
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Button, QColor(kSurfaceHigh));
    p.setColor(QPalette::Light, QColor(kSurfaceHigh).lighter(130));
    p.setColor(QPalette::Midlight, QColor(kSurfaceHigh));
    p.setColor(QPalette::Mid, QColor(kSurface));
    p.setColor(QPalette::Dark, QColor(kSurface).darker(130));
    p.setColor(QPalette::Shadow, black);
    p.setColor(QPalette::Highlight, QColor(kIndigo));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(kIndigoLight));
    p.setColor(QPalette::ToolTipBase, QColor(kSurfaceHigh));
    p.setColor(QPalette::ToolTipText, QColor(kText));
    p.setColor(QPalette::PlaceholderText, QColor(kTextMuted));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(kTextMuted));
    return p;
}

} // namespace

void AppStyle::apply(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(darkIndigoPalette());

    // The interface font, with fallbacks that carry Chinese and Japanese glyphs where it is missing.
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans"),
                      QStringLiteral("DejaVu Sans")});
    app.setFont(font);

    IconFont::ensureLoaded();
    DragScroll::install();
}
