/*
 * Tests how the room list is read, checked and saved. readRoomList turns an IniFile built from
 * bytes into a RoomList of rooms, keep counts, a backup folder and problems, and readRoomFile and
 * writeRoomFile do the same on disk. Data-driven cases feed INI text and compare each room's name,
 * COM, baud rate and Id, plus the room each problem is about. Save cases write raw bytes into a
 * temporary folder, read them, change the rooms, save, and compare the exact bytes. That shows a
 * save rewrites only room sections, matched by Id or else by name, and leaves every other section
 * and comment alone.
 */
#include "console/rooms/roomlist.h"
#include "platform/inifile.h"

#include <QTemporaryDir>
#include <QtTest>

using console::rooms::isValidRoomId;
using console::rooms::readRoomFile;
using console::rooms::readRoomList;
using console::rooms::Room;
using console::rooms::roomFolderName;
using console::rooms::RoomList;
using console::rooms::writeRoomFile;

namespace
{
// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// the same.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns only from this helper: a failed open records the failure, and the calling test
// goes on to read whatever is there.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file's text as the programs write it: CRLF lines.
QByteArray crlf(const char* text)
{
    // Every LF becomes CR LF, so "a\nb" gives "a\r\nb". Text that already holds CR would come out
    // with CR CR LF, which is why callers pass LF-only text.
    return QByteArray(text).replace("\n", "\r\n");
}

// The loop runs over the size of names, so the other three lists must be at least as long. Each
// Room is built from name, COM, baud rate and Id, in that order.
QList<Room> roomsOf(const QStringList& names, const QList<int>& coms, const QList<int>& bauds,
                    const QStringList& ids)
{
    QList<Room> rooms;
    for (int i = 0; i < names.size(); ++i)
        rooms.append(Room{names[i], coms[i], bauds[i], ids[i]});
    return rooms;
}

// Ids are taken in list order, with an empty string for a room that has none.
QStringList idsOf(const RoomList& list)
{
    QStringList ids;
    for (const Room& r : list.rooms)
        ids << r.id;
    return ids;
}

// What the campus service and the technician keep in Rooms.ini beside the rooms.
const char* const kCampusSections = "; the campus service\n"
                                    "[Campus]\n"
                                    "CheckMinutes=5\n"
                                    "LampWarnHours=1800\n"
                                    "[Schedule1]\n"
                                    "Action=off\n"
                                    "Time=22:00\n"
                                    "Days=Mon-Fri\n"
                                    "Rooms=*\n"
                                    "[Holidays]\n"
                                    "Dates=2026-10-01..2026-10-07\n"
                                    "[Database]\n"
                                    "Driver=QSQLITE\n"
                                    "[Alerts]\n"
                                    "Command=\"/usr/local/bin/page me\"\n"
                                    "[Web]\n"
                                    "Listen=127.0.0.1:8080\n";

// Gives the room index of each problem in report order. Going by the data column, -1 stands for a
// fault of the file as a whole.
QList<int> problemRooms(const RoomList& list)
{
    QList<int> out;
    for (const auto& p : list.problems)
        out << p.room;
    return out;
}
} // namespace

// Rooms.ini: the list of lecture rooms, each on its own controller line.
class TestRoomList : public QObject
{
    Q_OBJECT
private slots:
    // Unless a row sets it, the keep column expects 10, the count of backups taken when
    // KeepBackups is absent or bad.
    void readsRoomsAndNamesEveryFault_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("coms");
        QTest::addColumn<QList<int>>("bauds");
        QTest::addColumn<int>("keep");
        // The room each problem is about (-1: the file as a whole), in report order.
        QTest::addColumn<QList<int>>("problems");

        // The BOM and CRLF line ends are both taken. Room1 has no BaudRate key, so its baud rate
        // reads as 0.
        QTest::newRow("good (UTF-8 with BOM), baud optional")
            << QByteArray("\xEF\xBB\xBF[Room1]\r\nName=教室 101\r\nCOM=3\r\n[Room2]\r\nName=Lab "
                          "B\r\nCOM=4\r\n"
                          "BaudRate=9600\r\n")
            << QStringList{"教室 101", "Lab B"} << QList<int>{3, 4} << QList<int>{0, 9600} << 10
            << QList<int>{};
        QTest::newRow("empty file")
            << QByteArray() << QStringList{} << QList<int>{} << QList<int>{} << 10 << QList<int>{};
        // Rooms come out by section number, not file order: Room10 follows room2. [Other] and the
        // unnumbered [Room] are not rooms, so their names and ports are ignored.
        QTest::newRow("numbered order, gaps allowed, case of the section ignored")
            << QByteArray("[Room10]\nName=J\nCOM=10\n[room2]\nName=B\nCOM=2\n[Other]\nName=X\n"
                          "COM=9\n[Room]\nName=Y\nCOM=8\n")
            << QStringList{"B", "J"} << QList<int>{2, 10} << QList<int>{0, 0} << 10 << QList<int>{};
        QTest::newRow("keep backups set")
            << QByteArray("[Option]\nKeepBackups=3\n") << QStringList{} << QList<int>{}
            << QList<int>{} << 3 << QList<int>{};
        QTest::newRow("keep backups 0 keeps all")
            << QByteArray("[Option]\nKeepBackups=0\n") << QStringList{} << QList<int>{}
            << QList<int>{} << 0 << QList<int>{};
        // -1 is refused: keepBackups stays at 10, and the problem is about the file (-1), not a
        // room.
        QTest::newRow("keep backups not a number")
            << QByteArray("[Option]\nKeepBackups=-1\n") << QStringList{} << QList<int>{}
            << QList<int>{} << 10 << QList<int>{-1};
        // Both rooms are kept, and only the second one is faulted. This shows names are compared
        // without regard to case.
        QTest::newRow("duplicate name, case does not count")
            << QByteArray("[Room1]\nName=Lab\nCOM=1\n[Room2]\nName=LAB\nCOM=2\n")
            << QStringList{"Lab", "LAB"} << QList<int>{1, 2} << QList<int>{0, 0} << 10
            << QList<int>{1};
        // Going by the folderNames rows, "A/B" maps to the folder "A_B", the same as the second
        // room's name. So the second room is faulted even though the two names differ.
        QTest::newRow("names sharing one backup folder")
            << QByteArray("[Room1]\nName=A/B\nCOM=1\n[Room2]\nName=A_B\nCOM=2\n")
            << QStringList{"A/B", "A_B"} << QList<int>{1, 2} << QList<int>{0, 0} << 10
            << QList<int>{1};
        // A room with no name is still listed, with an empty name, and faulted.
        QTest::newRow("no name") << QByteArray("[Room1]\nCOM=1\n") << QStringList{""}
                                 << QList<int>{1} << QList<int>{0} << 10 << QList<int>{0};
        // In this row and the COM rows below it, a port that is not a plain decimal number from 1
        // up reads as 0 and faults the room. That covers "3x", "0", "-2", a missing key and "0x3".
        QTest::newRow("COM not a number")
            << QByteArray("[Room1]\nName=A\nCOM=abc\n") << QStringList{"A"} << QList<int>{0}
            << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("COM with trailing text")
            << QByteArray("[Room1]\nName=A\nCOM=3x\n") << QStringList{"A"} << QList<int>{0}
            << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("COM 0") << QByteArray("[Room1]\nName=A\nCOM=0\n") << QStringList{"A"}
                               << QList<int>{0} << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("COM negative") << QByteArray("[Room1]\nName=A\nCOM=-2\n") << QStringList{"A"}
                                      << QList<int>{0} << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("COM missing") << QByteArray("[Room1]\nName=A\n") << QStringList{"A"}
                                     << QList<int>{0} << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("COM hex is refused")
            << QByteArray("[Room1]\nName=A\nCOM=0x3\n") << QStringList{"A"} << QList<int>{0}
            << QList<int>{0} << 10 << QList<int>{0};
        // Both rooms keep port 5. Only the later room carries the fault.
        QTest::newRow("same COM twice")
            << QByteArray("[Room1]\nName=A\nCOM=5\n[Room2]\nName=B\nCOM=5\n")
            << QStringList{"A", "B"} << QList<int>{5, 5} << QList<int>{0, 0} << 10 << QList<int>{1};
        // A baud rate that is not a number, or is 0, reads as 0 and faults the room.
        QTest::newRow("bad baud rate")
            << QByteArray("[Room1]\nName=A\nCOM=1\nBaudRate=fast\n") << QStringList{"A"}
            << QList<int>{1} << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("baud rate 0")
            << QByteArray("[Room1]\nName=A\nCOM=1\nBaudRate=0\n") << QStringList{"A"}
            << QList<int>{1} << QList<int>{0} << 10 << QList<int>{0};
        // Room 2 is faulted three times, for the repeated name, the bad COM and the bad baud rate,
        // so a room's faults are not cut short at its first one.
        QTest::newRow("every fault of a room at once")
            << QByteArray("[Room1]\nName=A\nCOM=1\n[Room2]\nName=a\nCOM=x\nBaudRate=y\n")
            << QStringList{"A", "a"} << QList<int>{1, 0} << QList<int>{0, 0} << 10
            << QList<int>{1, 1, 1};
    }
    void readsRoomsAndNamesEveryFault()
    {
        QFETCH(QByteArray, ini);
        // fromBytes parses the text in memory, so these cases touch no disk.
        const RoomList list = readRoomList(platform::IniFile::fromBytes(ini));
        QStringList names;
        QList<int> coms, bauds;
        for (const Room& r : list.rooms) {
            names << r.name;
            coms << r.com;
            bauds << r.baudRate;
        }
        QTEST(names, "names");
        QTEST(coms, "coms");
        QTEST(bauds, "bauds");
        // QTEST compares against the column named by its second argument in the current data row.
        QTEST(list.keepBackups, "keep");
        QTEST(problemRooms(list), "problems");
        for (const QString& text : list.problemTexts())
            QVERIFY2(!text.isEmpty(), "every problem says what is wrong");
    }

    // The counts of backups kept: each a whole number from 0, its default
    // when absent or bad (a bad one is a fault of the file, named).
    void readsTheKeepingRules_data()
    {
        // Each row's option text is placed under an [Option] header by the test method.
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QList<int>>("rules"); // newest, weeks, months
        QTest::addColumn<QStringList>("faults");
        // With no keys the rules are 10 newest, 8 weeks and 12 months.
        QTest::newRow("defaults") << QByteArray() << QList<int>{10, 8, 12} << QStringList{};
        QTest::newRow("all set") << QByteArray("KeepBackups=3\nKeepWeeks=4\nKeepMonths=24\n")
                                 << QList<int>{3, 4, 24} << QStringList{};
        QTest::newRow("no weeks, no months")
            << QByteArray("KeepWeeks=0\nKeepMonths=0\n") << QList<int>{10, 0, 0} << QStringList{};
        // The bad KeepWeeks leaves its default of 8, while KeepMonths=6 is still taken. The fault
        // text quotes the section, key and value as written.
        QTest::newRow("weeks not a number")
            << QByteArray("KeepWeeks=many\nKeepMonths=6\n") << QList<int>{10, 8, 6}
            << QStringList{"[Option] KeepWeeks=many 应为 0 或正整数"};
        // Each bad key keeps its default, and the faults follow the order of the keys in the text.
        QTest::newRow("months negative, backups with trailing text")
            << QByteArray("KeepBackups=5x\nKeepMonths=-1\n") << QList<int>{10, 8, 12}
            << QStringList{"[Option] KeepBackups=5x 应为 0 或正整数",
                           "[Option] KeepMonths=-1 应为 0 或正整数"};
    }
    void readsTheKeepingRules()
    {
        QFETCH(QByteArray, option);
        QFETCH(QList<int>, rules);
        // The "[Option]\n" prefix puts every row's keys in that section. An empty row gives a
        // section with no keys.
        const RoomList list = readRoomList(platform::IniFile::fromBytes("[Option]\n" + option));
        // The braced KeepRules sits in parentheses because QCOMPARE is a macro, and its commas
        // would otherwise split the arguments.
        QCOMPARE(list.keepRules(), (console::rooms::KeepRules{rules[0], rules[1], rules[2]}));
        QTEST(list.problemTexts(), "faults");
    }

    // A file that does not exist is neither a problem nor a failure: the list reads as ok and
    // empty.
    void missingFileIsAnEmptyGoodList()
    {
        QTemporaryDir dir;
        const RoomList list = readRoomFile(dir.filePath("Rooms.ini"));
        QVERIFY(list.ok());
        QVERIFY(list.isEmpty());
    }

    // The COM fault of Room2 is reported before the repeated-name fault, even though the name line
    // comes first in the section.
    void faultTextsNameTheRoomAndTheValue()
    {
        const RoomList list = readRoomList(
            platform::IniFile::fromBytes("[Room1]\nName=Lab\nCOM=1\n[Room2]\nName=LAB\nCOM=abc\n"));
        QCOMPARE(list.problemTexts(),
                 (QStringList{"[Room2] COM=abc 不是有效的串口号（应为 1 起的整数）",
                              "教室名称“LAB”重复"}));
    }

    // The bytes carry no BOM, so this shows that a file which is not UTF-8 is read as GBK.
    void gbkFileReadsChineseNames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        writeRaw(path, QByteArray("[Room1]\r\nName=\xBD\xCC\xCA\xD2\r\nCOM=1\r\n")); // 教室 in GBK
        // value(0) gives a default Room when nothing was read, so an empty result fails the
        // comparison instead of crashing.
        QCOMPARE(readRoomFile(path).rooms.value(0).name, QStringLiteral("教室"));
    }

    // indexOf ignores case and blanks around the name but matches whole names only: "Lab" finds
    // neither room.
    void indexOfMatchesAsUniquenessDoes()
    {
        RoomList list;
        // Rooms given three values leave their Id empty.
        list.rooms = {{"Lab A", 1, 0}, {"教室", 2, 0}};
        QCOMPARE(list.indexOf("lab a"), 0);
        QCOMPARE(list.indexOf(" 教室 "), 1);
        QCOMPARE(list.indexOf("Lab"), -1);
    }

    // Separators, control characters and characters Windows refuses each become "_". A leading dot
    // becomes "_", blanks around the name are trimmed, an empty name gives "_", and long names are
    // cut. For example, "../../etc" gives "_._.._etc": each slash becomes "_", and so does the
    // leading dot.
    void folderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "教室 101"
                               << "教室 101";
        QTest::newRow("separators") << "a/b\\c"
                                    << "a_b_c";
        QTest::newRow("dot dot") << ".."
                                 << "_.";
        QTest::newRow("dot") << "."
                             << "_";
        QTest::newRow("climbing") << "../../etc"
                                  << "_._.._etc";
        QTest::newRow("hidden") << ".lab"
                                << "_lab";
        QTest::newRow("control characters") << QString("a\tb\nc") + QChar(0x7F) << "a_b_c_";
        QTest::newRow("windows refused") << "a:b*c?\"<>|"
                                         << "a_b_c_____";
        QTest::newRow("empty") << ""
                               << "_";
        QTest::newRow("blanks around") << "  x  "
                                       << "x";
        // A 200-character name is cut to its first 80 characters.
        QTest::newRow("long") << QString(200, QChar(0x6559)) << QString(80, QChar(0x6559));
    }
    void folderNames()
    {
        QFETCH(QString, name);
        QTEST(roomFolderName(name), "folder");
    }

    // The new rooms share no name with Old or Gone, and none of the sections has an Id. So the
    // expected file has Room7's section gone and Room1 without its Note, while [Site] and the
    // leading comment stay.
    void writeReplacesTheRoomsAndKeepsTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        writeRaw(path,
                 "; rooms of building A\r\n[Site]\r\nOwner=IT\r\n"
                 "[Room1]\r\nName=Old\r\nCOM=1\r\nNote=x\r\n[Room7]\r\nName=Gone\r\nCOM=7\r\n");
        RoomList list;
        list.rooms = {{"教室 101", 3, 0}, {"Lab/B", 12, 9600}};
        list.keepBackups = 4;
        list.backupFolder = "/srv/教室备份";
        // An empty string means the save succeeded; any text is the reason it did not.
        QCOMPARE(writeRoomFile(path, list), QString());

        const RoomList back = readRoomFile(path);
        QVERIFY(back.ok());
        QCOMPARE(back.rooms, list.rooms);
        QCOMPARE(back.keepBackups, 4);
        QCOMPARE(back.backupFolder, QStringLiteral("/srv/教室备份"));
        const platform::IniFile ini(path);
        QCOMPARE(ini.readString("Site", "Owner"), QStringLiteral("IT"));
        QVERIFY(!ini.sectionExists("Room7"));
        QVERIFY(!ini.valueExists("Room1", "Note"));
        // A baud rate of 0 is saved as no BaudRate key at all.
        QVERIFY(!ini.valueExists("Room1", "BaudRate"));
        // The comment above the first section survives, still ending in CR LF.
        QVERIFY(readRaw(path).startsWith("; rooms of building A\r\n"));
    }

    // A list with faults is refused before anything is written. The message for a repeated name is
    // the same text the reader gives, and the file's bytes stay as they were.
    void writeRefusesAFaultyListAndLeavesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        const QByteArray before = "[Room1]\r\nName=A\r\nCOM=1\r\n";
        writeRaw(path, before);
        RoomList list;
        list.rooms = {{"A", 1, 0}, {"a", 2, 0}};
        QCOMPARE(writeRoomFile(path, list), QStringLiteral("教室名称“a”重复"));
        list.rooms = {{"A", 0, 0}};
        QVERIFY(!writeRoomFile(path, list).isEmpty());
        QCOMPARE(readRaw(path), before);
    }

    // A save rewrites only what the list owns: every other section, every key
    // of a room the list does not know, and the comments stay where they were.
    // A room keeps its section by its Id through renames and moves.
    void saveKeepsWhatTheListDoesNotOwn_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("coms");
        QTest::addColumn<QList<int>>("bauds");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QByteArray>("after");

        // Room1 holds a comment and a key the list does not know, and Room2 ends with another
        // unknown key. Both must survive a save.
        const QByteArray rooms = crlf("[Option]\nKeepBackups=10\n"
                                      "[Room1]\nName=A101\n; lamp changed in May\n"
                                      "LampWarnHours=1900\nCOM=1\nId=a101\n"
                                      "[Room2]\nName=B203\nCOM=2\nBaudRate=2400\nId=b203\n"
                                      "LampLimitHours=2000\n");
        const QByteArray twoRooms = rooms + crlf(kCampusSections);
        // Only the COM value changes in place. "COM=1" occurs once in the text, so the replace
        // touches just Room1.
        QTest::newRow("port changed")
            << twoRooms << QStringList{"A101", "B203"} << QList<int>{11, 2} << QList<int>{0, 2400}
            << QStringList{"a101", "b203"} << QByteArray(twoRooms).replace("COM=1", "COM=11");
        QTest::newRow("renamed room keeps its Id and keys")
            << twoRooms << QStringList{"A101 Lab", "B203"} << QList<int>{1, 2}
            << QList<int>{0, 2400} << QStringList{"a101", "b203"}
            << QByteArray(twoRooms).replace("Name=A101", "Name=A101 Lab");
        // The deleted room's section goes with its comment and extra keys. B203's section, keys
        // intact, is renumbered Room1 and stays where it stood.
        QTest::newRow("deleted room loses its section, the next moves up in place")
            << twoRooms << QStringList{"B203"} << QList<int>{2} << QList<int>{2400}
            << QStringList{"b203"}
            << crlf("[Option]\nKeepBackups=10\n"
                    "[Room1]\nName=B203\nCOM=2\nBaudRate=2400\nId=b203\nLampLimitHours=2000\n") +
                   crlf(kCampusSections);
        // The headers are swapped through Room9, which the text does not hold. Only the section
        // numbers trade places, and each room's keys stay under its own header.
        QTest::newRow("reordered rooms swap numbers, not keys")
            << twoRooms << QStringList{"B203", "A101"} << QList<int>{2, 1} << QList<int>{2400, 0}
            << QStringList{"b203", "a101"}
            << QByteArray(twoRooms)
                   .replace("[Room1]", "[Room9]")
                   .replace("[Room2]", "[Room1]")
                   .replace("[Room9]", "[Room2]");
        // Clearing the baud rate removes only that key line. LampLimitHours and the rest of Room2
        // stay.
        QTest::newRow("baud rate cleared: its key goes, the others stay")
            << twoRooms << QStringList{"A101", "B203"} << QList<int>{1, 2} << QList<int>{0, 0}
            << QStringList{"a101", "b203"} << QByteArray(twoRooms).replace("BaudRate=2400\r\n", "");
        // When there is no [Option] section yet, it is appended at the end after a blank line,
        // since crlf turns the leading "\n" into an empty line.
        QTest::newRow("no rooms, campus sections only: kept as they are")
            << crlf(kCampusSections) << QStringList{} << QList<int>{} << QList<int>{}
            << QStringList{} << crlf(kCampusSections) + crlf("\n[Option]\nKeepBackups=10\n");
        // Here [Option] already exists after the campus sections. Deleting both rooms leaves it in
        // place, with no blank line added.
        QTest::newRow("every room deleted: the campus sections before them stay")
            << crlf(kCampusSections) + rooms << QStringList{} << QList<int>{} << QList<int>{}
            << QStringList{} << crlf(kCampusSections) + crlf("[Option]\nKeepBackups=10\n");
    }
    void saveKeepsWhatTheListDoesNotOwn()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, coms);
        QFETCH(QList<int>, bauds);
        QFETCH(QStringList, ids);
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        writeRaw(path, before);
        // The list read from the file carries each room's Id, which is what lets the save find
        // each room's section.
        RoomList list = readRoomFile(path);
        QVERIFY(list.ok());
        list.rooms = roomsOf(names, coms, bauds, ids);
        QStringList saved;
        // The third argument receives the Ids saved, in room order. The data rows expect exactly
        // the Ids given.
        QCOMPARE(writeRoomFile(path, list, &saved), QString());
        QCOMPARE(saved, ids);
        QTEST(readRaw(path), "after");
        const RoomList back = readRoomFile(path);
        QVERIFY(back.ok());
        QCOMPARE(idsOf(back), ids);
    }

    // A room saved for the first time gets an Id of its own; from then on it
    // keeps it, whatever else changes, and no Id is given twice.
    void idsAreGivenOnceAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        RoomList list;
        list.rooms = {{"A", 1, 0}, {"B", 2, 0}, {"C", 3, 0}};
        QStringList first;
        // The first save gives all three rooms new Ids: distinct, valid and 12 characters each.
        QCOMPARE(writeRoomFile(path, list, &first), QString());
        QCOMPARE(first.size(), 3);
        QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), 3);
        for (const QString& id : first) {
            QVERIFY2(isValidRoomId(id), qPrintable(id));
            QCOMPARE(id.size(), 12);
        }
        RoomList read = readRoomFile(path);
        QVERIFY(read.ok());
        QCOMPARE(idsOf(read), first);

        // C first, A renamed and moved to COM 9, B gone, a new room D.
        list.rooms = {read.rooms[2], read.rooms[0], Room{"D", 4, 0}};
        // Rooms copied from read keep their Ids through the rename and port change. D is built
        // without one.
        list.rooms[1].name = "A2";
        list.rooms[1].com = 9;
        QStringList second;
        QCOMPARE(writeRoomFile(path, list, &second), QString());
        // C and A keep the Ids from the first save. D gets a fresh one that no earlier room had.
        QCOMPARE(second.mid(0, 2), (QStringList{first[2], first[0]}));
        QVERIFY(!first.contains(second[2]));
        read = readRoomFile(path);
        QVERIFY(read.ok());
        QCOMPARE(idsOf(read), second);
        QCOMPARE(read.rooms, list.rooms);

        // Saved again as read: nothing changes.
        const QByteArray bytes = readRaw(path);
        // Saving the list exactly as read gives the same Ids and byte-identical content, so a save
        // with no changes rewrites nothing.
        QStringList third;
        QCOMPARE(writeRoomFile(path, read, &third), QString());
        QCOMPARE(third, second);
        QCOMPARE(readRaw(path), bytes);
    }

    // A file from before the Ids: its rooms keep their sections by name at
    // the first save and get their Ids there.
    void roomsWithoutIdsKeepTheirSectionsByName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        writeRaw(path, crlf("[Room1]\nName=A\nCOM=1\nLampWarnHours=1500\n"
                            "[Room2]\nName=B\nCOM=2\nLampWarnHours=1600\n"));
        RoomList list = readRoomFile(path);
        QVERIFY(list.ok());
        QCOMPARE(idsOf(list), (QStringList{"", ""}));
        // With no Ids in the file, the save matches sections by name. B's LampWarnHours of 1600
        // moves with it into Room1, and each section gains its room's new Id.
        std::swap(list.rooms[0], list.rooms[1]);
        QStringList ids;
        QCOMPARE(writeRoomFile(path, list, &ids), QString());
        const platform::IniFile ini(path);
        QCOMPARE(ini.readString("Room1", "Name"), QStringLiteral("B"));
        QCOMPARE(ini.readString("Room1", "LampWarnHours"), QStringLiteral("1600"));
        QCOMPARE(ini.readString("Room1", "Id"), ids[0]);
        QCOMPARE(ini.readString("Room2", "Name"), QStringLiteral("A"));
        QCOMPARE(ini.readString("Room2", "LampWarnHours"), QStringLiteral("1500"));
        QCOMPARE(ini.readString("Room2", "Id"), ids[1]);
    }

    // An Id is kept as written when it is 1 to 64 safe characters; a bad one
    // and one two rooms share are faults, named.
    void readsIdsAndNamesTheirFaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<int>>("rooms");
        QTest::addColumn<QStringList>("faults");
        // 64 characters is the longest Id taken, and the 65 of the next row is refused. An empty
        // Id is read as empty with no fault.
        const QString longest(64, 'x');
        QTest::newRow("every safe character, the longest, none yet")
            << QByteArray("[Room1]\nName=A\nCOM=1\nId=Az09_-\n[Room2]\nName=B\nCOM=2\nId=" +
                          longest.toLatin1() + "\n[Room3]\nName=C\nCOM=3\nId=\n")
            << QStringList{"Az09_-", longest, ""} << QList<int>{} << QStringList{};
        QTest::newRow("one too long")
            << QByteArray("[Room1]\nName=A\nCOM=1\nId=" + QByteArray(65, 'x') + "\n")
            << QStringList{QString(65, 'x')} << QList<int>{0}
            << QStringList{"[Room1] Id=" + QString(65, 'x') +
                           " 不是有效的标识（应为至多 64 个字母、数字、“_”或“-”）"};
        // The BOM makes the text read as UTF-8, so 教室 arrives intact. A space, a slash and
        // non-ASCII letters are each refused, with one fault per room.
        QTest::newRow("unsafe characters")
            << QByteArray("\xEF\xBB\xBF[Room1]\nName=A\nCOM=1\nId=a b\n[Room2]\nName=B\nCOM=2\n"
                          "Id=a/b\n[Room3]\nName=C\nCOM=3\nId=教室\n")
            << QStringList{"a b", "a/b", "教室"} << QList<int>{0, 1, 2}
            << QStringList{"[Room1] Id=a b 不是有效的标识（应为至多 64 个字母、数字、“_”或“-”）",
                           "[Room2] Id=a/b 不是有效的标识（应为至多 64 个字母、数字、“_”或“-”）",
                           "[Room3] Id=教室 不是有效的标识（应为至多 64 个字母、数字、“_”或“-”）"};
        // Only the later holder of a shared Id, index 2, is faulted. Its text names both rooms,
        // and the first holder keeps the Id.
        QTest::newRow("two rooms, one Id")
            << QByteArray("[Room1]\nName=A\nCOM=1\nId=same\n[Room2]\nName=B\nCOM=2\nId=other\n"
                          "[Room3]\nName=C\nCOM=3\nId=same\n")
            << QStringList{"same", "other", "same"} << QList<int>{2}
            << QStringList{"教室“C”与“A”的标识 Id=same 相同"};
        // Ids are compared with case, so "abc" and "ABC" are two different Ids.
        QTest::newRow("case makes another Id")
            << QByteArray("[Room1]\nName=A\nCOM=1\nId=abc\n[Room2]\nName=B\nCOM=2\nId=ABC\n")
            << QStringList{"abc", "ABC"} << QList<int>{} << QStringList{};
    }
    void readsIdsAndNamesTheirFaults()
    {
        QFETCH(QByteArray, ini);
        const RoomList list = readRoomList(platform::IniFile::fromBytes(ini));
        QTEST(idsOf(list), "ids");
        QTEST(problemRooms(list), "rooms");
        QTEST(list.problemTexts(), "faults");
    }

    // Saving repairs what the editor cannot show: a bad or shared Id is
    // replaced (the first room keeps a shared one), the section and its keys stay.
    void saveReplacesBadAndSharedIds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        // Room1's Id is malformed, and Room3 repeats Room2's. Each Note value shows which section
        // the keys stayed in.
        writeRaw(path, crlf("[Room1]\nName=A\nCOM=1\nId=a b\nNote=1\n"
                            "[Room2]\nName=B\nCOM=2\nId=same\nNote=2\n"
                            "[Room3]\nName=C\nCOM=3\nId=same\nNote=3\n"));
        const RoomList list = readRoomFile(path);
        // Reading faults rooms 0 and 2 but does not refuse the list, so the save below goes ahead.
        QCOMPARE(problemRooms(list), (QList<int>{0, 2}));
        QStringList ids;
        QCOMPARE(writeRoomFile(path, list, &ids), QString());
        // Room2 held "same" first and keeps it. The other two get fresh Ids, different from each
        // other and from "same".
        QCOMPARE(ids[1], QStringLiteral("same"));
        QVERIFY(isValidRoomId(ids[0]) && ids[0] != "same");
        QVERIFY(isValidRoomId(ids[2]) && ids[2] != "same" && ids[2] != ids[0]);
        const RoomList back = readRoomFile(path);
        // After the save the file reads back with no problems. If it does not, the problem texts
        // are shown as the failure message.
        QVERIFY2(back.ok(), qPrintable(back.problemTexts().join('\n')));
        QCOMPARE(idsOf(back), ids);
        const platform::IniFile ini(path);
        // Each section still carries its own Note, so the repairs moved no keys between sections.
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(ini.readString(QStringLiteral("Room%1").arg(n), "Note"), QString::number(n));
    }

    void writeIntoAMissingFolderFails()
    {
        QTemporaryDir dir;
        RoomList list;
        list.rooms = {{"A", 1, 0}};
        // The save creates no folders: a path under missing folders returns a non-empty message.
        QVERIFY(!writeRoomFile(dir.filePath("no/such/Rooms.ini"), list).isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRoomList)
#include "tst_roomlist.moc"
