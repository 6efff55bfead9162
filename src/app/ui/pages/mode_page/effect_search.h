#pragma once

#include <QString>
#include <vector>

class AppLocalizations;

// Finding an effect by what the user remembers of it: a part of its name in the interface
// language or in English, or its code. Pure: no widgets, so each keystroke is a function call.
namespace mode_page::effect_search {

// Text as the search compares it: case-folded, accents removed, full-width forms narrowed,
// spaces collapsed. Chinese and Japanese text passes through unchanged.
QString fold(const QString &text);

// Catalogue positions matching query, best first: the effect whose code is the query, then
// codes starting with the query's digits, then names starting with it, then names holding it;
// catalogue order within each group. An empty query matches nothing.
std::vector<int> search(const AppLocalizations &l10n, const QString &query);

} // namespace mode_page::effect_search
