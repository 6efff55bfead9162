/*
 * Translates between effect codes and English names through two hashes, built together from the
 * catalogue on the first lookup and only read afterwards.
 */
#include "osc/effect_names.h"

#include "model/mode_effect.h"
#include "services/localization.h"

#include <QHash>

namespace osc {

namespace {

struct Names {
    QHash<int, QString> byCode;
    QHash<QString, int> byFoldedName;
};

const Names &names()
{
    static const Names built = [] {
        const AppLocalizations english;
        QHash<QString, int> uses;
        // Counted in a pass of its own, so that the first effect sharing a label gets its code
        // appended as well as the later ones.
        for (const model::ModeEffect &effect : model::catalogue())
            ++uses[QString::fromLatin1(effect.labelKey)];
        Names out;
        for (const model::ModeEffect &effect : model::catalogue()) {
            // A code listed twice keeps the name of its first entry.
            if (out.byCode.contains(effect.code))
                continue;
            const QString key = QString::fromLatin1(effect.labelKey);
            QString name = english.t(key);
            if (uses.value(key) > 1)
                name += QLatin1Char(' ') + QString::number(effect.code);
            out.byCode.insert(effect.code, name);
            out.byFoldedName.insert(name.toCaseFolded(), effect.code);
        }
        return out;
    }();
    return built;
}

} // namespace

QString effectName(int code) { return names().byCode.value(code); }

std::optional<int> effectCodeNamed(const QString &name)
{
    // Folded as the keys were on insertion; without that, a name typed in other letter case would
    // miss.
    const auto found = names().byFoldedName.constFind(name.trimmed().toCaseFolded());
    if (found == names().byFoldedName.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace osc
