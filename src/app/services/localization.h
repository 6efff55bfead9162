#pragma once

#include "services/locale_mode.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;
class QWidget;

// The interface texts of one language, looked up by dotted key ("tab.mode").
// A cheap value; screens obtain it with of() rather than creating one.
class AppLocalizations {
public:
    // Dynamic property (a language code) that the application root sets on a widget to
    // give it and everything below it that language.
    static constexpr const char *kScopeProperty = "tindraLanguage";

    explicit AppLocalizations(const QLocale &locale = QLocale(QLocale::English));

    const QLocale &locale() const { return _locale; }
    // The ISO 639 code the lookup uses, e.g. "zh" for any Chinese locale.
    const QString &languageCode() const { return _languageCode; }

    // The text in this language, else its English text, else the key itself.
    // "{id}" placeholders are left for the caller.
    QString t(const QString &key) const;
    // The text of key for a count of n, with "{id}" replaced by n: "<key>.one" when n is 1
    // and the table has that form (English and Spanish singulars), else key's own text.
    QString count(const QString &key, int n) const;

    // The localization of the nearest scope at or above widget; English when there is none.
    static AppLocalizations of(const QWidget *widget);
    // Makes widget a scope for languageCode (empty removes it). On a change the widget and
    // its descendants get a LanguageChange event so they can fetch their texts again.
    static void setScope(QWidget *widget, const QString &languageCode);

private:
    QLocale _locale;
    QString _languageCode;
};

// Tells the UI which locales have texts and hands out their localizations. Stateless.
class AppLocalizationsDelegate {
public:
    // True when the locale's language is zh, en, es or ja; region and script do not count.
    bool isSupported(const QLocale &locale) const;
    // Ready at once: the texts are compiled in.
    AppLocalizations load(const QLocale &locale) const;
    bool shouldReload() const { return false; }
};

// The interface languages in the order the application declares them; the first is the
// fallback for a system language without texts.
QStringList supportedLanguages();

// The language code the interface shows for mode: for Auto the system's language when it
// has texts (any Chinese locale counts as "zh"), else "en"; every other mode forces its own.
QString resolveLanguage(LocaleMode mode, const QLocale &system);

// Keeps Qt's own texts (standard dialog buttons, text-field menus) in the interface
// language by installing Qt's bundled catalogue for it. Needs a QCoreApplication.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Replaces the installed catalogue with the one for languageCode. English, or a
    // language whose catalogue cannot be loaded, leaves Qt's built-in English texts.
    // Returns whether a catalogue is installed afterwards.
    bool apply(const QString &languageCode);
    // Code of the installed catalogue; empty when Qt shows its built-in English.
    const QString &installedLanguage() const { return _installedLanguage; }

    // File base name of Qt's catalogue for a language: "qtbase_es"; Chinese is the
    // simplified one, "qtbase_zh_CN", matching our texts.
    static QString catalogueName(const QString &languageCode);
    static QString catalogueDirectory();

private:
    void _remove();

    std::unique_ptr<QTranslator> _translator;
    QString _installedLanguage;
};

namespace localization_internal {
// key -> (language code -> text), built once from the compiled-in rows.
using TextTable = QHash<QString, QHash<QString, QString>>;
const TextTable &textTable();
} // namespace localization_internal
