/*
 * Tests the shared read and write functions of prefs directly, using one key, a memory store that
 * can be told to fail, and the fallback file. Table rows name a policy and the state of each
 * place, and the tests then check which place answered a read or received a write. The remaining
 * tests cover the accept filter, the conversion of file text to typed values, and the decimal and
 * hex parsers. Each row starts with no fallback file, because a leftover one would answer reads
 * that should find nothing.
 */
#include "memory_store.h"
#include "services/key_value_store.h"
#include "services/memory_key_value_store.h"
#include "services/prefs.h"
#include "services/simple_store.h"

#include <QFile>
#include <QtTest>

using prefs::FileRead;
using prefs::Write;

Q_DECLARE_METATYPE(prefs::FileRead)
Q_DECLARE_METATYPE(prefs::Write)

namespace {
const QString kKey = QStringLiteral("policy_key");
const QString kNone = QStringLiteral("<none>");
}

// The fallback policies every owner of a key names: which place a read ends in and where a
// write goes, with the platform store working, empty, or failing in each way.
class TestPrefs : public QObject {
    Q_OBJECT

    test_support::MemoryStore _store;

private slots:
    // The file is removed here as well as in cleanup(), so text left by an interrupted run cannot
    // reach a test.
    void init()
    {
        QFile::remove(SimpleStore::filePath());
        _store.init();
    }
    void cleanup()
    {
        _store.cleanup();
        QFile::remove(SimpleStore::filePath());
    }

    void readStringPolicy_data()
    {
        QTest::addColumn<FileRead>("policy");
        QTest::addColumn<QString>("platform"); // "fail-obtain", "fail-read", "missing" or the text
        QTest::addColumn<QString>("file");     // the file's text, or <none>
        QTest::addColumn<QString>("expected");

        // Six rows for each of the three policies. "P" and "F" name the place they are stored in,
        // so the result shows where the read ended.
        for (const auto &[name, policy] :
             {std::pair{"on failure", FileRead::OnStoreFailure}, std::pair{"on failure or missing", FileRead::OnFailureOrMissing},
              std::pair{"on failure, missing or empty", FileRead::OnFailureMissingOrEmpty}}) {
            QTest::addRow("%s: platform value wins", name) << policy << "P" << "F" << "P";
            QTest::addRow("%s: obtain fails", name) << policy << "fail-obtain" << "F" << "F";
            QTest::addRow("%s: read fails", name) << policy << "fail-read" << "F" << "F";
            QTest::addRow("%s: both fail or absent", name) << policy << "fail-read" << kNone << kNone;
            // The policies widen step by step: a failure opens the file under all three, a missing
            // key under the last two, and an empty text only under the last.
            const bool missingGoesOn = policy != FileRead::OnStoreFailure;
            QTest::addRow("%s: missing", name) << policy << "missing" << "F" << (missingGoesOn ? "F" : kNone);
            const bool emptyGoesOn = policy == FileRead::OnFailureMissingOrEmpty;
            QTest::addRow("%s: empty text", name) << policy << "" << "F" << (emptyGoesOn ? "F" : "");
        }
    }

    void readStringPolicy()
    {
        QFETCH(FileRead, policy);
        QFETCH(QString, platform);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        if (platform == QLatin1String("fail-obtain"))
            _store->setFailOnObtain(true);
        else if (platform == QLatin1String("fail-read"))
            _store->setFailOnRead(true);
        else if (platform != QLatin1String("missing"))
            _store->setString(kKey, platform);
        // Text that matches none of the three marker words, the empty text included, was stored as
        // a real value above. The file is likewise left absent unless the row gives a text.
        if (file != kNone)
            SimpleStore::setString(kKey, file);
        const std::optional<QString> got = prefs::readString(kKey, policy);
        QCOMPARE(got.value_or(kNone), expected);
    }

    void acceptFiltersBothPlaces()
    {
        // Returns the text unchanged if it parses as a decimal, and nullopt to reject it. A signed
        // number such as "-7" would pass too.
        const auto digitsOnly = [](const QString &text) -> std::optional<QString> {
            return prefs::parseDecimal(text) ? std::optional<QString>(text) : std::nullopt;
        };
        _store->setString(kKey, QStringLiteral("not a number"));
        SimpleStore::setString(kKey, QStringLiteral("12"));
        // A rejected platform value sends the read on to the file, even under OnStoreFailure.
        QCOMPARE(prefs::readString(kKey, FileRead::OnStoreFailure, digitsOnly).value_or(kNone), QStringLiteral("12"));
        // With both places rejected, the read gives nothing; a refused text is not handed back as
        // a last resort.
        SimpleStore::setString(kKey, QStringLiteral("x"));
        QCOMPARE(prefs::readString(kKey, FileRead::OnStoreFailure, digitsOnly).value_or(kNone), kNone);
    }

    void typedReadsConvertTheFileText()
    {
        _store->setFailOnRead(true);
        SimpleStore::setString(kKey, QStringLiteral("ff00ff00"));
        // The hex text must come out as the positive number 4278255360. The parser refuses signs,
        // so -1 can only mean that no value was found.
        QCOMPARE(prefs::readInt(kKey, FileRead::OnFailureOrMissing, prefs::parseHex).value_or(-1), 0xff00ff00LL);
        SimpleStore::setString(kKey, QStringLiteral("zz"));
        QVERIFY(!prefs::readInt(kKey, FileRead::OnFailureOrMissing, prefs::parseHex));
        _store->setFailOnRead(false);
        _store->setBool(kKey, false);
        // This converter has an answer for any text: "1" gives true and anything else false, so it
        // never rejects.
        const auto oneIsTrue = [](const QString &t) -> std::optional<bool> { return t == QLatin1String("1"); };
        QCOMPARE(prefs::readBool(kKey, FileRead::OnFailureOrMissing, oneIsTrue), std::optional<bool>(false));
    }

    // The policies differ only while the platform store works: one then leaves the file untouched,
    // the other writes both. When the store fails, either one writes the file.
    void writePolicy_data()
    {
        QTest::addColumn<Write>("policy");
        QTest::addColumn<bool>("platformFails");
        QTest::addColumn<bool>("inPlatform");
        QTest::addColumn<bool>("inFile");
        QTest::newRow("platform else file, platform works") << Write::PlatformElseFile << false << true << false;
        QTest::newRow("platform else file, platform fails") << Write::PlatformElseFile << true << false << true;
        QTest::newRow("both, platform works") << Write::PlatformAndFile << false << true << true;
        QTest::newRow("both, platform fails") << Write::PlatformAndFile << true << false << true;
    }

    void writePolicy()
    {
        QFETCH(Write, policy);
        QFETCH(bool, platformFails);
        QFETCH(bool, inPlatform);
        QFETCH(bool, inFile);
        _store->setFailOnWrite(platformFails);
        // The return value tells whether the platform store took the value, not whether it was
        // saved at all: it is false even when the file now holds "5000".
        QCOMPARE(prefs::writeInt(kKey, 5000, policy, QStringLiteral("5000")), !platformFails);
        QCOMPARE(_store->contains(kKey), inPlatform);
        QCOMPARE(SimpleStore::getString(kKey).has_value(), inFile);
        if (inFile)
            QCOMPARE(*SimpleStore::getString(kKey), QStringLiteral("5000"));
    }

    // The same text can be valid in both bases with different results: "42" is 42 in decimal and 4
    // * 16 + 2 = 66 in hex. Only the decimal parser takes a sign, and neither accepts a prefix, a
    // leading space or empty text. Twenty nines overflow 64 bits in either base.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("hex");
        QTest::newRow("digits") << "42" << "42" << "66";
        QTest::newRow("signed") << "-7" << "-7" << kNone;
        QTest::newRow("hex letters") << "ff" << kNone << "255";
        QTest::newRow("prefix") << "0x10" << kNone << kNone;
        QTest::newRow("spaces") << " 1" << kNone << kNone;
        QTest::newRow("empty") << "" << kNone << kNone;
        QTest::newRow("too large") << "99999999999999999999" << kNone << kNone;
    }

    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(QString, hex);
        const auto d = prefs::parseDecimal(text);
        const auto h = prefs::parseHex(text);
        QCOMPARE(d ? QString::number(*d) : kNone, decimal);
        QCOMPARE(h ? QString::number(*h) : kNone, hex);
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "test_prefs.moc"
