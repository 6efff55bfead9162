/*
 * Looks up interface texts by language, carries the language choice down the widget tree and keeps
 * Qt's own texts in step. setScope() marks a widget with a language code, of() walks up the
 * parents to find the nearest mark, and t() reads the table with that code. resolveLanguage()
 * turns the user's mode and the system locale into such a code. QtTranslations works apart from
 * the scopes and installs one Qt catalogue for the application.
 */
#include "services/localization.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

namespace {

const QString kEnglish = QStringLiteral("en");
const QString kChinese = QStringLiteral("zh");

// The delegate tests a locale against these, in this order.
const QStringList kDelegateLanguages{QStringLiteral("zh"), kEnglish, QStringLiteral("es"),
                                     QStringLiteral("ja")};

// QLocale already maps retired codes ("iw", "in") to current languages, so the code of
// its language enum is the current ISO 639 one.
QString languageCodeOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

} // namespace

AppLocalizations::AppLocalizations(const QLocale &locale)
    : _locale(locale), _languageCode(languageCodeOf(locale))
{
}

// Two fallbacks in turn: \"mode.static.R\" has no Spanish text, so Spanish gets the English
// \"Red\"; a key without a row comes back as it is, which makes a mistyped key visible on screen.
QString AppLocalizations::t(const QString &key) const
{
    const localization_internal::TextTable &table = localization_internal::textTable();
    const auto entry = table.constFind(key);
    if (entry == table.cend())
        return key;
    auto text = entry->constFind(_languageCode);
    if (text == entry->cend())
        text = entry->constFind(kEnglish);
    if (text == entry->cend())
        return key;
    return *text;
}

QString AppLocalizations::count(const QString &key, int n) const
{
    const QString singular = key + QStringLiteral(".one");
    // The table is asked first because t() would answer a missing \".one\" key with the key itself
    // instead of the general text.
    const bool hasSingular = n == 1 && localization_internal::textTable().contains(singular);
    // For example, count(\"backup.count.presets\", 3) in English turns \"{id} presets\" into \"3
    // presets\". Other placeholders stay as they are.
    return t(hasSingular ? singular : key).replace(QStringLiteral("{id}"), QString::number(n));
}

AppLocalizations AppLocalizations::of(const QWidget *widget)
{
    // Widgets ask at every redraw, some at every frame sent; parsing a locale name each time
    // cost more than the redraw. Widgets live on the GUI thread only, and the codes are few.
    static QHash<QString, AppLocalizations> byCode;
    // The widget itself is asked first, so an inner scope wins over one further up.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant code = w->property(kScopeProperty);
        if (code.isValid()) {
            const QString name = code.toString();
            auto known = byCode.constFind(name);
            if (known == byCode.cend())
                known = byCode.insert(name, AppLocalizations(QLocale(name)));
            // Returned as a copy, so a later insert that moves the cache's entries cannot affect a
            // caller.
            return *known;
        }
    }
    return AppLocalizations(QLocale(QLocale::English));
}

// The property is changed before the event goes out, so a handler that calls of() already sees the
// new language.
void AppLocalizations::setScope(QWidget *widget, const QString &languageCode)
{
    if (!widget)
        return;
    const QVariant previous = widget->property(kScopeProperty);
    if (languageCode.isEmpty()) {
        // No scope was there to remove, so no event is sent and nothing below has to fetch its
        // texts again.
        if (!previous.isValid())
            return;
        // Setting an invalid QVariant is Qt's way to remove a dynamic property; of() then passes
        // this widget and looks further up.
        widget->setProperty(kScopeProperty, QVariant());
    } else {
        if (previous.isValid() && previous.toString() == languageCode)
            return;
        widget->setProperty(kScopeProperty, languageCode);
    }
    // QWidget hands LanguageChange on to its children itself.
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers before it returns and does not take ownership, so an event on the stack
    // is fine here; postEvent() would need one on the heap.
    QCoreApplication::sendEvent(widget, &change);
}

bool AppLocalizationsDelegate::isSupported(const QLocale &locale) const
{
    const QString code = languageCodeOf(locale);
    for (const QString &language : kDelegateLanguages)
        if (language == code)
            return true;
    return false;
}

AppLocalizations AppLocalizationsDelegate::load(const QLocale &locale) const
{
    return AppLocalizations(locale);
}

QStringList supportedLanguages()
{
    // English must stay first: resolveLanguage() takes the first entry as its fallback.
    return {kEnglish, kChinese, QStringLiteral("es"), QStringLiteral("ja")};
}

QString resolveLanguage(LocaleMode mode, const QLocale &system)
{
    // A forced mode never looks at the system locale. With Auto, zh_TW gives \"zh\" and de_DE,
    // which has no texts, gives \"en\".
    if (mode != LocaleMode::Auto)
        return localeModeName(mode);
    const QStringList languages = supportedLanguages();
    const QString code = languageCodeOf(system);
    return languages.contains(code) ? code : languages.first();
}

// Defined here, where QTranslator is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations()
{
    _remove();
}

bool QtTranslations::apply(const QString &languageCode)
{
    // Qt sends LanguageChange whenever a translator is installed or removed, so asking for the
    // same language again stops here and spares the widgets a needless update.
    if (!_installedLanguage.isEmpty() && _installedLanguage == languageCode)
        return true;
    // The old catalogue goes before the new one is tried, so a failed load falls back to Qt's
    // English rather than to the previous language.
    _remove();
    if (languageCode.isEmpty() || languageCode == kEnglish || !QCoreApplication::instance())
        return false;

    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(catalogueName(languageCode), catalogueDirectory()))
        return false;
    // The application keeps only a pointer. Until this succeeds the local unique_ptr owns the
    // translator and deletes it on failure; afterwards the member must keep it alive.
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    _translator = std::move(translator);
    _installedLanguage = languageCode;
    return true;
}

QString QtTranslations::catalogueName(const QString &languageCode)
{
    // Qt names its Chinese catalogues by region, so the bare code \"zh\" would not find one.
    const QString suffix = languageCode == kChinese ? QStringLiteral("zh_CN") : languageCode;
    return QStringLiteral("qtbase_") + suffix;
}

QString QtTranslations::catalogueDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void QtTranslations::_remove()
{
    // The application must let go of the pointer before the translator is deleted. The instance
    // check covers an object destroyed after the QCoreApplication.
    if (_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(_translator.get());
    _translator.reset();
    _installedLanguage.clear();
}
