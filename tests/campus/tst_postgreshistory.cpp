/*
 * Runs the history code against a real PostgreSQL server. PostgresServer builds and starts a
 * throwaway cluster once for the whole test case. init then creates a new database for every test
 * function and data row, through queryValue on the server's "postgres" database. Each test opens
 * HistoryDatabase or HistoryStore with settings pointing at that database, and reads results back
 * through queryValue or a second HistoryDatabase, so what is checked is what reached the server.
 */
#include "campus/historystore.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <QtTest>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using campus::CheckRecord;
using campus::CheckState;
using campus::DatabaseSettings;
using campus::Event;
using campus::EventChange;
using campus::EventKind;
using campus::HistoryDatabase;
using campus::HistoryStore;
using campus::RunRecord;

// Lets a whole CheckRecord travel in a QTest data column.
Q_DECLARE_METATYPE(CheckRecord)

namespace
{
const QDateTime kDay0(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
const QString kUser = QStringLiteral("campus");
// Written to the server's password file for initdb, and read by the code under test through
// settings.passwordFile; queryValue passes it directly.
const QString kPassword = QStringLiteral("Kw9 !pass");
// Bounds each initdb or pg_ctl run in QProcess and, divided by 1000, becomes pg_ctl's own -t wait
// of 30 seconds.
constexpr int kProgramTimeoutMs = 30 * 1000;

// Appended to the messages for a missing server or driver.
const QString kRunSetup = QStringLiteral(": run scripts/setup");

CheckRecord check(const QDateTime& at, const QString& room, CheckState state,
                  std::optional<qint64> lamp = std::nullopt)
{
    // Optional fields other than the lamp time stay at CheckRecord's defaults.
    CheckRecord c;
    c.atUtc = at;
    c.roomId = room;
    c.state = state;
    c.lampSeconds = lamp;
    return c;
}

// The folder of the newest installed server's programs; empty when none is.
QString serverProgramsFolder()
{
    // Looks only in the /usr/lib/postgresql/<version>/bin layout.
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QList<QVersionNumber> versions;
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        versions << QVersionNumber::fromString(name);
    // Sorting versions in descending order makes the loop return the newest folder where both
    // initdb and pg_ctl are executable; for example, 16 is tried before 15.
    std::sort(versions.begin(), versions.end(), std::greater<>());
    for (const QVersionNumber& version : versions) {
        const QDir bin(root.filePath(version.toString() + QStringLiteral("/bin")));
        if (QFileInfo(bin.filePath("initdb")).isExecutable() &&
            QFileInfo(bin.filePath("pg_ctl")).isExecutable())
            return bin.path();
    }
    return {};
}

// A TCP port of 127.0.0.1 that nothing listens on now.
int freePort()
{
    // The zero-filled address asks for port 0, so bind gets a port chosen by the system, and
    // getsockname reads which one. Every failure returns 0, which create() treats as an error.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // True only when the file opened and all of the content was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QString fileText(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so a missing server log still leaves the rest of
    // an error message intact.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A PostgreSQL server of the test's own, in a temporary folder: TCP on a free
// port of 127.0.0.1 and a Unix socket in the folder, password (SCRAM)
// authentication for its one user. initdb and pg_ctl refuse to run as root:
// under root they run as "nobody", who then owns the folder. The destructor
// stops the server, whatever the test did.
class PostgresServer
{
public:
    PostgresServer() = default;
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    // The body stops the server before the members are destroyed, so the temporary folder is
    // removed only after the server has let go of it.
    ~PostgresServer()
    {
        if (m_running)
            stop();
    }

    // Makes the cluster (once) and starts the server on it.
    bool start()
    {
        // m_bin stays empty until initdb has succeeded. A start after a failed creation therefore
        // tries to create the cluster again, while later starts reuse it.
        if (m_bin.isEmpty() && !create())
            return false;
        // The server's log goes to server.log in the folder, and run() adds it to any error.
        m_running = pgCtl({QStringLiteral("start"), QStringLiteral("-l"), logPath()});
        return m_running;
    }

    // At once, as a crash or a pulled cable would.
    bool stop()
    {
        const bool stopped =
            pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate")});
        // A failed stop leaves m_running set, so the destructor tries the stop again.
        m_running = m_running && !stopped;
        return stopped;
    }

    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] QString passwordFile() const { return m_dir.filePath("password"); }

    // These settings reach the server over TCP; a test sets host to folder() to use the Unix
    // socket instead. The password itself is not in them, only the file it is read from.
    [[nodiscard]] DatabaseSettings settings(const QString& database) const
    {
        DatabaseSettings s;
        s.driver = QStringLiteral("QPSQL");
        s.host = QStringLiteral("127.0.0.1");
        s.port = m_port;
        s.name = database;
        s.user = kUser;
        s.passwordFile = passwordFile();
        return s;
    }

private:
    bool create()
    {
        const QString bin = serverProgramsFolder();
        if (bin.isEmpty())
            return fail(QStringLiteral("no PostgreSQL server programs (initdb, pg_ctl) in "
                                       "/usr/lib/postgresql/<version>/bin") +
                        kRunSetup);
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());
        m_port = freePort();
        if (m_port == 0)
            return fail(QStringLiteral("no free TCP port on 127.0.0.1"));
        // The password file must exist before handOverFolder, which gives it to nobody along with
        // the folder, and before initdb reads it through --pwfile.
        if (!writeFile(passwordFile(), kPassword.toUtf8() + '\n') || !handOverFolder())
            return false;
        // Set before initdb runs because the program paths are built from m_bin; cleared again if
        // initdb fails.
        m_bin = bin;
        const QStringList initdb = {QStringLiteral("-D"),
                                    dataPath(),
                                    QStringLiteral("-U"),
                                    kUser,
                                    QStringLiteral("--pwfile=") + passwordFile(),
                                    QStringLiteral("--auth=scram-sha-256"),
                                    QStringLiteral("--encoding=UTF8"),
                                    QStringLiteral("--locale=C"),
                                    QStringLiteral("--no-sync"),
                                    QStringLiteral("--no-instructions")};
        if (!run(QDir(m_bin).filePath("initdb"), initdb)) {
            m_bin.clear();
            return false;
        }
        const QString settings = QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\n"
                                                "unix_socket_directories = '%2'\nfsync = off\n")
                                     .arg(m_port)
                                     .arg(folder());
        QFile conf(QDir(dataPath()).filePath("postgresql.conf"));
        if (!conf.open(QIODevice::Append) || conf.write(settings.toUtf8()) < 0)
            return fail(QStringLiteral("cannot write ") + conf.fileName());
        return true;
    }

    // Under root, the folder and the password file go to "nobody".
    bool handOverFolder()
    {
        // When not running as root nothing changes hands: m_uid stays 0, and run() starts programs
        // as the current user.
        if (::geteuid() != 0)
            return true;
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr)
            return fail(QStringLiteral("running as root, and there is no user \"nobody\" to run "
                                       "the PostgreSQL server as"));
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
        // Both the folder, where initdb creates the data directory and the server writes its log,
        // and the password file that initdb reads must belong to nobody.
        for (const QString& path : {folder(), passwordFile()})
            if (::chown(QFile::encodeName(path).constData(), m_uid, m_gid) != 0)
                return fail(QStringLiteral("cannot give %1 to nobody").arg(path));
        return true;
    }

    bool pgCtl(QStringList arguments)
    {
        // -w waits until the start or stop is complete, -t limits that wait to 30 seconds, and -s
        // keeps pg_ctl quiet apart from errors.
        arguments << QStringLiteral("-D") << dataPath() << QStringLiteral("-w")
                  << QStringLiteral("-t") << QString::number(kProgramTimeoutMs / 1000)
                  << QStringLiteral("-s");
        return run(QDir(m_bin).filePath("pg_ctl"), arguments);
    }

    bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder());
        // Standard error is merged into standard output, so one readAll below holds all of a
        // failed program's messages.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // m_uid is nonzero only after handOverFolder switched to nobody. In the child, before the
        // program starts, supplementary groups are dropped and the group is set before the user,
        // since after setuid the process may no longer change its group. Any failure exits with
        // 126, which run() reports as a failed program.
        if (m_uid != 0)
            process.setChildProcessModifier([uid = m_uid, gid = m_gid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(126);
            });
        process.start(program, arguments);
        // A program still running after kProgramTimeoutMs is killed and reported as failed.
        const bool finished = process.waitForFinished(kProgramTimeoutMs);
        if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        if (!finished)
            process.kill();
        // The message carries the command line, Qt's process error, the program's merged output
        // and the server log, so a failed start explains itself in the test output.
        return fail(QStringLiteral("%1 %2 failed: %3\n%4\n%5")
                        .arg(program, arguments.join(' '), process.errorString(),
                             QString::fromLocal8Bit(process.readAll()), fileText(logPath())));
    }

    // Always returns false, so callers can write return fail(...) directly.
    bool fail(const QString& error)
    {
        m_error = error;
        return false;
    }

    [[nodiscard]] QString dataPath() const { return m_dir.filePath("data"); }
    [[nodiscard]] QString logPath() const { return m_dir.filePath("server.log"); }

    // Removed with its contents when the server object is destroyed.
    QTemporaryDir m_dir;
    QString m_bin;
    QString m_error;
    int m_port = 0;
    // 0 means programs run as the current user; otherwise these hold the uid and gid of nobody.
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    // Set only by a successful pg_ctl start and cleared only by a successful stop.
    bool m_running = false;
};

// The first column of the first row of `sql`, run on its own connection;
// invalid when it fails (the error in *error).
QVariant queryValue(const DatabaseSettings& settings, const QString& sql, QString* error = nullptr)
{
    // One fixed connection name, added and removed on each call, so calls never share a connection
    // or leave one behind.
    const QString connection = QStringLiteral("postgres-test-query");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, connection);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.name);
        db.setUserName(settings.user);
        // The password is given directly rather than read from settings.passwordFile, so this
        // helper works whatever file a test puts in the settings.
        db.setPassword(kPassword);
        QSqlQuery q(db);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text();
        } else {
            // A statement with no rows, such as CREATE DATABASE, yields an empty string, which is
            // still a valid QVariant; callers treat isValid() as success.
            value = q.next() ? q.value(0) : QVariant(QString());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return value;
}

// Gives all public table names sorted and comma-separated, or an empty string when there are none,
// so a whole schema is compared as one string.
const QString kTablesSql =
    QStringLiteral("SELECT COALESCE(string_agg(table_name, ',' ORDER BY table_name), '') "
                   "FROM information_schema.tables WHERE table_schema = 'public'");

QList<bool> stateChanges(const QList<CheckRecord>& checks)
{
    QList<bool> out;
    for (const CheckRecord& c : checks)
        out << c.stateChange;
    return out;
}

QList<qint64> lampReadings(const QList<CheckRecord>& checks)
{
    QList<qint64> out;
    for (const CheckRecord& c : checks)
        out << c.lampSeconds.value_or(-1);
    return out;
}
} // namespace

// The history in a real PostgreSQL server that the test starts for itself:
// the same schema, rows and retention as in SQLite, the store's thread, and a
// server that goes away and comes back. Each test function (and data row) gets
// a database of its own.
class TestPostgresHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A missing driver or a server that fails to start fails the whole test case at once, with
        // the reason.
        QVERIFY2(
            QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")),
            qPrintable(QStringLiteral("Qt's PostgreSQL driver (QPSQL) is missing") + kRunSetup));
        // Held by pointer so cleanupTestCase can stop the server and remove its folder at a known
        // point.
        m_server = std::make_unique<PostgresServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    void init()
    {
        QVERIFY(m_server);
        // A test that stopped the server and failed before starting it again.
        if (!m_server->isRunning())
            QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // init runs before every test function and every data row, so the databases are named
        // history_1, history_2 and so on, each one empty.
        const QString name = QStringLiteral("history_%1").arg(++m_databases);
        QString error;
        QVERIFY2(
            queryValue(m_server->settings("postgres"), "CREATE DATABASE " + name, &error).isValid(),
            qPrintable(error));
        m_settings = m_server->settings(name);
    }

    // Resetting stops the server and deletes its folder.
    void cleanupTestCase() { m_server.reset(); }

    void createsTheSchemaOnAnEmptyDatabase_data()
    {
        QTest::addColumn<bool>("overSocket");
        QTest::addColumn<QString>("before");
        QTest::newRow("no tables, TCP") << false << QString();
        QTest::newRow("no tables, Unix socket") << true << QString();
        // A version table with no rows must be treated like an empty database and filled in, not
        // rejected.
        QTest::newRow("empty version table")
            << false << QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)");
    }

    void createsTheSchemaOnAnEmptyDatabase()
    {
        QFETCH(bool, overSocket);
        QFETCH(QString, before);
        if (!before.isEmpty())
            QVERIFY(queryValue(m_settings, before).isValid());
        DatabaseSettings settings = m_settings;
        if (overSocket)
            settings.host = m_server->folder();

        // The third argument names the Qt connection, which the query below looks up with
        // QSqlDatabase::database without opening it again.
        HistoryDatabase db(settings, {}, "schema");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.isOpen());
        QCOMPARE(db.schemaVersion(), HistoryDatabase::kSchemaVersion);
        QCOMPARE(queryValue(m_settings, kTablesSql).toString(),
                 QStringLiteral("audit,checks,events,room_latest,run_results,runs,schema_version"));
        // schema_version holds one row per applied step, so its row count equals kSchemaVersion.
        QCOMPARE(queryValue(m_settings, "SELECT COUNT(*) FROM schema_version").toInt(),
                 HistoryDatabase::kSchemaVersion);
        // The server's notices stay out of the service's standard error.
        QSqlQuery q(QSqlDatabase::database("schema", false));
        QVERIFY(q.exec("SHOW client_min_messages") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("warning"));
    }

    // A step that fails leaves none of its tables and no version behind.
    void aFailedStepLeavesNothingHalfDone()
    {
        // A runs table of a different shape makes the step that creates runs fail, and the error
        // names that table.
        QVERIFY(queryValue(m_settings, "CREATE TABLE runs (other INTEGER)").isValid());
        HistoryDatabase db(m_settings, {}, "failed-step");
        QVERIFY(!db.open());
        QVERIFY2(db.lastError().contains("runs"), qPrintable(db.lastError()));
        QVERIFY(!db.isOpen());
        // Only the table made beforehand and an empty schema_version remain, so the failed step's
        // other tables and its version row were rolled back.
        QCOMPARE(queryValue(m_settings, kTablesSql).toString(),
                 QStringLiteral("runs,schema_version"));
        QCOMPARE(queryValue(m_settings, "SELECT COUNT(*) FROM schema_version").toInt(), 0);
    }

    void reopensWithTheRowsAndNoStepAgain()
    {
        const RunRecord run{"Schedule1", campus::ScheduleAction::On, kDay0, kDay0.addSecs(5), {}};
        {
            HistoryDatabase db(m_settings, {}, "reopen-1");
            QVERIFY2(db.open(), qPrintable(db.lastError()));
            QVERIFY(db.writeCheck(check(kDay0, "r1", CheckState::Ok, 10)));
            QVERIFY(db.writeEvent({EventChange::Opened, EventKind::Offline, "r1", "A101", kDay0}));
            QVERIFY(db.writeRun(run));
        }
        HistoryDatabase again(m_settings, {}, "reopen-2");
        QVERIFY2(again.open(), qPrintable(again.lastError()));
        QCOMPARE(again.schemaVersion(), HistoryDatabase::kSchemaVersion);
        // Reopening adds no version rows, so no step ran twice.
        QCOMPARE(queryValue(m_settings, "SELECT COUNT(*) FROM schema_version").toInt(),
                 HistoryDatabase::kSchemaVersion);
        QCOMPARE(again.checks("r1"), QList<CheckRecord>{check(kDay0, "r1", CheckState::Ok, 10)});
        QCOMPARE(again.events("r1").size(), 1);
        QCOMPARE(again.runs(), QList<RunRecord>{run});
    }

    void readsBackChecks_data()
    {
        QTest::addColumn<CheckRecord>("written");
        // 7,200,000 seconds of lamp time, with every optional field set; the Chinese panel name
        // checks that UTF-8 text survives the round trip.
        CheckRecord full = check(kDay0.addSecs(60), "r1", CheckState::Ok, 7200000);
        full.modelCode = 9;
        full.panel = QStringLiteral("铝 48键面板");
        full.firmware = QStringLiteral("V2.31");
        full.durationMs = 1840;
        full.stateChange = true;
        QTest::newRow("every field") << full;
        QTest::newRow("nothing optional") << check(kDay0, "r1", CheckState::Failed);
        QTest::newRow("in use, lamp at zero") << check(kDay0, "r1", CheckState::InUse, 0);
        // Five billion is past the largest 32-bit integer, so the stored lamp time must keep 64
        // bits.
        QTest::newRow("lamp beyond 32 bits") << check(kDay0, "r1", CheckState::Ok, 5'000'000'000LL);
        QTest::newRow("milliseconds kept")
            << check(kDay0.addMSecs(86'399'999), "r1", CheckState::Ok);
        CheckRecord quoted = check(kDay0, "O'Brien \\ 101", CheckState::Ok);
        quoted.panel = QStringLiteral("it's \"B\"; --");
        // Quotes, a backslash, a semicolon and a comment marker, in both a room id and a panel,
        // must come back unchanged.
        QTest::newRow("quotes and backslashes") << quoted;
    }

    void readsBackChecks()
    {
        QFETCH(CheckRecord, written);
        HistoryDatabase db(m_settings, {}, "checks");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY2(db.writeCheck(written), qPrintable(db.lastError()));
        // A row of another room must not appear in the list for the written room.
        QVERIFY(db.writeCheck(check(kDay0, "other", CheckState::Ok, 1)));
        QCOMPARE(db.checks(written.roomId), QList<CheckRecord>{written});
    }

    void readsBackEvents()
    {
        HistoryDatabase db(m_settings, {}, "events");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        const auto event = [](EventChange change, EventKind kind, int minute) {
            return Event{change, kind, "r1", "A101: it's \"off\"", kDay0.addSecs(minute * 60)};
        };
        QVERIFY(db.writeEvent(event(EventChange::Opened, EventKind::Offline, 1)));
        QVERIFY(db.writeEvent(event(EventChange::Opened, EventKind::LampWarn, 2)));
        QVERIFY(db.writeEvent(event(EventChange::Closed, EventKind::Offline, 3)));
        // Back is only noticed, never opened; it becomes a row whose opened and closed times are
        // the same.
        QVERIFY(db.writeEvent(event(EventChange::Noticed, EventKind::Back, 3)));
        QVERIFY(db.writeEvent(event(EventChange::Acknowledged, EventKind::LampWarn, 4)));
        // Nothing open of that kind any more: changes no row.
        QVERIFY(db.writeEvent(event(EventChange::Closed, EventKind::LampWarn, 5)));
        QVERIFY(db.writeEvent({EventChange::Opened, EventKind::Offline, "r2", "A102", kDay0}));

        const QList<campus::EventRecord> events = db.events("r1");
        // Seven writes give three r1 rows: the offline row closed at minute 3, the lamp-warn row
        // acknowledged at minute 4 and never closed, and the back notice. The r2 row stays out of
        // this list.
        QCOMPARE(events.size(), 3);
        QVERIFY(events[0].id > 0);
        // Ids are positive and rise in the order the rows were written.
        QVERIFY(events[0].id < events[1].id && events[1].id < events[2].id);
        QCOMPARE(events[0].roomId, QStringLiteral("r1"));
        QCOMPARE(events[0].text, QStringLiteral("A101: it's \"off\""));
        // Kinds come back as lower-case names, with two-word kinds hyphenated.
        QCOMPARE(events[0].kind, QStringLiteral("offline"));
        QCOMPARE(events[0].openedUtc, kDay0.addSecs(60));
        QCOMPARE(events[0].closedUtc, kDay0.addSecs(180));
        QVERIFY(!events[0].acknowledgedUtc.isValid());
        QCOMPARE(events[1].kind, QStringLiteral("lamp-warn"));
        QVERIFY(!events[1].closedUtc.isValid());
        QCOMPARE(events[1].acknowledgedUtc, kDay0.addSecs(240));
        QCOMPARE(events[2].kind, QStringLiteral("back"));
        QCOMPARE(events[2].openedUtc, events[2].closedUtc);
        QCOMPARE(db.events("r2").size(), 1);
    }

    void readsBackRuns()
    {
        HistoryDatabase db(m_settings, {}, "runs");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        const QList<RunRecord> written = {
            {"Schedule2",
             campus::ScheduleAction::Off,
             kDay0.addSecs(3600),
             kDay0.addSecs(3700),
             {{"r1", true, {}}, {"r2", false, "线路忙"}, {"r3", false, "it's busy"}}},
            {"Schedule1", campus::ScheduleAction::Check, kDay0.addDays(1), {}, {}},
            {"Schedule3",
             campus::ScheduleAction::On,
             kDay0.addDays(2),
             kDay0.addDays(2),
             {{"r1", true, "ok"}}},
        };
        for (const RunRecord& run : written)
            QVERIFY2(db.writeRun(run), qPrintable(db.lastError()));
        // Whole records are compared in write order. They include a run with no end time and no
        // results, and result messages with Chinese text and a quote.
        QCOMPARE(db.runs(), written);
    }

    // 40 days of checks of two rooms, four a day with lamp times; room r1 was
    // offline once on day 7. Kept: every check of the last 30 days; of days
    // 5 to 9 the state changes and the first lamp reading a day; nothing older.
    void prunesOldChecks()
    {
        HistoryDatabase db(m_settings, {}, "retention");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QHash<QString, CheckState> last;
        QSqlDatabase connection = QSqlDatabase::database("retention", false);
        QVERIFY(connection.transaction()); // one commit for the whole history
        for (int day = 0; day < 40; ++day)
            for (int hour = 0; hour < 24; hour += 6)
                for (const QString room : {"r1", "r2"}) {
                    const bool down = room == "r1" && day == 7 && hour == 12;
                    CheckRecord c = check(kDay0.addDays(day).addSecs(hour * 3600), room,
                                          down ? CheckState::Failed : CheckState::Ok);
                    // The failed check has no lamp reading.
                    if (!down)
                        c.lampSeconds = (day * 24 + hour) * 3600;
                    // stateChange is true for a room's first check and whenever its state differs
                    // from the state before.
                    c.stateChange = !last.contains(room) || last.value(room) != c.state;
                    last.insert(room, c.state);
                    QVERIFY2(db.writeCheck(c), qPrintable(db.lastError()));
                }
        QVERIFY(connection.commit());
        // With now at day 40, subtracting 30 days gives day 10 and subtracting 35 gives day 5.
        // Days 10 to 39 are therefore kept whole, days 5 to 9 thinned, and days 0 to 4 dropped.
        QVERIFY2(db.prune(kDay0.addDays(40), 30, 35), qPrintable(db.lastError()));

        const auto summary = [&](const QString& room) {
            QStringList kept;
            for (const CheckRecord& c : db.checks(room))
                if (c.atUtc < kDay0.addDays(10))
                    kept << c.atUtc.toString("MM-dd hh") + " " + campus::checkStateName(c.state);
            return kept;
        };
        QCOMPARE(summary("r1"),
                 (QStringList{"01-06 00 ok", "01-07 00 ok", "01-08 00 ok", "01-08 12 failed",
                              "01-08 18 ok", "01-09 00 ok", "01-10 00 ok"}));
        QCOMPARE(summary("r2"), (QStringList{"01-06 00 ok", "01-07 00 ok", "01-08 00 ok",
                                             "01-09 00 ok", "01-10 00 ok"}));
        // r1 keeps 120 checks from the whole period plus seven thinned ones. Those are one reading
        // per day for five days, plus the failed check and the ok check after it on day 7. r2 has
        // no state change and keeps 125.
        QCOMPARE(db.checks("r1").size(), 30 * 4 + 7);
        QCOMPARE(db.checks("r2").size(), 30 * 4 + 5);
        QVERIFY(db.prune(kDay0.addDays(40), 30, 35));
        // A second prune with the same arguments removes nothing more.
        QCOMPARE(db.checks("r1").size(), 30 * 4 + 7);
    }

    void storeWritesOnItsOwnThread()
    {
        const RunRecord run{"Schedule2", campus::ScheduleAction::Off, kDay0, kDay0, {}};
        {
            // The inner scope destroys the store before the database is read back.
            HistoryStore store(m_settings, {});
            const QList<CheckState> states = {CheckState::Ok, CheckState::Ok, CheckState::Failed,
                                              CheckState::InUse, CheckState::Ok};
            for (int i = 0; i < states.size(); ++i)
                store.writeCheck(check(kDay0.addSecs(i * 60), "r1", states[i]));
            store.writeCheck(check(kDay0.addDays(-90), "r2", CheckState::Ok));
            store.writeEvent({EventChange::Opened, EventKind::Offline, "r1", "A101", kDay0});
            store.writeRun(run);
            store.prune(kDay0, 30, 60);
            QCOMPARE(store.queuedWrites(), 0);
            QVERIFY2(store.lastError().isEmpty(), qPrintable(store.lastError()));
        }
        HistoryDatabase db(m_settings, {}, "thread-read");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // The store sets stateChange itself: true for the first check, false for the repeated Ok,
        // and true for each later change.
        QCOMPARE(stateChanges(db.checks("r1")), (QList<bool>{true, false, true, true, true}));
        QVERIFY(db.checks("r2").isEmpty()); // pruned, after it was written
        QCOMPARE(db.events("r1").size(), 1);
        QCOMPARE(db.runs(), QList<RunRecord>{run});
    }

    // The server stops under an open connection: writes wait in memory, none
    // given up, and all are written in order once it is back.
    void storeKeepsWritesWhileTheServerIsDown()
    {
        // An hour between automatic retries, so within the test only the explicit flush() calls
        // below retry.
        constexpr int kRetryOnlyWhenFlushed = 3600 * 1000;
        HistoryStore store(m_settings, {}, HistoryStore::kDefaultQueueLimit, kRetryOnlyWhenFlushed);
        QSignalSpy failures(&store, &HistoryStore::writeFailed);
        store.writeCheck(check(kDay0, "r1", CheckState::Ok, 0));
        // With the server up, the first write goes through at once.
        QCOMPARE(store.queuedWrites(), 0);

        // The server stops immediately, under the store's open connection.
        QVERIFY2(m_server->stop(), qPrintable(m_server->error()));
        for (int i = 1; i < 5; ++i)
            store.writeCheck(check(kDay0.addSecs(i * 60), "r1", CheckState::Ok, i));
        store.writeEvent({EventChange::Opened, EventKind::Offline, "r1", "A101", kDay0});
        const RunRecord run{"Schedule1", campus::ScheduleAction::On, kDay0, kDay0, {}};
        store.writeRun(run);
        // Four checks, the event and the run are all queued, making six writes; none are dropped,
        // and the error is recorded.
        QCOMPARE(store.queuedWrites(), 6);
        QCOMPARE(store.droppedWrites(), 0);
        QVERIFY(!store.lastError().isEmpty());
        store.flush();
        QCOMPARE(store.queuedWrites(), 6);
        QTRY_COMPARE(failures.size(), 1); // once, not at every try

        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // Each round retries by hand until the queue is empty. The server and a new connection can
        // take a while, so up to 20 seconds are allowed.
        QVERIFY(QTest::qWaitFor(
            [&] {
                store.flush();
                return store.queuedWrites() == 0;
            },
            20 * 1000));
        QCOMPARE(store.droppedWrites(), 0);

        HistoryDatabase db(m_settings, {}, "after-restart");
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // Lamp times 0 to 4 in order show that every check arrived once, in the order written.
        QCOMPARE(lampReadings(db.checks("r1")), (QList<qint64>{0, 1, 2, 3, 4}));
        QCOMPARE(db.events("r1").size(), 1);
        QCOMPARE(db.runs(), QList<RunRecord>{run});
    }

    void refusesAWrongPasswordFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("errorPart");
        // Each row pairs a file content with a fragment the error must contain, matched without
        // regard to case.
        QTest::newRow("wrong password") << QByteArray("not-it\n") << "password authentication";
        QTest::newRow("empty file") << QByteArray("\n") << "no password";
        QTest::newRow("no such file") << QByteArray() << "cannot read the password file";
    }

    void refusesAWrongPasswordFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, errorPart);
        QTemporaryDir dir;
        DatabaseSettings settings = m_settings;
        // The file lives in a folder of its own; for the empty row it is never created.
        settings.passwordFile = dir.filePath("password");
        if (!content.isEmpty())
            QVERIFY(writeFile(settings.passwordFile, content));

        HistoryDatabase db(settings, {}, "wrong-password");
        QVERIFY(!db.open());
        QVERIFY(!db.isOpen());
        QVERIFY2(db.lastError().contains(errorPart, Qt::CaseInsensitive),
                 qPrintable(db.lastError()));
        QVERIFY(!db.open()); // again: no connection left over from the first try

        HistoryStore store(settings, {});
        store.writeCheck(check(kDay0, "r1", CheckState::Ok));
        // The store keeps the write queued rather than dropping it, and reports the same cause.
        QCOMPARE(store.queuedWrites(), 1);
        QVERIFY2(store.lastError().contains(errorPart, Qt::CaseInsensitive),
                 qPrintable(store.lastError()));
    }

private:
    std::unique_ptr<PostgresServer> m_server;
    DatabaseSettings m_settings;
    // Counts the databases made by init, for their names.
    int m_databases = 0;
};

// Builds main on QCoreApplication, as no GUI is needed.
QTEST_GUILESS_MAIN(TestPostgresHistory)
#include "tst_postgreshistory.moc"
