#include "ui/theme/theme.h"

#include <QStringList>

namespace theme {

QStringList fontFamilies()
{
    return {QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans"),
            QStringLiteral("DejaVu Sans")};
}

QFont font(int px, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QPalette palette()
{
    QPalette p;
    const QColor black(kBackground);
    const QColor text(kText);
    const QColor muted(kTextMuted);
    p.setColor(QPalette::Window, black);
    p.setColor(QPalette::Base, black);
    p.setColor(QPalette::AlternateBase, QColor(kSurface));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Button, QColor(kSurfaceHigh));
    p.setColor(QPalette::Light, QColor(kSurfaceHigh).lighter(130));
    p.setColor(QPalette::Midlight, QColor(kSurfaceHigh));
    p.setColor(QPalette::Mid, QColor(kSurface));
    p.setColor(QPalette::Dark, QColor(kSurface).darker(130));
    p.setColor(QPalette::Shadow, black);
    p.setColor(QPalette::Highlight, QColor(kAccent));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::Link, QColor(kAccentLight));
    p.setColor(QPalette::ToolTipBase, QColor(kSurfaceHigh));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}

QPalette dialogPalette()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(kSurface));
    p.setColor(QPalette::Base, QColor(kChip));
    return p;
}

} // namespace theme
