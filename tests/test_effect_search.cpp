/*
 * Tests the lookup of catalogue effects by typed text and the storage of favourite effects. Most
 * checks are table-driven: a function ending in _data fills rows, and the test of the same name
 * runs once per row. Text is first checked through the folding that makes spellings comparable,
 * then through whole searches, whose catalogue positions are turned into effect codes for
 * comparison. The favourites tests decode stored text and then do a save and load through a
 * registered key-value store, which is process-wide state and must be unregistered afterwards.
 */
#include "model/favorite_effects.h"
#include "model/mode_effect.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/simple_store.h"
#include "ui/pages/mode_page/effect_search.h"

#include <QFile>
#include <QtTest>

using namespace mode_page;

namespace {
// The codes of the first matches, for readable comparisons.
QList<int> codesOf(const std::vector<int> &positions, int count = 3)
{
    // Search results are positions in the catalogue, not codes, so each one is looked up there.
    // With the default count, five positions give only the first three codes.
    QList<int> codes;
    for (size_t i = 0; i < positions.size() && int(i) < count; ++i)
        codes << model::catalogue()[size_t(positions[i])].code;
    return codes;
}
} // namespace

// Finding an effect by a part of its name in any interface language, by its code, and the
// stored favourites.
class TestEffectSearch : public QObject {
    Q_OBJECT

private slots:
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("case") << "Red BREATH" << "red breath";
        // An accented letter folds to its base letter, so a user can type "ambar" and still find
        // "Ámbar".
        QTest::newRow("accents") << QString::fromUtf8("Rojo Ámbar ñ") << QString::fromUtf8("rojo ambar n");
        QTest::newRow("full-width letters") << QString::fromUtf8("ＲＧＢ") << "rgb";
        QTest::newRow("spaces collapse") << "  red   breath " << "red breath";
        // The expected text is the decomposed form, the base kana followed by a separate voicing
        // mark. That mark has to survive although Latin accents are dropped, because it tells two
        // different kana apart.
        QTest::newRow("kana keeps its voicing") << QString::fromUtf8("ガ") << QString::fromUtf8("ガ").normalized(QString::NormalizationForm_KD);
        QTest::newRow("chinese unchanged") << QString::fromUtf8("红色呼吸") << QString::fromUtf8("红色呼吸");
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(effect_search::fold(text), folded);
    }

    void findsByNameAndCode_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("codes"); // every match, in order
        QTest::newRow("en substring") << "en" << "strobe" << QList<int>{149, 150, 151, 152, 153, 154, 155, 156};
        QTest::newRow("en any case") << "en" << "RED BR" << QList<int>{139};
        // The order matters here: the first three codes are names that begin with the word, the
        // last three have it further in. Each half keeps ascending codes.
        QTest::newRow("name start before name middle") << "en" << "blue" << QList<int>{129, 141, 152, 131, 143, 154};
        QTest::newRow("zh substring") << "zh" << QString::fromUtf8("蓝呼吸") << QList<int>{147, 148};
        QTest::newRow("zh finds english too") << "zh" << "fade" << QList<int>{137, 138};
        QTest::newRow("es finds english too") << "es" << "white" << QList<int>{134, 145, 156};
        QTest::newRow("ja finds english too") << "ja" << "fade" << QList<int>{137, 138};
        QTest::newRow("es colour word") << "es" << "rojo" << QList<int>{128, 139, 146, 147, 150};
        // The query is typed without the accent and must still find all ten effects of this kind.
        QTest::newRow("es kind without its accent") << "es" << "respiracion"
                                                    << QList<int>{139, 140, 141, 142, 143, 144, 145, 146, 147, 148};
        QTest::newRow("es kind") << "es" << "Estrobo" << QList<int>{149, 150, 151, 152, 153, 154, 155, 156};
        QTest::newRow("ja colour word") << "ja" << QString::fromUtf8("赤") << QList<int>{128, 139, 146, 147, 150};
        QTest::newRow("ja kind") << "ja" << QString::fromUtf8("ブレス")
                                 << QList<int>{139, 140, 141, 142, 143, 144, 145, 146, 147, 148};
        QTest::newRow("ja colour and kind") << "ja" << QString::fromUtf8("青ストロボ") << QList<int>{152};
        // In half-width kana the voicing mark is a character of its own, so this only matches if
        // the query and the name are folded to the same form.
        QTest::newRow("ja half-width kana") << "ja" << QString::fromUtf8("ﾌｪｰﾄﾞ") << QList<int>{137, 138};
        QTest::newRow("english does not find another language") << "en" << "rojo" << QList<int>{};
        QTest::newRow("exact code first") << "en" << "157" << QList<int>{157};
        // Digits also match the beginning of a code: "20" gives 200 to 209.
        QTest::newRow("code prefix") << "en" << "20" << QList<int>{200, 201, 202, 203, 204, 205, 206, 207, 208, 209};
        QTest::newRow("exact code before longer codes") << "en" << "99" << QList<int>{99};
        QTest::newRow("no match") << "en" << "meteorite" << QList<int>{};
        // A query of spaces alone must give no result, not the whole catalogue.
        QTest::newRow("blank") << "en" << "  " << QList<int>{};
    }
    void findsByNameAndCode()
    {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QList<int>, codes);
        const std::vector<int> found = effect_search::search(AppLocalizations(QLocale(language)), query);
        // The whole catalogue size is passed as the limit, so no match is cut off and an
        // unexpected extra one fails the comparison.
        const QList<int> got = codesOf(found, model::kCatalogueSize);
        QCOMPARE(got, codes);
    }

    void namesMatchInTheirOwnLanguage()
    {
        // Every effect is found by its full name in each interface language.
        for (const QString &language : supportedLanguages()) {
            const AppLocalizations l10n{QLocale(language)};
            for (int i = 0; i < model::kCatalogueSize; ++i) {
                const QString name = l10n.t(QString::fromLatin1(model::catalogue()[size_t(i)].labelKey));
                const std::vector<int> found = effect_search::search(l10n, name);
                // Only membership is checked, not rank, since one name may be part of another and
                // bring further matches.
                QVERIFY2(std::find(found.begin(), found.end(), i) != found.end(), qPrintable(language + u' ' + name));
            }
        }
    }

    void favoritesDecode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("codes");
        // The result follows neither the stored order nor the numbers: 29 comes after 141 because
        // the catalogue places it there. The repeated 141 is kept once.
        QTest::newRow("catalogue order, once") << "[157,141,141,29]" << true << QList<int>{141, 29, 157};
        QTest::newRow("unknown codes dropped, rest kept") << "[141,9999,-1,\"x\",1.5,157]" << true << QList<int>{141, 157};
        QTest::newRow("empty list") << "[]" << true << QList<int>{};
        // This is well-formed JSON but an object, so decoding gives no value. That differs from
        // the empty list above, which is a valid set of no favourites.
        QTest::newRow("not a list") << "{\"a\":1}" << false << QList<int>{};
        QTest::newRow("damaged") << "[141," << false << QList<int>{};
    }
    void favoritesDecode()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<int>, codes);
        const auto decoded = model::favorite_effects::decode(text);
        QCOMPARE(decoded.has_value(), valid);
        // The decoded value may only be read when there is one; for the invalid rows the check
        // ends with the missing value.
        if (valid)
            QCOMPARE(QList<int>(decoded->begin(), decoded->end()), codes);
    }

    void favoritesSurviveARestartInEitherStore_data()
    {
        QTest::addColumn<bool>("platformFails");
        QTest::newRow("platform store") << false;
        QTest::newRow("fallback file") << true;
    }
    void favoritesSurviveARestartInEitherStore()
    {
        QFETCH(bool, platformFails);
        // A file left by an earlier run could supply the favourites or upset the check of the
        // fallback below, so the test starts without one.
        QFile::remove(SimpleStore::filePath());
        auto store = std::make_shared<MemoryKeyValueStore>();
        store->setFailOnObtain(platformFails);
        KeyValueStore::registerStore(store);
        model::favorite_effects::save({141, 157});
        // A new run reads what the last one stored.
        KeyValueStore::registerStore(nullptr);
        KeyValueStore::registerStore(store);
        const std::vector<int> loaded = model::favorite_effects::load();
        QCOMPARE(QList<int>(loaded.begin(), loaded.end()), (QList<int>{141, 157}));
        // The fallback file holds the key exactly when the platform store failed; with a working
        // store nothing may be written there.
        QCOMPARE(SimpleStore::getString(model::favorite_effects::kKey).has_value(), platformFails);
        KeyValueStore::registerStore(nullptr);
        QFile::remove(SimpleStore::filePath());
    }
};

QTEST_GUILESS_MAIN(TestEffectSearch)
#include "test_effect_search.moc"
