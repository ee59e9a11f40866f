/*
 * Tests the cmdcsv functions that move CmdData rows to and from CSV. readRows reads rows for all
 * models or one, and toCsv writes them. parse checks a file into Checked: accepted rows, refused
 * rows with line and reason, a file-level error and ignored columns. plan compares current and
 * incoming rows under Merge or Replace, and apply stores them all or nothing. The last test drives
 * the same path through the console's import and export actions.
 */
#include "tempcmddb.h"

#include "console/buttons/cmdcsv.h"
#include "console/consolefixture.h"
#include "console/tools/installertools.h"
#include "platform/csv.h"

#include <QtTest>

using namespace console::cmdcsv;

namespace
{

QList<CmdRow> rowsOf(const QString& path, std::optional<int> model = std::nullopt)
{
    // The Connection is kept alive while db and the returned rows are used.
    Connection c(path);
    QSqlDatabase db = c.database();
    QString error;
    const auto rows = readRows(db, model, &error);
    // qFatal ends the run if reading fails, so no test compares a partial list.
    if (!rows)
        qFatal("readRows: %s", qPrintable(error));
    return *rows;
}

// A valid file: the heading and one row per (key, name), commands empty.
QByteArray fileWith(const QList<QStringList>& rows)
{
    // The heading comes from columns(), then one CSV line per row; the result is UTF-8 with no
    // byte-order mark.
    QString text = platform::csv::line(columns());
    for (const QStringList& r : rows)
        text += platform::csv::line(r);
    return text.toUtf8();
}

QStringList validRow(int buttonId, const QString& name = QStringLiteral("按钮"))
{
    // Every column starts at 0, which is in range, so a single edit makes exactly one column
    // invalid.
    QStringList r;
    for (int c = 0; c < kColumnCount; ++c)
        r << QStringLiteral("0");
    // Column 0 is ConXH and column 2 is ButtonID, so the key becomes (1, 0, id, 0, 0).
    r[0] = QStringLiteral("1");
    r[2] = QString::number(buttonId);
    r[kNameColumn] = name;
    return r;
}

} // namespace

// The button database as CSV: export, checks of every row, import.
class TestCmdCsv : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEveryColumn()
    {
        TempCmdDb source;
        source.add(1, 0, 1, 0, 0, QStringLiteral("影碟机"), 1,
                   {{17, 48, 0, 100}, {18, 50, 0, 60000}});
        // The comma, the quotes and, in the next row, the newline make toCsv quote fields and
        // parse unquote them.
        source.add(1, 1, 3, 1, 0, QStringLiteral("播放, \"暂停\""), 0, {{16, 198, 2, 0}});
        source.add(6, 0, 1, 0, 1, QStringLiteral("电脑\n主机"), 1);
        const QList<CmdRow> before = rowsOf(source.path);
        QCOMPARE(before.size(), 3);

        const QByteArray file = platform::csv::utf8WithBom(toCsv(before));
        // These are the UTF-8 byte-order mark bytes.
        QVERIFY(file.startsWith("\xEF\xBB\xBF"));
        const Checked checked = parse(file);
        QVERIFY2(checked.ok(), qPrintable(checked.report()));
        QCOMPARE(checked.rows, before);

        TempCmdDb target;
        // This row is absent from the source, so Replace must remove it for the table to equal the
        // source.
        target.add(9, 9, 9, 0, 0, QStringLiteral("旧的"), 0);
        Connection c(target.path);
        QSqlDatabase db = c.database();
        QString error;
        QVERIFY2(apply(db, checked.rows, Mode::Replace, &error), qPrintable(error));
        QCOMPARE(rowsOf(target.path), before);
    }

    void exportsOneModelOrAll()
    {
        TempCmdDb db;
        db.add(1, 0, 1, 0, 0, QStringLiteral("一"), 1);
        db.add(6, 0, 1, 0, 0, QStringLiteral("六"), 1);
        db.add(6, 0, 2, 0, 0, QStringLiteral("六二"), 1);
        QCOMPARE(rowsOf(db.path, 6).size(), 2);
        QCOMPARE(rowsOf(db.path, 1).front().name, QStringLiteral("一"));
        QCOMPARE(rowsOf(db.path).size(), 3);
        // Lines end in CRLF; the heading needs no quoting, so it is a plain comma join.
        const QStringList lines = toCsv(rowsOf(db.path, 1)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], columns().join(QLatin1Char(',')));
        QVERIFY(lines[1].startsWith(QStringLiteral("1,0,1,0,0,一,1,0,0,0,0,")));
    }

    void refusesRowsThatDoNotFit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        // Columns 7..46 are ten slots of cmd1, cmd2, cmd3 and delay; 7+1 is cmd12, 7+3 is delay1
        // and 7+39 is delay10.
        QTest::newRow("command byte above 255") << 7 + 1 << "256";
        QTest::newRow("negative delay") << 7 + 3 << "-1";
        QTest::newRow("delay above 60 s") << 7 + 39 << "60001";
        QTest::newRow("fraction is never cut") << 7 << "100.5";
        QTest::newRow("not a number") << 3 << "x";
        QTest::newRow("empty number") << 0 << "";
        // Shuma and KeJian must be 0 or 1 in a file, though the panels accept other KeJian values
        // from the database.
        QTest::newRow("Shuma beyond 1") << 3 << "2";
        QTest::newRow("KeJian beyond 1") << 6 << "5";
    }
    void refusesRowsThatDoNotFit()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QStringList bad = validRow(2);
        bad[column] = value;
        // Good rows around the bad one are still accepted, but ok() is false, so nothing should be
        // stored.
        const Checked checked = parse(fileWith({validRow(1), bad, validRow(3)}));
        QVERIFY(!checked.ok());
        QCOMPARE(checked.rows.size(), 2);
        QCOMPARE(checked.refused.size(), 1);
        QCOMPARE(checked.refused[0].line, 3);
        QVERIFY2(checked.refused[0].reason.contains(columns()[column]),
                 qPrintable(checked.refused[0].reason));
        QVERIFY(checked.report().startsWith(QStringLiteral("第 3 行：")));
    }

    void readsWholeNumbersWrittenAsDecimals()
    {
        QStringList r = validRow(1);
        // Whole numbers written as decimals or exponents are kept as 100, and "true" becomes 1,
        // while 100.5 is refused.
        r[7] = QStringLiteral("100.0");
        r[10] = QStringLiteral("1.0e+02");
        r[6] = QStringLiteral("true");
        const Checked checked = parse(fileWith({r}));
        QVERIFY2(checked.ok(), qPrintable(checked.report()));
        QCOMPARE(checked.rows[0].text(7), QStringLiteral("100"));
        QCOMPARE(checked.rows[0].text(10), QStringLiteral("100"));
        QCOMPARE(checked.rows[0].text(6), QStringLiteral("1"));
    }

    void refusesTheSecondRowOfAKey()
    {
        const Checked checked = parse(fileWith({validRow(1), validRow(2), validRow(1, "again")}));
        QCOMPARE(checked.refused.size(), 1);
        QCOMPARE(checked.refused[0].line, 4);
        QVERIFY(checked.refused[0].reason.contains(QStringLiteral("第 2 行")));
    }

    void refusesFilesThatAreNotTheTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "文件是空的";
        QTest::newRow("missing column")
            << QByteArray("ConXH,ZhuButtonID,ButtonID,Shuma,TV,Buttonname\n1,0,1,0,0,a\n")
            << "缺少列：KeJian, cmd11";
        QTest::newRow("unclosed quote") << fileWith({}) + "1,\"open\n"
                                        << "CSV 格式错误";
        // Column names are matched case-insensitively, so these two count as one column twice.
        QTest::newRow("column twice") << QByteArray("ConXH,conxh\n") << "出现两次";
    }
    void refusesFilesThatAreNotTheTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Checked checked = parse(bytes);
        QVERIFY(!checked.ok());
        QVERIFY2(checked.fileError.contains(error), qPrintable(checked.fileError));
    }

    void columnsInAnyOrderAndCase()
    {
        QStringList heading = columns();
        // Swapping ConXH and the name in both heading and row proves columns are found by name,
        // not position.
        heading.swapItemsAt(0, 5);
        heading[1] = heading[1].toUpper();
        // The extra ID column is reported as ignored, not refused.
        heading << QStringLiteral("ID");
        QStringList row = validRow(4, QStringLiteral("名"));
        row.swapItemsAt(0, 5);
        row << QStringLiteral("77");
        const Checked checked =
            parse((platform::csv::line(heading) + platform::csv::line(row)).toUtf8());
        QVERIFY2(checked.ok(), qPrintable(checked.report()));
        QCOMPARE(checked.ignoredColumns, QStringList{QStringLiteral("ID")});
        QCOMPARE(checked.rows[0].name, QStringLiteral("名"));
        QCOMPARE(checked.rows[0].key(), (std::array<int, 5>{1, 0, 4, 0, 0}));
    }

    void plansMergeAndReplace()
    {
        const Checked current =
            parse(fileWith({validRow(1, "a"), validRow(2, "b"), validRow(3, "c")}));
        const Checked incoming =
            parse(fileWith({validRow(2, "b"), validRow(3, "C"), validRow(4, "d")}));
        // Current keys 1..3 and incoming keys 2..4: key 4 is added and key 3 changes name. Merge
        // keeps key 1, so unchanged is 2 (keys 1 and 2).
        const Plan merge = plan(current.rows, incoming.rows, Mode::Merge);
        QCOMPARE(merge.added.size(), 1);
        QCOMPARE(merge.changed.size(), 1);
        QCOMPARE(merge.changed[0].name, QStringLiteral("C"));
        QCOMPARE(merge.removed.size(), 0);
        QCOMPARE(merge.unchanged, 2);
        // Replace removes key 1 instead, leaving only key 2 unchanged.
        const Plan replace = plan(current.rows, incoming.rows, Mode::Replace);
        QCOMPARE(replace.removed.size(), 1);
        QCOMPARE(replace.removed[0].name, QStringLiteral("a"));
        QCOMPARE(replace.unchanged, 1);
        QVERIFY(replace.describe().startsWith(
            QStringLiteral("新增 1 行，修改 1 行，删除 1 行，不变 1 行。")));
        // Comparing a set with itself plans no change.
        QVERIFY(plan(current.rows, current.rows, Mode::Replace).changesNothing());
    }

    void mergeUpdatesAndAdds()
    {
        TempCmdDb db;
        db.add(1, 0, 1, 0, 0, QStringLiteral("旧"), 0);
        db.add(1, 0, 9, 0, 0, QStringLiteral("留"), 0);
        const Checked incoming = parse(fileWith({validRow(1, "新"), validRow(2, "加")}));
        Connection c(db.path);
        QSqlDatabase sql = c.database();
        QString error;
        QVERIFY2(apply(sql, incoming.rows, Mode::Merge, &error), qPrintable(error));
        QStringList names;
        for (const CmdRow& r : rowsOf(db.path))
            names << r.name;
        // Merge rewrites key 1, adds key 2 and keeps key 9, in the expected order 1, 2, 9.
        QCOMPARE(names, (QStringList{"新", "加", "留"}));
    }

    // A row the database refuses midway leaves the table as it was.
    void storesAllOrNothing()
    {
        TempCmdDb db;
        db.add(1, 0, 1, 0, 0, QStringLiteral("原有"), 0);
        // The trigger aborts only the insert of 'bad', which comes after 'good'.
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CmdData WHEN "
                               "NEW.Buttonname = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QList<CmdRow> before = rowsOf(db.path);
        const Checked incoming = parse(fileWith({validRow(2, "good"), validRow(3, "bad")}));
        Connection c(db.path);
        QSqlDatabase sql = c.database();
        QString error;
        // Replace would also have deleted the original row, so equality below proves the whole
        // apply was rolled back.
        QVERIFY(!apply(sql, incoming.rows, Mode::Replace, &error));
        QVERIFY(error.contains(QStringLiteral("refused")));
        QCOMPARE(rowsOf(db.path), before);
    }

    // The console's menu: a file with a refused row stores nothing and names
    // the row; a valid file is stored after the change is shown.
    void consoleImportsOnlyValidFiles()
    {
        ConsoleFixture f;
        f.makeDatabase();
        f.addRow(1, 0, 1, 0, 0, QStringLiteral("影碟机"), 1);
        f.startConnected();
        f.form->enterSettingsMode();
        console::InstallerTools& tools = *f.form->Tools;

        QStringList bad = validRow(3, QStringLiteral("坏"));
        // Column 8 is cmd12, and 300 is over 255.
        bad[8] = QStringLiteral("300");
        f.writeFile(QStringLiteral("in.csv"), fileWith({validRow(2, "投影机"), bad}));
        f.dialogs.files = {f.path(QStringLiteral("in.csv"))};
        f.dialogs.clear();
        tools.importCsv();
        // One message names the refused row, and no confirmation is asked, so the table keeps its
        // single row.
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY2(f.dialogs.messages()[0].contains(QStringLiteral("第 3 行：cmd12 = \"300\"")),
                 qPrintable(f.dialogs.messages()[0]));
        QCOMPARE(rowsOf(f.path(QStringLiteral("Data/Sysdata.db"))).size(), 1);

        f.writeFile(QStringLiteral("in.csv"), fileWith({validRow(2, "投影机")}));
        f.dialogs.files = {f.path(QStringLiteral("in.csv"))};
        f.dialogs.clear();
        // The scripted dialogs will confirm the planned change, and model 1 selects what is
        // refreshed and exported.
        f.dialogs.answers = {true};
        f.state.modelCode = 1;
        tools.importCsv();
        QStringList kinds;
        for (const auto& s : f.dialogs.shown)
            kinds << s.kind;
        // The order is file choice, then the plan as a question, then the result.
        QCOMPARE(kinds, (QStringList{"open", "question", "message"}));
        QVERIFY(f.dialogs.shown[1].text.startsWith(QStringLiteral("新增 1 行，修改 0 行")));
        QCOMPARE(f.dialogs.shown[2].text, QStringLiteral("已写入。"));
        QCOMPARE(rowsOf(f.path(QStringLiteral("Data/Sysdata.db"))).size(), 2);
        // The main buttons show the imported caption at once.
        QCOMPARE(f.form->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->text(),
                 QStringLiteral("投影机"));

        // Export of the current model writes the rows back with a byte-order mark.
        f.dialogs.files = {f.path(QStringLiteral("out.csv"))};
        // The export saves to the path queued in dialogs.files, and its rows must match the
        // database exactly.
        tools.actExportModel->trigger();
        const QByteArray out = f.readFile(QStringLiteral("out.csv"));
        QVERIFY(out.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(parse(out).rows, rowsOf(f.path(QStringLiteral("Data/Sysdata.db"))));
    }
};

QTEST_MAIN(TestCmdCsv)
#include "tst_cmdcsv.moc"
