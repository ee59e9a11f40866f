// The wall panel tabs' read chains as tables, played without a window: the
// requests each answer leads to, the values the answers leave, and whether the
// read ends, on standard and aluminium panels.
#include "console/core/commands.h"
#include "console/setup/panelreads.h"

#include <QtTest>

using namespace console;
using namespace console::panel;

namespace
{
// Wraps busframe::payloadOf so the tables can spell request bodies, answer frames and cell data as
// lists of ints.
QByteArray bytes(std::initializer_list<int> values)
{
    return busframe::payloadOf(values);
}

// Byte i is (seed + 7 * i) % 200. For seed 1 this gives 1, 8, 15, and so on. Every byte stays
// below 200, so no filler cell is 254 or 255.
QByteArray pattern(int count, int seed)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char((seed + i * 7) % 200));
    return out;
}

// Renders each byte unsigned in decimal, joined by spaces. For example, {2, 161, 0} becomes "2 161
// 0", the form the expected request lists and row texts are written in.
QString numbers(const QByteArray& b)
{
    QStringList parts;
    for (char c : b)
        parts << QString::number(quint8(c));
    return parts.join(QLatin1Char(' '));
}

// A panel that answers each read request with what `reads` holds for its command.
struct Panel {
    // Default answer payload for each read command. 161 answers 1 and 163 answers 0, and the
    // option tests count on these for beep unchecked and monitor checked. 165 answers a count byte
    // of 29 followed by 29 filler bytes. Commands with no entry, such as 181, 173, 175 and 177
    // unless a test adds them, draw no answer.
    QMap<int, QByteArray> reads = {
        {161, bytes({1})},
        {163, bytes({0})},
        {167, bytes({1})},
        {169, bytes({1})},
        {171, bytes({0})},
        {183, bytes({0})},
        {165, bytes({29}) + pattern(29, 1)},
    };
    // Plays the panel's side of the link. Byte 0 of the request must be module::Panel and byte 1
    // picks the command. Anything else, or a command missing from reads, returns an empty list.
    // Otherwise one frame comes back: 0xFE, module::Panel, 1, the command, the stored payload,
    // then 0 and 0xFF. For example, request "2 161 0" yields FE 2 1 161 1 0 FF.
    QList<QByteArray> operator()(const QByteArray& request) const
    {
        // Reads request bytes 0 and 1 without a size check, so every request handed in needs at
        // least two bytes. Requests built by play have three.
        const int command = quint8(request.at(1));
        if (quint8(request.at(0)) != module::Panel || !reads.contains(command))
            return {};
        QByteArray frame = bytes({0xFE, module::Panel, 1, command}) + reads[command];
        return {frame + bytes({0, 0xFF})};
    }
};

// Sets only the model code and the aluminium flag. Every other field keeps the ConsoleState
// default, and the read tables choose their rows from these.
ConsoleState panelState(bool aluminium)
{
    ConsoleState s;
    s.modelCode = 9;
    s.AluPanel = aluminium;
    return s;
}

QStringList requestTexts(const QList<QByteArray>& requests)
{
    QStringList out;
    for (const QByteArray& r : requests)
        out << numbers(r);
    return out;
}

// Starts a chain with the request {module::Panel, first, 0} and lets runReadChain feed each
// request to panel. start seeds the values the answers overwrite; it is default-constructed unless
// a test passes one.
template <typename Values>
ChainRun<Values> play(const ReadTableOf<Values>& rows, const ConsoleState& state, int first,
                      const Panel& panel, Values start = {})
{
    return runReadChain<Values>(rows, state, bytes({module::Panel, first, 0}), panel,
                                std::move(start));
}

// QList::value returns an empty list for a row the table lacks, so a missing row compares as an
// empty string instead of failing on an index.
QString row(const CellRows& cells, int r)
{
    return cells.value(r).join(QLatin1Char(' '));
}
} // namespace

class TestPanelReads : public QObject
{
    Q_OBJECT
private slots:
    // Both chains ask 161, 163, 167, 169 and 171 in that order and differ only in the last
    // request: 181 on the standard panel, 183 on the aluminium one. 181 has no entry in
    // Panel::reads, so the standard row expects the run to stop incomplete there.
    void optionsChain_data()
    {
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("complete");
        // The standard panel's read ends with the panel information, which
        // the link reports; the aluminium panel's with the system-off beep.
        QTest::newRow("standard") << false << QStringList{"2 161 0", "2 163 0", "2 167 0",
                                                          "2 169 0", "2 171 0", "2 181 0"}
                                  << false;
        QTest::newRow("aluminium")
            << true << QStringList{"2 161 0", "2 163 0", "2 167 0", "2 169 0", "2 171 0", "2 183 0"}
            << true;
    }
    void optionsChain()
    {
        QFETCH(bool, aluminium);
        QFETCH(QStringList, requests);
        QFETCH(bool, complete);
        // Each starting flag is set opposite to what its answer yields, so the checks show that
        // the answer was applied rather than the start left in place.
        OptionValues start;
        start.beep = true;
        start.monitor = false;
        start.systemOffBeep = false;
        const auto run =
            play(optionReads(), panelState(aluminium), command::PanelReadBeep, Panel(), start);
        QCOMPARE(requestTexts(run.requests), requests);
        QCOMPARE(run.complete, complete);
        QVERIFY(!run.values.beep);   // 161 answered 1
        QVERIFY(run.values.monitor); // 163 answered 0
        // The set answers become the selected item index: 167 and 169 answered 1, 171 answered 0.
        QCOMPARE(run.values.deviceSet, 1);
        QCOMPARE(run.values.environmentSet, 1);
        QCOMPARE(run.values.projectorSet, 0);
        QCOMPARE(run.values.systemOffBeep, aluminium); // 183 answered 0, asked only there
    }

    // The flags read back what their writes send (0 checked, 1 unchecked);
    // the two standard flags also take 255 for unchecked, another value
    // leaves the flag.
    void optionFlags_data()
    {
        // checked is 1 for checked, 0 for unchecked and -1 for left alone. 255 unchecks beep and
        // monitor but leaves the system-off beep, and 9 leaves beep.
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("checked"); // -1: unchanged
        QTest::newRow("beep 0") << false << 161 << 0 << 1;
        QTest::newRow("beep 1") << false << 161 << 1 << 0;
        QTest::newRow("beep 255") << false << 161 << 255 << 0;
        QTest::newRow("beep 9") << false << 161 << 9 << -1;
        QTest::newRow("monitor 1") << false << 163 << 1 << 0;
        QTest::newRow("monitor 255") << false << 163 << 255 << 0;
        QTest::newRow("system-off beep 1") << true << 183 << 1 << 0;
        QTest::newRow("system-off beep 0") << true << 183 << 0 << 1;
        QTest::newRow("system-off beep 255") << true << 183 << 255 << -1;
    }
    // Each row runs twice, from false and from true, so "unchanged" is proven against both start
    // states. For example, beep 9 must give false from false and true from true.
    void optionFlags()
    {
        QFETCH(bool, aluminium);
        QFETCH(int, command);
        QFETCH(int, value);
        QFETCH(int, checked);
        Panel panel;
        // Overrides only the command under test; the other requests keep their default answers so
        // the chain still reaches it.
        panel.reads[command] = bytes({value});
        // Returns a reference to the flag for the command, so the same lambda sets the start value
        // and reads the result. Any command other than 161 or 163 maps to systemOffBeep.
        const auto flag = [command](OptionValues& v) -> bool& {
            return command == 161 ? v.beep : command == 163 ? v.monitor : v.systemOffBeep;
        };
        for (const bool before : {false, true}) {
            OptionValues start;
            flag(start) = before;
            auto run =
                play(optionReads(), panelState(aluminium), command::PanelReadBeep, panel, start);
            QCOMPARE(flag(run.values), checked < 0 ? before : checked == 1);
        }
    }

    // A set answer the list cannot show selects nothing; the chain goes on.
    void setAnswerOutsideList_data()
    {
        // items is the length of the set list and selected the expected index, with -1 meaning no
        // selection. With 3 items, answer 2 selects item 2 while answer 3 selects nothing; with 2
        // items, answer 2 already falls outside.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("selected");
        QTest::newRow("aluminium device set 2") << 167 << 2 << 2 << -1;
        QTest::newRow("standard device set 2") << 167 << 2 << 3 << 2;
        QTest::newRow("standard device set 3") << 167 << 3 << 3 << -1;
        QTest::newRow("environment set 2") << 169 << 2 << 2 << -1;
        QTest::newRow("projector set 255") << 171 << 255 << 2 << -1;
    }
    void setAnswerOutsideList()
    {
        QFETCH(int, command);
        QFETCH(int, value);
        QFETCH(int, items);
        QFETCH(int, selected);
        Panel panel;
        panel.reads[command] = bytes({value});
        OptionValues start;
        // All three sets get the same length, so whichever command the row tests meets a list of
        // that size.
        start.deviceSetItems = start.environmentSetItems = start.projectorSetItems = items;
        // Starting every selection at 0 makes an expected -1 show that the answer cleared the
        // selection rather than leaving it.
        start.deviceSet = start.environmentSet = start.projectorSet = 0;
        // Always runs the aluminium chain, whose run the data above expects to end complete. The
        // out-of-list answer must not stop it.
        const auto run =
            play(optionReads(), panelState(true), command::PanelReadBeep, panel, start);
        const int item = command == 167   ? run.values.deviceSet
                         : command == 169 ? run.values.environmentSet
                                          : run.values.projectorSet;
        QCOMPARE(item, selected);
        QVERIFY(run.complete);
    }

    // 0 checks, 1 and 255 uncheck, another value leaves the key; the read
    // ends with the answer whatever its last key holds.
    void twoStateKeys_data()
    {
        // lastByte goes into key 28. lastChecked follows the same -1/0/1 coding as optionFlags.
        QTest::addColumn<int>("lastByte");
        QTest::addColumn<int>("lastChecked"); // -1: unchanged
        QTest::newRow("0 checks") << 0 << 1;
        QTest::newRow("255 unchecks") << 255 << 0;
        QTest::newRow("1 unchecks") << 1 << 0;
        QTest::newRow("7 leaves it") << 7 << -1;
    }
    void twoStateKeys()
    {
        QFETCH(int, lastByte);
        QFETCH(int, lastChecked);
        // Keys 0 to 3 cover the fixed cases: 0 checks, 1 and 255 uncheck, 9 leaves the key. The
        // start is all true except key 0, so only key 3 is expected to keep its start value.
        QByteArray keys(kTwoStateKeys, char(0));
        keys[1] = char(1);
        keys[2] = char(255);
        keys[3] = char(9);
        keys[28] = char(lastByte);
        Panel panel;
        // The answer payload is the key count followed by one byte per key, the same shape as
        // Panel's default 165 entry.
        panel.reads[165] = bytes({kTwoStateKeys}) + keys;
        TwoStateKeys start;
        start.fill(true);
        start[0] = false;
        const auto run =
            play(twoStateReads(), panelState(false), command::PanelReadTwoState, panel, start);
        QCOMPARE(requestTexts(run.requests), QStringList{"2 165 0"});
        QVERIFY(run.complete);
        QVERIFY(run.values[0]);
        QVERIFY(!run.values[1]);
        QVERIFY(!run.values[2]);
        QVERIFY(run.values[3]);
        // Because start[28] is true, lastChecked != 0 covers both "checks" (1) and "leaves it"
        // (-1).
        QCOMPARE(run.values[28], lastChecked != 0);
    }

    // Each table comes whole in one answer that ends the read.
    void deviceSwitchTable_data()
    {
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<int>("rows");
        QTest::newRow("standard") << false << 7;
        QTest::newRow("aluminium") << true << 2;
    }
    void deviceSwitchTable()
    {
        QFETCH(bool, aluminium);
        QFETCH(int, rows);
        // Sends exactly rows * kDeviceCols cells, preceded by their count. The filler starts at 17
        // so the cells differ from the "x" placeholders.
        const QByteArray cells = pattern(rows * kDeviceCols, 17);
        Panel panel;
        panel.reads[173] = bytes({int(cells.size())}) + cells;
        // Every cell starts as "x", so rows past the panel's count can be seen to be left
        // untouched by the answer.
        const CellRows before(kDeviceRows, QStringList(kDeviceCols, QStringLiteral("x")));
        const auto run = play(deviceSwitchReads(), panelState(aluminium),
                              command::PanelReadDeviceSwitch, panel, before);
        QCOMPARE(requestTexts(run.requests), QStringList{"2 173 0"});
        QVERIFY(run.complete);
        // Row r takes bytes r * kDeviceCols up to the next row's start, shown as decimal text.
        for (int r = 0; r < rows; ++r)
            QCOMPARE(row(run.values, r), numbers(cells.mid(r * kDeviceCols, kDeviceCols)));
        for (int r = rows; r < kDeviceRows; ++r)
            QCOMPARE(row(run.values, r), row(before, r));
    }

    void projectorTable_data()
    {
        QTest::addColumn<bool>("aluminium");
        QTest::newRow("standard") << false;
        QTest::newRow("aluminium") << true;
    }
    void projectorTable()
    {
        QFETCH(bool, aluminium);
        // The table size depends on the panel type; the answer carries exactly that many cells.
        const int rows = aluminium ? kAluProjectorRows : kProjectorRows;
        const int cols = aluminium ? kAluProjectorCols : kProjectorCols;
        const QByteArray cells = pattern(rows * cols, 17);
        Panel panel;
        panel.reads[177] = bytes({int(cells.size())}) + cells;
        const auto run =
            play(projectorReads(), panelState(aluminium), command::PanelReadProjector, panel);
        QVERIFY(run.complete);
        // Only the table matching the panel type is filled, and the other must stay empty.
        const CellRows& read = aluminium ? run.values.aluminium : run.values.standard;
        const CellRows& other = aluminium ? run.values.standard : run.values.aluminium;
        QVERIFY(other.isEmpty());
        QCOMPARE(read.size(), rows);
        for (int r = 0; r < rows; ++r)
            QCOMPARE(row(read, r), numbers(cells.mid(r * cols, cols)));
    }

    // The 48 answer bytes split into two tables of 3 cells per row. The first table takes bytes
    // from 0, the second from 24. For example, row 1 of the second table is bytes 27, 28 and 29.
    void environmentTables()
    {
        const QByteArray cells = pattern(48, 17);
        Panel panel;
        panel.reads[175] = bytes({48}) + cells;
        const auto run =
            play(environmentReads(), panelState(false), command::PanelReadEnvironment, panel);
        QVERIFY(run.complete);
        for (int r = 0; r < kEnvironmentRows; ++r) {
            QCOMPARE(row(run.values.first, r), numbers(cells.mid(r * 3, 3)));
            QCOMPARE(row(run.values.second, r), numbers(cells.mid(24 + r * 3, 3)));
        }
    }

    // An answer shorter than its table fills nothing and ends nothing.
    void shortTableAnswer_data()
    {
        // The count byte in the answer stays 105, but only 100 or 27 cells follow, too few for the
        // standard and the aluminium table respectively.
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<int>("cells");
        QTest::newRow("standard table cut short") << false << 100;
        QTest::newRow("aluminium table cut short") << true << 27;
    }
    void shortTableAnswer()
    {
        QFETCH(bool, aluminium);
        QFETCH(int, cells);
        Panel panel;
        panel.reads[173] = bytes({105}) + pattern(cells, 3);
        const CellRows before(kDeviceRows, QStringList(kDeviceCols, QStringLiteral("x")));
        const auto run = play(deviceSwitchReads(), panelState(aluminium),
                              command::PanelReadDeviceSwitch, panel, before);
        // A short answer leaves the run incomplete and every cell, including those it could have
        // filled, as it was before.
        QVERIFY(!run.complete);
        QCOMPARE(run.values, before);
    }
};

// Runs the test object under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestPanelReads)
#include "tst_panelreads.moc"
