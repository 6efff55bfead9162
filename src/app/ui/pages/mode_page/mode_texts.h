#pragma once

#include <QString>

class AppLocalizations;

// The Mode page's composed texts.
namespace mode_page::texts {

// "mode.subtitle" with every "{id}" replaced by the code in decimal.
QString subtitle(const AppLocalizations &l10n, int code);
// The catalogue name of the code, or its subtitle when the catalogue lacks it.
QString effectLabelFor(const AppLocalizations &l10n, int code);
// 45 → "45s", 60 → "1m", 90 → "1m30s" (units in the active language).
QString formatDuration(const AppLocalizations &l10n, int seconds);

} // namespace mode_page::texts
