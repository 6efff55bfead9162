/*
 * Finds catalogue effects by name or code. The query and the names go through the same fold, so
 * accents, case, width and spacing do not matter, and search then sorts the matches into ranked
 * groups. Folded names are cached per language and stay aligned with the catalogue by index.
 */
#include "ui/pages/mode_page/effect_search.h"

#include "model/mode_effect.h"
#include "services/localization.h"

#include <QHash>
#include <algorithm>

namespace mode_page::effect_search {

namespace {

// The folded names of the catalogue in one language, made once per language.
struct FoldedNames {
    std::vector<QString> local;
    std::vector<QString> english;
};

const FoldedNames &foldedNames(const AppLocalizations &l10n)
{
    // Filled on the first search in a language and kept for the whole run, without a lock. The
    // returned reference points into the hash, so it should not be held across a later call that
    // may insert.
    static QHash<QString, FoldedNames> cache;
    const auto it = cache.constFind(l10n.languageCode());
    if (it != cache.constEnd())
        return *it;
    const AppLocalizations english;
    FoldedNames names;
    for (const model::ModeEffect &effect : model::catalogue()) {
        const QString key = QString::fromLatin1(effect.labelKey);
        names.local.push_back(fold(l10n.t(key)));
        names.english.push_back(fold(english.t(key)));
    }
    return *cache.insert(l10n.languageCode(), std::move(names));
}

bool isAllDigits(const QString &text)
{
    // Runs on folded text, where full-width digits have already become 0 to 9.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString fold(const QString &text)
{
    // Compatibility decomposition splits accents from their letters and narrows full-width
    // forms ("Ａ" → "A"); dropping the combining marks then leaves the bare letters.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    // Starts true so that leading spaces are dropped: "  Blue   Sky " becomes "blue sky".
    bool lastWasSpace = true;
    QChar base;
    for (const QChar c : decomposed) {
        // Kana voicing marks change the word, so only marks on alphabetic letters go.
        if (c.category() == QChar::Mark_NonSpacing && base.unicode() < 0x3000)
            continue;
        // Dropped marks do not become the base, so several accents on one letter all go.
        base = c;
        if (c.isSpace()) {
            if (!lastWasSpace)
                out.append(u' ');
            lastWasSpace = true;
            continue;
        }
        out.append(c);
        lastWasSpace = false;
    }
    if (out.endsWith(u' '))
        out.chop(1);
    return out.toCaseFolded();
}

std::vector<int> search(const AppLocalizations &l10n, const QString &query)
{
    const QString needle = fold(query);
    if (needle.isEmpty())
        return {};
    const std::vector<model::ModeEffect> &effects = model::catalogue();
    const FoldedNames &names = foldedNames(l10n);
    const bool digits = isAllDigits(needle);

    // The order is the order of the results, and None, being last, doubles as the number of
    // groups.
    enum Rank { ExactCode, CodePrefix, NamePrefix, NameContains, None };
    std::vector<std::vector<int>> groups(None);
    for (int i = 0; i < int(effects.size()); ++i) {
        const QString code = QString::number(effects[size_t(i)].code);
        // The first rule that fits wins, so an effect is listed once. For "1", code 1 comes before
        // code 12, and other effects can still match by a 1 in their name.
        Rank rank = None;
        if (digits && code == needle)
            rank = ExactCode;
        else if (digits && code.startsWith(needle))
            rank = CodePrefix;
        else if (names.local[size_t(i)].startsWith(needle) || names.english[size_t(i)].startsWith(needle))
            rank = NamePrefix;
        else if (names.local[size_t(i)].contains(needle) || names.english[size_t(i)].contains(needle))
            rank = NameContains;
        if (rank != None)
            groups[rank].push_back(i);
    }
    std::vector<int> out;
    for (const std::vector<int> &group : groups)
        out.insert(out.end(), group.begin(), group.end());
    return out;
}

} // namespace mode_page::effect_search
