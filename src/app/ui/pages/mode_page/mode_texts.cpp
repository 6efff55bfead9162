/*
 * Composes display texts from translated templates and units; an effect code missing from the
 * catalogue is named by its number instead.
 */
#include "ui/pages/mode_page/mode_texts.h"

#include "model/mode_effect.h"
#include "services/localization.h"

namespace mode_page::texts {

QString subtitle(const AppLocalizations &l10n, int code)
{
    return l10n.t(QStringLiteral("mode.subtitle")).replace(QStringLiteral("{id}"), QString::number(code));
}

QString effectLabelFor(const AppLocalizations &l10n, int code)
{
    const model::ModeEffect *effect = model::effectForCode(code);
    return effect ? l10n.t(QString::fromLatin1(effect->labelKey)) : subtitle(l10n, code);
}

QString formatDuration(const AppLocalizations &l10n, int seconds)
{
    const QString minute = l10n.t(QStringLiteral("unit.minute"));
    const QString second = l10n.t(QStringLiteral("unit.second"));
    // There is no hour unit: 3725 becomes 62 minutes and 5 seconds. A zero remainder is dropped,
    // while 0 itself still shows as zero seconds.
    if (seconds >= 60) {
        const int q = seconds / 60;
        const int r = seconds % 60;
        return r != 0 ? QString::number(q) + minute + QString::number(r) + second : QString::number(q) + minute;
    }
    return QString::number(seconds) + second;
}

} // namespace mode_page::texts
