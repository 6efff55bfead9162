/*
 * Tests a frame assembler, an in-process fixture simulator and the separate simulator program,
 * from single byte chunks up to a child process's exit status. The assembler tests feed it bytes
 * directly. The simulator tests build a fresh Rig, whose client and server share one thread, so a
 * test has to run the event loop through the Rig's waits or the QTRY macros before it looks at
 * results. Bytes written by the client come back as recorded frames, a count of unparsed bytes,
 * simulator state and, for queries, reply bytes. The program tests start a process through
 * SimProcess and check its sockets, its event lines and the verdict of stop().
 */
#include "fixture_simulator.h"
#include "frame_assembler.h"
#include "services/protocol.h"
#include "sim_process.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Upper limit for a wait, not a fixed delay: the waits return as soon as their condition holds, so
// a large value costs time only when a test fails.
constexpr int kTimeoutMs = 10000;
// Long enough for a reply that was going to come to arrive on loopback.
constexpr int kQuietWaitMs = 300;
// Length of both query replies, for example 7e ff 12 01 2c ff ff ff ef.
constexpr int kReplySize = 9;

using Frames = QList<QByteArray>;

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Lower-case hex with spaces between bytes, the same form the program prints in its event lines,
// so test output and event output can be compared by eye.
QString hexText(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

// A missing key gives an empty string, so a predicate can test events that lack the field and
// simply not match.
QString textOf(const SimProcess::Event &event, const char *key)
{
    return QString::fromStdString(event.value(key, std::string()));
}

// An in-process simulator on a free loopback port with one plain client connected.
struct Rig {
    // The signal handlers in start() capture this, so a Rig has to stay at one address; its
    // QObject members make it non-copyable.
    FixtureSimulator sim;
    QTcpSocket client;
    QList<ReceivedFrame> frames;
    qint64 unparsedCount = 0;

    // Returns true only once both ends agree that the connection exists. Faults and signal
    // handlers are set before listen(), so the first connection already meets them. Port 0 lets
    // the system pick a free port, which keeps parallel runs from colliding.
    bool start(const SimulatorFaults &faults = {})
    {
        sim.setFaults(faults);
        QObject::connect(&sim, &FixtureSimulator::frameReceived, &sim,
                         [this](const ReceivedFrame &frame) { frames.append(frame); });
        QObject::connect(&sim, &FixtureSimulator::unparsedReceived, &sim,
                         [this](int, qint64, const QByteArray &, qint64 count) { unparsedCount += count; });
        if (!sim.listen(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        client.connectToHost(QHostAddress(QHostAddress::LocalHost), sim.serverPort());
        // waitForConnected() can succeed before the simulator has handled the connection, because
        // the kernel completes the TCP handshake. qWaitFor() then runs the event loop until the
        // simulator counts the client; without it a test could act on a connection not yet
        // registered.
        return client.waitForConnected(kTimeoutMs)
               && QTest::qWaitFor([this] { return sim.connectionCount() == 1; }, kTimeoutMs);
    }

    // flush() hands the bytes to the socket at once instead of on the next event loop pass, which
    // lets a test control where one write ends and the next begins.
    void send(const QByteArray &bytes)
    {
        client.write(bytes);
        client.flush();
    }

    // Succeeds on count or more frames, so a test that needs an exact number compares
    // frames.size() afterwards.
    bool waitForFrames(int count)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, kTimeoutMs);
    }

    // Waits until the client holds at least count bytes and reads all of them.
    QByteArray receive(qsizetype count)
    {
        // A timeout only warns. The caller still gets whatever arrived, so its own comparison
        // fails and can show the bytes.
        if (!QTest::qWaitFor([&] { return client.bytesAvailable() >= count; }, kTimeoutMs))
            qWarning("only %lld of %lld bytes arrived", client.bytesAvailable(), qint64(count));
        // Takes everything available, not just count bytes, so surplus bytes that have already
        // arrived make an exact comparison fail.
        return client.readAll();
    }
};

} // namespace

// QtTest runs the private slots in declaration order. A slot whose name ends in _data fills a
// table, and the slot of the same name without the suffix then runs once per row.
class TestSim : public QObject {
    Q_OBJECT

private slots:
    void assemblerFindsFrames_data();
    void assemblerFindsFrames();
    void assemblerSplitAnywhere_data();
    void assemblerSplitAnywhere();
    void assemblerMemoryIsBounded();

    void stateForEachCommand_data();
    void stateForEachCommand();
    void queriesAnswered_data();
    void queriesAnswered();
    void encodePointsChangesReportedAddress();

    void streamReassembled_data();
    void streamReassembled();
    void connectionsShareStateNotBuffers();

    void faultNoReplies();
    void faultReplyDelay();
    void faultCloseAfterFrames();
    void faultCloseAfterMs();
    void faultGarbageBeforeReply();

    void programAnswersBothQueries();
    void programServesSeveralFixtures();
    void programEndIsJudged_data();
    void programEndIsJudged();
};

// Each row gives the chunks to feed, the frames that must come out and the number of bytes that
// must be reported as skipped.
void TestSim::assemblerFindsFrames_data()
{
    QTest::addColumn<Frames>("chunks");
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<qint64>("skipped");

    const QByteArray a = Protocol::brightness(50);
    const QByteArray b = Protocol::encodePoints(0x01, 0x2C);
    QTest::newRow("one whole frame") << Frames{a} << Frames{a} << qint64(0);
    QTest::newRow("two frames in one chunk") << Frames{a + b} << Frames{a, b} << qint64(0);
    QTest::newRow("garbage before a frame") << Frames{hex("0102037d") + a} << Frames{a} << qint64(4);
    QTest::newRow("garbage between frames") << Frames{a + hex("aabbcc") + b} << Frames{a, b} << qint64(3);
    // The first 7E is followed by 01 and the second 7E by the frame's own 7E, so neither starts a
    // frame: three bytes are skipped and the frame after them survives.
    QTest::newRow("7E without FF is garbage") << Frames{hex("7e017e") + a} << Frames{a} << qint64(3);
    // Counting nine bytes from the cut start takes four from the first frame and five from the
    // second, and the ninth is 2C, not an end byte. The assembler must then drop only the four
    // bytes and search again, or it would lose the whole frame behind them.
    QTest::newRow("cut frame then whole frame") << Frames{a.left(4) + b} << Frames{b} << qint64(4);
    // AA is skipped at once, but the 7E may be a frame start whose FF has yet to arrive. It has to
    // be held back; joined with the next chunk it completes the frame, so the count is 1 and not
    // 2.
    QTest::newRow("trailing 7E kept for the next chunk") << Frames{hex("aa7e"), a.mid(1)} << Frames{a} << qint64(1);
    QTest::newRow("garbage only") << Frames{hex("00112233445566778899")} << Frames{} << qint64(10);
}

// Feeds the chunks to one assembler in order and sorts the pieces into frames and skipped bytes.
void TestSim::assemblerFindsFrames()
{
    QFETCH(Frames, chunks);
    QFETCH(Frames, frames);
    QFETCH(qint64, skipped);

    FrameAssembler assembler;
    Frames found;
    qint64 skippedCount = 0;
    for (const QByteArray &chunk : chunks) {
        for (const FrameAssembler::Piece &piece : assembler.feed(chunk)) {
            if (piece.isFrame())
                found.append(piece.bytes);
            else
                skippedCount += piece.count;
        }
    }
    QCOMPARE(found, frames);
    QCOMPARE(skippedCount, skipped);
    // Nothing may stay buffered, since no row ends in bytes that could begin a frame.
    QCOMPARE(assembler.pendingSize(), qsizetype(0));
}

void TestSim::assemblerSplitAnywhere_data()
{
    QTest::addColumn<int>("split");
    // Two frames plus the two garbage bytes between them. With nine-byte frames that is 20 bytes,
    // so the splits run from 1 to 19 and neither chunk is ever empty.
    const int total = 2 * Protocol::kFrameSize + 2;
    for (int split = 1; split < total; ++split)
        QTest::addRow("split after byte %d", split) << split;
}

// Cuts one stream in two at the given byte and expects the same result wherever the cut falls:
// inside a frame, inside the garbage or on a border.
void TestSim::assemblerSplitAnywhere()
{
    QFETCH(int, split);
    const QByteArray a = Protocol::channelPwm(3, 200);
    const QByteArray b = Protocol::queryAddress();
    const QByteArray stream = a + hex("5a5a") + b;

    FrameAssembler assembler;
    Frames found;
    Frames skipped;
    for (const QByteArray &chunk : {stream.left(split), stream.mid(split)}) {
        for (const FrameAssembler::Piece &piece : assembler.feed(chunk))
            (piece.isFrame() ? found : skipped).append(piece.bytes);
    }
    QVERIFY2(found == (Frames{a, b}), qPrintable(QStringLiteral("split %1 of %2").arg(split).arg(hexText(stream))));
    // Joined before comparing, because a cut between the two garbage bytes may report them as two
    // pieces.
    QCOMPARE(skipped.join(), hex("5a5a"));
}

// Feeds two floods of 1 MiB each, plain noise and endless false starts, and checks after each
// chunk that less than one frame is held back.
void TestSim::assemblerMemoryIsBounded()
{
    FrameAssembler assembler;
    const QByteArray noise(1 << 20, char(0x55));
    QByteArray cutFrames;
    // Four bytes at a time reach exactly 1 MiB after 262144 rounds. In the result, the ninth byte
    // after a 7E is again 7E and not an end byte, so no frame can complete.
    while (cutFrames.size() < (1 << 20))
        cutFrames += hex("7eff0132"); // start patterns that never complete a frame

    for (const QByteArray &flood : {noise, cutFrames}) {
        qint64 skipped = 0;
        // 1048576 divides evenly into 256 slices of 4096. sliced() requires the whole range to
        // exist, so a flood of another length would break the last step.
        for (qsizetype at = 0; at < flood.size(); at += 4096) {
            for (const FrameAssembler::Piece &piece : assembler.feed(QByteArrayView(flood).sliced(at, 4096))) {
                QVERIFY2(!piece.isFrame(), "no frame hides in the flood");
                // A skipped piece carries a limited sample in bytes and the full length in count,
                // which is why the totals below add up count.
                QVERIFY(piece.bytes.size() <= FrameAssembler::kMaxReportedSkip);
                skipped += piece.count;
            }
            QVERIFY2(assembler.pendingSize() < Protocol::kFrameSize,
                     qPrintable(QStringLiteral("pending %1 bytes after %2").arg(assembler.pendingSize()).arg(at)));
        }
        // finish() hands over the tail still held as a possible frame start. Without it the sum
        // could fall short of the flood's size, and the tail would leak into the next flood.
        for (const FrameAssembler::Piece &piece : assembler.finish())
            skipped += piece.count;
        QCOMPARE(skipped, flood.size());
    }

    // After both floods a normal frame must come out alone, with no leftover bytes in front of it.
    const auto pieces = assembler.feed(Protocol::speed(9));
    QCOMPARE(pieces.size(), 1);
    QCOMPARE(pieces.first().bytes, Protocol::speed(9));
}

// Each row sends its frames to a fresh simulator. The command, text and applied columns describe
// the last frame only, while expected lists just the state members worth checking after all of
// them.
void TestSim::stateForEachCommand_data()
{
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QByteArray>("expected"); // JSON object: state pointer -> value

    // Builds n frames whose colours can be told apart: frame i has the colour i, 2i, 3i, so n = 3
    // ends with 3,6,9.
    const auto custom = [](int mode, int n, int count) {
        Frames frames;
        for (int i = 1; i <= n; ++i)
            frames << Protocol::custom(mode, i, 2 * i, 3 * i, count);
        return frames;
    };

    QTest::newRow("brightness 50") << Frames{Protocol::brightness(50)} << "brightness" << "brightness 50" << true
                                   << QByteArray(R"({"/brightness":50})");
    QTest::newRow("speed 1") << Frames{Protocol::speed(1)} << "speed" << "speed 1" << true << QByteArray(R"({"/speed":1})");
    QTest::newRow("effect 7") << Frames{Protocol::rgbMode(7)} << "rgbMode" << "rgbMode 7" << true
                              << QByteArray(R"({"/effect":7,"/effectParam":3,"/source":"effect"})");
    QTest::newRow("power off") << Frames{Protocol::power(false)} << "powerOff" << "powerOff" << true
                               << QByteArray(R"({"/power":false})");
    QTest::newRow("power off then on") << Frames{Protocol::power(false), Protocol::power(true)} << "powerOn" << "powerOn"
                                       << true << QByteArray(R"({"/power":true})");
    QTest::newRow("single level 40") << Frames{Protocol::colorSingle(40)} << "colorSingle" << "colorSingle 40" << true
                                     << QByteArray(R"({"/singleLevel":40,"/source":"single"})");
    QTest::newRow("white warm 30 cold 70") << Frames{Protocol::colorTemperature(30, 70)} << "colorTemperature"
                                           << "colorTemperature warm=30 cold=70" << true
                                           << QByteArray(R"({"/warm":30,"/cold":70,"/source":"white"})");
    QTest::newRow("ring colour 255 128 0") << Frames{Protocol::ringColorStatic(255, 128, 0)} << "ringColorStatic"
                                           << "ringColorStatic 255 128 0" << true
                                           << QByteArray(R"({"/rgb":[255,128,0],"/source":"rgb"})");
    QTest::newRow("palette rgb 1 2 3") << Frames{Protocol::rawRgb(1, 2, 3)} << "rgb" << "rgb 1 2 3" << true
                                       << QByteArray(R"({"/rgb":[1,2,3],"/source":"rgb"})");
    QTest::newRow("custom sequence of three")
        << custom(2, 3, 3) << "custom" << "custom mode=2 color=3,6,9 count=3 index=3" << true
        << QByteArray(R"({"/source":"custom","/custom":[{"mode":2,"rgb":[1,2,3],"count":3},)"
                      R"({"mode":2,"rgb":[2,4,6],"count":3},{"mode":2,"rgb":[3,6,9],"count":3}]})");
    // The count is 3 but four frames are sent. The fourth does not extend the full list; it
    // becomes index 1 of a new one, leaving the single colour 4,8,12.
    QTest::newRow("custom frame past the count starts anew")
        << custom(1, 4, 3) << "custom" << "custom mode=1 color=4,8,12 count=3 index=1" << true
        << QByteArray(R"({"/custom":[{"mode":1,"rgb":[4,8,12],"count":3}]})");
    // The first frame announces ten entries, so the list is far from full when the mode changes
    // from 0 to 3. The change alone must discard it.
    QTest::newRow("custom mode change starts anew")
        << Frames{Protocol::custom(0, 9, 9, 9, 10), Protocol::custom(3, 7, 7, 7, 10)} << "custom"
        << "custom mode=3 color=7,7,7 count=10 index=1" << true
        << QByteArray(R"({"/custom":[{"mode":3,"rgb":[7,7,7],"count":10}]})");
    // Channels count from 1 and the state array from 0, so channel 3 is /pwm/2. The check on
    // /pwm/0 shows that a neighbouring channel stays untouched.
    QTest::newRow("pwm channel 3 level 200") << Frames{Protocol::channelPwm(3, 200)} << "channelPwm"
                                             << "channelPwm ch=3 level=200" << true
                                             << QByteArray(R"({"/pwm/2":200,"/pwm/0":0})");
    QTest::newRow("pwm channel 20 level 255") << Frames{Protocol::channelPwm(20, 255)} << "channelPwm"
                                              << "channelPwm ch=20 level=255" << true
                                              << QByteArray(R"({"/pwm/19":255})");
    QTest::newRow("pwm channel 255 level 1") << Frames{Protocol::channelPwm(255, 1)} << "channelPwm"
                                             << "channelPwm ch=255 level=1" << true
                                             << QByteArray(R"({"/pwm/254":1})");
    // The payload holds the level first and then the channel, here 200 and 0. Channel 0 has no
    // place in the array, so the frame is described but not applied.
    QTest::newRow("pwm channel 0 ignored") << Frames{Protocol::buildFrame(0x07, {200, 0})} << "channelPwm"
                                           << "channelPwm ch=0 level=200 ignored: no channel 0" << false
                                           << QByteArray(R"({"/pwm/0":0})");
    // The address is sent high byte first: 0x01 * 256 + 0x2C = 300.
    QTest::newRow("address 300") << Frames{Protocol::encodePoints(0x01, 0x2C)} << "encodePoints"
                                 << "encodePoints address=300" << true << QByteArray(R"({"/address":300})");
    // Same code and payload as the row above, but buildFrame() ends it with EF where this command
    // needs BF. The address therefore keeps its initial value 1.
    QTest::newRow("address frame ending EF ignored")
        << Frames{Protocol::buildFrame(0x0A, {0x01, 0x2C})} << "encodePoints"
        << "encodePoints address=300 ignored: end byte 0xef, expected 0xbf" << false << QByteArray(R"({"/address":1})");
    // An unknown code must leave the state alone, so the expected values are the initial ones.
    QTest::newRow("unused code 08") << Frames{Protocol::buildFrame(0x08, {1})} << "unknown"
                                    << "unknown 7e ff 08 01 ff ff ff ff ef" << false
                                    << QByteArray(R"({"/brightness":100,"/source":"none"})");
}

// Sends a row's frames in one write, then checks how the last one was described and what the state
// became.
void TestSim::stateForEachCommand()
{
    QFETCH(Frames, frames);
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(bool, applied);
    QFETCH(QByteArray, expected);

    Rig rig;
    QVERIFY(rig.start());
    rig.send(frames.join());
    QVERIFY2(rig.waitForFrames(int(frames.size())), qPrintable(hexText(frames.join())));
    QCOMPARE(rig.frames.size(), frames.size());

    const FixtureState::Description &last = rig.frames.last().description;
    QCOMPARE(last.command, command);
    QCOMPARE(last.text, text);
    QCOMPARE(last.applied, applied);
    // This table holds no queries, and only queries are answered.
    QVERIFY(rig.frames.last().reply.isEmpty());

    const auto state = rig.sim.state().snapshot();
    const auto wanted = nlohmann::json::parse(expected.toStdString());
    // The keys of the expected object are JSON pointers, and only the members they name are
    // compared. A pointer that leads nowhere yields null, so the check fails with a readable
    // message instead of an exception.
    for (const auto &[pointer, value] : wanted.items()) {
        // Compared as plain JSON: member order does not matter here.
        const auto actual = nlohmann::json::parse(
            state.value(nlohmann::ordered_json::json_pointer(pointer), nlohmann::ordered_json()).dump());
        QVERIFY2(actual == value,
                 qPrintable(QStringLiteral("%1 after %2: got %3, want %4")
                                .arg(QString::fromStdString(pointer), hexText(frames.join()),
                                     QString::fromStdString(actual.dump()), QString::fromStdString(value.dump()))));
    }
}

// Expected replies carry the values in hex: address 300 is 01 2c, temperature 25 is 19 and battery
// 85 is 55.
void TestSim::queriesAnswered_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");
    // Fixture values 300, 25 °C and 85 % are set for every row.
    QTest::newRow("address query 09 02") << Protocol::queryAddress() << hex("7eff12012cffffffef");
    QTest::newRow("temperature and battery query 09 01") << Protocol::queryTempBattery() << hex("7eff111955ffffffef");
}

// Checks the reply twice, as bytes received by the client and as the reply recorded with the
// frame.
void TestSim::queriesAnswered()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);

    Rig rig;
    rig.sim.setAddress(300);
    rig.sim.setTemperature(25);
    rig.sim.setBattery(85);
    QVERIFY(rig.start());
    rig.send(query);
    const QByteArray received = rig.receive(reply.size());
    QVERIFY2(received == reply, qPrintable(QStringLiteral("query %1 answered %2").arg(hexText(query), hexText(received))));
    QCOMPARE(rig.frames.size(), 1);
    QCOMPARE(rig.frames.first().reply, reply);
}

// Sends the new address and the query in one write, so the reply is right only if frames are
// applied in order. The bytes 02 00 mean 2 * 256 + 0 = 512.
void TestSim::encodePointsChangesReportedAddress()
{
    Rig rig;
    QVERIFY(rig.start());
    rig.send(Protocol::encodePoints(0x02, 0x00) + Protocol::queryAddress());
    const auto decoded = Protocol::decodeReply(rig.receive(kReplySize));
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->code, Protocol::kReplyAddress);
    // The fallback -1 is no possible address, so a reply without one fails the comparison.
    QCOMPARE(decoded->address.value_or(-1), 512);
}

// Each entry of writes is delivered to the simulator as a separate read. The rows vary where the
// cuts fall while the expected commands stay in stream order.
void TestSim::streamReassembled_data()
{
    QTest::addColumn<Frames>("writes");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<qint64>("skipped");

    const QByteArray a = Protocol::brightness(20);
    const QByteArray b = Protocol::colorTemperature(30, 70);
    const QStringList ab{QStringLiteral("brightness"), QStringLiteral("colorTemperature")};
    for (int split = 1; split < Protocol::kFrameSize; ++split)
        QTest::addRow("first frame split after byte %d", split) << Frames{a.left(split), a.mid(split) + b} << ab << qint64(0);
    Frames byteByByte;
    for (char c : a + b)
        byteByByte << QByteArray(1, c);
    QTest::newRow("every byte its own write") << byteByByte << ab << qint64(0);
    QTest::newRow("three frames in one write") << Frames{a + b + Protocol::power(false)}
                                               << QStringList{ab.first(), ab.last(), QStringLiteral("powerOff")} << qint64(0);
    QTest::newRow("garbage between frames") << Frames{a + hex("0011223344"), b} << ab << qint64(5);
    // The 7E in the first write is followed by 00, and the one opening the second write by the
    // frame's own 7E. Neither starts a frame, which gives three skipped bytes.
    QTest::newRow("garbage holding 7E between frames") << Frames{a + hex("7e00"), hex("7e") + b} << ab << qint64(3);
}

// Compares bytesReceived() with a running total, because TCP keeps no write boundaries and could
// otherwise merge two writes into one read.
void TestSim::streamReassembled()
{
    QFETCH(Frames, writes);
    QFETCH(QStringList, commands);
    QFETCH(qint64, skipped);

    Rig rig;
    QVERIFY(rig.start());
    qint64 written = 0;
    for (const QByteArray &chunk : writes) {
        rig.send(chunk);
        written += chunk.size();
        // The simulator must have read this piece on its own before the next one goes out.
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.bytesReceived(), written, kTimeoutMs);
    }
    QVERIFY(rig.waitForFrames(int(commands.size())));
    QStringList got;
    for (const ReceivedFrame &frame : rig.frames)
        got << frame.description.command;
    QCOMPARE(got, commands);
    QCOMPARE(rig.unparsedCount, skipped);
}

// Interleaves two clients: half a brightness frame on the first, a whole speed frame on the
// second, then the rest of the first. A shared buffer would mix the halves, while separate state
// would lose one of the two values.
void TestSim::connectionsShareStateNotBuffers()
{
    Rig rig;
    QVERIFY(rig.start());
    QTcpSocket second;
    second.connectToHost(QHostAddress(QHostAddress::LocalHost), rig.sim.serverPort());
    QVERIFY(second.waitForConnected(kTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim.connectionCount(), 2, kTimeoutMs);

    const QByteArray brightness = Protocol::brightness(33);
    rig.send(brightness.left(4));
    // The four bytes must have been read before the second client writes, or the frames would not
    // really overlap.
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim.bytesReceived(), qint64(4), kTimeoutMs);
    second.write(Protocol::speed(44));
    second.flush();
    // Waiting for the speed frame fixes the order of the records, so index 0 is the second
    // client's frame.
    QVERIFY(rig.waitForFrames(1));
    rig.send(brightness.mid(4));
    QVERIFY(rig.waitForFrames(2));

    QCOMPARE(rig.frames.at(0).description.text, QStringLiteral("speed 44"));
    QCOMPARE(rig.frames.at(1).description.text, QStringLiteral("brightness 33"));
    QVERIFY(rig.frames.at(0).connection != rig.frames.at(1).connection);
    QCOMPARE(rig.unparsedCount, qint64(0));
    QCOMPARE(rig.sim.state().speed, 44);
    QCOMPARE(rig.sim.state().brightness, 33);
}

// The fault silences the replies only: both queries must still be recorded as frames.
void TestSim::faultNoReplies()
{
    Rig rig;
    QVERIFY(rig.start({.noReplies = true}));
    rig.send(Protocol::queryAddress() + Protocol::queryTempBattery());
    QVERIFY(rig.waitForFrames(2));
    // The absence of a reply cannot be waited for as a condition, so the event loop runs for a
    // fixed time before the socket is checked.
    QTest::qWait(kQuietWaitMs);
    QCOMPARE(rig.client.bytesAvailable(), qint64(0));
    QVERIFY(rig.frames.at(0).reply.isEmpty());
    QCOMPARE(rig.frames.at(1).description.command, QStringLiteral("queryTempBattery"));
}

// The clock starts before the query is written, so the measured time includes the full delay. The
// expected address 1 is the simulator's initial one.
void TestSim::faultReplyDelay()
{
    constexpr int kDelayMs = 400;
    Rig rig;
    QVERIFY(rig.start({.replyDelayMs = kDelayMs}));
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    rig.send(Protocol::queryAddress());
    QVERIFY(rig.waitForFrames(1));
    QCOMPARE(rig.receive(kReplySize), FixtureSimulator::addressReply(1));
    // Only the lower bound holds on a busy machine.
    QVERIFY2(sinceWrite.elapsed() >= kDelayMs, qPrintable(QStringLiteral("reply after %1 ms").arg(sinceWrite.elapsed())));
}

// Three frames go out in one write, yet only two may take effect. Brightness 20 rather than 30
// shows that the frame behind the limit was dropped although its bytes were sent along.
void TestSim::faultCloseAfterFrames()
{
    Rig rig;
    QVERIFY(rig.start({.closeAfterFrames = 2}));
    QSignalSpy closed(&rig.sim, &FixtureSimulator::connectionClosed);
    rig.send(Protocol::brightness(10) + Protocol::brightness(20) + Protocol::brightness(30));
    // The client and the simulator notice the close separately, so each side gets its own wait
    // before the final counts are read.
    QTRY_COMPARE_WITH_TIMEOUT(rig.client.state(), QAbstractSocket::UnconnectedState, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, kTimeoutMs);
    QCOMPARE(rig.frames.size(), 2);
    QCOMPARE(rig.sim.state().brightness, 20);
    QCOMPARE(rig.sim.connectionCount(), 0);
}

// The clock starts before the connection is made. Started after start(), it would miss the time
// spent there and could show less than 200 ms for a correct close.
void TestSim::faultCloseAfterMs()
{
    constexpr int kCloseMs = 200;
    QElapsedTimer sinceConnect;
    sinceConnect.start();
    Rig rig;
    QVERIFY(rig.start({.closeAfterMs = kCloseMs}));
    QTRY_COMPARE_WITH_TIMEOUT(rig.client.state(), QAbstractSocket::UnconnectedState, kTimeoutMs);
    QVERIFY2(sinceConnect.elapsed() >= kCloseMs, qPrintable(QStringLiteral("closed after %1 ms").arg(sinceConnect.elapsed())));
}

// The client must receive some extra bytes followed by the intact reply. The expected values 25
// and 100 are the simulator's initial temperature and battery.
void TestSim::faultGarbageBeforeReply()
{
    Rig rig;
    QVERIFY(rig.start({.garbageBeforeReply = true}));
    QSignalSpy replies(&rig.sim, &FixtureSimulator::replySent);
    rig.send(Protocol::queryTempBattery());
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, kTimeoutMs);
    const QByteArray reply = FixtureSimulator::tempBatteryReply(25, 100);
    QTRY_VERIFY_WITH_TIMEOUT(rig.client.bytesAvailable() > reply.size(), kTimeoutMs);
    QByteArray received = rig.client.readAll();
    QVERIFY2(received.endsWith(reply), qPrintable(hexText(received)));
    const QByteArray garbage = received.chopped(reply.size());
    // Without a 7E the garbage cannot contain a frame start, so a reader can still find the reply
    // behind it.
    QVERIFY2(!garbage.contains(char(0x7E)), qPrintable(hexText(garbage)));
}

// Checks the command line options through the replies: 300 appears as 01 2c, temperature 30 as 1e
// and battery 90 as 5a. The same exchange must then show up in the event lines.
void TestSim::programAnswersBothQueries()
{
    SimProcess process({QStringLiteral("--address"), QStringLiteral("300"), QStringLiteral("--temperature"),
                        QStringLiteral("30"), QStringLiteral("--battery"), QStringLiteral("90")});
    QVERIFY2(process.start(), qPrintable(process.errorString()));

    QTcpSocket client;
    client.connectToHost(QHostAddress(QHostAddress::LocalHost), process.port());
    QVERIFY(client.waitForConnected(kTimeoutMs));
    const auto ask = [&](const QByteArray &query) {
        client.write(query);
        client.flush();
        if (!QTest::qWaitFor([&] { return client.bytesAvailable() >= kReplySize; }, kTimeoutMs))
            qWarning("no reply to %s", qPrintable(hexText(query)));
        return client.readAll();
    };
    QCOMPARE(ask(Protocol::queryAddress()), hex("7eff12012cffffffef"));
    QCOMPARE(ask(Protocol::queryTempBattery()), hex("7eff111e5affffffef"));

    const auto tempBatteryReplied = [](const SimProcess::Event &e) {
        return textOf(e, "event") == QLatin1String("reply") && textOf(e, "hex").startsWith(QLatin1String("7e ff 11"));
    };
    // Event lines travel apart from the socket and may arrive after the reply itself. Waiting for
    // the second reply's line keeps the frame list below from being read too early.
    QVERIFY2(process.waitFor(tempBatteryReplied, kTimeoutMs), qPrintable(process.stderrText()));
    const auto frames = process.eventsNamed("frame");
    // The size is checked first because QCOMPARE leaves the test on a mismatch, which protects the
    // indexing that follows.
    QCOMPARE(frames.size(), size_t(2));
    QCOMPARE(textOf(frames[0], "cmd"), QStringLiteral("queryAddress"));
    QCOMPARE(textOf(frames[0], "reply"), QStringLiteral("7e ff 12 01 2c ff ff ff ef"));
    QCOMPARE(textOf(frames[1], "cmd"), QStringLiteral("queryTempBattery"));
    QVERIFY(frames[1].value("t_us", 0LL) >= frames[0].value("t_us", 0LL));
    QVERIFY2(process.stop(), qPrintable(process.fault()));
}

// --count: independent modules on consecutive ports, each with its own address and state,
// each event line naming its fixture.
void TestSim::programServesSeveralFixtures()
{
    SimProcess process({QStringLiteral("--count"), QStringLiteral("3")});
    QVERIFY2(process.start(), qPrintable(process.errorString()));
    // Waits for a line from fixture 3 before collecting the listening events, as the lines of the
    // later fixtures may still be on their way. Lines without a fixture number count as 0 and do
    // not match.
    QVERIFY(process.waitFor([](const SimProcess::Event &e) { return e.value("fixture", 0) == 3; }, kTimeoutMs));
    const auto listening = process.eventsNamed("listening");
    QCOMPARE(listening.size(), size_t(3));
    std::vector<quint16> ports;
    for (const auto &event : listening)
        ports.push_back(quint16(event.value("port", 0)));
    QCOMPARE(ports[0], process.port());
    QVERIFY(ports[1] != ports[0] && ports[2] != ports[0] && ports[2] != ports[1]);

    for (int i = 0; i < 3; ++i) {
        QTcpSocket client;
        client.connectToHost(QHostAddress(QHostAddress::LocalHost), ports[size_t(i)]);
        QVERIFY(client.waitForConnected(kTimeoutMs));
        client.write(Protocol::queryAddress());
        client.flush();
        QVERIFY(QTest::qWaitFor([&] { return client.bytesAvailable() >= kReplySize; }, kTimeoutMs));
        QCOMPARE(client.readAll(), FixtureSimulator::addressReply(i + 1));
        // Only the second module is switched off. Waiting for its event while the client is still
        // open also guarantees that the loop after this one has a powerOff line to check.
        if (i == 1) {
            client.write(Protocol::power(false));
            client.flush();
            QVERIFY(process.waitFor([](const SimProcess::Event &e) {
                return textOf(e, "event") == QLatin1String("frame") && textOf(e, "cmd") == QLatin1String("powerOff");
            }, kTimeoutMs));
        }
    }
    for (const auto &frame : process.eventsNamed("frame"))
        if (textOf(frame, "cmd") == QLatin1String("powerOff"))
            QCOMPARE(frame.value("fixture", 0), 2);
    QVERIFY2(process.stop(), qPrintable(process.fault()));
}

// A stand-in program that prints the listening line and then ends on SIGTERM as told: the
// way a sanitizer-built simulator ends after a report. An empty onTerm leaves SIGTERM to
// its default action.
void TestSim::programEndIsJudged_data()
{
    QTest::addColumn<QString>("onTerm");
    QTest::addColumn<QString>("expected");
    QTest::newRow("clean") << QStringLiteral("exit 0") << QString();
    // A sanitizer report on stderr must count as a failure even though the exit status is 0.
    QTest::newRow("report, status 0")
        << QStringLiteral("echo 'fixture_state.cpp:9:9: runtime error: signed integer overflow' >&2; exit 0")
        << QStringLiteral("wrote a sanitizer report");
    QTest::newRow("leak report, status 1")
        << QStringLiteral("echo 'ERROR: LeakSanitizer: detected memory leaks' >&2; exit 1")
        << QStringLiteral("ended with status 1");
    QTest::newRow("killed by the signal") << QString() << QStringLiteral("crashed");
}

// Writes a shell script that takes the simulator's place, then checks that stop() returns true
// only for the clean row and that fault() names the reason otherwise.
void TestSim::programEndIsJudged()
{
    QFETCH(QString, onTerm);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stand-in-sim"));
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    const QString listening = QStringLiteral("echo '{\"event\":\"listening\",\"port\":1}'\n");
    if (onTerm.isEmpty()) {
        // exec replaces the shell with sleep, so SIGTERM hits a process without a handler and ends
        // it by signal.
        script.write((QStringLiteral("#!/bin/sh\n") + listening + QStringLiteral("exec sleep 600\n")).toUtf8());
    } else {
        // A shell delays a trap until its foreground command ends, but wait is interrupted at
        // once, hence the sleep in the background. The handler kills that sleep so it does not
        // linger, and hides kill's own messages so that only the row's text reaches stderr.
        script.write((QStringLiteral("#!/bin/sh\non_term() { kill \"$child\" 2>/dev/null; %1; }\ntrap on_term TERM\n")
                          .arg(onTerm)
                      + listening + QStringLiteral("sleep 600 &\nchild=$!\nwait \"$child\"\n"))
                         .toUtf8());
    }
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QByteArray realProgram = qgetenv("TINDRA_SIM");
    qputenv("TINDRA_SIM", path.toUtf8());
    // The guard puts the variable back even when a failed check leaves the test early. The process
    // object is declared later and so is destroyed first, before the variable and the script's
    // directory go.
    const auto restore = qScopeGuard([&] { qputenv("TINDRA_SIM", realProgram); });
    SimProcess process;
    QVERIFY2(process.start(), qPrintable(process.errorString()));
    QCOMPARE(process.stop(), expected.isEmpty());
    if (expected.isEmpty())
        QVERIFY2(process.fault().isEmpty(), qPrintable(process.fault()));
    else
        QVERIFY2(process.fault().contains(expected), qPrintable(process.fault()));
}

// Creates a QCoreApplication, which gives sockets, timers and processes an event loop without
// needing a display. The moc file comes last because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestSim)
#include "test_sim.moc"
