/*
 * Registers the icon font with Qt on first use and builds fonts from its family.
 */
#include "ui/widgets/icon_font.h"

#include <QFile>
#include <QFontDatabase>

namespace {

const QString kResourcePath = QStringLiteral(":/fonts/MaterialIcons-Regular.ttf");
const QString kSystemPath =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

bool loadFont()
{
    for (const QString &path : {kResourcePath, kSystemPath})
        if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
            return true;
    // Reached when neither file could be registered; the family may still be known to Qt from
    // elsewhere.
    return QFontDatabase::hasFamily(QLatin1String(IconFont::kFamily));
}

} // namespace

bool IconFont::ensureLoaded()
{
    // The static runs loadFont() once and keeps the result, so a failed first attempt is not
    // repeated.
    static const bool loaded = loadFont();
    return loaded;
}

QFont IconFont::font(int pixelSize)
{
    ensureLoaded();
    QFont font{QLatin1String(kFamily)};
    font.setPixelSize(pixelSize);
    // Glyphs are looked up by code point; no fallback family may stand in for them.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}
