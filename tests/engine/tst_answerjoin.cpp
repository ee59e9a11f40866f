// The join of an answer cut in two by a pause on the line, on virtual time:
// which chunks are held, what goes on joined, and when.
#include "console/core/answerjoin.h"
#include "support/fakeport.h"
#include "support/virtualclock.h"

#include <QtTest>

using console::AnswerJoin;
using testsupport::hex;

namespace
{
// A chunk from the line `afterMs` after the one before.
struct Piece {
    int afterMs;
    QByteArray bytes;
};
// A chunk handed on, with the virtual time it went.
struct Passed {
    qint64 at;
    QByteArray bytes;
    bool operator==(const Passed&) const = default;
};
} // namespace

Q_DECLARE_METATYPE(QList<Piece>)
Q_DECLARE_METATYPE(QList<Passed>)

namespace QTest
{
template <> char* toString(const Passed& p)
{
    return QTest::toString(QStringLiteral("%1 ms: %2")
                               .arg(p.at)
                               .arg(QString::fromLatin1(p.bytes.toHex(' ').toUpper())));
}
} // namespace QTest

class TestAnswerJoin : public QObject
{
    Q_OBJECT
private slots:
    // Which chunk counts as the cut-short start of an answer.
    void cutShort_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("leastLength");
        QTest::addColumn<bool>("cut");
        QTest::newRow("start only") << hex("FE") << 0 << true;
        QTest::newRow("before the command") << hex("FE 14 01") << 0 << true;
        QTest::newRow("header, nothing expected") << hex("FE 14 01 1C 00") << 0 << false;
        QTest::newRow("shorter than its row") << hex("FE 14 01 4B 00") << 6 << true;
        QTest::newRow("as long as its row") << hex("FE 14 01 4B 00 05") << 6 << false;
        QTest::newRow("longer than its row") << hex("FE 14 01 4B 00 05 0A FF") << 6 << false;
        QTest::newRow("no start byte") << hex("14 01 4B") << 6 << false;
        QTest::newRow("junk before the start") << hex("00 FE 14") << 6 << false;
        QTest::newRow("empty") << QByteArray() << 6 << false;
    }
    void cutShort()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(int, leastLength);
        QTEST(AnswerJoin::cutShort(chunk, leastLength), "cut");
    }

    // Chunks arriving with gaps; the owner's test holds a chunk shorter than
    // six bytes that starts with FE.
    void join_data()
    {
        QTest::addColumn<QList<Piece>>("pieces");
        QTest::addColumn<QList<Passed>>("passed");
        const QByteArray head = hex("FE 14 01 4B 00");
        const QByteArray rest = hex("05 0A FF");
        const QByteArray whole = hex("FE 14 01 4B 00 05 0A FF");
        QTest::newRow("rest appended")
            << QList<Piece>{{0, head}, {150, rest}} << QList<Passed>{{150, head + rest}};
        QTest::newRow("rest just before the hold ends")
            << QList<Piece>{{0, head}, {499, rest}} << QList<Passed>{{499, head + rest}};
        QTest::newRow("next chunk starts with FE")
            << QList<Piece>{{0, head}, {150, whole}} << QList<Passed>{{150, head}, {150, whole}};
        QTest::newRow("next chunk is another cut start")
            << QList<Piece>{{0, head}, {150, head}, {150, rest}}
            << QList<Passed>{{150, head}, {300, head + rest}};
        QTest::newRow("hold runs out") << QList<Piece>{{0, head}} << QList<Passed>{{500, head}};
        QTest::newRow("rest after the hold ran out")
            << QList<Piece>{{0, head}, {600, rest}} << QList<Passed>{{500, head}, {600, rest}};
        // The joined chunk goes on even when it is still short.
        QTest::newRow("joined whole not held again")
            << QList<Piece>{{0, hex("FE 14")}, {150, hex("01")}, {150, hex("4B 00 05 0A FF")}}
            << QList<Passed>{{150, hex("FE 14 01")}, {300, hex("4B 00 05 0A FF")}};
        QTest::newRow("whole answer at once")
            << QList<Piece>{{0, whole}} << QList<Passed>{{0, whole}};
        QTest::newRow("junk at once") << QList<Piece>{{0, hex("00 13 37")}, {150, rest}}
                                      << QList<Passed>{{0, hex("00 13 37")}, {150, rest}};
    }
    void join()
    {
        QFETCH(QList<Piece>, pieces);
        testsupport::VirtualClock clock;
        QObject context;
        QList<Passed> passed;
        AnswerJoin join(
            clock, &context, [](const QByteArray& chunk) { return AnswerJoin::cutShort(chunk, 6); },
            [&](const QByteArray& chunk) {
                passed.append({clock.now(), chunk});
            });
        for (const Piece& p : pieces) {
            clock.advance(p.afterMs);
            join.receive(p.bytes);
        }
        clock.advance(2000);
        QTEST(passed, "passed");
        QVERIFY(!join.holding());
    }

    // A hold that runs out after its owner is gone hands on nothing.
    void holdOutlivesNoOwner()
    {
        testsupport::VirtualClock clock;
        auto context = std::make_unique<QObject>();
        int passed = 0;
        AnswerJoin join(
            clock, context.get(), [](const QByteArray&) { return true; },
            [&](const QByteArray&) { ++passed; });
        join.receive(hex("FE 14 01"));
        context.reset();
        clock.advance(1000);
        QCOMPARE(passed, 0);
    }
};

QTEST_MAIN(TestAnswerJoin)
#include "tst_answerjoin.moc"
