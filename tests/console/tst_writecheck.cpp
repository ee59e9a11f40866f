// The comparison behind 写入后校验: what was written against what read back.
#include "console/setup/writecheck.h"

#include <QTest>

using namespace console::writecheck;

Q_DECLARE_METATYPE(Snapshot)
Q_DECLARE_METATYPE(QList<Difference>)
Q_DECLARE_METATYPE(Outcome)

namespace
{
// Builds a snapshot in the order given, which the row about written order relies on. Each pair
// becomes key, the label "L-" followed by the key, and the value text.
Snapshot snap(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    Snapshot s;
    for (const auto& [key, value] : fields)
        s.append({QString::fromUtf8(key), QStringLiteral("L-") + QString::fromUtf8(key),
                  QString::fromUtf8(value)});
    return s;
}

// Builds an expected difference with the same "L-" label that snap gives the key. The tab is
// always "页", the name every row passes to compare.
Difference diff(const char* key, const QString& written, const QString& read)
{
    return {QStringLiteral("页"), QStringLiteral("L-") + QString::fromUtf8(key), written, read};
}
} // namespace

class TestWriteCheck : public QObject
{
    Q_OBJECT
private slots:
    void compare_data()
    {
        QTest::addColumn<Snapshot>("written");
        QTest::addColumn<Snapshot>("read");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QList<Difference>>("differences");

        // The written side of most rows, so only the read side varies from row to row.
        const Snapshot three = snap({{"a", "1"}, {"b", "勾选"}, {"c", "0A"}});
        QTest::newRow("all equal: passed")
            << three << three << true << Outcome::Passed << QList<Difference>{};
        QTest::newRow("one differs: named with both values")
            << three << snap({{"a", "1"}, {"b", "未勾选"}, {"c", "0A"}}) << true << Outcome::Differs
            << QList<Difference>{diff("b", "勾选", "未勾选")};
        // The read lists c, b, a, yet the expected list follows the written a, b, c. b matches, so
        // only a and c appear.
        QTest::newRow("several differ: in the written order, whatever the read order")
            << three << snap({{"c", "0B"}, {"b", "勾选"}, {"a", "2"}}) << true << Outcome::Differs
            << QList<Difference>{diff("a", "1", "2"), diff("c", "0A", "0B")};
        // A key absent from the read still yields a difference, with kMissingText as its read
        // value.
        QTest::newRow("a field missing from the read is a difference")
            << three << snap({{"a", "1"}, {"b", "勾选"}}) << true << Outcome::Differs
            << QList<Difference>{diff("c", "0A", kMissingText)};
        // Comparison is driven by the written snapshot, so z, present only in the read, is
        // ignored.
        QTest::newRow("fields only in the read are not compared")
            << snap({{"a", "1"}}) << snap({{"a", "1"}, {"z", "9"}}) << true << Outcome::Passed
            << QList<Difference>{};
        QTest::newRow("nothing to compare: passed")
            << Snapshot{} << Snapshot{} << true << Outcome::Passed << QList<Difference>{};
        QTest::newRow("empty text against a value differs")
            << snap({{"a", ""}}) << snap({{"a", "0"}}) << true << Outcome::Differs
            << QList<Difference>{diff("a", "", "0")};
        // With completed false the outcome is NotChecked and the difference list stays empty, even
        // when every field matches.
        QTest::newRow("timed out with equal fields: not checked, never passed")
            << three << three << false << Outcome::NotChecked << QList<Difference>{};
        QTest::newRow("timed out with a difference: not checked")
            << three << snap({{"a", "7"}}) << false << Outcome::NotChecked << QList<Difference>{};
    }
    void compare()
    {
        QFETCH(Snapshot, written);
        QFETCH(Snapshot, read);
        QFETCH(bool, completed);
        // The tab name, both snapshots and the completion flag go in; the report carries the
        // outcome, the differences and the tab.
        const Report r =
            console::writecheck::compare(QStringLiteral("页"), written, read, completed);
        QTEST(r.outcome, "outcome");
        QTEST(r.differences, "differences");
        QCOMPARE(r.tab, QStringLiteral("页"));
    }

    // A run snapshots at begin and again at finish; the values in between are
    // what the write and the read did to the controls.
    void runTakesBothSnapshots()
    {
        // The getter captures value by reference and reads it at each snapshot, so changing value
        // between begin and finish stands in for what the read changed.
        int value = 5;
        Run run;
        run.begin(QStringLiteral("页"), {{QStringLiteral("v"), QStringLiteral("值"),
                                          [&value] { return QString::number(value); }}});
        // begin alone does not wait for a read; only awaitRead sets that state.
        QVERIFY(!run.awaitingRead());
        run.awaitRead();
        QVERIFY(run.awaitingRead());
        value = 6; // the read brought back another value
        const Report r = run.finish(true);
        QCOMPARE(r.outcome, Outcome::Differs);
        // The control's label "值" names the difference, and the written "5" is set against the
        // read "6".
        QCOMPARE(r.differences,
                 (QList<Difference>{{QStringLiteral("页"), QStringLiteral("值"), "5", "6"}}));
        // finish ends the wait for a read.
        QVERIFY(!run.awaitingRead());
    }

    void cancelledRunAwaitsNothing()
    {
        Run run;
        run.begin(QStringLiteral("页"), {});
        // Once cancelled, a later awaitRead leaves the run not awaiting anything.
        run.cancel();
        run.awaitRead(); // a write that went out after its check was dropped
        QVERIFY(!run.awaitingRead());
    }
};

QTEST_GUILESS_MAIN(TestWriteCheck)
#include "tst_writecheck.moc"
