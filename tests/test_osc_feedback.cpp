// Feedback's pace on a hand-driven clock: a value goes out at once when its address has
// been quiet for an interval, at most 30 a second per address, the newest last, and an
// unchanged value never again until asked.
#include "manual_clock.h"
#include "osc/osc_feedback.h"

#include <QTest>

using namespace osc;

namespace {

// One int per message, which valuesOf relies on when it reads the first argument.
Message value(const char *address, int v) { return Message{QString::fromLatin1(address), {Argument::fromInt(v)}}; }

// Sends, with the clock's time of each.
struct Wire {
    // The order of the members matters: feedback is built from the clock and its callback writes
    // to sent, so both have to exist before it and outlast it.
    ManualClock clock;
    std::vector<std::pair<qint64, Message>> sent;
    // The callback holds this, so a Wire must stay where it was made; a copy or a move would leave
    // it writing to the old one.
    Feedback feedback{clock, [this](const Message &m) { sent.emplace_back(clock.nowUs(), m); }};

    // The values in the order they were sent, repeats included, so a send too many shows up in the
    // comparison.
    QList<int> valuesOf(const char *address) const
    {
        QList<int> out;
        for (const auto &[at, message] : sent)
            if (message.address == QLatin1String(address))
                out << int(message.arguments.front().integer);
        return out;
    }
    // The most sends of address in any second.
    int busiestSecond(const char *address) const
    {
        // Counts the sends from each one up to, but not including, one second later. The busiest
        // second can always be taken to start at a send, so no other start needs a look.
        std::vector<qint64> times;
        for (const auto &[at, message] : sent)
            if (message.address == QLatin1String(address))
                times.push_back(at);
        int most = 0;
        for (size_t i = 0; i < times.size(); ++i) {
            int n = 0;
            for (size_t j = i; j < times.size() && times[j] - times[i] < 1'000'000; ++j)
                ++n;
            most = std::max(most, n);
        }
        return most;
    }
};

} // namespace

class TestOscFeedback : public QObject {
    Q_OBJECT

private slots:
    void firstValueGoesAtOnce();
    void valuesComingFasterWaitAndOnlyTheNewestGoes();
    void aFaderRiddenAt250PerSecondStaysWithin30_data();
    void aFaderRiddenAt250PerSecondStaysWithin30();
    void addressesArePacedEachOnItsOwn();
    void unchangedValuesStayQuietUntilResent();
    void aValueBackToWhatWentOutCancelsTheWait();
};

void TestOscFeedback::firstValueGoesAtOnce()
{
    Wire wire;
    wire.feedback.publish(value("/tindra/brightness", 10));
    // The clock has not moved at all, so the send happened within publish and not on a timer.
    QCOMPARE(wire.valuesOf("/tindra/brightness"), QList<int>{10});
}

void TestOscFeedback::valuesComingFasterWaitAndOnlyTheNewestGoes()
{
    Wire wire;
    wire.feedback.publish(value("/tindra/brightness", 10));
    wire.clock.advanceMs(5);
    wire.feedback.publish(value("/tindra/brightness", 11));
    wire.clock.advanceMs(5);
    wire.feedback.publish(value("/tindra/brightness", 12));
    QCOMPARE(wire.valuesOf("/tindra/brightness"), QList<int>{10});
    // 10'000 µs have passed since the first send, so this stops exactly 1 µs before the interval
    // is over, and nothing may have gone out.
    wire.clock.advanceUs(Feedback::kIntervalUs - 10'001);
    QCOMPARE(wire.valuesOf("/tindra/brightness"), QList<int>{10});
    wire.clock.advanceUs(1);
    // The 11 is gone for good: 12 took its place while it waited.
    QCOMPARE(wire.valuesOf("/tindra/brightness"), (QList<int>{10, 12}));
    QCOMPARE(wire.sent.back().first - wire.sent.front().first, Feedback::kIntervalUs);
}

void TestOscFeedback::aFaderRiddenAt250PerSecondStaysWithin30_data()
{
    QTest::addColumn<int>("stepUs");
    // The steps lie on both sides of the pace: 33 ms is just inside the interval, 36 ms just
    // outside it.
    QTest::newRow("every 4 ms") << 4000;
    QTest::newRow("every 33 ms") << 33'000;
    QTest::newRow("every 36 ms") << 36'000;
    QTest::newRow("every 1 ms") << 1000;
}

void TestOscFeedback::aFaderRiddenAt250PerSecondStaysWithin30()
{
    QFETCH(int, stepUs);
    Wire wire;
    int level = 0;
    for (qint64 t = 0; t < 3'000'000; t += stepUs) {
        // Neighbouring values always differ, even where 255 is followed by 0, so no publish is
        // dropped as unchanged.
        wire.feedback.publish(value("/tindra/channel/1", ++level % 256));
        wire.clock.advanceUs(stepUs);
    }
    // Longer than an interval, so a value still waiting when the fader stops gets out before the
    // counts are taken.
    wire.clock.advanceMs(100);
    QVERIFY2(wire.busiestSecond("/tindra/channel/1") <= Feedback::kPerSecond,
             qPrintable(QString::number(wire.busiestSecond("/tindra/channel/1"))));
    // Riding faster than the pace keeps the pace full: one send every interval.
    if (stepUs < Feedback::kIntervalUs)
        QCOMPARE(wire.busiestSecond("/tindra/channel/1"), int(1 + (1'000'000 - 1) / Feedback::kIntervalUs));
    // The fader's last value is the last one sent.
    QCOMPARE(wire.valuesOf("/tindra/channel/1").last(), level % 256);
}

void TestOscFeedback::addressesArePacedEachOnItsOwn()
{
    Wire wire;
    wire.feedback.publish(value("/tindra/channel/1", 1));
    wire.feedback.publish(value("/tindra/channel/2", 1));
    wire.clock.advanceMs(1);
    wire.feedback.publish(value("/tindra/channel/3", 1));
    // The same value three times within a millisecond, yet all go out: both the pace and the check
    // for unchanged values are kept per address.
    QCOMPARE(wire.sent.size(), size_t(3));
}

void TestOscFeedback::unchangedValuesStayQuietUntilResent()
{
    Wire wire;
    wire.feedback.publish(value("/tindra/speed", 80));
    wire.clock.advanceMs(100);
    wire.feedback.publish(value("/tindra/speed", 80));
    wire.clock.advanceMs(100);
    QCOMPARE(wire.valuesOf("/tindra/speed"), QList<int>{80});
    wire.feedback.resendAll();
    // The repeat goes out at once, without the clock being moved.
    QCOMPARE(wire.valuesOf("/tindra/speed"), (QList<int>{80, 80}));
    // A new destination: nothing counts as sent.
    wire.clock.advanceMs(100);
    wire.feedback.forgetSent();
    wire.feedback.publish(value("/tindra/speed", 80));
    // forgetSent sends nothing by itself; it makes the next publish of the same value go out
    // again.
    QCOMPARE(wire.valuesOf("/tindra/speed"), (QList<int>{80, 80, 80}));
    // The count covers the repeat as well and is not set back by forgetSent.
    QCOMPARE(wire.feedback.sentCount(), 3);
}

void TestOscFeedback::aValueBackToWhatWentOutCancelsTheWait()
{
    Wire wire;
    wire.feedback.publish(value("/tindra/white", 10));
    wire.clock.advanceMs(1);
    wire.feedback.publish(value("/tindra/white", 20));
    wire.feedback.publish(value("/tindra/white", 10));
    wire.clock.advanceMs(100);
    QCOMPARE(wire.valuesOf("/tindra/white"), QList<int>{10});
    // No timer may stay behind when the waiting value is dropped, as it would wake up for nothing.
    QCOMPARE(wire.clock.activeTimers(), 0);
}

QTEST_GUILESS_MAIN(TestOscFeedback)
#include "test_osc_feedback.moc"
