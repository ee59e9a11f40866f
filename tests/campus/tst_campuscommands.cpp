/*
 * Tests the campus command-line functions for status, event lists, CSV export, the configuration
 * check and event acknowledgement against a temporary campus folder. CampusFolder writes a
 * three-room Rooms.ini and one backup file for A101, and fill() writes checks and five event
 * changes through HistoryDatabase, making events 1 to 4. Each test then calls one campus function
 * with a CommandContext fixed at 08:00 UTC and a UTC+8 display zone, catching its standard output
 * and error text in Printed. Printed tables are compared with runs of blanks collapsed, so column
 * widths do not matter. Acknowledgement is tested both with no service, where the command writes
 * to the store itself, and with a ControlServer answering on the same folder while the command
 * runs on its own thread.
 */
#include "campus/service/campuscommands.h"

#include "campus/service/controlsocket.h"
#include "console/rooms/headlessbackup.h"
#include "platform/csv.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using campus::CheckRecord;
using campus::CheckState;
using campus::CommandContext;
using campus::ControlServer;
using campus::Event;
using campus::EventChange;
using campus::EventKind;
using campus::HistoryDatabase;

namespace
{
// These ids match the Id= keys in kRooms; the reports show the rooms by their Name= values.
const QString kA101 = "AAAAAAAAAAAA";
const QString kHall = "BBBBBBBBBBBB";
const QString kMedia = "CCCCCCCCCCCC";

// Three rooms, the third never checked; the backups lie under the folder.
const QByteArray kRooms = "\xEF\xBB\xBF[Option]\nBackupFolder=backups\n"
                          "[Room1]\nName=A101\nCOM=1\nId=AAAAAAAAAAAA\n"
                          "[Room2]\nName=Hall \"B\", east\nCOM=2\nId=BBBBBBBBBBBB\n"
                          "[Room3]\nName=多媒体教室 3\nCOM=3\nId=CCCCCCCCCCCC\n";

const QDateTime kMorning(QDate(2026, 3, 2), QTime(7, 0), QTimeZone::utc());
// A fixed +8 hour offset: 07:00 UTC prints as 15:00.
const QTimeZone kChinaTime(8 * 3600); // the reports show times in it

// What a command prints, read after it ran.
struct Printed {
    QString outText;
    QString errText;
    // The streams are declared after the strings so that the strings already exist when the
    // streams are built on them.
    QTextStream out{&outText};
    QTextStream err{&errText};
    QString outLines()
    {
        out.flush();
        return outText;
    }
    QString errLines()
    {
        err.flush();
        return errText;
    }
};

// Each line with its runs of blanks made one: the columns' widths are the
// printer's own business.
QStringList columns(const QString& text)
{
    // Empty lines are dropped and each line is trimmed with inner runs of blanks made one: "A101
    // answers " becomes "A101 answers".
    QStringList out;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        out << line.simplified();
    return out;
}

// minutes counts from 07:00 UTC, so checkOf(kHall, 5, Failed) is a failed check at 07:05; the lamp
// time is left unset unless given.
CheckRecord checkOf(const QString& room, int minutes, CheckState state, int model = 0,
                    const QString& firmware = {}, std::optional<qint64> lamp = std::nullopt)
{
    CheckRecord c;
    c.atUtc = kMorning.addSecs(minutes * 60);
    c.roomId = room;
    c.state = state;
    c.modelCode = model;
    c.firmware = firmware;
    c.lampSeconds = lamp;
    return c;
}

Event eventOf(EventChange change, EventKind kind, const QString& room, int minutes,
              const QString& text)
{
    return {change, kind, room, text, kMorning.addSecs(minutes * 60)};
}

// A campus folder: Rooms.ini, a store with the rooms' checks and events 1 to
// 4, and one backup of A101.
//   A101  answers since 07:00 (Dovra, V2.31, 1500 h); 1 firmware-changed
//         (acknowledged), 2 lamp-warn (open), 4 back (a notice)
//   Hall  answered at 07:00, then failed twice: offline; 3 offline (open)
//   多媒体教室 3  never checked
class CampusFolder
{
public:
    CampusFolder()
    {
        // Clears the backup folder variable, so the environment the tests inherit does not decide
        // where backups are found.
        qunsetenv(console::rooms::kBackupDirVariable);
        writeFile("Rooms.ini", kRooms);
        // The reported backup time matches the time in this file's name: 02:00 UTC, shown as
        // 2026-03-01 10:00.
        writeFile("backups/Backups/A101/A101-20260301T020000Z.bak", "backup");
    }

    bool fill()
    {
        HistoryDatabase db({}, m_dir.path(), "campus-fill");
        if (!db.open())
            return false;
        // The && chain stops at the first failed write. A101's last check is Ok at 07:10, while
        // Hall's last Ok check is at 07:00 and it then fails twice.
        bool ok = db.writeCheck(checkOf(kA101, 0, CheckState::Ok, 9, "V2.31", 1500 * 3600)) &&
                  db.writeCheck(checkOf(kHall, 0, CheckState::Ok, 0, "V1.0", 10 * 3600)) &&
                  db.writeCheck(checkOf(kHall, 5, CheckState::Failed)) &&
                  db.writeCheck(checkOf(kHall, 10, CheckState::Failed)) &&
                  db.writeCheck(checkOf(kA101, 10, CheckState::Ok));
        for (const Event& e :
             {eventOf(EventChange::Opened, EventKind::FirmwareChanged, kA101, 1, "A101: firmware"),
              eventOf(EventChange::Acknowledged, EventKind::FirmwareChanged, kA101, 2, "ack"),
              eventOf(EventChange::Opened, EventKind::LampWarn, kA101, 3, "A101: lamp at 1500 h"),
              eventOf(EventChange::Opened, EventKind::Offline, kHall, 10, "Hall: offline"),
              eventOf(EventChange::Noticed, EventKind::Back, kA101, 11, "A101 is back")})
            ok = ok && db.writeEvent(e);
        return ok;
    }

    // The trailing slash is kept: the same text is the command context's folder and the
    // ControlServer's folder.
    [[nodiscard]] QString folder() const { return m_dir.path() + '/'; }
    [[nodiscard]] QString filePath(const QString& name) const { return m_dir.filePath(name); }
    [[nodiscard]] CommandContext context() const
    {
        // "Now" is one hour after kMorning, 08:00 UTC, and an acknowledgement records this time,
        // not the wall clock.
        return {folder(), kMorning.addSecs(3600), kChinaTime};
    }

    bool writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // True only when every byte was written.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    std::optional<campus::EventRecord> event(qint64 id) const
    {
        HistoryDatabase db({}, m_dir.path(), "campus-look");
        // A separate connection, so the test reads the store after the command ran, not through
        // the command.
        return db.open() ? db.event(id) : std::nullopt;
    }

private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // The marker text makes a failed read show up in the comparison instead of passing as empty
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}
} // namespace

// The command line's reports from the store, --check-config and --ack, on a
// campus folder of three rooms.
class TestCampusCommands : public QObject
{
    Q_OBJECT
private slots:
    void statusShowsEveryRoom()
    {
        CampusFolder campus;
        QVERIFY(campus.fill());
        Printed p;
        QCOMPARE(campus::printStatus(campus.context(), p.out, p.err), campus::ExitOk);
        QCOMPARE(p.errLines(), QString());
        // Hall is offline since 15:05, its first failed check. Event 1 is acknowledged, so only
        // lamp-warn and Hall's offline event are listed as open, and "-" marks a value that is not
        // known.
        QCOMPARE(columns(p.outLines()),
                 (QStringList{
                     "Room State Since Model Firmware Lamp h Last backup Open events",
                     "A101 answers 2026-03-02 15:00 Dovra V2.31 1500 2026-03-01 10:00 lamp-warn",
                     "Hall \"B\", east offline 2026-03-02 15:05 - V1.0 10 - offline",
                     "多媒体教室 3 not checked - - - - - -"}));
    }

    void reportsWhatTheStoreKeeps()
    {
        CampusFolder campus;
        QVERIFY(campus.fill());
        QString error;
        // One report per room of Rooms.ini, in the file's order.
        const QList<campus::RoomReport> reports = campus::roomReports(campus.context(), &error);
        QCOMPARE(error, QString());
        QCOMPARE(reports.size(), 3);
        QCOMPARE(reports[0].roomId, kA101);
        QCOMPARE(reports[0].lastSeenUtc, kMorning.addSecs(600));
        QCOMPARE(reports[0].lastBackupUtc,
                 QDateTime(QDate(2026, 3, 1), QTime(2, 0), QTimeZone::utc()));
        QCOMPARE(reports[1].lastSeenUtc, kMorning); // its last answer, not its last check
        QCOMPARE(reports[2].state, QStringLiteral("not checked"));
        QVERIFY(!reports[2].lastSeenUtc.isValid());
    }

    void statusNamesAStoreThatCannotBeOpened()
    {
        CampusFolder campus;
        // The database's folder lies under a regular file.
        QVERIFY(campus.writeFile("Rooms.ini", kRooms + "[Database]\nName=blocked/history.db\n"));
        QVERIFY(campus.writeFile("blocked", "a file"));
        Printed p;
        // The failure is written to the error text only, with nothing on standard output.
        QCOMPARE(campus::printStatus(campus.context(), p.out, p.err), campus::ExitFailed);
        QVERIFY2(p.errLines().startsWith("the history store cannot be opened: "),
                 qPrintable(p.errLines()));
        QCOMPARE(p.outLines(), QString());
    }

    void reportsRefuseAFaultyFile()
    {
        CampusFolder campus;
        QVERIFY(campus.writeFile("Rooms.ini", kRooms + "[Campus]\nLines=none\n"));
        const QString fault = campus.filePath("Rooms.ini") +
                              ":16: [Campus] Lines=none is not a whole number from 1 to 256\n";
        // All three commands refuse the same fault with the same message before any of them reads
        // the store.
        Printed status, events, ack;
        QCOMPARE(campus::printStatus(campus.context(), status.out, status.err),
                 campus::ExitBadConfig);
        QCOMPARE(status.errLines(), fault);
        QCOMPARE(campus::printEvents(campus.context(), {}, false, events.out, events.err),
                 campus::ExitBadConfig);
        QCOMPARE(events.errLines(), fault);
        QCOMPARE(campus::acknowledgeEvent(campus.context(), "2", ack.out, ack.err),
                 campus::ExitBadConfig);
        QCOMPARE(ack.errLines(), fault);
    }

    void listsEvents_data()
    {
        // Minutes after 07:00 UTC.
        QTest::addColumn<int>("sinceMinutes"); // -1: all
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QStringList>("lines");
        const QString firmware = "1 2026-03-02 15:01 A101 firmware-changed acknowledged A101: "
                                 "firmware";
        const QString lamp = "2 2026-03-02 15:03 A101 lamp-warn open A101: lamp at 1500 h";
        const QString offline = "3 2026-03-02 15:10 Hall \"B\", east offline open Hall: offline";
        const QString back = "4 2026-03-02 15:11 A101 back closed A101 is back";
        QTest::newRow("all") << -1 << false << QStringList{firmware, lamp, offline, back};
        QTest::newRow("--open") << -1 << true << QStringList{lamp, offline};
        // The lower bound is inclusive: since 07:03 keeps the lamp event opened at 07:03 and
        // leaves out event 1, opened at 07:01.
        QTest::newRow("since") << 3 << false << QStringList{lamp, offline, back};
        QTest::newRow("since, --open") << 4 << true << QStringList{offline};
    }
    void listsEvents()
    {
        QFETCH(int, sinceMinutes);
        QFETCH(bool, openOnly);
        CampusFolder campus;
        QVERIFY(campus.fill());
        Printed p;
        const QDateTime since =
            sinceMinutes < 0 ? QDateTime() : kMorning.addSecs(sinceMinutes * 60);
        QCOMPARE(campus::printEvents(campus.context(), since, openOnly, p.out, p.err),
                 campus::ExitOk);
        QCOMPARE(p.errLines(), QString());
        QTEST(columns(p.outLines()), "lines");
    }

    void exportsACsvOfTheRooms()
    {
        CampusFolder campus;
        QVERIFY(campus.fill());
        const QString target = campus.filePath("rooms.csv");
        Printed p;
        QCOMPARE(campus::exportCsv(campus.context(), target, p.out, p.err), campus::ExitOk);
        QCOMPARE(p.outLines(), "3 rooms written to " + target + "\n");

        const QByteArray bytes = readAll(target);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // spreadsheets read the Chinese name
        // Raw bytes: CRLF line ends, the Hall name quoted with its quotes doubled, and empty
        // fields for model and panel.
        QVERIFY(bytes.contains("\r\n\"Hall \"\"B\"\", east\",,,V1.0,10,2026-03-02 15:00,\r\n"));
        // Parsing the file back checks every record whole; A101's last seen is 15:10, its check at
        // 07:10 UTC.
        const platform::csv::Parsed csv = platform::csv::parse(bytes);
        QCOMPARE(csv.error, QString());
        const QList<QStringList> expected = {
            {"room", "model", "panel", "firmware", "lamp hours", "last seen", "last backup"},
            {"A101", "Dovra", "", "V2.31", "1500", "2026-03-02 15:10", "2026-03-01 10:00"},
            {"Hall \"B\", east", "", "", "V1.0", "10", "2026-03-02 15:00", ""},
            {"多媒体教室 3", "", "", "", "", "", ""}};
        QCOMPARE(csv.records, expected);
    }

    // The file is replaced whole: what had the old file open keeps reading
    // the old one.
    void exportReplacesTheFileWhole()
    {
        CampusFolder campus;
        QVERIFY(campus.fill());
        const QString target = campus.filePath("rooms.csv");
        const QString earlier = campus.filePath("earlier.csv");
        QVERIFY(campus.writeFile("rooms.csv", "the export before"));
        // A hard link keeps the old file's content under a second name. Since the export replaces
        // the file whole instead of writing into it, the link still reads the earlier bytes.
        QCOMPARE(
            ::link(QFile::encodeName(target).constData(), QFile::encodeName(earlier).constData()),
            0);
        Printed p;
        QCOMPARE(campus::exportCsv(campus.context(), target, p.out, p.err), campus::ExitOk);
        QCOMPARE(readAll(earlier), QByteArray("the export before"));
        QVERIFY(readAll(target).contains("A101"));
        const QStringList left = QDir(campus.folder()).entryList({"rooms.csv*"}, QDir::Files);
        QCOMPARE(left, QStringList{"rooms.csv"}); // no temporary file stays behind
    }

    void exportNamesAFileItCannotWrite()
    {
        CampusFolder campus;
        QVERIFY(campus.fill());
        // The export does not create the missing folder; it fails and its message begins with the
        // target's path.
        const QString target = campus.filePath("no-such-folder/rooms.csv");
        Printed p;
        QCOMPARE(campus::exportCsv(campus.context(), target, p.out, p.err), campus::ExitFailed);
        QVERIFY2(p.errLines().startsWith(target + " cannot be written: "),
                 qPrintable(p.errLines()));
        QCOMPARE(p.outLines(), QString());
    }

    void quotesCsvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // Keeps each data row on one line.
        const auto row = [](const char* name, const QString& text, const QString& field) {
            QTest::newRow(name) << text << field;
        };
        row("plain", "A101", "A101");
        row("empty", "", "");
        row("Chinese", "多媒体教室", "多媒体教室");
        // Quoting is used for a comma, a double quote, CR, LF or blanks at either end, with inner
        // quotes doubled.
        row("comma", "Hall B, east", "\"Hall B, east\"");
        row("quotes doubled", "Hall \"B\"", "\"Hall \"\"B\"\"\"");
        row("line break", "two\nlines", "\"two\nlines\"");
        row("carriage return", "a\rb", "\"a\rb\"");
        row("blanks around", " A101 ", "\" A101 \"");
    }
    void quotesCsvFields()
    {
        QFETCH(QString, text);
        QTEST(platform::csv::field(text), "field");
    }

    void showsTimesInTheZone()
    {
        const QDateTime utc(QDate(2026, 12, 31), QTime(16, 30, 59), QTimeZone::utc());
        // 16:30:59 UTC plus 8 hours is 00:30 on the next day and year; the seconds are dropped,
        // not rounded.
        QCOMPARE(campus::localTimeText(utc, kChinaTime), QStringLiteral("2027-01-01 00:30"));
        QCOMPARE(campus::localTimeText(utc, QTimeZone::utc()), QStringLiteral("2026-12-31 16:30"));
        // An invalid time prints as "-".
        QCOMPARE(campus::localTimeText({}, kChinaTime), QStringLiteral("-"));
    }

    void checksTheConfiguration_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: none
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("err"); // after the file's path
        QTest::newRow("no room list") << QByteArray() << int(campus::ExitBadConfig) << QString()
                                      << QStringList{": there is no room list"};
        QTest::newRow("faults with their lines")
            << kRooms + "[Schedule1]\nAction=reboot\nTime=07:00\nRooms=A101,C999\n"
            << int(campus::ExitBadConfig) << QString()
            << QStringList{
                   ":16: [Schedule1] Action=reboot is not one of off, on, backup, check",
                   ":18: [Schedule1] Rooms= names \"C999\", which is not a room of this file"};
        QTest::newRow("no faults")
            << kRooms + "[Schedule1]\nAction=off\nTime=22:00\nRooms=*\n"
            << int(campus::ExitOk) << ": 3 rooms, 1 schedule, no faults" << QStringList{};
    }
    void checksTheConfiguration()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, out);
        QFETCH(QStringList, err);
        CampusFolder campus;
        const QString path = campus.filePath("Rooms.ini");
        // An empty file column deletes Rooms.ini instead of writing it.
        if (file.isEmpty())
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(campus.writeFile("Rooms.ini", file));
        Printed p;
        QTEST(campus::checkConfig(campus.context(), p.out, p.err), "exitCode");
        // The summary line is the file's path followed by the expected text and one newline.
        QCOMPARE(p.outLines(), out.isEmpty() ? QString() : path + out + '\n');
        QStringList errLines;
        for (const QString& line : err)
            errLines << path + line;
        QCOMPARE(p.errLines().split('\n', Qt::SkipEmptyParts), errLines);
    }

    void acknowledgeRefusesWhatIsNoEventNumber_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("word") << "lamp";
        // Zero, negative numbers, an empty string and a number with trailing characters are all
        // refused with the input quoted as given.
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-2";
        QTest::newRow("empty") << "";
        QTest::newRow("number and more") << "2x";
    }
    void acknowledgeRefusesWhatIsNoEventNumber()
    {
        QFETCH(QString, id);
        CampusFolder campus;
        QVERIFY(campus.fill());
        Printed p;
        QCOMPARE(campus::acknowledgeEvent(campus.context(), id, p.out, p.err),
                 campus::ExitBadConfig);
        QCOMPARE(p.errLines(), "--ack: \"" + id + "\" is not an event number (see --events)\n");
    }

    // No service runs: the command marks the store itself, once.
    void acknowledgesInTheStoreWithoutAService()
    {
        CampusFolder campus;
        QVERIFY(campus.fill());
        Printed first;
        QCOMPARE(campus::acknowledgeEvent(campus.context(), "2", first.out, first.err),
                 campus::ExitOk);
        QCOMPARE(first.outLines(),
                 QStringLiteral("event 2 acknowledged (the service is not running)\n"));
        // The acknowledgement time is the context's "now", 08:00 UTC.
        QCOMPARE(campus.event(2)->acknowledgedUtc, campus.context().nowUtc);

        Printed again;
        QCOMPARE(campus::acknowledgeEvent(campus.context(), "2", again.out, again.err),
                 campus::ExitFailed);
        QCOMPARE(again.errLines(), QStringLiteral("event 2 is acknowledged already\n"));
        Printed closed;
        // Event 4 is a noticed back event, which counts as closed and cannot be acknowledged.
        QCOMPARE(campus::acknowledgeEvent(campus.context(), "4", closed.out, closed.err),
                 campus::ExitFailed);
        QCOMPARE(closed.errLines(), QStringLiteral("event 4 is closed already\n"));
        QVERIFY(!campus.event(4)->acknowledgedUtc.isValid());
        Printed missing;
        QCOMPARE(campus::acknowledgeEvent(campus.context(), "99", missing.out, missing.err),
                 campus::ExitFailed);
        QCOMPARE(missing.errLines(), QStringLiteral("there is no event 99\n"));
    }

    // A running service is asked instead (its rules must know), and the
    // command leaves the store to it.
    void acknowledgesThroughTheRunningService_data()
    {
        QTest::addColumn<bool>("serviceOk");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("done") << true << int(campus::ExitOk);
        QTest::newRow("refused") << false << int(campus::ExitFailed);
    }
    void acknowledgesThroughTheRunningService()
    {
        QFETCH(bool, serviceOk);
        CampusFolder campus;
        QVERIFY(campus.fill());
        QList<QStringList> requests;
        // The server listens for the campus folder and answers each request with serviceOk,
        // recording the request's words.
        ControlServer service(campus.folder(), [&](const QStringList& words) {
            requests << words;
            return ControlServer::Reply{serviceOk, "event 3 acknowledged: Hall"};
        });
        // An empty string means the server is listening.
        QCOMPARE(service.listen(), QString());

        // The command waits for the answer: it runs beside this thread's loop.
        Printed p;
        int exitCode = -1;
        // The command blocks while it waits for the service's answer, and the server answers only
        // through this thread's event loop, so the command runs on another thread while qWaitFor
        // turns the loop.
        std::unique_ptr<QThread> command(QThread::create(
            [&] { exitCode = campus::acknowledgeEvent(campus.context(), "3", p.out, p.err); }));
        command->start();
        QVERIFY(QTest::qWaitFor([&] { return command->isFinished(); }, 10000));
        // Joins the thread before exitCode and p are read.
        command->wait();

        QTEST(exitCode, "exitCode");
        // The request carries the event's id, room id and kind name, which the command looked up
        // in the store for event 3.
        QCOMPARE(requests, (QList<QStringList>{{"ack", "3", kHall, "offline"}}));
        // The service's reply text goes to standard output when it succeeds and to the error text
        // when it refuses.
        QCOMPARE(serviceOk ? p.outLines() : p.errLines(),
                 QStringLiteral("event 3 acknowledged: Hall\n"));
        QVERIFY(!campus.event(3)->acknowledgedUtc.isValid());
    }
};

// A QCoreApplication without a GUI is enough for the control server and the event loop that the
// threaded command needs.
QTEST_GUILESS_MAIN(TestCampusCommands)
#include "tst_campuscommands.moc"
