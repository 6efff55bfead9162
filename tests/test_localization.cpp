/*
 * Qt Test suite for the app's texts in Chinese, English, Spanish and Japanese, and for the choice
 * among them. Expected texts and key lists stand in static tables at the top, and the tests
 * compare them with the table behind the lookup, both directly and through AppLocalizations.
 * Further tests follow a language on its way to the screen: from a mode and a system locale to a
 * language code, from a scope set on a widget to its descendants, and into Qt's own translated
 * texts. Data-driven tests take their rows from the slot of the same name ending in _data, and
 * test objects are created locally, so the tests don't depend on one another's results.
 */
#include "services/localization.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace {

// Builds the texts the way a locale reaches them, through the delegate, so the mapping from a
// locale such as "zh_TW" to its language is tested along with the lookup. The delegate is not
// asked first whether it supports the locale: "fr" gets through too, and the fallback to English
// can be tested.
AppLocalizations localizationFor(const QString &localeName)
{
    return AppLocalizationsDelegate().load(QLocale(localeName));
}

// Counts the LanguageChange events a widget receives.
class LanguageChangeCounter : public QWidget {
public:
    using QWidget::QWidget;
    // Running total since construction. Tests read it directly and never reset it, so each
    // expected value includes the earlier events.
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        // changeEvent also delivers font, palette, enabled-state and other changes. Without this
        // filter they would be counted as language changes.
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        // The base class still gets each event, counted or not, so the widget reacts as an
        // ordinary QWidget would.
        QWidget::changeEvent(event);
    }
};

// One key with the exact text expected in each language. The strings are UTF-8 bytes and must be
// decoded as such. A null language text means that the English text is expected there, so en
// itself must not be null.
struct TellingRow {
    const char *key;
    const char *zh;
    const char *en;
    const char *es;
    const char *ja;
};

// Texts are compared character by character, so punctuation counts: the Chinese address.range has
// a plain hyphen where the other three have an en dash. Placeholders such as {id} stay in the
// expected text, because a plain lookup returns them unfilled.
const TellingRow kTellingRows[] = {
    {"app.title", "Tindra", "Tindra", "Tindra", "Tindra"},
    {"tab.color", "彩色", "Color", "Color", "カラー"},
    {"colorTabs.temp", "色温", "CT", "CT", "色温度"},
    {"status.connected", "已连接", "Connected", "Conectado", "接続済み"},
    {"address.range", "范围 1-512", "Range 1–512", "Rango 1–512", "範囲 1–512"},
    {"address.hint", "例如 256（1–512）", "e.g., 256 (1–512)", "p.ej., 256 (1–512)", "例: 256 (1–512)"},
    {"address.input_error", "请输入 1-512 的十进制数字", "Enter a decimal number 1–512",
     "Ingrese un número decimal 1–512", "1–512の10進数を入力してください"},
    {"language.auto", "跟随系统", "Auto", "Automático", "自動"},
    {"language.zh_native", "简体中文", "简体中文", "简体中文", "简体中文"},
    {"mode.subtitle", "模式 {id}", "Mode {id}", "Modo {id}", "モード {id}"},
    {"unit.minute", "分", "m", "min", "分"},
    {"unit.second", "秒", "s", "s", "秒"},
    {"custom.tip", "提示：点击保存/应用，长按清空该自定义",
     "Tip: Tap Save/Apply, long press to clear this custom",
     "Consejo: Toque Guardar/Aplicar, mantenga para borrar este personalizado",
     "ヒント：保存/適用をタップ、長押しでこのカスタムをクリア"},
    {"mode.static.R", "红", "Red", "Rojo", "赤"},
    {"mode.effect.rgbypc_change", "七色变色", "7Color Change", "Cambio de 7 colores", "7色カラーチェンジ"},
    {"mode.effect.red_strobe", "红色频闪", "Red Strobe", "Estrobo en rojo", "赤ストロボ"},
    {"mode.static.G+B", "绿+蓝", "Green+Blue", "Verde+Azul", "緑+青"},
    {"mode.effect.red_green_breath", "红绿呼吸", "RG Breath", "Respiración en rojo y verde", "赤・緑ブレス"},
};

// Every key the screens quote; with the entry count this pins the table's key set.
const char *const kAllKeys[] = {
    "common.close", "settings.connection", "link.connected_to", "link.trying", "link.no_answer",
    "link.refused", "link.not_connected", "link.endpoint_label", "link.endpoint_hint",
    "link.connect_here", "link.error_empty", "link.error_host", "link.error_port_missing",
    "link.error_port", "monitor.title", "monitor.open", "monitor.show_recv", "monitor.show_query",
    "monitor.pause", "monitor.resume", "monitor.copy", "monitor.copied", "monitor.save",
    "monitor.saved", "monitor.save_failed", "tooltip.power", "tooltip.settings", "tooltip.address",
    "tooltip.temperature", "tooltip.battery", "a11y.navigation", "a11y.color_tabs",
    "a11y.color_picker", "a11y.disk_or_ring", "a11y.preset_color", "a11y.memory_slot",
    "a11y.color_temperature", "a11y.single_level", "a11y.saved_slot", "a11y.dialog", "a11y.effects", "a11y.presets", "a11y.play",
    "a11y.stop", "a11y.play_order", "a11y.in_order", "a11y.shuffled", "monitor.column.time", "monitor.column.command",
    "monitor.column.values", "monitor.column.bytes",
    "preset.clear_all.title", "preset.clear_all.message", "preset.clear_all.cancel",
    "preset.clear_all.confirm",
    "app.title", "tab.color", "tab.mode", "tab.custom", "tab.channels", "colorTabs.ring",
    "colorTabs.temp", "colorTabs.single", "status.connected", "address.title", "address.range",
    "address.hint", "address.input_error", "common.cancel", "common.ok", "common.save",
    "common.delete", "common.brightness", "common.speed", "common.undo", "action.connect", "settings.language",
    "language.auto", "language.zh_native", "language.en_native", "language.es_native",
    "language.ja_native", "mode.subtitle", "mode.run_time", "unit.minute", "unit.second",
    "preset.options", "preset.weight", "preset.tile.speed_brightness", "preset.tile.time", "preset.tile.weight",
    "mode.static.R", "mode.static.B", "mode.static.G",
    "mode.static.G+B", "mode.static.Y", "mode.static.P", "mode.static.W", "mode.effect.custom",
    "mode.effect.rgb_change", "mode.effect.rgbypc_change", "mode.effect.rgb_fade",
    "mode.effect.rgbypc_fade", "mode.effect.red_breath", "mode.effect.green_breath",
    "mode.effect.blue_breath", "mode.effect.yellow_breath", "mode.effect.cyan_breath",
    "mode.effect.purple_breath", "mode.effect.white_breath", "mode.effect.red_green_breath",
    "mode.effect.red_blue_breath", "mode.effect.green_blue_breath", "mode.effect.rgbwypc_strobe",
    "mode.effect.red_strobe", "mode.effect.green_strobe", "mode.effect.blue_strobe",
    "mode.effect.yellow_strobe", "mode.effect.cyan_strobe", "mode.effect.purple_strobe",
    "mode.effect.white_strobe", "custom.title", "custom.save", "custom.tip", "custom.mode.jump",
    "custom.mode.breath", "custom.mode.strobe", "custom.mode.fade", "custom.mode.custom", "custom.color_removed",
    "cct.warm", "cct.cold", "cct.preset.warm_white", "cct.preset.neutral",
    "cct.preset.cool_white", "channels.reset_to_conventional",
    "live.section", "live.source", "live.off", "live.sacn", "live.artnet", "live.ola", "live.universe",
    "live.address", "live.personality", "live.personality.colour", "live.personality.channels",
    "live.personality.effect", "live.interface", "live.interface.all", "live.banner.following",
    "live.banner.lost", "live.banner.paused", "live.pause", "live.resume", "live.bind_error",
    "monitor.filter_live", "monitor.live_row", "live.banner.following_priority", "live.bound_override", "link.away",
    "live.artnet_address", "live.universe.refused",
    "backup.heading", "backup.export", "backup.import", "backup.restore", "backup.file_filter",
    "backup.confirm.title", "backup.restore.title", "backup.confirm.message",
    "backup.confirm.replace", "backup.count.presets", "backup.count.playlist",
    "backup.count.favorites", "backup.count.custom_colors", "backup.count.custom_slots",
    "backup.count.channel_colors", "backup.count.language", "backup.count.endpoint",
    "backup.count.nothing", "backup.count.separator", "backup.done.export", "backup.done.import",
    "backup.done.restore", "backup.error.title", "backup.error.damaged", "backup.error.format",
    "backup.error.version", "backup.error.unknown_key", "backup.error.value",
    "backup.error.too_large", "backup.error.unreadable", "backup.error.write",
    "backup.error.no_previous", "backup.confirm.clears", "backup.count.log_filters",
    "backup.error.duplicate_key", "backup.error.nul", "mode.search", "mode.search.hint", "mode.search.none",
    "mode.favorites.only", "mode.favorites.all", "mode.favorites.none", "mode.favorite.add", "mode.favorite.remove",
    "monitor.value.level", "monitor.value.speed", "monitor.value.effect", "monitor.value.on",
    "monitor.value.off", "monitor.value.warm", "monitor.value.cold", "monitor.value.mode",
    "monitor.value.count", "monitor.value.channel", "monitor.value.address",
    "monitor.value.temperature", "monitor.value.battery", "monitor.value.code",
    "monitor.value.unrecognised", "monitor.value.sent", "monitor.value.received",
    "monitor.file.look_in", "monitor.file.name", "monitor.file.type", "monitor.file.text_filter",
    "status.retrying", "preset.clear_all.message.one", "backup.count.presets.one", "backup.count.favorites.one",
    "backup.count.custom_colors.one", "backup.count.custom_slots.one", "backup.count.channel_colors.one",
    "backup.setting.locale_mode", "backup.setting.preferred_host", "backup.setting.preferred_port",
    "backup.setting.mode_saved_presets", "backup.setting.mode_playlist_shuffle",
    "backup.setting.mode_playlist_duration_sec", "backup.setting.mode_favorite_effects",
    "backup.setting.custom.presets.v1", "backup.setting.custom.saved_slots.v1", "backup.setting.channel_color",
    "backup.setting.log_filter_show_recv", "backup.setting.log_filter_show_query", "backup.why.separator",
    "backup.why.not_a_list", "backup.why.too_many", "backup.why.language", "backup.why.host", "backup.why.range",
    "backup.why.preset", "backup.why.color_list", "backup.why.slot", "backup.why.effect_code",
    "backup.setting.rig.v1", "backup.setting.rig.target", "backup.why.rig", "backup.why.target", "live.banner.fixtures",
    "osc.section", "osc.enabled", "osc.listen_address", "osc.port", "osc.senders", "osc.senders.hint",
    "osc.feedback", "osc.feedback.hint", "osc.listening", "osc.beyond", "osc.command_line", "osc.bind_error",
    "osc.refused", "osc.monitor",
    // The rig's interface.
    "rig.all", "rig.connected_count", "rig.target", "rig.target_title", "rig.which_fixture", "rig.current",
    "rig.highest_temperature", "rig.lowest_battery", "rig.fixtures", "rig.add", "rig.edit", "rig.remove",
    "rig.move_up", "rig.move_down", "rig.add_title", "rig.edit_title", "rig.name", "rig.remove_title",
    "rig.remove_message", "rig.last_fixture", "rig.connecting", "rig.answered", "rig.not_answered",
    "rig.groups", "rig.new_group", "rig.rename", "rig.new_group_title", "rig.rename_group_title",
    "rig.members", "rig.delete_group_title", "rig.delete_group_message", "rig.group_count",
    "rig.group_count.one", "rig.error.name_empty", "rig.error.name_long", "rig.error.name_blank",
    "rig.error.name_chars", "rig.error.name_all", "rig.error.name_taken", "live.patch.heading",
    "live.patch.overlap", "monitor.column.fixture", "monitor.filter_fixture", "monitor.all_fixtures",
    "rig.set_address",
};

// Spanish or Japanese texts that are the English text on purpose, each with its reason.
const struct {
    const char *key;
    // Codes are separated by a comma without a space. The string is split at the comma and the
    // parts are not trimmed, so "es, ja" would yield " ja", which matches no language.
    const char *language; // "es", "ja" or "es,ja"
    // Must not be empty; keptAsEnglishListIsCurrent checks it.
    const char *reason;
} kKeptAsEnglish[] = {
    {"app.title", "es,ja", "the product's name"},
    {"tab.color", "es", "\"Color\" is the Spanish word too"},
    {"colorTabs.temp", "es", "CT, the color-temperature abbreviation lighting uses in Spanish too"},
    {"common.ok", "ja", "OK is how Japanese interfaces write it"},
    {"language.zh_native", "es,ja", "each language is named in its own script"},
    {"language.en_native", "es,ja", "each language is named in its own script"},
    {"language.es_native", "es,ja", "each language is named in its own script"},
    {"language.ja_native", "es,ja", "each language is named in its own script"},
    {"unit.second", "es", "the SI symbol"},
    {"monitor.column.time", "es", "the SI symbol"},
    {"monitor.column.bytes", "es", "\"bytes\" is the Spanish word too"},
    {"a11y.presets", "es", "\"preset\" is the Spanish interface's word throughout"},
    {"backup.count.presets", "es", "\"preset\" is the Spanish interface's word throughout"},
    {"backup.count.presets.one", "es", "\"preset\" is the Spanish interface's word throughout"},
    {"backup.count.separator", "es", "punctuation"},
    {"backup.why.separator", "es", "punctuation"},
    {"live.sacn", "es,ja", "a protocol's name"},
    {"live.artnet", "es,ja", "a protocol's name"},
    {"live.ola", "es,ja", "a program's name"},
    {"osc.section", "es,ja", "a protocol's name"},
    {"rig.connecting", "es", "a name and a state, punctuation only"},
};

// Tells whether a text may equal the English one in the given language. Key and code must both
// match exactly: "app.title" with "ja" is true, since "es,ja" splits into es and ja, while
// "tab.color" with "ja" is false, since that entry names only es.
bool keptAsEnglish(const QString &key, const QString &language)
{
    // The scan goes on past an entry whose key matches but whose languages don't, so a key may
    // have separate entries with a different reason for each language.
    for (const auto &kept : kKeptAsEnglish)
        if (key == QLatin1String(kept.key) && QString::fromLatin1(kept.language).split(u',').contains(language))
            return true;
    return false;
}

} // namespace

// Qt Test finds the tests through the meta-object, so each must be a private slot, and it runs
// them in the order declared here. Slots ending in _data aren't run as tests; they fill the rows
// for their namesake. As the class is defined in a .cpp file, its moc output has to be included at
// the end of that file.
class TestLocalization : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name, once, before the first test.
    void initTestCase();

    void missingKeyShowsKey_data();
    void missingKeyShowsKey();
    void lookup_data();
    void lookup();
    void tableHasEveryKeyOnce();
    void languagesPerEntry();
    void sharedAndNativeTexts();
    void spanishAndJapaneseAreTranslated();
    void keptAsEnglishListIsCurrent();
    void countsTakeTheirPluralForm_data();
    void countsTakeTheirPluralForm();

    void resolveLanguage_data();
    void resolveLanguage();
    void supportedLanguagesOrder();
    void delegateSupport_data();
    void delegateSupport();

    void ofWithoutScopeIsEnglish();
    void ofFindsNearestScope();
    void setScopeNotifiesSubtreeOnChange();

    void localeModeForms_data();
    void localeModeForms();

    void qtTranslations_data();
    void qtTranslations();
    void qtTranslationsReplaceAndRemove();
};

void TestLocalization::initTestCase()
{
    // Makes QStandardPaths return separate test locations, so that nothing run from here reads or
    // writes the user's real settings and data through it.
    QStandardPaths::setTestModeEnabled(true);
}

// A key that isn't in the table must come back unchanged in every language, including one without
// texts of its own ("fr"). A wrong key then shows up on screen as itself rather than as a blank.
void TestLocalization::missingKeyShowsKey_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    for (const char *locale : {"zh", "en", "es", "ja", "fr"}) {
        QTest::addRow("%s unknown key", locale) << QString::fromLatin1(locale) << QStringLiteral("no.such.key");
        // "mode.effect." is the start of many real keys but not a key itself, so a lookup that
        // matched prefixes would fail here.
        QTest::addRow("%s area prefix only", locale) << QString::fromLatin1(locale) << QStringLiteral("mode.effect.");
        // The key is a null QString. QString's == treats null and empty as equal, so either may
        // come back.
        QTest::addRow("%s empty key", locale) << QString::fromLatin1(locale) << QString();
    }
}

void TestLocalization::missingKeyShowsKey()
{
    QFETCH(QString, locale);
    QFETCH(QString, key);
    const QString text = localizationFor(locale).t(key);
    QVERIFY2(text == key, qPrintable(QStringLiteral("%1 / '%2' gave '%3'").arg(locale, key, text)));
}

// Makes one row per key and language from kTellingRows, then adds locales whose region, script or
// missing support has to be resolved first. Column types must match the values streamed into them
// and the types fetched in lookup().
void TestLocalization::lookup_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    for (const TellingRow &row : kTellingRows) {
        const std::pair<const char *, const char *> languages[] = {
            {"zh", row.zh}, {"en", row.en}, {"es", row.es}, {"ja", row.ja}};
        // Codes and keys are plain ASCII, so Latin-1 decoding is enough for them. The texts need
        // fromUtf8: Latin-1 would turn each byte of a character such as 秒 into a character of its
        // own. A null text is replaced by the English one, as the row type allows.
        for (const auto &[code, text] : languages)
            QTest::addRow("%s %s", row.key, code) << QString::fromLatin1(code) << QString::fromLatin1(row.key)
                                                  << QString::fromUtf8(text ? text : row.en);
    }

    QTest::newRow("French effect name falls back to English") << "fr" << "mode.effect.red_strobe" << "Red Strobe";
    // zh stands for all Chinese locales: region and script are ignored, and Taiwan and Hong Kong
    // get the simplified texts.
    QTest::newRow("Taiwan region uses zh texts") << "zh_TW" << "unit.second" << "秒";
    QTest::newRow("Traditional script uses zh texts") << "zh_Hant_HK" << "tab.color" << "彩色";
    QTest::newRow("Mexican Spanish uses es texts") << "es_MX" << "status.connected" << "Conectado";
    QTest::newRow("French falls back to English") << "fr_FR" << "status.connected" << "Connected";
    // QLocale reads the old code "iw" as Hebrew, which has no texts in the table, so English is
    // expected.
    QTest::newRow("retired Hebrew code falls back to English") << "iw" << "tab.color" << "Color";
}

void TestLocalization::lookup()
{
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString text = localizationFor(locale).t(key);
    QVERIFY2(text == expected,
             qPrintable(QStringLiteral("%1 / %2 gave '%3', expected '%4'").arg(locale, key, text, expected)));
}

// Compares key sets by size and by membership. If both hold, the table has no key beyond the list,
// provided the list names each key once. Adding or removing a text therefore means changing
// kAllKeys too.
void TestLocalization::tableHasEveryKeyOnce()
{
    const auto &table = localization_internal::textTable();
    // The table holds exactly the keys of kAllKeys.
    QCOMPARE(table.size(), int(std::size(kAllKeys)));
    // The size check alone would miss a renamed key, as one gone and one added leave the count as
    // it was. This loop names the key that is gone.
    for (const char *key : kAllKeys)
        QVERIFY2(table.contains(QString::fromLatin1(key)), key);
}

// Requires exactly the four codes in each entry: a fifth language or a misspelt code fails just as
// a missing one does. Sets are compared, so the order of the codes doesn't matter.
void TestLocalization::languagesPerEntry()
{
    // Every entry speaks all four languages, effect names included.
    const QSet<QString> all{"zh", "en", "es", "ja"};
    const auto &table = localization_internal::textTable();
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        // The list is kept in a variable because the set is built from two iterators, and both
        // must come from the same list. Two calls to keys() would give iterators into two
        // different temporaries.
        const QList<QString> codes = entry->keys();
        const QSet<QString> languages(codes.cbegin(), codes.cend());
        QVERIFY2(languages == all, qPrintable(entry.key() + QStringLiteral(" has ") + QStringList(codes).join(',')));
        // Trimming makes a text of nothing but spaces count as empty, since it would look just as
        // blank on screen.
        for (const QString &text : *entry)
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(entry.key() + QStringLiteral(" has an empty text")));
    }
}

// Takes a Spanish or Japanese text identical to the English one as untranslated, unless
// kKeptAsEnglish allows it. For "tab.color" the Spanish "Color" equals the English and passes
// through the list, while the Japanese "カラー" differs and needs no entry.
void TestLocalization::spanishAndJapaneseAreTranslated()
{
    const auto &table = localization_internal::textTable();
    // Offenders are collected and checked once after the loop. A check inside the loop would end
    // the test at the first one, and the rest would show only run by run.
    QStringList untranslated;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        for (const QString &language : {QStringLiteral("es"), QStringLiteral("ja")})
            if (entry->value(language) == entry->value(QStringLiteral("en")) && !keptAsEnglish(entry.key(), language))
                untranslated << language + u' ' + entry.key() + QStringLiteral(" = ") + entry->value(language);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
}

// The counterpart of spanishAndJapaneseAreTranslated: that test asks for a list entry where texts
// are equal, this one for equal texts where there is an entry. Together they keep the list exact
// in both directions.
void TestLocalization::keptAsEnglishListIsCurrent()
{
    // A name on the list that is translated after all leaves the list.
    const auto &table = localization_internal::textTable();
    for (const auto &kept : kKeptAsEnglish) {
        const auto entry = table.constFind(QString::fromLatin1(kept.key));
        // Has to come before entry is dereferenced below. QVERIFY2 returns from the test on
        // failure, so the end iterator is never read.
        QVERIFY2(entry != table.cend(), kept.key);
        QVERIFY2(!QByteArray(kept.reason).isEmpty(), kept.key);
        for (const QString &language : QString::fromLatin1(kept.language).split(u','))
            QVERIFY2(entry->value(language) == entry->value(QStringLiteral("en")), qPrintable(language + u' ' + kept.key));
    }
}

// Singular and plural differ in English and Spanish, and zero takes the plural. Chinese and
// Japanese use the same wording for every number. Except for mode.subtitle, the keys used here
// each have a partner ending in ".one" in kAllKeys; callers pass the key without that ending and
// leave the choice to count().
void TestLocalization::countsTakeTheirPluralForm_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en one") << "en" << "backup.count.favorites" << 1 << "1 favorite";
    QTest::newRow("en two") << "en" << "backup.count.favorites" << 2 << "2 favorites";
    QTest::newRow("en zero") << "en" << "backup.count.channel_colors" << 0 << "0 channel colors";
    QTest::newRow("en one channel color") << "en" << "backup.count.channel_colors" << 1 << "1 channel color";
    QTest::newRow("es one") << "es" << "backup.count.custom_colors" << 1 << "1 color personalizado";
    QTest::newRow("es three") << "es" << "backup.count.custom_colors" << 3 << "3 colores personalizados";
    QTest::newRow("es one slot") << "es" << "backup.count.custom_slots" << 1 << "1 ranura";
    QTest::newRow("zh one") << "zh" << "backup.count.presets" << 1 << QString::fromUtf8("1 个预设");
    QTest::newRow("zh five") << "zh" << "backup.count.presets" << 5 << QString::fromUtf8("5 个预设");
    QTest::newRow("ja one") << "ja" << "backup.count.favorites" << 1 << QString::fromUtf8("お気に入り 1 件");
    QTest::newRow("ja seven") << "ja" << "backup.count.favorites" << 7 << QString::fromUtf8("お気に入り 7 件");
    // The two clear-all rows show that the singular may be a differently built sentence ("the 1
    // preset slot in use") and not just the plural without its s.
    QTest::newRow("en one slot in use") << "en" << "preset.clear_all.message" << 1
                                        << "This cannot be undone. Clear the 1 preset slot in use?";
    QTest::newRow("en 13 slots in use") << "en" << "preset.clear_all.message" << 13
                                        << "This cannot be undone. Clear all 13 preset slots?";
    // This key has no ".one" partner, so the ordinary text must serve for 1 as well. Its "Mode
    // {id}" becomes "Mode 1", which shows that count() fills this placeholder too.
    QTest::newRow("key without a singular") << "en" << "mode.subtitle" << 1 << "Mode 1";
}

void TestLocalization::countsTakeTheirPluralForm()
{
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(localizationFor(locale).count(key, n), expected);
}

// Checks two relations that must hold in every interface language: the custom tab and the custom
// mode bear the same label, and each language is named in its own script. 日本語 stays 日本語 in a
// Spanish interface, so users can find their language in one they can't read.
void TestLocalization::sharedAndNativeTexts()
{
    const struct {
        const char *key;
        const char *text;
    } natives[] = {{"language.zh_native", "简体中文"},
                   {"language.en_native", "English"},
                   {"language.es_native", "Español"},
                   {"language.ja_native", "日本語"}};
    for (const char *code : {"zh", "en", "es", "ja"}) {
        const AppLocalizations l10n = localizationFor(QString::fromLatin1(code));
        QVERIFY2(l10n.t("tab.custom") == l10n.t("custom.mode.custom"), code);
        for (const auto &native : natives)
            QVERIFY2(l10n.t(native.key) == QString::fromUtf8(native.text),
                     qPrintable(QStringLiteral("%1 in %2").arg(native.key, code)));
    }
}

// In Auto mode the system's language decides, with English for a language that has no texts or for
// the C locale. Any other mode wins over the system: Zh on a ja_JP system gives "zh". The result
// is a bare language code without region or script.
void TestLocalization::resolveLanguage_data()
{
    QTest::addColumn<LocaleMode>("mode");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("expected");

    QTest::newRow("auto, French system") << LocaleMode::Auto << "fr_FR" << "en";
    QTest::newRow("auto, Taiwan Chinese") << LocaleMode::Auto << "zh_TW" << "zh";
    QTest::newRow("auto, Traditional script") << LocaleMode::Auto << "zh_Hant" << "zh";
    QTest::newRow("auto, mainland Chinese") << LocaleMode::Auto << "zh_CN" << "zh";
    QTest::newRow("auto, Japanese") << LocaleMode::Auto << "ja_JP" << "ja";
    QTest::newRow("auto, Argentine Spanish") << LocaleMode::Auto << "es_AR" << "es";
    QTest::newRow("auto, British English") << LocaleMode::Auto << "en_GB" << "en";
    QTest::newRow("auto, C locale") << LocaleMode::Auto << "C" << "en";
    QTest::newRow("zh forced over Japanese system") << LocaleMode::Zh << "ja_JP" << "zh";
    QTest::newRow("en forced over Chinese system") << LocaleMode::En << "zh_CN" << "en";
    QTest::newRow("es forced over French system") << LocaleMode::Es << "fr_FR" << "es";
    QTest::newRow("ja forced over Spanish system") << LocaleMode::Ja << "es_ES" << "ja";
}

void TestLocalization::resolveLanguage()
{
    QFETCH(LocaleMode, mode);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    // The leading :: is needed. Inside this class the plain name means the test slot, which takes
    // no arguments and hides the free function.
    const QString resolved = ::resolveLanguage(mode, QLocale(system));
    QVERIFY2(resolved == expected, qPrintable(QStringLiteral("%1 on %2 gave %3")
                                                  .arg(localeModeToString(mode), system, resolved)));
}

void TestLocalization::supportedLanguagesOrder()
{
    // List comparison includes the order, so moving a language fails here even if the set stays
    // the same.
    QCOMPARE(supportedLanguages(), QStringList({"en", "zh", "es", "ja"}));
}

// The code column shows that load() keeps the locale's own language even when it is unsupported:
// fr_FR gives "fr", not "en". English comes in only when a text is looked up, as the French rows
// of lookup_data show, so languageCode() may name a language without texts.
void TestLocalization::delegateSupport_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QString>("code");

    QTest::newRow("zh_CN") << "zh_CN" << true << "zh";
    QTest::newRow("zh_Hant_TW") << "zh_Hant_TW" << true << "zh";
    QTest::newRow("en_US") << "en_US" << true << "en";
    QTest::newRow("es_MX") << "es_MX" << true << "es";
    QTest::newRow("ja_JP") << "ja_JP" << true << "ja";
    QTest::newRow("fr_FR") << "fr_FR" << false << "fr";
    QTest::newRow("de_DE") << "de_DE" << false << "de";
    QTest::newRow("retired iw is Hebrew") << "iw" << false << "he";
}

// load() is called for unsupported locales as well and must still return a usable object.
// shouldReload() is expected to be false for every locale.
void TestLocalization::delegateSupport()
{
    QFETCH(QString, locale);
    QFETCH(bool, supported);
    QFETCH(QString, code);
    const AppLocalizationsDelegate delegate;
    QVERIFY2(delegate.isSupported(QLocale(locale)) == supported, qPrintable(locale));
    QVERIFY2(!delegate.shouldReload(), qPrintable(locale));
    const AppLocalizations loaded = delegate.load(QLocale(locale));
    QVERIFY2(loaded.languageCode() == code, qPrintable(locale + QStringLiteral(" -> ") + loaded.languageCode()));
}

// of() must give English both for a null widget and for a widget with no scope on itself or any
// ancestor, so callers get readable texts without setting anything up.
void TestLocalization::ofWithoutScopeIsEnglish()
{
    QCOMPARE(AppLocalizations::of(nullptr).languageCode(), QStringLiteral("en"));
    QCOMPARE(AppLocalizations::of(nullptr).t("tab.channels"), QStringLiteral("Channels"));

    // The parent is declared before the child in these tests. Locals are destroyed in reverse
    // order, so the child goes first and detaches itself; otherwise the parent would try to delete
    // a child that lives on the stack.
    QWidget root;
    QWidget child(&root);
    QCOMPARE(AppLocalizations::of(&child).languageCode(), QStringLiteral("en"));
    QCOMPARE(AppLocalizations::of(&child).t("unit.second"), QStringLiteral("s"));
}

// A scope covers the widget it is set on and its descendants, and the nearest one upwards wins.
// The test sets one on the root, overrides it halfway down and then takes the override away.
void TestLocalization::ofFindsNearestScope()
{
    QWidget root;
    // Set before the other widgets exist. They find "ja" all the same, so a widget added later
    // needs no scope call of its own.
    AppLocalizations::setScope(&root, QStringLiteral("ja"));
    QWidget page(&root);
    QWidget label(&page);
    // A dialog is a window of its own, but its parent is page, so the search must follow parents
    // across the window boundary.
    QDialog dialog(&page);

    QCOMPARE(AppLocalizations::of(&root).t("unit.second"), QStringLiteral("秒"));
    QCOMPARE(AppLocalizations::of(&label).languageCode(), QStringLiteral("ja"));
    QCOMPARE(AppLocalizations::of(&label).t("status.connected"), QStringLiteral("接続済み"));
    QCOMPARE(AppLocalizations::of(&dialog).t("status.connected"), QStringLiteral("接続済み"));

    // The inner scope changes what label sees, from ja to es, and leaves root at ja: a scope works
    // downwards only.
    AppLocalizations::setScope(&page, QStringLiteral("es"));
    QCOMPARE(AppLocalizations::of(&label).t("status.connected"), QStringLiteral("Conectado"));
    QCOMPARE(AppLocalizations::of(&root).t("status.connected"), QStringLiteral("接続済み"));

    // An empty language code removes the scope from page, and label falls back to the root's ja
    // rather than to English.
    AppLocalizations::setScope(&page, QString());
    QCOMPARE(AppLocalizations::of(&label).languageCode(), QStringLiteral("ja"));
}

// The counters are read straight after setScope with no event loop running in between, so the
// events must be delivered before the call returns. Label's count goes 1, 1, 2: first scope, same
// language again, new language.
void TestLocalization::setScopeNotifiesSubtreeOnChange()
{
    LanguageChangeCounter root;
    LanguageChangeCounter page(&root);
    LanguageChangeCounter label(&page);

    AppLocalizations::setScope(&root, QStringLiteral("zh"));
    // Exactly one event for each widget, however deep it sits. A count of 2 for label would mean
    // it was reached by two routes and would redo its texts needlessly.
    QCOMPARE(label.changes, 1);
    QCOMPARE(page.changes, 1);

    // Setting the language already in force must send nothing, so callers may repeat the call
    // without causing every widget below to update.
    AppLocalizations::setScope(&root, QStringLiteral("zh"));
    QCOMPARE(label.changes, 1);

    AppLocalizations::setScope(&root, QStringLiteral("en"));
    QCOMPARE(label.changes, 2);
    QCOMPARE(AppLocalizations::of(&label).t("tab.color"), QStringLiteral("Color"));
}

// Each mode has two text forms: the short name, which can be read back, and a printable one that
// serves for messages, as in resolveLanguage().
void TestLocalization::localeModeForms_data()
{
    QTest::addColumn<LocaleMode>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printable");

    QTest::newRow("auto") << LocaleMode::Auto << "auto" << "LocaleMode.auto";
    QTest::newRow("zh") << LocaleMode::Zh << "zh" << "LocaleMode.zh";
    QTest::newRow("en") << LocaleMode::En << "en" << "LocaleMode.en";
    QTest::newRow("es") << LocaleMode::Es << "es" << "LocaleMode.es";
    QTest::newRow("ja") << LocaleMode::Ja << "ja" << "LocaleMode.ja";
}

void TestLocalization::localeModeForms()
{
    QFETCH(LocaleMode, mode);
    QFETCH(QString, name);
    QFETCH(QString, printable);
    QCOMPARE(localeModeName(mode), name);
    QCOMPARE(localeModeToString(mode), printable);
    // The result is an optional, and comparing an empty one with a mode gives false. One check
    // thus covers both a rejected name and a wrong mode.
    QVERIFY2(localeModeFromName(name) == mode, qPrintable(name));
    // Reading back is strict. Neither "LocaleMode.zh" nor the upper-case "ZH" is accepted, and
    // both give an empty result instead of a default mode.
    QVERIFY2(!localeModeFromName(printable).has_value(), qPrintable(printable));
    QVERIFY2(!localeModeFromName(name.toUpper()).has_value(), qPrintable(name.toUpper()));
}

// "Cancel" serves as the probe because Qt supplies that button text itself, so its translation
// comes from Qt's catalogue and not from the app's table.
void TestLocalization::qtTranslations_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");

    QTest::newRow("es") << "es" << "Cancelar";
    QTest::newRow("ja") << "ja" << "キャンセル";
    QTest::newRow("zh uses the simplified catalogue") << "zh" << "取消";
}

void TestLocalization::qtTranslations()
{
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    const QString file = QDir(QtTranslations::catalogueDirectory())
                             .filePath(QtTranslations::catalogueName(language) + QStringLiteral(".qm"));
    // The catalogues are installed with Qt, not with this program, and may be absent on a machine.
    // The row is then skipped rather than failed, and the other languages still run.
    if (!QFileInfo::exists(file))
        QSKIP(qPrintable(file + QStringLiteral(" is not installed")));

    {
        // The inner block ends the object's life before the last check, which depends on its
        // destructor taking the translation out again. A failed check in the block returns and
        // destroys it as well, so the next row starts in English.
        QtTranslations translations;
        QVERIFY2(translations.apply(language), qPrintable(file));
        QCOMPARE(translations.installedLanguage(), language);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }
    // Going out of scope takes Qt's texts back to English.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Uses one object for several languages in a row: a new one must replace the old, and a language
// without a catalogue must leave Qt's own English texts.
void TestLocalization::qtTranslationsReplaceAndRemove()
{
    // Both files are looked for before anything is applied, because the test needs the two
    // together; one missing catalogue skips it as a whole.
    for (const char *language : {"es", "ja"}) {
        const QString file = QDir(QtTranslations::catalogueDirectory())
                                 .filePath(QtTranslations::catalogueName(language) + QStringLiteral(".qm"));
        if (!QFileInfo::exists(file))
            QSKIP(qPrintable(file + QStringLiteral(" is not installed")));
    }

    QtTranslations translations;
    QVERIFY(translations.apply(QStringLiteral("es")));
    QVERIFY(translations.apply(QStringLiteral("ja")));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));

    // Here false means that no catalogue is installed now, not that something failed: Qt's source
    // texts are already English. The Japanese one must be gone afterwards, with
    // installedLanguage() empty.
    QVERIFY(!translations.apply(QStringLiteral("en")));
    QVERIFY(translations.installedLanguage().isEmpty());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    // An unknown code gives the same result as English: false, and texts that stay English.
    QVERIFY2(!translations.apply(QStringLiteral("xx")), "a language without a catalogue");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Supplies main() with the application object, which must exist before any QWidget is created and
// to which translators are attached.
QTEST_MAIN(TestLocalization)
#include "test_localization.moc"
