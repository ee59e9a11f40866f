/*
 * Tests the dispatcher's receive rules with no port behind it. init() builds a fixed table of rows
 * whose handlers append "module/command" to hits. Each routes() case feeds one chunk and checks
 * for one of three outcomes: exactly one row handled it, it was ignored, or it went to the
 * not-answer hook. The pending flag is read by the two command-7 conditions at receive time, so it
 * decides whether the handshake row or the any-module row takes a command 7. The remaining slots
 * build their own Dispatcher to check pass-on rows, row order, rows added during a dispatch, and
 * random input.
 */
#include "console/core/dispatcher.h"
#include "support/fakeport.h"

#include <QtTest>

using console::Dispatcher;
using console::DispatchRow;
using testsupport::hex;

// The receive rules on their own: which chunk reaches which row.
class TestDispatcher : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init() before every test function and every data row, so rows from one case never
    // carry into the next.
    Dispatcher d;
    QStringList hits;
    int notAnswers = 0;
    // Read by the conditions of both command-7 rows, so a case sets it before calling receive().
    bool pending = true;

    // An empty `when` gives an unconditional row, as 20/28 shows by matching any chunk with that
    // key.
    void row(int module, int command, std::function<bool(const busframe::AnswerView&)> when = {})
    {
        const QString name = QStringLiteral("%1/%2").arg(module).arg(command);
        d.addRow({module,
                  command,
                  {},
                  std::move(when),
                  [this, name](const busframe::AnswerView&) { hits << name; },
                  "test"});
    }

private slots:
    void init()
    {
        // Without this fresh assignment, init() would add the same rows again on each run, and the
        // first-match rule would keep hitting the older copies.
        d = Dispatcher();
        hits.clear();
        notAnswers = 0;
        pending = true;
        d.setNotAnswerHook([this](const busframe::AnswerView&) { ++notAnswers; });
        // The two command-7 rows exclude each other. While pending, only module 20 matches (as
        // "20/7"); afterwards any module matches (as "-1/7", the name kAnyModule prints as).
        row(DispatchRow::kAnyModule, 7, [this](const busframe::AnswerView&) { return !pending; });
        row(20, 7, [this](const busframe::AnswerView&) { return pending; });
        row(20, 28);
        // Data bytes 2 and 3 must be 0x4C and 0x74. The "panel without markers" chunk carries 4C
        // 75 and is ignored.
        row(2, 181,
            [](const busframe::AnswerView& a) { return a.data(2) == 76 && a.data(3) == 116; });
        row(21, 97);
        row(21, 101);
        // Needs marker 1, so "learning marker 0" is ignored, even though marker 0 still counts as
        // an answer for 21/101.
        row(16, 36,
            [](const busframe::AnswerView& a) { return a.marker() == 1 && a.data(0) == 0; });
        row(17, 55);
    }

    // A row that passes answers on lets the later matching rows handle them
    // too; the first matching row that does not pass on ends the search.
    void passOnRows()
    {
        Dispatcher table;
        QStringList seen;
        const auto add = [&](const QString& name, bool passOn, bool matches) {
            DispatchRow r{2,
                          173,
                          {},
                          [matches](const busframe::AnswerView&) { return matches; },
                          [&seen, name](const busframe::AnswerView&) { seen << name; },
                          "test"};
            r.passOn = passOn;
            table.addRow(std::move(r));
        };
        add("copy", true, true);
        add("not matching", true, false);
        add("tab", false, true);
        add("after the tab", false, true);
        // AD is command 173, the key all four rows share.
        QCOMPARE(table.receive(hex("FE 02 01 AD 00")), Dispatcher::Outcome::Handled);
        QCOMPARE(seen, (QStringList{"copy", "tab"}));
    }

    void routes_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("expected"); // row hit, "" ignored, "-" not an answer
        QTest::newRow("master volume") << hex("FE 15 01 61 14") << false << "21/97";
        QTest::newRow("marker 0 accepted") << hex("FE 15 00 65 03") << false << "21/101";
        // Markers 2 and 3, a leading byte other than FE, and an empty chunk all go to the
        // not-answer hook rather than being ignored.
        QTest::newRow("marker 2 is no answer") << hex("FE 15 02 61 14") << false << "-";
        QTest::newRow("marker 3 is no answer") << hex("FE 15 03 61 14") << false << "-";
        QTest::newRow("leading zero byte") << hex("00 FE 15 01 61 14") << false << "-";
        QTest::newRow("empty chunk") << QByteArray() << false << "-";
        QTest::newRow("module 28 joins group 20") << hex("FE 1C 01 1C 00") << false << "20/28";
        // Module 28 is folded into group 20 only, so command 0x61 (97) finds no row.
        QTest::newRow("module 28 never reaches 21") << hex("FE 1C 01 61 05") << false << "";
        QTest::newRow("unknown module") << hex("FE 05 01 61 05") << false << "";
        QTest::newRow("unknown command") << hex("FE 15 01 62 05") << false << "";
        QTest::newRow("handshake from 20") << hex("FE 14 01 07") << true << "20/7";
        // During the handshake, command 7 from any module other than 20 matches neither command-7
        // row.
        QTest::newRow("command 7 of module 16 while pending")
            << hex("FE 10 01 07 01") << true << "";
        QTest::newRow("command 7 of module 28 while pending")
            << hex("FE 1C 01 07 01") << true << "";
        QTest::newRow("version of module 16 later")
            << hex("FE 10 01 07 01 02 03") << false << "-1/7";
        QTest::newRow("version of module 20 later")
            << hex("FE 14 01 07 07 02 01") << false << "-1/7";
        QTest::newRow("version of module 99 later") << hex("FE 63 01 07 01") << false << "-1/7";
        QTest::newRow("learning marker 0") << hex("FE 10 00 24 00") << false << "";
        QTest::newRow("learning marker 1") << hex("FE 10 01 24 00") << false << "16/36";
        QTest::newRow("panel without markers") << hex("FE 02 01 B5 00 00 4C 75") << false << "";
        QTest::newRow("panel with markers") << hex("FE 02 01 B5 00 00 4C 74") << false << "2/181";
        // This chunk has no data bytes at all, yet it still reaches 17/55, whose row has no
        // condition.
        QTest::newRow("frame cut short reads zeros") << hex("FE 11 01 37") << false << "17/55";
    }

    void routes()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(bool, pending);
        QFETCH(QString, expected);
        // The conditions capture `this`, so they read this member and not the fetched local of the
        // same name.
        this->pending = pending;
        const auto outcome = d.receive(chunk);
        if (expected == "-") {
            QCOMPARE(outcome, Dispatcher::Outcome::NotAnswer);
            // One not-answer chunk calls the hook exactly once, and no row handler runs.
            QCOMPARE(notAnswers, 1);
            QVERIFY(hits.isEmpty());
        } else if (expected.isEmpty()) {
            QCOMPARE(outcome, Dispatcher::Outcome::Ignored);
            QVERIFY(hits.isEmpty());
            QCOMPARE(notAnswers, 0);
        } else {
            QCOMPARE(outcome, Dispatcher::Outcome::Handled);
            QCOMPARE(hits, QStringList{expected});
        }
    }

    // Rows keep the group order 20, 2, 17, 21, 16 whatever order they were
    // added in, and the first matching row of a key wins.
    void tableOrderAndFirstMatch()
    {
        Dispatcher t;
        QStringList seen;
        auto add = [&](int m, int c, bool (*when)(const busframe::AnswerView&), const char* tag) {
            DispatchRow r{m, c, {}, {}, [&seen, tag](const busframe::AnswerView&) { seen << tag; },
                          {}};
            if (when)
                r.when = when;
            t.addRow(r);
        };
        add(16, 41, nullptr, "16/41");
        add(21, 97, nullptr, "21/97");
        add(
            20, 20, [](const busframe::AnswerView& a) { return a.data(0) == 1; }, "20/20 first");
        add(2, 161, nullptr, "2/161");
        add(20, 20, nullptr, "20/20 second");
        add(17, 55, nullptr, "17/55");
        add(DispatchRow::kAnyModule, 7, nullptr, "any/7");
        QStringList order;
        for (const DispatchRow& r : t.rows())
            order << QStringLiteral("%1/%2").arg(r.module).arg(r.command);
        // The any-module row sorts ahead of every group. The two 20/20 rows keep the order they
        // were added in.
        QCOMPARE(order,
                 (QStringList{"-1/7", "20/20", "20/20", "2/161", "17/55", "21/97", "16/41"}));

        // Data byte 0 is 1 here, so the conditional row wins. In the next chunk it is 5, which
        // fails that condition, so the chunk falls through to the second 20/20 row.
        t.receive(hex("FE 14 01 14 01"));
        t.receive(hex("FE 14 01 14 05"));
        QCOMPARE(seen, (QStringList{"20/20 first", "20/20 second"}));
    }

    // A handler that adds a row while it runs (a window created late) does
    // not disturb the dispatch under way.
    void handlerMayAddRows()
    {
        Dispatcher t;
        int later = 0;
        t.addRow(
            {20,
             28,
             {},
             {},
             [&](const busframe::AnswerView&) {
                 // Adds rows 20/100 to 20/149 while the 20/28 dispatch is still running.
                 for (int i = 0; i < 50; ++i)
                     t.addRow(
                         {20, 100 + i, {}, {}, [&](const busframe::AnswerView&) { ++later; }, {}});
             },
             {}});
        QCOMPARE(t.receive(hex("FE 14 01 1C")), Dispatcher::Outcome::Handled);
        // 0x64 is command 100, one of the rows added during the first dispatch. later ending at 1
        // shows that exactly that one row ran.
        QCOMPARE(t.receive(hex("FE 14 01 64")), Dispatcher::Outcome::Handled);
        QCOMPARE(later, 1);
    }

    // Random bytes never crash the dispatcher nor reach a row unless they
    // start like an answer.
    void garbageChunks()
    {
        // The fixed seed makes any failing chunk repeat on every run. Lengths run from 0 to 39
        // bytes.
        QRandomGenerator gen(7);
        for (int i = 0; i < 2000; ++i) {
            QByteArray chunk(gen.bounded(0, 40), Qt::Uninitialized);
            for (auto& c : chunk)
                c = static_cast<char>(gen.bounded(256));
            hits.clear();
            d.receive(chunk);
            // Chunks starting with FE may or may not reach a row. Any other chunk must reach none,
            // whatever outcome it returns.
            if (chunk.isEmpty() || static_cast<quint8>(chunk[0]) != 0xFE)
                QVERIFY(hits.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
