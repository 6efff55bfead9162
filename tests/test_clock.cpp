/*
 * Checks one-shot timers, periodic timers and an awaitable sleep, first against a clock moved by
 * hand and then against the real monotonic clock. ManualClock stands still until advanceMs(),
 * which runs the callbacks that fall due before it returns, so exact times can be compared without
 * waiting. The monotonic tests need a running event loop and can only bound times from below.
 */
#include "services/clock.h"
#include "services/periodic_timer.h"

#include "manual_clock.h"

#include <QCoro/QCoroTask>
#include <QtTest>

class TestClock : public QObject {
    Q_OBJECT

private slots:
    void manualTimersFireInDueOrderAtTheirOwnTime()
    {
        ManualClock clock;
        const qint64 start = clock.nowUs();
        QList<QPair<QString, qint64>> fired;
        auto late = clock.createTimer([&] { fired << qMakePair(QStringLiteral("late"), clock.nowUs() - start); });
        auto early = clock.createTimer([&] { fired << qMakePair(QStringLiteral("early"), clock.nowUs() - start); });
        late->start(30);
        early->start(10);
        QCOMPARE(clock.activeTimers(), 2);
        QCOMPARE(clock.nextDueInUs(), 10'000);
        clock.advanceMs(9);
        QVERIFY(fired.isEmpty());
        // Moves from 9 ms to 34 ms in one step. Each callback still reads its own due time, 10,000
        // and 30,000 us, so the clock must stop at every due moment on the way and not jump
        // straight to the end.
        clock.advanceMs(25);
        QCOMPARE(fired, (QList<QPair<QString, qint64>>{{"early", 10'000}, {"late", 30'000}}));
        QCOMPARE(clock.nowUs() - start, 34'000);
        QCOMPARE(clock.activeTimers(), 0);
    }

    void restartStopAndRearmFromTheCallback()
    {
        ManualClock clock;
        int shots = 0;
        // Declared before it is assigned because the callback captures the pointer by reference to
        // start the same timer again.
        std::unique_ptr<OneShotTimer> timer;
        timer = clock.createTimer([&] {
            if (++shots < 3)
                timer->start(5); // a repeating step, as a playlist schedules its next one
        });
        timer->start(5);
        timer->start(8); // starting again replaces the pending shot
        clock.advanceMs(7);
        QCOMPARE(shots, 0);
        // Shots fall at 8, 13 and 18 ms; the third does not start the timer again, so the
        // remaining time adds none.
        clock.advanceMs(100);
        QCOMPARE(shots, 3);

        timer->start(5);
        timer->stop();
        clock.advanceMs(10);
        QCOMPARE(shots, 3);
        QVERIFY(!timer->isActive());
    }

    void timerDestroyedBeforeItFiresIsForgotten()
    {
        ManualClock clock;
        int shots = 0;
        auto timer = clock.createTimer([&] { ++shots; });
        timer->start(1);
        timer.reset();
        clock.advanceMs(5);
        QCOMPARE(shots, 0);
    }

    void sleepOnResumesWhenTheClockPassesTheMoment()
    {
        ManualClock clock;
        bool resumed = false;
        // The closure has a name because a coroutine lambda reaches its captures through the
        // closure object, which must outlive the suspended coroutine.
        auto sleeper = [&]() -> QCoro::Task<void> {
            co_await sleepOn(clock, 4);
            resumed = true;
        };
        // A QCoro task runs at once up to its first suspension, so the 4 ms count from here: 3 ms
        // are too few, one more completes them.
        auto task = sleeper();
        clock.advanceMs(3);
        QVERIFY(!resumed);
        clock.advanceMs(1);
        QVERIFY(resumed);
    }

    // Ticks keep the schedule of start() until it is started again or stopped.
    void periodicTicksKeepTheirSchedule()
    {
        ManualClock clock;
        const qint64 start = clock.nowUs();
        QList<qint64> ticks;
        PeriodicTimer timer(clock, [&] { ticks << (clock.nowUs() - start) / 1000; });
        timer.start(300);
        QVERIFY(timer.isActive());
        clock.advanceMs(299);
        QVERIFY(ticks.isEmpty());
        clock.advanceMs(1);
        QCOMPARE(ticks, QList<qint64>{300});
        clock.advanceMs(650);
        QCOMPARE(ticks, (QList<qint64>{300, 600, 900}));

        timer.start(300); // at 950: restarting sets a new schedule from now
        // Reaches 1249 ms, past the 1200 of the former schedule, so a tick left over from it would
        // show here.
        clock.advanceMs(299);
        QCOMPARE(ticks, (QList<qint64>{300, 600, 900}));
        clock.advanceMs(1);
        QCOMPARE(ticks, (QList<qint64>{300, 600, 900, 1250}));
        timer.stop();
        clock.advanceMs(1000);
        QCOMPARE(ticks, (QList<qint64>{300, 600, 900, 1250}));
        QVERIFY(!timer.isActive());
    }

    void periodicTickMayStopOrEndItsTimer()
    {
        ManualClock clock;
        int ticks = 0;
        std::unique_ptr<PeriodicTimer> timer;
        timer = std::make_unique<PeriodicTimer>(clock, [&] {
            if (++ticks == 2)
                timer->stop();
        });
        timer->start(10);
        clock.advanceMs(100);
        QCOMPARE(ticks, 2);
        QVERIFY(!timer->isActive());

        // The count stays at 2 from the first half, so a single tick of the new timer gives 3. The
        // reset comes last in the callback because it ends the timer whose tick is running.
        timer = std::make_unique<PeriodicTimer>(clock, [&] {
            ++ticks;
            timer.reset();
        });
        timer->start(10);
        clock.advanceMs(100);
        QCOMPARE(ticks, 3);
        QVERIFY(!timer);
    }

    void monotonicClockMovesForwardAndItsTimersFire()
    {
        Clock &clock = Clock::monotonic();
        const qint64 before = clock.nowUs();
        bool fired = false;
        auto timer = clock.createTimer([&] { fired = true; });
        timer->start(1);
        QTRY_VERIFY(fired);
        QVERIFY(clock.nowUs() >= before + 1000);
    }

    // A shot that expired while the loop was busy is not delivered once the timer has been
    // started again or stopped; a shot is never delivered early; and the callback may end
    // the timer itself.
    void monotonicTimersDropReplacedShotsAndNeverFireEarly()
    {
        Clock &clock = Clock::monotonic();
        int fired = 0;
        auto timer = clock.createTimer([&] { ++fired; });

        timer->start(1);
        QThread::msleep(5); // expires, undelivered
        timer->start(60'000);
        // Gives the expired shot its chance to arrive; the new one is a minute away, so any count
        // here would come from the old one.
        QCoreApplication::processEvents();
        QCOMPARE(fired, 0);
        QVERIFY(timer->isActive());

        timer->start(1);
        QThread::msleep(5);
        timer->stop();
        QCoreApplication::processEvents();
        QCOMPARE(fired, 0);
        QVERIFY(!timer->isActive());

        // Read before start(), so the measured span cannot come out shorter than the timer's own
        // wait.
        const qint64 startedUs = clock.nowUs();
        qint64 firedAfterUs = -1;
        std::unique_ptr<OneShotTimer> selfEnding;
        selfEnding = clock.createTimer([&] {
            firedAfterUs = clock.nowUs() - startedUs;
            selfEnding.reset();
        });
        selfEnding->start(4);
        QTRY_VERIFY(firedAfterUs >= 0);
        QVERIFY2(firedAfterUs >= 4000, qPrintable(QString::number(firedAfterUs)));
        QVERIFY(!selfEnding);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
