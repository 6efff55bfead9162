/*
 * Runs SimpleStore against real files in a throw-away home folder and compares the stored bytes,
 * the values read back and the place of the file with what is expected. Before a test row, init()
 * points HOME at a fresh temporary folder and clears XDG_DATA_HOME; cleanup() undoes both. A row
 * then typically plants a file with writeFile(), goes through the static calls of SimpleStore, and
 * checks the result with readFile() or getString(). The application names set in initTestCase()
 * are part of the expected path, so they have to be in place before the first path is asked for.
 */
#include "services/simple_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QRegularExpression>
#include <QtTest>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

const QByteArray kHome = "HOME";
const QByteArray kTmpDir = "TMPDIR";
const QString kFileName = QStringLiteral("kelo_prefs.json");
const QByteArray kDataHome = "XDG_DATA_HOME";
// The application's data folder under HOME for the program's names (set in initTestCase).
const QString kAppSubPath = QStringLiteral(".local/share/Tindra/Tindra");
// Where earlier versions kept the file.
const QString kOldSubPath = QStringLiteral("Library/Application Support/kelo");

// Remembers an environment variable and puts it back, set or unset, when destroyed.
class EnvGuard {
public:
    explicit EnvGuard(QByteArray name)
        : _name(std::move(name)), _wasSet(qEnvironmentVariableIsSet(_name)),
          _value(qgetenv(_name))
    {
    }
    // The flag keeps "set but empty" apart from "not set": the first comes back as an empty
    // variable, the second is removed again. The fallback tests rely on the two being different
    // states.
    ~EnvGuard()
    {
        if (_wasSet)
            qputenv(_name, _value);
        else
            qunsetenv(_name);
    }

private:
    // The order of these members matters. They are initialised in this order, and both _wasSet and
    // _value are read through _name, because the constructor's parameter has already been moved
    // from by then.
    QByteArray _name;
    bool _wasSet;
    QByteArray _value;
};

// Replaces whatever the file held, since WriteOnly truncates. The folder must exist already. A
// failed check is recorded as a test failure but returns from this helper only, not from the
// calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// A file that is missing or cannot be opened gives the same empty array as an empty file.
// Comparing with non-empty expected content therefore also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A valid object holding "locale_mode": "ja", padded with a filler member to exactly size bytes.
QByteArray paddedObject(qint64 size)
{
    // The head is 27 bytes and the tail 2, so size must be at least 29. A size of 100 gives 71
    // filler characters and a text of exactly 100 bytes.
    const QByteArray head = R"({"locale_mode":"ja","pad":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// The depth counts the arrays alone; the surrounding object is one level more. A depth of 2 gives
// {"locale_mode":"ja","deep":[[]]}, which is valid JSON because the brackets balance.
QByteArray nestedObject(int depth)
{
    return R"({"locale_mode":"ja","deep":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

} // namespace

// Qt Test finds the tests through the private slots and takes the rows of a test from the slot of
// the same name ending in _data. What the tests share is the temporary home and the two guards,
// and these are made anew for a row, so no stored file carries over.
class TestSimpleStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before a test and again before each further row of the same test. The _data slots run
    // outside init() and cleanup(), so they must not call homeDir(); rows hold relative names or
    // content instead.
    void init();
    void cleanup();

    void filePathFollowsHome_data();
    void filePathFollowsHome();
    void filePathFallsBackToTempDir_data();
    void filePathFallsBackToTempDir();
    void filePathFollowsXdgDataHome();
    void oldFileMovesOnce_data();
    void oldFileMovesOnce();

    void readsOnlyStringMembersOfAnObject_data();
    void readsOnlyStringMembersOfAnObject();
    void directoryInPlaceOfFileReadsEmptyAndSwallowsWrites();
    void damagedFileIsReplacedByTheNextWrite();

    void writesCompactObjectOfStrings();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void rewriteKeepsMembersItDidNotSet();
    void replaceIsAtomic();
    void interleavedWritesKeepEveryKey();

    void tooLargeFileIsLeftUntouched();
    void decodeMatchesTheJsonReading_data();
    void decodeMatchesTheJsonReading();
    void fileOfManyKeysReadsWhole();

private:
    // Valid only between init() and cleanup(), while _home is set.
    QString homeDir() const { return _home->path(); }
    QString expectedFile() const { return homeDir() + '/' + kAppSubPath + '/' + kFileName; }

    std::unique_ptr<QTemporaryDir> _home;
    std::unique_ptr<EnvGuard> _homeGuard;
    std::unique_ptr<EnvGuard> _dataHomeGuard;
};

void TestSimpleStore::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tindra"));
    QCoreApplication::setApplicationName(QStringLiteral("Tindra"));
}

void TestSimpleStore::init()
{
    _home = std::make_unique<QTemporaryDir>();
    QVERIFY(_home->isValid());
    // The guard has to be made before HOME is changed, or it would remember the temporary folder
    // as the value to restore.
    _homeGuard = std::make_unique<EnvGuard>(kHome);
    qputenv(kHome, QFile::encodeName(homeDir()));
    // The folder follows HOME unless XDG_DATA_HOME names another.
    _dataHomeGuard = std::make_unique<EnvGuard>(kDataHome);
    qunsetenv(kDataHome);
}

void TestSimpleStore::cleanup()
{
    // The environment is restored before the folder is deleted, so HOME does not name a folder
    // that is already gone.
    _dataHomeGuard.reset();
    _homeGuard.reset();
    _home.reset();
}

void TestSimpleStore::filePathFollowsHome_data()
{
    QTest::addColumn<bool>("trailingSlash");
    QTest::newRow("HOME without trailing slash") << false;
    QTest::newRow("HOME ending in slash") << true;
}

void TestSimpleStore::filePathFollowsHome()
{
    // init() has already set HOME without a slash. The second row sets it again with one, and both
    // must lead to the same path, with no doubled slash where the parts are joined.
    QFETCH(bool, trailingSlash);
    const QString home = trailingSlash ? homeDir() + '/' : homeDir();
    qputenv(kHome, QFile::encodeName(home));

    const QString path = SimpleStore::filePath();
    QCOMPARE(path, expectedFile());
    QVERIFY2(!path.contains(QLatin1String("//")), qPrintable(path));
    QVERIFY2(QFileInfo(path).dir().exists(), qPrintable(path));

    // The folder is made again whenever the location is worked out.
    QVERIFY(QDir(homeDir() + QLatin1String("/.local")).removeRecursively());
    // The whole .local tree is gone at this point, so the write succeeds only if the store creates
    // the folders again instead of relying on those made by the filePath() call above.
    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("zh"));
    QCOMPARE(SimpleStore::getString(QStringLiteral("locale_mode")), QStringLiteral("zh"));
    QVERIFY2(QFile::exists(expectedFile()), qPrintable(expectedFile()));
}

void TestSimpleStore::filePathFallsBackToTempDir_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("unset");
    QTest::newRow("HOME unset") << QString() << true;
    QTest::newRow("HOME empty") << QString() << false;
    // The name is relative because the home folder does not exist yet when rows are built; the
    // test puts homeDir() in front of it.
    QTest::newRow("HOME is a regular file, folder cannot be made") << QStringLiteral("plain-file") << false;
}

void TestSimpleStore::filePathFallsBackToTempDir()
{
    QFETCH(QString, home);
    QFETCH(bool, unset);

    // Declared before the guard on purpose: locals are destroyed in reverse order, so TMPDIR gets
    // its old value back before the folder it names is removed.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    EnvGuard tmpGuard(kTmpDir);
    qputenv(kTmpDir, QFile::encodeName(temp.path()));

    if (unset) {
        qunsetenv(kHome);
    } else if (home.isEmpty()) {
        qputenv(kHome, QByteArray());
    } else {
        // With HOME naming a regular file, no folder can be created beneath it, whatever the
        // rights of the user running the test. That makes the failure the same for root as for
        // others.
        const QString filePath = homeDir() + '/' + home;
        writeFile(filePath, "not a folder");
        qputenv(kHome, QFile::encodeName(filePath));
    }

    const QString expected = temp.path() + '/' + kFileName;
    // The write comes before the path comparison because canonicalFilePath() is empty for a file
    // that does not exist, and two empty strings would compare equal.
    SimpleStore::setString(QStringLiteral("k"), QStringLiteral("v"));
    QVERIFY2(QFile::exists(expected), qPrintable(expected));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make two spellings of one file differ.
    QCOMPARE(QFileInfo(SimpleStore::filePath()).canonicalFilePath(),
             QFileInfo(expected).canonicalFilePath());
    QCOMPARE(SimpleStore::getString(QStringLiteral("k")), QStringLiteral("v"));
}

void TestSimpleStore::filePathFollowsXdgDataHome()
{
    // The folder is named but not created here, so the write has to make it along with the two
    // levels below it. HOME still names the temporary home, which shows that XDG_DATA_HOME takes
    // precedence.
    const QString dataHome = homeDir() + QStringLiteral("/data");
    qputenv(kDataHome, QFile::encodeName(dataHome));
    const QString expected = dataHome + QStringLiteral("/Tindra/Tindra/") + kFileName;
    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("es"));
    QCOMPARE(SimpleStore::filePath(), expected);
    QCOMPARE(readFile(expected), QByteArray(R"({"locale_mode":"es"})"));
}

// A file in the old place moves to the data folder at the first access, and the one beside
// it that keeps the state before an import goes with it. The old file goes only once the new
// one is complete: a move cut short before that leaves it (and a half-written copy under
// another name), and the next start moves it again; one cut short after that leaves both,
// equal, and the next start removes the old. A file already in the new place is never
// replaced.
void TestSimpleStore::oldFileMovesOnce_data()
{
    QTest::addColumn<QByteArray>("oldContent");
    QTest::addColumn<QByteArray>("newContent"); // null: no file in the new place
    QTest::addColumn<bool>("halfWrittenCopy");
    QTest::addColumn<QByteArray>("expectedNew");
    QTest::addColumn<bool>("oldRemains");

    const QByteArray old = R"({"locale_mode":"ja","preferred_port":"5000"})";
    const QByteArray other = R"({"locale_mode":"zh"})";
    QTest::newRow("old file only") << old << QByteArray() << false << old << false;
    QTest::newRow("move cut short before the copy was complete") << old << QByteArray() << true << old << false;
    // Equal content in both places is what tells a finished move from a conflict: here the old
    // file is removed, while in the next row the contents differ and both files stay.
    QTest::newRow("move cut short after the copy was complete") << old << old << false << old << false;
    QTest::newRow("a different file already in the new place") << old << other << false << other << true;
}

void TestSimpleStore::oldFileMovesOnce()
{
    QFETCH(QByteArray, oldContent);
    QFETCH(QByteArray, newContent);
    QFETCH(bool, halfWrittenCopy);
    QFETCH(QByteArray, expectedNew);
    QFETCH(bool, oldRemains);

    const QString oldDir = homeDir() + '/' + kOldSubPath;
    const QString newDir = homeDir() + '/' + kAppSubPath;
    QVERIFY(QDir().mkpath(oldDir));
    // The new folder exists in all rows, even where it holds no preference file, so the presence
    // of the folder alone must not be taken as a sign that the move is done.
    QVERIFY(QDir().mkpath(newDir));
    writeFile(oldDir + '/' + kFileName, oldContent);
    const QByteArray backup = R"({"format":"tindra-backup"})";
    // The backup is planted in all rows and must move in all of them, including the one where the
    // preference file itself stays behind because the new place is taken.
    writeFile(oldDir + QStringLiteral("/tindra_before_import.json"), backup);
    // Tests for null, not for empty, so that a row could also describe an empty file in the new
    // place.
    if (!newContent.isNull())
        writeFile(newDir + '/' + kFileName, newContent);
    // The first seven bytes are {"local, which does not parse. The file has the final name plus a
    // suffix, so it must be neither read as the preferences nor taken as a reason to skip the
    // move.
    if (halfWrittenCopy)
        writeFile(newDir + '/' + kFileName + QStringLiteral(".Xa1b2c"), oldContent.left(7));

    // This read is the first access to the store in the row and so the one that triggers the move;
    // the file checks below depend on it. The expected value is decoded from expectedNew: "zh" for
    // the conflicting file, "ja" for the other rows.
    QCOMPARE(SimpleStore::getString(QStringLiteral("locale_mode")),
             QString::fromStdString(SimpleStore::decode(expectedNew).value("locale_mode", std::string())));
    QCOMPARE(readFile(expectedFile()), expectedNew);
    QCOMPARE(readFile(newDir + QStringLiteral("/tindra_before_import.json")), backup);
    QVERIFY(!QFile::exists(oldDir + QStringLiteral("/tindra_before_import.json")));
    QCOMPARE(QFile::exists(oldDir + '/' + kFileName), oldRemains);
    // Where the old file stays, it must be unchanged. Where it goes, checking the topmost folder,
    // Library, covers all three levels of the old path, because a level can only be gone if those
    // below it are gone too.
    if (oldRemains)
        QCOMPARE(readFile(oldDir + '/' + kFileName), oldContent);
    else
        QVERIFY2(!QFileInfo::exists(homeDir() + QStringLiteral("/Library")), "the emptied old folders stay");

    // Later writes go to the new place only.
    SimpleStore::setString(QStringLiteral("k"), QStringLiteral("v"));
    // A second access must not start the move again: the old file is still there, or still gone,
    // exactly as after the first one.
    QCOMPARE(SimpleStore::getString(QStringLiteral("k")), QStringLiteral("v"));
    QCOMPARE(QFile::exists(oldDir + '/' + kFileName), oldRemains);
}

void TestSimpleStore::readsOnlyStringMembersOfAnObject_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // null QString: no value

    // A default-constructed QString is null, which the test tells apart from an empty string by
    // isNull(). An empty string would mean that an empty value is expected.
    const QString none;
    const QString ja = QStringLiteral("ja");
    QTest::newRow("object with string member") << QByteArray(R"({"locale_mode":"ja"})") << ja;
    QTest::newRow("object with surrounding white space")
        << QByteArray(" \n{ \"locale_mode\" : \"ja\" }\n") << ja;
    QTest::newRow("empty file") << QByteArray() << none;
    QTest::newRow("not JSON") << QByteArray("locale_mode=ja") << none;
    // The closing brace is missing although the member itself is complete. Nothing may be taken
    // from a text that does not parse as a whole.
    QTest::newRow("truncated object") << QByteArray(R"({"locale_mode":"ja")") << none;
    QTest::newRow("JSON array") << QByteArray(R"(["locale_mode","ja"])") << none;
    QTest::newRow("JSON string") << QByteArray(R"("ja")") << none;
    QTest::newRow("JSON null") << QByteArray("null") << none;
    QTest::newRow("member is the number 3") << QByteArray(R"({"locale_mode":3})") << none;
    QTest::newRow("member is null") << QByteArray(R"({"locale_mode":null})") << none;
    QTest::newRow("member is an object") << QByteArray(R"({"locale_mode":{"v":"ja"}})") << none;
    QTest::newRow("member is a boolean") << QByteArray(R"({"locale_mode":true})") << none;
    // The byte 0xFF cannot occur in UTF-8, so the text is refused even though its JSON structure
    // is sound.
    QTest::newRow("invalid UTF-8 in a string") << QByteArray("{\"locale_mode\":\"j\xff\"}") << none;
    // The cap is inclusive: a file of exactly kMaxFileBytes is read, and the next row shows that a
    // single byte more is not.
    QTest::newRow("exactly the size cap") << paddedObject(SimpleStore::kMaxFileBytes) << ja;
    QTest::newRow("one byte over the size cap") << paddedObject(SimpleStore::kMaxFileBytes + 1) << none;
    QTest::newRow("nesting at the depth cap") << nestedObject(SimpleStore::kMaxDepth) << ja;
    QTest::newRow("nesting far beyond the depth cap") << nestedObject(100000) << none;
}

void TestSimpleStore::readsOnlyStringMembersOfAnObject()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // The file can be opened because filePath() creates the folder while working out the location.
    writeFile(SimpleStore::filePath(), content);

    const std::optional<QString> value = SimpleStore::getString(QStringLiteral("locale_mode"));
    const QByteArray what = QTest::currentDataTag();
    // The value is optional, so a missing or unusable member is checked as "no value" and not as
    // an empty string. In the message, value_or() avoids reading through an empty optional.
    if (expected.isNull())
        QVERIFY2(!value, (what + " read as " + value.value_or(QString()).toUtf8()).constData());
    else
        QVERIFY2(value == expected, what.constData());
}

void TestSimpleStore::directoryInPlaceOfFileReadsEmptyAndSwallowsWrites()
{
    // Creates a folder with the very name of the preference file, so that it can be neither read
    // nor replaced as a file. The write must fail without an effect on the folder, and the read
    // must report no value.
    QVERIFY(QDir().mkpath(SimpleStore::filePath()));
    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("en"));
    QVERIFY(!SimpleStore::getString(QStringLiteral("locale_mode")));
    QVERIFY(QFileInfo(SimpleStore::filePath()).isDir());
}

void TestSimpleStore::damagedFileIsReplacedByTheNextWrite()
{
    // This is valid JSON, but the outermost value is an array. The member inside it is not
    // rescued: after the write the file holds the new key alone.
    writeFile(SimpleStore::filePath(), R"([{"locale_mode":"ja"}])");
    SimpleStore::setString(QStringLiteral("preferred_port"), QStringLiteral("5000"));
    QCOMPARE(readFile(SimpleStore::filePath()), QByteArray(R"({"preferred_port":"5000"})"));
}

void TestSimpleStore::writesCompactObjectOfStrings()
{
    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("ja"));
    SimpleStore::setString(QStringLiteral("preferred_port"), QStringLiteral("5000"));
    // Setting a key again changes its value in place. locale_mode stays in front of preferred_port
    // instead of moving to the end, and the byte comparison also fixes the absence of white space.
    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("es"));
    QCOMPARE(readFile(expectedFile()),
             QByteArray(R"({"locale_mode":"es","preferred_port":"5000"})"));
}

void TestSimpleStore::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // An empty value is stored and read as present, which the has_value() check in the test keeps
    // apart from a key that was never set.
    QTest::newRow("empty value") << QStringLiteral("k") << QString("");
    QTest::newRow("quotes, backslash and newline")
        << QStringLiteral("k") << QStringLiteral("a\"b\\c\nd");
    // The emoji lies outside the basic plane: two UTF-16 units in a QString, four bytes in UTF-8.
    // The row fails if the conversion treats the halves separately.
    QTest::newRow("non-ASCII key and value")
        << QStringLiteral("名前") << QStringLiteral("日本語 ñ 🙂");
    // The text must come back as the same string; its brackets and quotes are content and must not
    // turn into nested JSON in the file.
    QTest::newRow("JSON text as value")
        << QStringLiteral("custom.presets.v1") << QStringLiteral(R"([{"a":1},null])");
}

void TestSimpleStore::valuesRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    SimpleStore::setString(key, value);
    const std::optional<QString> read = SimpleStore::getString(key);
    QVERIFY2(read.has_value(), qPrintable(key));
    QCOMPARE(*read, value);
}

void TestSimpleStore::rewriteKeepsMembersItDidNotSet()
{
    // Members that getString() would not return, such as the number and the null, still have to
    // survive a rewrite. The existing key keeps its place between "o" and "z", and the new key "x"
    // is added at the end.
    writeFile(SimpleStore::filePath(),
              R"({"n":3,"o":{"a":[1,true]},"locale_mode":"en","z":null})");
    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("ja"));
    SimpleStore::setString(QStringLiteral("x"), QStringLiteral("y"));
    QCOMPARE(readFile(SimpleStore::filePath()),
             QByteArray(R"({"n":3,"o":{"a":[1,true]},"locale_mode":"ja","z":null,"x":"y"})"));
    QVERIFY(!SimpleStore::getString(QStringLiteral("n")));
}

// The new content goes to a temporary file that is renamed over the old one, so a reader
// that opened the old file still sees it whole and no partial file is ever in place.
void TestSimpleStore::replaceIsAtomic()
{
    SimpleStore::setString(QStringLiteral("a"), QStringLiteral("1"));
    const QByteArray before = readFile(SimpleStore::filePath());
    // Opened before the second write and read only after it. Had the file been rewritten in place,
    // the new content would show through this handle.
    QFile oldReader(SimpleStore::filePath());
    QVERIFY(oldReader.open(QIODevice::ReadOnly));

    SimpleStore::setString(QStringLiteral("b"), QStringLiteral("2"));

    QCOMPARE(oldReader.readAll(), before);
    QCOMPARE(readFile(SimpleStore::filePath()), QByteArray(R"({"a":"1","b":"2"})"));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be found. Only the preference file may remain.
    const QStringList left = QFileInfo(SimpleStore::filePath()).dir().entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{kFileName});
}

void TestSimpleStore::interleavedWritesKeepEveryKey()
{
    constexpr int kWriters = 60;
    int done = 0;
    for (int i = 0; i < kWriters; ++i) {
        // The delays are 0, 1 and 2 ms, 20 timers each. The callbacks need the event loop, which
        // the wait below runs, so their writes come in a different order from that of the loop.
        // The index is captured by value because it changes with the next turn.
        QTimer::singleShot(i % 3, this, [i, &done] {
            SimpleStore::setString(QStringLiteral("queued_%1").arg(i), QString::number(i));
            ++done;
        });
        SimpleStore::setString(QStringLiteral("direct_%1").arg(i), QString::number(i));
    }
    QTRY_COMPARE_WITH_TIMEOUT(done, kWriters, 30000);

    const auto values = nlohmann::json::parse(readFile(SimpleStore::filePath()).toStdString());
    // 60 queued and 60 direct keys give 120 members. A write that started from an outdated copy of
    // the file would lose keys and lower the count.
    QCOMPARE(int(values.size()), 2 * kWriters);
    for (int i = 0; i < kWriters; ++i) {
        for (const QString &prefix : {QStringLiteral("queued_"), QStringLiteral("direct_")}) {
            const QString key = prefix + QString::number(i);
            QVERIFY2(SimpleStore::getString(key) == QString::number(i), qPrintable(key));
        }
    }
}

// Supplies main() with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in a source file; it works from the class declaration, so slots
// defined further down are run as well.
QTEST_GUILESS_MAIN(TestSimpleStore)
#include "test_simple_store.moc"

// A file over the cap is not read, and no write may replace it with the little it could
// have kept: it stays byte for byte, and the refusal is reported.
void TestSimpleStore::tooLargeFileIsLeftUntouched()
{
    // One byte over the cap is the smallest size that is refused. The text is otherwise valid, so
    // size is the only reason for not reading it.
    const QByteArray big = paddedObject(SimpleStore::kMaxFileBytes + 1);
    writeFile(SimpleStore::filePath(), big);
    // Makes the warning a requirement: Qt Test fails the test if no matching message arrives. It
    // has to be registered before the first write.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Preferences file .* not read and not written")));
    SimpleStore::setString(QStringLiteral("preferred_port"), QStringLiteral("5000"));
    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("en"));
    // Neither the "ja" in the file nor the "en" just set may be returned, which shows that the
    // refused write is not kept in memory either.
    QVERIFY(!SimpleStore::getString(QStringLiteral("locale_mode")));
    QVERIFY(readFile(SimpleStore::filePath()) == big);
}

// The file's decoder gives what a plain JSON reading gives: members in order, a repeated
// member's last value in its first place, every kind of value, at any depth.
void TestSimpleStore::decodeMatchesTheJsonReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("members in their order") << QByteArray(R"({"z":"1","a":"2","m":"3"})");
    QTest::newRow("repeated member") << QByteArray(R"({"a":"1","b":"2","a":"3"})");
    // The last value wins in the first place even when the type changes on the way: the result is
    // {"a":{"c":1},"b":null}.
    QTest::newRow("repeated member of another type") << QByteArray(R"({"a":"1","a":[2],"b":null,"a":{"c":1}})");
    // The same rule inside nested values: the result is {"o":{"x":[3,{"x":5}],"y":2}}.
    QTest::newRow("repeated members inside") << QByteArray(R"({"o":{"x":1,"y":2,"x":[3,{"x":4,"x":5}]}})");
    // 18446744073709551615 is the largest unsigned 64-bit integer. It would change if it went
    // through a signed integer or a double.
    QTest::newRow("numbers") << QByteArray(R"({"i":-7,"u":18446744073709551615,"f":1e308,"g":-0.5})");
    QTest::newRow("escapes") << QByteArray(R"({"k\"\u00e9":"\n\ud83d\ude42"})");
    QTest::newRow("empty containers") << QByteArray(R"({"a":{},"b":[],"c":[[]],"d":""})");
    QTest::newRow("empty object") << QByteArray("{}");
}

void TestSimpleStore::decodeMatchesTheJsonReading()
{
    QFETCH(QByteArray, text);
    // ordered_json keeps members in the order of the text, where plain json would sort them by key
    // and hide a difference in order. Comparing the dumped texts checks order, types and values at
    // once.
    const auto expected = nlohmann::ordered_json::parse(text.cbegin(), text.cend());
    QCOMPARE(QString::fromStdString(SimpleStore::encode(SimpleStore::decode(text))),
             QString::fromStdString(expected.dump()));
}

// A damaged file of 100 000 members (1.5 MB): read and rewritten whole, the wanted members
// found, none lost. (How long this takes is measured in bench_prefs.)
void TestSimpleStore::fileOfManyKeysReadsWhole()
{
    constexpr int kKeys = 100000;
    QByteArray text = "{";
    // The trailing comma of the last turn is joined to the two members appended after the loop.
    // The finished text has to stay within SimpleStore::kMaxFileBytes, which limits how far kKeys
    // can be raised.
    for (int i = 0; i < kKeys; ++i)
        text += "\"key" + QByteArray::number(i) + "\":\"" + QByteArray::number(i) + "\",";
    text += R"("preferred_host":"127.0.0.7","key5":"again"})";
    writeFile(SimpleStore::filePath(), text);

    // Results come back in the order of the keys asked for, with an empty optional for one that is
    // absent. key5 occurs twice in the text, and its later value, "again", is the one returned.
    const auto values = SimpleStore::getStrings({QStringLiteral("preferred_host"), QStringLiteral("key5"),
                                                 QStringLiteral("key99999"), QStringLiteral("absent")});
    QCOMPARE(values.size(), size_t(4));
    QCOMPARE(values[0], std::optional<QString>(QStringLiteral("127.0.0.7")));
    QCOMPARE(values[1], std::optional<QString>(QStringLiteral("again")));
    QCOMPARE(values[2], std::optional<QString>(QStringLiteral("99999")));
    QCOMPARE(values[3], std::nullopt);

    SimpleStore::setString(QStringLiteral("locale_mode"), QStringLiteral("ja"));
    const nlohmann::ordered_json stored = SimpleStore::decode(readFile(SimpleStore::filePath()));
    // 100000 numbered keys plus preferred_host and locale_mode make 100002; the repeated key5 adds
    // no member. The first value is still that of key0, and the newly set key stands last.
    QCOMPARE(stored.size(), size_t(kKeys + 2));
    QCOMPARE(QString::fromStdString(stored.front().get<std::string>()), QStringLiteral("0"));
    QCOMPARE(QString::fromStdString(stored.back().get<std::string>()), QStringLiteral("ja"));
}
