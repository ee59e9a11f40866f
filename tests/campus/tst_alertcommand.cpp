/*
 * Tests AlertCommand, which runs an external alert program for each event, using shell scripts
 * written into a temporary folder whose name holds a space. A recorder script appends each run's
 * arguments to a log, and recordedRuns parses that log back into one argument list per run; a
 * blocker script outlives the run limit. Each test builds an AlertCommand on a VirtualClock, sets
 * its command line, sends Offline events and watches the idle, failed and dropped signals with
 * QSignalSpy. Run limits move only when the virtual clock is advanced, while the processes
 * themselves are awaited on the real event loop with the QTRY macros.
 */
#include "campus/service/alertcommand.h"
#include "support/virtualclock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using campus::AlertCommand;
using campus::Event;
using campus::EventChange;
using campus::EventKind;

namespace
{
// 16:00 in Shanghai: the program is told 08:00 UTC.
const QDateTime kAt(QDate(2026, 6, 1), QTime(16, 0), QTimeZone("Asia/Shanghai"));
// The time the program is expected to receive, in UTC with a Z suffix: 16:00 in Shanghai is 08:00
// UTC, so a run that passed local time would fail the comparison.
const QString kAtUtc = QStringLiteral("2026-06-01T08:00:00Z");

// An Opened Offline event at kAt; the room the program receives comes from send's second argument,
// not from the id "r1" given here.
Event offline(const QString& text)
{
    return {EventChange::Opened, EventKind::Offline, QStringLiteral("r1"), text, kAt};
}

// A folder with a space in its name, so that the command lines need quoting.
QString scriptFolder(const QTemporaryDir& dir)
{
    const QString folder = dir.filePath(QStringLiteral("alert scripts"));
    QDir().mkpath(folder);
    return folder;
}

// Prefixes a shebang and ends the body with a newline; a failed open or write aborts the whole
// test run with qFatal, because every later check would depend on the script.
QString writeScript(const QString& path, const QByteArray& body,
                    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\n" + body + "\n") < 0)
        qFatal("cannot write %s", qPrintable(path));
    f.close();
    // Permissions are set after closing; the default lets the owner read, write and execute, and
    // callers pass a narrower set to get a script that cannot be executed.
    f.setPermissions(permissions);
    return path;
}

// Used on paths in command lines, so the spaces in the folder and log names stay inside one word.
QString quotedWord(const QString& word)
{
    return '"' + word + '"';
}

// Appends the number of its arguments after the first, then those arguments,
// each ended by a NUL byte, to the file its first argument names.
const QByteArray kRecorder = "log=$1\nshift\nprintf '%s\\0' \"$#\" \"$@\" >> \"$log\"";
// Waits far beyond the run limit.
const QByteArray kBlocker = "exec sleep 30";

// The argument lists recorded, one per run.
QList<QStringList> recordedRuns(const QString& log)
{
    QFile f(log);
    // A missing log means that no run wrote to it, which gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> fields = f.readAll().split('\0');
    // The split yields an empty field after the final NUL; dropping it keeps that field from being
    // read as a count. Example: "1\0a\0" then "2\0b\0c\0" splits into [1,a,2,b,c,""], which gives
    // runs [a] and [b,c].
    fields.removeLast(); // after the last NUL
    QList<QStringList> runs;
    for (qsizetype i = 0; i < fields.size();) {
        const int count = fields[i++].toInt();
        QStringList arguments;
        // The bound on i stops a cut-off last record from reading past the fields.
        for (int a = 0; a < count && i < fields.size(); ++a)
            arguments << QString::fromUtf8(fields[i++]);
        runs << arguments;
    }
    return runs;
}

QStringList texts(const QList<QStringList>& runs)
{
    QStringList out;
    for (const QStringList& run : runs)
        out << run.value(run.size() - 2);
    return out;
}

QString numbered(int n)
{
    // numbered(3) is "alert 3"; numberedTexts(2, 4) is "alert 2", "alert 3", "alert 4".
    return QStringLiteral("alert %1").arg(n);
}

// The events' texts first..last.
QStringList numberedTexts(int first, int last)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << numbered(n);
    return out;
}
} // namespace

// The alert program run for every event: its arguments exactly as given, one
// run at a time in order, the bound of the queue, the run limit on the virtual
// clock, and every way a run fails.
class TestAlertCommand : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function, so each test gets a fresh folder, fresh
    // scripts and a log that does not exist yet.
    void init()
    {
        m_dir.emplace();
        m_folder = scriptFolder(*m_dir);
        m_recorder = writeScript(m_folder + "/record.sh", kRecorder);
        m_blocker = writeScript(m_folder + "/block.sh", kBlocker);
        // The log's name also holds a space, so it too must reach the recorder as one argument.
        m_log = m_folder + "/runs log";
    }

    void cleanup() { m_dir.reset(); }

    void argumentsArriveLiterally_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "A101"
                               << "A101 is offline";
        QTest::newRow("spaces and quotes") << "Hall 2 (east)"
                                           << R"(he said "stop"  and 'go', \n not a break)";
        QTest::newRow("Chinese") << "教学楼 A101"
                                 << "教室 A101 离线";
        QTest::newRow("shell words") << "B203; touch MARK"
                                     << "$(touch MARK) `touch MARK` | touch MARK & > MARK *";
        QTest::newRow("line break") << "C1"
                                    << "first line\nsecond line";
        QTest::newRow("a group alert has no room") << ""
                                                   << "6 rooms went offline: A1, A2";
    }

    void argumentsArriveLiterally()
    {
        QFETCH(QString, room);
        QFETCH(QString, text);
        const QString mark = m_folder + "/shell ran";
        // MARK in the data rows becomes the quoted path of a file that a shell reading these words
        // would create; the final check shows no such file appeared.
        room.replace("MARK", quotedWord(mark));
        text.replace("MARK", quotedWord(mark));
        testsupport::VirtualClock clock;
        AlertCommand alerts(clock);
        // The two blanks before --from and the quoted "campus service" check that the line is
        // split at blanks outside quotes, with the quotes removed, so the recorder sees "--from"
        // and "campus service" ahead of the event's own arguments.
        alerts.setCommandLine(quotedWord(m_recorder) + " " + quotedWord(m_log) +
                              "  --from \"campus service\"");
        QSignalSpy idle(&alerts, &AlertCommand::idle);
        QSignalSpy failed(&alerts, &AlertCommand::failed);
        alerts.send(offline(text), room);
        // One idle signal once the single run ends and nothing waits.
        QTRY_COMPARE(idle.count(), 1);
        QCOMPARE(failed.count(), 0);
        // The order the program receives: configured words, then room, kind name, text and UTC
        // time.
        const QStringList expected = {"--from", "campus service", room, "offline", text, kAtUtc};
        QCOMPARE(recordedRuns(m_log), QList<QStringList>{expected});
        QVERIFY(!QFile::exists(mark));
    }

    void runsOneAtATimeInOrder()
    {
        testsupport::VirtualClock clock;
        AlertCommand alerts(clock);
        alerts.setCommandLine(quotedWord(m_recorder) + " " + quotedWord(m_log));
        QSignalSpy idle(&alerts, &AlertCommand::idle);
        for (int n = 1; n <= 5; ++n)
            alerts.send(offline(numbered(n)), "A101");
        // The test expects the first send to start its run before returning, which leaves the
        // other four waiting.
        QVERIFY(alerts.isRunning());
        QCOMPARE(alerts.waiting(), 4);
        // One idle for five sends: idle comes when the queue is empty, not after each run.
        QTRY_COMPARE(idle.count(), 1);
        QCOMPARE(texts(recordedRuns(m_log)), numberedTexts(1, 5));
        QVERIFY(!alerts.isRunning());
        QCOMPARE(alerts.waiting(), 0);
    }

    // One run blocks; 100 alerts wait behind it and 12 more are dropped. The
    // count is told once, when the waiting ones are through.
    void fullQueueDropsAndTellsTheCountOnce()
    {
        testsupport::VirtualClock clock;
        AlertCommand alerts(clock);
        alerts.setCommandLine(quotedWord(m_blocker));
        QSignalSpy idle(&alerts, &AlertCommand::idle);
        QSignalSpy dropped(&alerts, &AlertCommand::dropped);
        // One running, kMostWaiting waiting, and 12 beyond the bound.
        const int sent = 1 + AlertCommand::kMostWaiting + 12;
        for (int n = 1; n <= sent; ++n)
            alerts.send(offline(numbered(n)), "A101");
        QCOMPARE(alerts.waiting(), AlertCommand::kMostWaiting);
        QCOMPARE(alerts.droppedTotal(), 12);
        // The drop count is not announced while the backlog is still waiting.
        QCOMPARE(dropped.count(), 0);

        // The waiting events run with the command line in force when they start, so they reach the
        // recorder rather than the blocker.
        alerts.setCommandLine(quotedWord(m_recorder) + " " + quotedWord(m_log));
        // Reaching the full limit stops the blocked first run, so event 1 never reaches the log.
        clock.advance(AlertCommand::kRunLimitMs);
        // A long real-time bound, since the waiting runs start one after another as real
        // processes.
        QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, 30000);
        // Texts 2 to 1 + kMostWaiting in order show that the 12 newest events were the ones
        // dropped.
        QCOMPARE(texts(recordedRuns(m_log)), numberedTexts(2, 1 + AlertCommand::kMostWaiting));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first(), (QVariantList{12, "12 alerts dropped: the alert program is too "
                                                    "slow"}));

        // A later burst-free send runs normally and neither repeats the dropped signal nor changes
        // droppedTotal.
        alerts.send(offline("after the burst"), "A101");
        QTRY_COMPARE(idle.count(), 2);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(alerts.droppedTotal(), 12);
    }

    void runOverTheLimitIsKilled()
    {
        testsupport::VirtualClock clock;
        AlertCommand alerts(clock);
        alerts.setCommandLine(quotedWord(m_blocker));
        QSignalSpy failed(&alerts, &AlertCommand::failed);
        QSignalSpy idle(&alerts, &AlertCommand::idle);
        alerts.send(offline("first"), "A101");
        alerts.send(offline("second"), "B203");
        const QString stopped = "the alert program " + m_blocker +
                                " did not end within 10 s and was stopped (offline, %1)";

        // One millisecond short of the limit the run is still alive; the last millisecond stops
        // it, and the failure is reported asynchronously, hence the QTRY.
        clock.advance(AlertCommand::kRunLimitMs - 1);
        QVERIFY(alerts.isRunning());
        QCOMPARE(alerts.waiting(), 1);
        QCOMPARE(failed.count(), 0);
        clock.advance(1);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.last().first().toString(), stopped.arg("A101"));

        // The second run has its own ten seconds, from its start.
        QTRY_VERIFY(alerts.isRunning());
        QCOMPARE(alerts.waiting(), 0);
        // Measured from the second run's start, not from the first send.
        clock.advance(AlertCommand::kRunLimitMs - 1);
        QVERIFY(alerts.isRunning());
        QCOMPARE(failed.count(), 1);
        clock.advance(1);
        QTRY_COMPARE(failed.count(), 2);
        QCOMPARE(failed.last().first().toString(), stopped.arg("B203"));
        QTRY_COMPARE(idle.count(), 1);
    }

    void failedRunIsToldAndTheNextOneRuns_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no file
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("failure"); // %1: the program, %2: the room
        QTest::addColumn<bool>("wholeText");  // else the beginning
        // Only the last line the script writes to standard error follows the exit code; the
        // earlier "trying the pager" line is left out.
        QTest::newRow("exit code and its last words")
            << QByteArray("echo 'trying the pager' >&2\necho 'pager unreachable' >&2\nexit 3")
            << true << "the alert program %1 exited with code 3 (offline, %2): pager unreachable"
            << true;
        QTest::newRow("exit code, nothing said")
            << QByteArray("exit 1") << true
            << "the alert program %1 exited with code 1 (offline, %2)" << true;
        // The shell sends SIGSEGV to itself, which is reported as a crash rather than as an exit
        // code.
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << true
                               << "the alert program %1 crashed (offline, %2)" << true;
        // The start failure ends with a system error text, so only its beginning and its
        // "(offline, room)" ending are compared.
        QTest::newRow("missing program")
            << QByteArray() << true << "the alert program %1 could not be started: " << false;
        QTest::newRow("not executable") << QByteArray("exit 0") << false
                                        << "the alert program %1 could not be started: " << false;
    }

    void failedRunIsToldAndTheNextOneRuns()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, executable);
        QFETCH(QString, failure);
        QFETCH(bool, wholeText);
        const QString program = m_folder + "/alert.sh";
        // An empty script writes no file, which gives the missing-program row.
        if (!script.isEmpty())
            writeScript(program, script,
                        executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        testsupport::VirtualClock clock;
        AlertCommand alerts(clock);
        alerts.setCommandLine(quotedWord(program));
        QSignalSpy failed(&alerts, &AlertCommand::failed);
        QSignalSpy idle(&alerts, &AlertCommand::idle);
        alerts.send(offline("first"), "A101");
        alerts.send(offline("second"), "B203");
        // Both events fail and both are reported: a failed first run does not keep the second from
        // running.
        QTRY_COMPARE(idle.count(), 1);
        QCOMPARE(failed.count(), 2);
        for (const auto& [index, room] : {std::pair{0, "A101"}, std::pair{1, "B203"}}) {
            const QString text = failed.at(index).first().toString();
            // Whole-text patterns take the program and room; the prefix patterns have only %1.
            const QString expected = wholeText ? failure.arg(program, room) : failure.arg(program);
            if (wholeText)
                QCOMPARE(text, expected);
            else
                QVERIFY2(text.startsWith(expected) &&
                             text.endsWith(QString("(offline, %1)").arg(room)),
                         qPrintable(text));
        }
    }

    void emptyCommandRunsNothing_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   \t ";
        // A pair of quotes yields one empty word, which also counts as no command.
        QTest::newRow("empty quotes") << "\"\"";
    }

    void emptyCommandRunsNothing()
    {
        QFETCH(QString, commandLine);
        testsupport::VirtualClock clock;
        AlertCommand alerts(clock);
        alerts.setCommandLine(quotedWord(m_recorder) + " " + quotedWord(m_log));
        // Configured first, so the check below shows that a blank line clears an earlier command.
        QVERIFY(alerts.isConfigured());
        alerts.setCommandLine(commandLine);
        QVERIFY(!alerts.isConfigured());
        alerts.send(offline("nobody hears"), "A101");
        QVERIFY(!alerts.isRunning());
        QCOMPARE(alerts.waiting(), 0);
        // No call is scheduled on the virtual clock: send started no run and set no limit.
        QCOMPARE(clock.pendingCalls(), 0);
    }

private:
    // Optional so that init can create a new temporary folder and cleanup can destroy it, which
    // removes the folder and everything written into it.
    std::optional<QTemporaryDir> m_dir;
    QString m_folder;
    QString m_recorder;
    QString m_blocker;
    QString m_log;
};

// A QCoreApplication without a GUI is enough for the event loop that the processes, signals and
// QTRY waits need.
QTEST_GUILESS_MAIN(TestAlertCommand)
#include "tst_alertcommand.moc"
