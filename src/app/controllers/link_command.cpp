/*
 * Derives the flags of a command from its name alone, through two fixed name sets and the prefixes
 * "query" and "power".
 */
#include "controllers/link_command.h"

#include <QSet>

namespace {

const QSet<QString> &colorCommands()
{
    static const QSet<QString> names{
        QStringLiteral("colorRgb"), QStringLiteral("ringColorStatic"),  QStringLiteral("rgbMode"),
        QStringLiteral("custom"),   QStringLiteral("colorTemperature"), QStringLiteral("colorSingle")};
    return names;
}

const QSet<QString> &silentCommands()
{
    static const QSet<QString> names{
        QStringLiteral("colorRgb"),   QStringLiteral("ringColorStatic"), QStringLiteral("rgbMode"),
        QStringLiteral("brightness"), QStringLiteral("colorSingle"),     QStringLiteral("colorTemperature"),
        QStringLiteral("channelPwm"), QStringLiteral("speed"),           QStringLiteral("custom"),
        QStringLiteral("queryAddress"), QStringLiteral("queryTempBattery")};
    return names;
}

} // namespace

LinkCommand LinkCommand::of(const QString &name)
{
    const bool colour = colorCommands().contains(name);
    // A name in neither set is logged and is no colour. So "custom" gives logged false, colour
    // true, setsOutput true, while "powerOn" gives logged true, colour false, setsOutput true
    // through its prefix.
    return {name, !silentCommands().contains(name), colour, name.startsWith(QLatin1String("query")),
            colour || name.startsWith(QLatin1String("power"))};
}
