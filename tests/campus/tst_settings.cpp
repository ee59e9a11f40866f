/*
 * Feeds INI text to readCampusSettings and readCampusSettingsFile and checks the SettingsReading
 * they return: the filled-in settings, and the faults as "file:line: [section] …" texts. Anything
 * absent or faulty in the text leaves its default. Most inputs go through readWithRooms, which
 * puts six lines declaring rooms A101 and B203 in front. Schedules can then name those rooms, and
 * every line number in the expected faults is six higher than in the row's own text. Fault lists
 * are compared whole and in order, so a reworded message or an extra fault fails a row.
 */
#include "campus/settings.h"

#include <QTemporaryDir>
#include <QtTest>

using campus::CampusSettings;
using campus::DateRange;
using campus::readCampusSettings;
using campus::Schedule;
using campus::ScheduleAction;
using campus::SettingsReading;

namespace
{
// Two rooms the schedules may name.
const QByteArray kRooms("[Room1]\nName=A101\nCOM=1\n[Room2]\nName=B203\nCOM=2\n");

// Every fault text therefore begins with "Rooms.ini:". Tests that call readCampusSettings directly
// (countsLinesOfEveryEnding, survivesAnyBytes) have no rooms and no offset.
SettingsReading readWithRooms(const QByteArray& text)
{
    return readCampusSettings(kRooms + text, QStringLiteral("Rooms.ini"));
}

// Monday = bit 0 … Sunday = bit 6.
constexpr campus::WeekdaySet days(std::initializer_list<int> list)
{
    // For each day number d, sets bit d-1: days({6, 7}) gives bits 5 and 6, which is 96. The order
    // of the list does not matter, as days({5, 6, 7, 1}) shows below.
    campus::WeekdaySet set = 0;
    for (int d : list)
        set |= campus::WeekdaySet(1u << (d - 1));
    return set;
}
} // namespace

// The campus service's sections of Rooms.ini: values, defaults and every fault
// with its file and line.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWithoutTheSections()
    {
        // Only the room sections are present, yet the reading is ok and every field holds its
        // default.
        const SettingsReading r = readWithRooms({});
        QVERIFY(r.ok());
        const CampusSettings& s = r.settings;
        QCOMPARE(s.checkSeconds, 300);
        QCOMPARE(s.lines, 8);
        QCOMPARE(s.keepCheckDays, 30);
        QCOMPARE(s.keepDays, 400);
        QCOMPARE(s.backupDays, 3);
        // The lamp hours have no default: they stay empty unless given.
        QVERIFY(!s.lampWarnHours.has_value());
        QVERIFY(!s.lampLimitHours.has_value());
        QVERIFY(s.schedules.isEmpty());
        QVERIFY(s.holidays.isEmpty());
        QCOMPARE(s.database.driver, QStringLiteral("QSQLITE"));
        // The default port is 0, a value a written Port= can never take, since the numbers row
        // requires 1 to 65535.
        QCOMPARE(s.database.port, 0);
        QCOMPARE(s.alerts.groupOver, 5);
        QVERIFY(s.alerts.command.isEmpty());
    }

    void readsEveryValue()
    {
        // Covers each section, with keys and day names in mixed case (action, TIME, days, sun), a
        // one-digit hour (3:05), Schedule2 written before Schedule1, and a trailing comma in
        // Dates=.
        const SettingsReading r = readWithRooms(
            "[Campus]\nCheckMinutes=10\nLines=4\nKeepCheckDays=14\nKeepDays=200\n"
            "LampWarnHours=1800\nLampLimitHours=2000\nBackupDays=7\n"
            "[Schedule2]\nAction=off\nTime=22:00\nDays=Mon-Fri\nRooms=*\n"
            "[Schedule1]\naction=Backup\nTIME=3:05\ndays=Sat, sun\nRooms=A101, b203\n"
            "[Holidays]\nDates=2026-10-01..2026-10-07, 2026-12-25,\n"
            "[Database]\nDriver=qpsql\nHost=db.campus\nPort=5433\nName=av\nUser=watch\n"
            "PasswordFile=/etc/campus/db.pass\n"
            "[Alerts]\nGroupOver=3\nCommand=/usr/local/bin/notify --room\n");
        QVERIFY2(r.ok(), qPrintable(r.faultTexts().join('\n')));
        const CampusSettings& s = r.settings;
        // CheckMinutes is turned into seconds: 10 minutes give 600.
        QCOMPARE(s.checkSeconds, 600);
        QCOMPARE(s.lines, 4);
        QCOMPARE(s.keepCheckDays, 14);
        QCOMPARE(s.keepDays, 200);
        QCOMPARE(s.lampWarnHours, std::optional(1800));
        QCOMPARE(s.lampLimitHours, std::optional(2000));
        QCOMPARE(s.backupDays, 7);
        // In the order of their numbers.
        const QList<Schedule> expected = {
            {"Schedule1", ScheduleAction::Backup, QTime(3, 5), days({6, 7}), false,
             QStringList{"A101", "b203"}},
            {"Schedule2", ScheduleAction::Off, QTime(22, 0), days({1, 2, 3, 4, 5}), true, {}},
        };
        // Room names are kept as written (b203, not B203) although they match the room B203.
        // Rooms=* sets the flag after the days to true and leaves the list empty.
        QCOMPARE(s.schedules, expected);
        const QList<DateRange> holidays = {{QDate(2026, 10, 1), QDate(2026, 10, 7)},
                                           {QDate(2026, 12, 25), QDate(2026, 12, 25)}};
        // A single date becomes a range that begins and ends on that day, and the trailing comma
        // adds no entry.
        QCOMPARE(s.holidays, holidays);
        // The driver is stored upper-cased: qpsql reads as QPSQL.
        QCOMPARE(s.database, (campus::DatabaseSettings{"QPSQL", "db.campus", 5433, "av", "watch",
                                                       "/etc/campus/db.pass"}));
        QCOMPARE(s.alerts.groupOver, 3);
        // The command is kept whole, arguments and spaces included.
        QCOMPARE(s.alerts.command, QStringLiteral("/usr/local/bin/notify --room"));
    }

    void checkSecondsOverridesMinutes()
    {
        const SettingsReading r =
            readWithRooms("[Campus]\nCheckSeconds=20\nCheckMinutes=10\n[Schedule1]\n"
                          "Action=check\nTime=00:00\nDays=Fri-Mon\nRooms=A101\n");
        QVERIFY(r.ok());
        // CheckSeconds wins over CheckMinutes even though it comes first in the section, so the
        // result does not depend on key order.
        QCOMPARE(r.settings.checkSeconds, 20);
        // Fri-Mon wraps past Sunday: Friday, Saturday, Sunday and Monday.
        QCOMPARE(r.settings.schedules.value(0).days, days({5, 6, 7, 1}));
    }

    // Each line of the table is a file (after the two rooms, lines 1 to 6);
    // the faults name the line they are about.
    void namesEveryFault_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("faults");
        const auto row = [](const char* name, const char* text, const QStringList& faults) {
            QTest::newRow(name) << QByteArray(text) << faults;
        };
        row("time of day out of range", "[Schedule2]\nAction=off\nTime=25:00\nRooms=*\n",
            {"Rooms.ini:9: [Schedule2] Time=25:00 is not a time of day (HH:MM)"});
        row("minutes out of range", "[Schedule1]\nAction=on\nTime=7:60\nRooms=*\n",
            {"Rooms.ini:9: [Schedule1] Time=7:60 is not a time of day (HH:MM)"});
        row("unknown action", "[Schedule1]\nAction=reboot\nTime=07:00\nRooms=*\n",
            {"Rooms.ini:8: [Schedule1] Action=reboot is not one of off, on, backup, check"});
        row("missing keys point at the header", "[Schedule1]\nDays=*\n",
            {"Rooms.ini:7: [Schedule1] has no Action= (off, on, backup or check)",
             "Rooms.ini:7: [Schedule1] has no Time= (HH:MM)",
             "Rooms.ini:7: [Schedule1] has no Rooms= (room names, or *)"});
        // The fault quotes the whole value and then the one part that failed.
        row("bad day", "[Schedule1]\nAction=check\nTime=07:00\nDays=Mon,Funday\nRooms=*\n",
            {"Rooms.ini:10: [Schedule1] Days=Mon,Funday: \"Funday\" is not a day (Mon … Sun), "
             "a range of days (Mon-Fri) or *"});
        // A range takes exactly two day names.
        row("day range of three",
            "[Schedule1]\nAction=check\nTime=07:00\nDays=Mon-Tue-Wed\n"
            "Rooms=*\n",
            {"Rooms.ini:10: [Schedule1] Days=Mon-Tue-Wed: \"Mon-Tue-Wed\" is not a day (Mon … "
             "Sun), a range of days (Mon-Fri) or *"});
        // Rooms are checked against the room sections of the same text; A101 passes and only C999
        // is named.
        row("unknown room", "[Schedule1]\nAction=on\nTime=07:00\nRooms=A101,C999\n",
            {"Rooms.ini:10: [Schedule1] Rooms= names \"C999\", which is not a room of this file"});
        // Empty parts between commas are skipped, and a list with nothing left is a fault of its
        // own.
        row("no room", "[Schedule1]\nAction=on\nTime=07:00\nRooms=, ,\n",
            {"Rooms.ini:10: [Schedule1] Rooms= names no room (room names, or *)"});
        // A section starting with Schedule must end in a number; it is rejected at its header and
        // its Action= brings no further fault.
        row("schedule without a number", "[ScheduleA]\nAction=on\n",
            {"Rooms.ini:7: [ScheduleA] is not a schedule: schedules are named [Schedule1], "
             "[Schedule2], …"});
        // Unknown keys in a known section are faults, and the message lists the keys the section
        // accepts.
        row("unknown key", "[Campus]\nCheckMinute=5\n",
            {"Rooms.ini:8: [Campus] CheckMinute is not a setting of this section (CheckMinutes, "
             "CheckSeconds, Lines, KeepCheckDays, KeepDays, LampWarnHours, LampLimitHours, "
             "BackupDays)"});
        row("key given twice, the first holds", "[Alerts]\nGroupOver=2\ngroupover=9\n",
            {"Rooms.ini:9: [Alerts] groupover is given twice; the one on line 8 holds"});
        row("section given twice", "[Database]\nName=a\n[database]\nName=b\n",
            {"Rooms.ini:9: [database] appears twice; only the one on line 7 is read"});
        row("a line that is no entry", "[Holidays]\nChristmas\n",
            {"Rooms.ini:8: [Holidays] \"Christmas\" is not a setting (Key=Value)"});
        row("numbers: not whole, out of range",
            "[Campus]\nCheckMinutes=0\nLines=8x\nKeepDays=-1\n[Database]\nPort=70000\n",
            {"Rooms.ini:8: [Campus] CheckMinutes=0 is not a whole number from 1 to 1440",
             "Rooms.ini:9: [Campus] Lines=8x is not a whole number from 1 to 256",
             "Rooms.ini:10: [Campus] KeepDays=-1 is not a whole number from 1 to 36500",
             "Rooms.ini:12: [Database] Port=70000 is not a whole number from 1 to 65535"});
        // This check across two keys names the LampWarnHours line (9) even though LampLimitHours
        // came first. Equal values fail; only a strictly lower warning passes.
        row("lamp warning not below the limit",
            "[Campus]\nLampLimitHours=2000\nLampWarnHours=2000\n",
            {"Rooms.ini:9: [Campus] LampWarnHours=2000 is not below LampLimitHours=2000"});
        // KeepDays must be at least KeepCheckDays, and the fault names the KeepDays line.
        row("history kept shorter than checks", "[Campus]\nKeepCheckDays=60\nKeepDays=30\n",
            {"Rooms.ini:9: [Campus] KeepDays=30 is shorter than KeepCheckDays=60"});
        row("holidays: bad day, reversed range",
            "[Holidays]\nDates=2026-02-30, 2026-10-07..2026-10-01, 2026-1-1\n",
            {"Rooms.ini:8: [Holidays] Dates=: \"2026-02-30\" is not a day (YYYY-MM-DD) or a range "
             "of days (YYYY-MM-DD..YYYY-MM-DD)",
             "Rooms.ini:8: [Holidays] Dates=: \"2026-10-07..2026-10-01\" ends before it begins",
             "Rooms.ini:8: [Holidays] Dates=: \"2026-1-1\" is not a day (YYYY-MM-DD) or a range "
             "of days (YYYY-MM-DD..YYYY-MM-DD)"});
        row("unknown driver", "[Database]\nDriver=QMYSQL\n",
            {"Rooms.ini:8: [Database] Driver=QMYSQL is not QSQLITE or QPSQL"});
        // Name= is absent, so the fault names the Driver= line that demands it.
        row("PostgreSQL without a database", "[Database]\nDriver=QPSQL\nHost=db\n",
            {"Rooms.ini:8: [Database] Driver=QPSQL needs Name= (the database)"});
        // GroupOver allows 0, unlike the other counts, and the %4 of the value must come through
        // unchanged in the message.
        row("a value holding a place marker is quoted as it is", "[Alerts]\nGroupOver=%4\n",
            {"Rooms.ini:8: [Alerts] GroupOver=%4 is not a whole number from 0 to 100000"});
        row("web: listen port out of range", "[Web]\nListen=127.0.0.1:70000\n",
            {"Rooms.ini:8: [Web] Listen=127.0.0.1:70000: the port is not a whole number from 1 "
             "to 65535"});
        // An address in brackets gets its own message rather than the general one.
        row("web: listen on an IPv6 address", "[Web]\nListen=[::1]:8080\n",
            {"Rooms.ini:8: [Web] Listen=[::1]:8080: IPv6 addresses are not supported; give an "
             "IPv4 address or a host name"});
        // A port with no host is refused, though an empty Listen= is accepted.
        row("web: listen on no host", "[Web]\nListen=:8080\n",
            {"Rooms.ini:8: [Web] Listen=:8080 is not HOST or HOST:PORT (an IPv4 address or a "
             "host name)"});
        // 300 is too large for a part of an IPv4 address, and the text is not taken as a host name
        // either.
        row("web: listen on an address out of range", "[Web]\nListen=300.1.1.1\n",
            {"Rooms.ini:8: [Web] Listen=300.1.1.1 is not HOST or HOST:PORT (an IPv4 address or "
             "a host name)"});
        // Each entry of Hosts= is checked alone: bad_name fails while campus.example passes.
        row("web: a host that is no name", "[Web]\nListen=\nHosts=campus.example, bad_name\n",
            {"Rooms.ini:9: [Web] Hosts=: \"bad_name\" is not a host name or an IPv4 address"});
        // TrustedProxy takes an address only, never a name.
        row("web: a proxy that is no address", "[Web]\nTrustedProxy=proxy.example\n",
            {"Rooms.ini:8: [Web] TrustedProxy=proxy.example is not an IPv4 address"});
        row("web: operator days", "[Web]\nOperatorDays=0\n",
            {"Rooms.ini:8: [Web] OperatorDays=0 is not a whole number from 1 to 3650"});
        row("web: an unknown key", "[Web]\nListen=\nPort=8080\n",
            {"Rooms.ini:9: [Web] Port is not a setting of this section (Listen, Hosts, "
             "TrustedProxy, OperatorDays)"});
        // Sections the service does not know are left alone: no faults, unlike unknown keys in its
        // own sections.
        row("other sections are not the service's", "[Viewer]\nAnything=1\n[Option]\nFoo=2\n", {});
    }
    void namesEveryFault()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, faults);
        // The whole list is compared in order, so each row also proves that no other fault
        // appears.
        QCOMPARE(readWithRooms(text).faultTexts(), faults);
    }

    // Listen= absent: no web pages; empty: 127.0.0.1:8080; a host alone: port 8080.
    void readsTheWebSection_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("no section") << QByteArray() << false << "127.0.0.1" << 8080;
        QTest::newRow("no Listen")
            << QByteArray("[Web]\nOperatorDays=30\n") << false << "127.0.0.1" << 8080;
        QTest::newRow("Listen empty")
            << QByteArray("[Web]\nListen=\n") << true << "127.0.0.1" << 8080;
        QTest::newRow("a host") << QByteArray("[Web]\nListen=0.0.0.0\n") << true << "0.0.0.0"
                                << 8080;
        // A host name may carry a port after the colon.
        QTest::newRow("a name and a port") << QByteArray("[Web]\nListen=campus-pc.local:9000\n")
                                           << true << "campus-pc.local" << 9000;
    }
    void readsTheWebSection()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        QFETCH(QString, host);
        QFETCH(int, port);
        const SettingsReading r = readWithRooms(text);
        QVERIFY2(r.ok(), qPrintable(r.faultTexts().join('\n')));
        QCOMPARE(r.settings.web.enabled, enabled);
        QCOMPARE(r.settings.web.listenHost, host);
        QCOMPARE(r.settings.web.port, port);
    }

    void readsTheWebSectionsOtherKeys()
    {
        const SettingsReading r =
            readWithRooms("[Web]\nListen=10.0.0.5:8443\nHosts=Campus.Example, "
                          "10.0.0.5,\nTrustedProxy=10.0.0.1\n"
                          "OperatorDays=30\n");
        QVERIFY2(r.ok(), qPrintable(r.faultTexts().join('\n')));
        // Hosts are lower-cased, spaces are trimmed and the trailing comma is dropped; IPv4
        // addresses are allowed beside names.
        QCOMPARE(r.settings.web.hosts, (QStringList{"campus.example", "10.0.0.5"}));
        QCOMPARE(r.settings.web.trustedProxy, QStringLiteral("10.0.0.1"));
        QCOMPARE(r.settings.web.operatorDays, 30);
        // With only Listen= given, Hosts and TrustedProxy stay empty and OperatorDays is 180.
        const campus::WebSettings defaults = readWithRooms("[Web]\nListen=\n").settings.web;
        QVERIFY(defaults.hosts.isEmpty());
        QVERIFY(defaults.trustedProxy.isEmpty());
        QCOMPARE(defaults.operatorDays, 180);
    }

    // A faulty value leaves its default; a faulty schedule is left out.
    void faultyValuesKeepTheirDefaults()
    {
        const SettingsReading r = readWithRooms(
            "[Campus]\nLines=many\nCheckMinutes=-3\n[Schedule1]\nAction=off\nTime=9\nRooms=*\n"
            "[Schedule2]\nAction=on\nTime=07:00\nRooms=A101\n");
        // Three faults: Lines=many, CheckMinutes=-3 and Time=9, an hour without minutes.
        QCOMPARE(r.faults.size(), 3);
        // Both faulty numbers fall back to their defaults, 8 lines and 300 seconds.
        QCOMPARE(r.settings.lines, 8);
        QCOMPARE(r.settings.checkSeconds, 300);
        // Schedule1 is dropped for its time; Schedule2 is kept although it has no Days=.
        QCOMPARE(r.settings.schedules.size(), 1);
        QCOMPARE(r.settings.schedules.first().section, QStringLiteral("Schedule2"));
    }

    // CR LF and lone CR end lines as LF does; a UTF-8 file with its mark and a
    // GB18030 one give the same lines.
    void countsLinesOfEveryEnding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("CR LF") << QByteArray("[Campus]\r\n\r\nLines=0\r\n");
        QTest::newRow("CR") << QByteArray("[Campus]\r\rLines=0\r");
        // The byte-order mark must neither add a line nor keep [Campus] from being recognised.
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF[Campus]\n;注释\nLines=0\n");
        // The comment bytes here are in GB18030, as the row name says; the reader must still count
        // them as one line.
        QTest::newRow("GB18030") << QByteArray("[Campus]\n;\xD7\xA2\xCA\xCD\nLines=0\n");
    }
    void countsLinesOfEveryEnding()
    {
        QFETCH(QByteArray, text);
        const SettingsReading r = readCampusSettings(text, "Rooms.ini");
        QCOMPARE(r.faultTexts(),
                 QStringList{"Rooms.ini:3: [Campus] Lines=0 is not a whole number from 1 to 256"});
    }

    // Any bytes give an answer; none crashes the reader.
    void survivesAnyBytes()
    {
        QByteArray junk;
        quint32 seed = 12345;
        for (int i = 0; i < 20000; ++i) {
            // A fixed seed makes the 20000 bytes the same on every run, so a crash can be
            // reproduced. The 32-bit state wraps on overflow.
            seed = seed * 1103515245u + 12345u;
            // The index uses bits 16 and up of the state. % 38 spans the 37 listed characters plus
            // the literal's terminating NUL, so zero bytes come up twice as often as the others.
            const char pick = "[]=\n\r,.-*:;Schedule1CampusHolidays\xFF\x81\x00"[(seed >> 16) % 38];
            junk.append(pick);
        }
        const SettingsReading r = readCampusSettings(junk, "Rooms.ini");
        // Only the shape of the answer is checked: no negative line numbers, and lines stays
        // within its range whatever the faults.
        for (const auto& f : r.faults)
            QVERIFY(f.line >= 0);
        QVERIFY(r.settings.lines >= 1);
    }

    void readsAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        // A file that does not exist yet reads as ok, with every default.
        QVERIFY(campus::readCampusSettingsFile(path).ok()); // missing: the defaults
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Campus]\nLines=2\nKeepDays=x\n");
        f.close();
        // Lines=2 is kept beside the faulty KeepDays, and the fault quotes the full path that was
        // passed in, not just the file name.
        const SettingsReading r = campus::readCampusSettingsFile(path);
        QCOMPARE(r.settings.lines, 2);
        QCOMPARE(
            r.faultTexts(),
            QStringList{path + ":3: [Campus] KeepDays=x is not a whole number from 1 to 36500"});
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
