/*
 * Tests platform::RealClock and testsupport::VirtualClock, with busframe::Chunker and FakePort as
 * the things they drive. The real-clock cases check three things: delay runs the event loop
 * without using CPU, sleep holds timers and chunk delivery until it ends, and callAfter runs later
 * from the event loop unless its context was deleted. The virtual-clock cases check that sleep
 * only records and moves time, and that delay and advance deliver port answers and scheduled calls
 * in due-time order. The chunker case checks that a chunk is split at a measured quiet gap even
 * with no event loop running.
 */
#include "busframe/chunker.h"
#include "fakeport.h"
#include "platform/clock.h"
#include "virtualclock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <ctime>

using testsupport::FakePort;
using testsupport::hex;
using testsupport::VirtualClock;

namespace
{
// Gives the CPU time used by the whole process, in milliseconds. It tells a blocking wait from a
// busy loop: 300 ms of wall time with under 60 ms of CPU.
qint64 processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

class TestClock : public QObject
{
    Q_OBJECT
private slots:
    void realDelayRunsTheEventLoopWithoutSpinning();
    void realSleepHoldsTimersAndChunksUntilItEnds();
    void realSleepDoesNotSpin();
    void chunkerEndsAChunkAtAQuietGapHeldBackByASleep_data();
    void chunkerEndsAChunkAtAQuietGapHeldBackByASleep();
    void virtualSleepsAreRecordedBetweenFrames();
    void virtualDelayDeliversScriptedAnswersAtTheirTime();
    void virtualSleepDeliversNothing();
    void realCallAfterRunsLaterFromTheEventLoop();
    void virtualCallAfterRunsInTimeOrderWithTheAnswers();
    void callAfterIsDroppedWhenItsContextIsGone();
};

void TestClock::realDelayRunsTheEventLoopWithoutSpinning()
{
    platform::RealClock clock;
    bool fired = false;
    // A timer due at 50 ms fires only if delay ran the event loop during its 300 ms.
    QTimer::singleShot(50, [&] { fired = true; });
    QElapsedTimer wall;
    wall.start();
    const qint64 cpu0 = processCpuMs();
    clock.delay(300);
    const qint64 cpu = processCpuMs() - cpu0;
    QVERIFY(fired);
    QVERIFY2(wall.elapsed() >= 300, "delay returned early");
    QVERIFY2(cpu < 60, qPrintable(QStringLiteral("delay used %1 ms CPU").arg(cpu)));
}

void TestClock::realSleepHoldsTimersAndChunksUntilItEnds()
{
    platform::RealClock clock;
    int ticks = 0;
    QTimer timer;
    // A zero-interval timer ticks on every pass of the event loop, so zero ticks after the sleep
    // shows that no loop ran.
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    busframe::Chunker chunker;
    QList<QByteArray> chunks;
    chunker.setHandler([&](const QByteArray& c) { chunks.append(c); });
    chunker.feed(hex("FE 15 01 61 14"));

    clock.sleep(250); // longer than the chunk's quiet time

    QCOMPARE(ticks, 0);
    QVERIFY(chunks.isEmpty());
    // QTRY_COMPARE spins the event loop; only then can the chunker's quiet time end the chunk that
    // the sleep held back.
    timer.stop();
    QTRY_COMPARE(chunks.size(), 1);
    QCOMPARE(chunks.first(), hex("FE 15 01 61 14"));
}

void TestClock::realSleepDoesNotSpin()
{
    platform::RealClock clock;
    const qint64 cpu0 = processCpuMs();
    clock.sleep(300);
    const qint64 cpu = processCpuMs() - cpu0;
    QVERIFY2(cpu < 60, qPrintable(QStringLiteral("sleep used %1 ms CPU").arg(cpu)));
}

void TestClock::chunkerEndsAChunkAtAQuietGapHeldBackByASleep_data()
{
    QTest::addColumn<qint64>("gapMs");
    QTest::addColumn<QList<QByteArray>>("expected");
    const QByteArray first = hex("FE 15 01 61 14");
    const QByteArray second = hex("FE 15 01 65 03");
    // The boundary is inclusive: a gap of kChunkQuietMs - 1 keeps one chunk, and a gap of exactly
    // kChunkQuietMs splits it.
    QTest::newRow("bytes close together form one chunk")
        << qint64(busframe::kChunkQuietMs - 1) << QList<QByteArray>{first + second};
    QTest::newRow("a quiet gap ends the first chunk")
        << qint64(busframe::kChunkQuietMs) << QList<QByteArray>{first, second};
    QTest::newRow("a long sleep ends it too") << qint64(3000) << QList<QByteArray>{first, second};
}

// No event loop runs between the two feeds, as during a plain sleep: only the
// measured gap can tell the answers apart.
void TestClock::chunkerEndsAChunkAtAQuietGapHeldBackByASleep()
{
    QFETCH(qint64, gapMs);
    QFETCH(QList<QByteArray>, expected);
    qint64 now = 1000;
    busframe::Chunker chunker;
    // The chunker reads time through this function, so moving the local now stands for the gap.
    chunker.setNow([&] { return now; });
    QList<QByteArray> chunks;
    chunker.setHandler([&](const QByteArray& c) { chunks.append(c); });

    chunker.feed(hex("FE 15 01 61 14"));
    now += gapMs;
    chunker.feed(hex("FE 15 01 65 03"));
    // Ends the last chunk at once; without it the second frame would stay pending and the expected
    // lists could not match.
    chunker.flushPending();

    QCOMPARE(chunks, expected);
}

void TestClock::virtualSleepsAreRecordedBetweenFrames()
{
    VirtualClock clock;
    FakePort port(clock);
    QVERIFY(port.open(QStringLiteral("p"), 2400).ok);
    port.write(hex("FE 01 14 07 00 1C FF"));
    clock.sleep(50);
    clock.sleep(-10); // a negative wait takes no time
    port.write(hex("FE 01 14 07 00 1C FF"));
    // The second write is at 50, since the -10 added nothing. sleeps() still reports the raw -10.
    QCOMPARE(port.writtenTimes(), (QList<qint64>{0, 50}));
    QCOMPARE(clock.sleeps(), (QList<int>{50, -10}));
}

void TestClock::virtualDelayDeliversScriptedAnswersAtTheirTime()
{
    VirtualClock clock;
    FakePort port(clock);
    QVERIFY(port.open(QStringLiteral("p"), 2400).ok);
    QList<qint64> heardAt;
    port.setChunkHandler([&](const QByteArray&) { heardAt.append(clock.now()); });
    port.setPeer(
        [](const QByteArray& frame) {
            return frame == hex("FE 01 14 07 00 1C FF")
                       ? QList<QByteArray>{hex("FE 14 01 07 06 01 02")}
                       : QList<QByteArray>{};
        },
        40);
    port.write(hex("FE 01 14 07 00 1C FF"));
    clock.delay(300);
    QCOMPARE(heardAt, QList<qint64>{40});
    QCOMPARE(clock.now(), qint64(300));
}

void TestClock::virtualSleepDeliversNothing()
{
    VirtualClock clock;
    FakePort port(clock);
    QVERIFY(port.open(QStringLiteral("p"), 2400).ok);
    int heard = 0;
    port.setChunkHandler([&](const QByteArray&) { ++heard; });
    // Due at 10, yet the 100 ms sleep hands on nothing; deliverDue at 613 delivers it.
    port.inject(hex("FE 15 01 61 14"), 10);
    clock.sleep(100);
    QCOMPARE(heard, 0);
    port.deliverDue();
    QCOMPARE(heard, 1);
}

void TestClock::realCallAfterRunsLaterFromTheEventLoop()
{
    platform::RealClock clock;
    QObject context;
    bool ran = false;
    clock.callAfter(20, &context, [&] { ran = true; });
    QVERIFY2(!ran, "callAfter returns at once");
    QTRY_VERIFY(ran);
}

void TestClock::virtualCallAfterRunsInTimeOrderWithTheAnswers()
{
    VirtualClock clock;
    FakePort port(clock);
    QVERIFY(port.open(QStringLiteral("p"), 2400).ok);
    QObject context;
    QStringList order;
    port.setChunkHandler(
        [&](const QByteArray&) { order << QStringLiteral("answer@%1").arg(clock.now()); });
    port.inject(hex("FE 15 01 61 14"), 30);
    clock.callAfter(50, &context, [&] { order << QStringLiteral("b@%1").arg(clock.now()); });
    clock.callAfter(10, &context, [&] {
        order << QStringLiteral("a@%1").arg(clock.now());
        clock.callAfter(0, &context, [&] { order << QStringLiteral("a2@%1").arg(clock.now()); });
    });
    clock.sleep(100); // a plain sleep runs nothing
    QVERIFY(order.isEmpty());
    // Both calls were made at time 0, so they are due at 50 and 10. The nested a2 does not exist
    // yet.
    QCOMPARE(clock.pendingCalls(), 2);
    // Target 100: call due 10 runs first at 100 and schedules a2 due 100. Then come the answer due
    // 30, b due 50 and a2 due 100, each stamped 100.
    clock.advance(0);
    // Overdue things go in the order they fell due; a2, made at 100, last.
    QCOMPARE(order, (QStringList{"a@100", "answer@100", "b@100", "a2@100"}));

    order.clear();
    // now is 100, so the answer and the call are both due at 130. advance(20) reaches only 120;
    // the second advance reaches 140.
    port.inject(hex("FE 15 01 61 14"), 30);
    clock.callAfter(30, &context, [&] { order << QStringLiteral("t@%1").arg(clock.now()); });
    clock.advance(20);
    QVERIFY(order.isEmpty());
    clock.advance(20);
    // Due at the same time: the timer first, as a timer due by then has run.
    QCOMPARE(order, (QStringList{"t@130", "answer@130"}));
}

void TestClock::callAfterIsDroppedWhenItsContextIsGone()
{
    VirtualClock clock;
    bool ran = false;
    {
        QObject context;
        // The context dies at the end of this block; its QPointer turns null, so the call is
        // removed without running.
        clock.callAfter(10, &context, [&] { ran = true; });
    }
    clock.advance(100);
    QVERIFY(!ran);
    QCOMPARE(clock.pendingCalls(), 0);

    platform::RealClock real;
    auto* gone = new QObject;
    // gone is deleted before the event loop runs. keeper's later call arrives at 20 ms, which
    // proves the loop ran past the time the first call would have run.
    real.callAfter(0, gone, [&] { ran = true; });
    delete gone;
    bool later = false;
    QObject keeper;
    real.callAfter(20, &keeper, [&] { later = true; });
    QTRY_VERIFY(later);
    QVERIFY(!ran);
}

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
