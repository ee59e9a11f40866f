/*
 * Tests mdbimport::readMdb and mdbimport::runCommand without a real mdb-export, using a shell
 * script of that name in m_bin, placed ahead of the saved PATH. fakeMdbExport writes the script
 * for each case. The script records its arguments in args.txt, prints a CSV file, can write a
 * message to stderr, and exits with a chosen code. recordedArgs and the returned cmdcsv::Checked
 * then show what the import passed and what it made of the output. runCommand cases run against a
 * TempCmdDb, with QString-backed text streams standing in for stdout, stderr and stdin.
 */
#include "tempcmddb.h"

#include "console/buttons/mdbimport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace console;

// Import of an old installation's Sysdata.mdb.
//
// Debian has no program that writes .mdb files (mdbtools only reads them), so
// the tests stand in for mdb-export: a script named mdb-export, put first on
// PATH, prints fixtures/sysdata_mdb_cmddata.csv and records its arguments. That
// fixture was written by hand in mdb-export's default output format (as of
// mdbtools 1.0): a heading row with the table's columns in table order,
// including the Access AutoNumber column ID that CmdData does not have; text
// fields in double quotes with quotes doubled; numbers bare; LF line ends.
class TestMdbImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_bin;
    // PATH as found at start, restored by cleanupTestCase and inside namesTheMissingProgram.
    QByteArray m_path;
    // The CSV the fake prints unless a case passes another file.
    QString m_fixture;

    // mdb-export that prints `output`, writes `stderrText` and exits with `code`.
    void fakeMdbExport(const QString& outputFile, int code = 0, const QString& stderrText = {})
    {
        // The script has a fixed name, so each call replaces the previous one (Truncate).
        const QString script = m_bin.filePath(QStringLiteral("mdb-export"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Four substitutions are made. arg() with three strings fills %1 (args file), %2 (CSV to
        // print) and both %3 (stderr text); the second arg() then fills %4 with the exit code. An
        // empty stderrText makes the [ -n ] test false, so nothing goes to stderr.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                               "cat '%2'\n"
                               "[ -n '%3' ] && echo '%3' >&2\n"
                               "exit %4\n")
                    .arg(argsFile(), outputFile, stderrText)
                    .arg(code)
                    .toUtf8());
        f.close();
        // Sets the owner execute bit so the shell can run the script when it is found on PATH.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QString argsFile() const { return m_bin.filePath(QStringLiteral("args.txt")); }
    QStringList recordedArgs() const
    {
        QFile f(argsFile());
        // A missing file gives an empty list, as when the fake never ran.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString oldDatabase(const QString& name = QStringLiteral("Sysdata.mdb"))
    {
        const QString path = m_bin.filePath(name);
        QFile f(path);
        // The file only has to exist; the fake ignores its contents.
        f.open(QIODevice::WriteOnly);
        f.write("not read by the fake");
        return path;
    }

private slots:
    void initTestCase()
    {
        m_fixture = qEnvironmentVariable("SOURCE_DIR") +
                    QStringLiteral("/tests/buttons/fixtures/sysdata_mdb_cmddata.csv");
        QVERIFY2(QFile::exists(m_fixture), qPrintable(m_fixture));
        m_path = qgetenv("PATH");
        // m_bin goes first, so the fake is found before any installed mdb-export.
        qputenv("PATH", m_bin.path().toUtf8() + ':' + m_path);
    }
    void cleanupTestCase() { qputenv("PATH", m_path); }
    // Each test starts without args.txt, so a record from an earlier test cannot satisfy it.
    void init() { QFile::remove(argsFile()); }

    void readsCmdDataThroughMdbExport()
    {
        fakeMdbExport(m_fixture);
        // A name that would read as an option, with a blank: one absolute argument.
        const QString mdb = oldDatabase(QStringLiteral("-old Sysdata.mdb"));
        const cmdcsv::Checked checked = mdbimport::readMdb(mdb);
        QVERIFY2(checked.ok(), qPrintable(checked.report()));
        // Exactly two arguments are expected: the path, kept whole despite its blank, then the
        // table name.
        QCOMPARE(recordedArgs(), (QStringList{mdb, QStringLiteral("CmdData")}));
        // The ID column in the heading has no CmdData counterpart and is reported as ignored.
        QCOMPARE(checked.ignoredColumns, QStringList{QStringLiteral("ID")});
        QCOMPARE(checked.rows.size(), 4);
        QCOMPARE(checked.rows[0].name, QStringLiteral("影碟机"));
        QCOMPARE(checked.rows[0].text(cmdcsv::columns().indexOf(QStringLiteral("delay2"))),
                 QStringLiteral("100"));
        // A doubled quote inside a quoted CSV field comes back as a single quote.
        QCOMPARE(checked.rows[3].name, QStringLiteral("电脑 \"主机\""));
        QCOMPARE(checked.rows[3].text(cmdcsv::columns().indexOf(QStringLiteral("delay1"))),
                 QStringLiteral("60000"));
    }

    void reportsWhyNothingCouldBeRead_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("mdb-export fails") << 1 << "Could not open database." << true
                                          << "mdb-export 失败（1）：Could not open database.";
        // Exit code 0 with no stderr, yet the missing input file must still be reported.
        QTest::newRow("no such file") << 0 << "" << false << "找不到文件";
    }
    void reportsWhyNothingCouldBeRead()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, stderrText);
        QFETCH(bool, fileExists);
        QFETCH(QString, message);
        fakeMdbExport(m_fixture, exitCode, stderrText);
        const QString mdb = fileExists ? oldDatabase() : m_bin.filePath(QStringLiteral("none.mdb"));
        const cmdcsv::Checked checked = mdbimport::readMdb(mdb);
        QVERIFY(!checked.ok());
        QVERIFY(checked.rows.isEmpty());
        QVERIFY2(checked.fileError.contains(message), qPrintable(checked.fileError));
    }

    void namesTheMissingProgram()
    {
        QTemporaryDir empty;
        // PATH now holds only an empty folder, so no mdb-export can be found.
        qputenv("PATH", empty.path().toUtf8());
        const cmdcsv::Checked checked = mdbimport::readMdb(oldDatabase());
        // PATH is restored before the check, because a failing QVERIFY returns and would otherwise
        // leave later tests with the empty PATH.
        qputenv("PATH", m_bin.path().toUtf8() + ':' + m_path);
        QVERIFY(checked.fileError.contains(QStringLiteral("请安装 mdbtools")));
    }

    void commandMergesAfterAsking_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("rowsAfter");
        // The database holds one row of the file (changed) and one of its own.
        QTest::newRow("merge, answered y") << false << false << "y\n" << 0 << 5;
        QTest::newRow("merge, --yes") << false << true << "" << 0 << 5;
        // Replace deletes the database's own row, leaving only the file's 4 rows.
        QTest::newRow("replace, --yes") << true << true << "" << 0 << 4;
        // Declining gives exit code 3 and leaves both original rows untouched.
        QTest::newRow("declined") << false << false << "n\n" << 3 << 2;
        // Empty input without --yes is treated as no.
        QTest::newRow("no answer") << true << false << "" << 3 << 2;
    }
    void commandMergesAfterAsking()
    {
        QFETCH(bool, replace);
        QFETCH(bool, yes);
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(int, rowsAfter);
        fakeMdbExport(m_fixture);
        TempCmdDb db;
        db.add(1, 0, 1, 0, 0, QStringLiteral("旧名"), 1);
        db.add(16, 0, 1, 0, 0, QStringLiteral("本机"), 1);
        QString outText, errText, inText = answer;
        QTextStream out(&outText), err(&errText), in(&inText);
        // The options are, in order: the old file, the target database, the mode and the yes flag.
        const int code = mdbimport::runCommand(
            {oldDatabase(), db.path, replace ? cmdcsv::Mode::Replace : cmdcsv::Mode::Merge, yes},
            out, err, in);
        QCOMPARE(code, exitCode);
        // The summary counts are printed in every case, including the declined ones.
        QVERIFY2(outText.contains(
                     replace ? QStringLiteral("新增 3 行，修改 1 行，删除 1 行，不变 0 行")
                             : QStringLiteral("新增 3 行，修改 1 行，删除 0 行，不变 1 行")),
                 qPrintable(outText));
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM CmdData")).toInt(), rowsAfter);
        // The shared key (ConXH 1, page 0, button 1) takes the file's caption only when the
        // command succeeded.
        QCOMPARE(db.value(QStringLiteral("SELECT Buttonname FROM CmdData WHERE ConXH = 1 AND "
                                         "ButtonID = 1 AND ZhuButtonID = 0"))
                     .toString(),
                 code == 0 ? QStringLiteral("影碟机") : QStringLiteral("旧名"));
    }

    void commandStoresNothingWhenARowIsRefused()
    {
        QTemporaryDir dir;
        QFile in(m_fixture);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray csv = in.readAll();
        // Sets the ninth field of the 录像机 line, which the error names cmd11, to 999.
        csv.replace("\n2,1,0,2,0,0,\"录像机\",0,0,", "\n2,1,0,2,0,0,\"录像机\",0,999,");
        const QString bad = dir.filePath(QStringLiteral("bad.csv"));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(csv);
        out.close();
        fakeMdbExport(bad);

        TempCmdDb db;
        db.add(1, 0, 1, 0, 0, QStringLiteral("旧名"), 1);
        QString outText, errText, inText;
        QTextStream o(&outText), e(&errText), i(&inText);
        // Exit code 1 even with Replace and yes: one refused row stops the whole import.
        QCOMPARE(
            mdbimport::runCommand({oldDatabase(), db.path, cmdcsv::Mode::Replace, true}, o, e, i),
            1);
        // The error names the file line, the column and the refused value.
        QVERIFY2(errText.contains(QStringLiteral("第 3 行：cmd11 = \"999\"")), qPrintable(errText));
        QVERIFY(errText.contains(QStringLiteral("没有导入任何数据")));
        // The one existing row is still there, so Replace deleted nothing.
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM CmdData")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMdbImport)
#include "tst_mdbimport.moc"
