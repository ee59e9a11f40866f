#include "console/rooms/roomlist.h"
#include "platform/inifile.h"

#include <QTemporaryDir>
#include <QtTest>

using console::rooms::readRoomFile;
using console::rooms::readRoomList;
using console::rooms::Room;
using console::rooms::roomFolderName;
using console::rooms::RoomList;
using console::rooms::writeRoomFile;

namespace
{
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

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
    void readsRoomsAndNamesEveryFault_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("coms");
        QTest::addColumn<QList<int>>("bauds");
        QTest::addColumn<int>("keep");
        // The room each problem is about (-1: the file as a whole), in report order.
        QTest::addColumn<QList<int>>("problems");

        QTest::newRow("good (UTF-8 with BOM), baud optional")
            << QByteArray("\xEF\xBB\xBF[Room1]\r\nName=教室 101\r\nCOM=3\r\n[Room2]\r\nName=Lab "
                          "B\r\nCOM=4\r\n"
                          "BaudRate=9600\r\n")
            << QStringList{"教室 101", "Lab B"} << QList<int>{3, 4} << QList<int>{0, 9600} << 10
            << QList<int>{};
        QTest::newRow("empty file")
            << QByteArray() << QStringList{} << QList<int>{} << QList<int>{} << 10 << QList<int>{};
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
        QTest::newRow("keep backups not a number")
            << QByteArray("[Option]\nKeepBackups=-1\n") << QStringList{} << QList<int>{}
            << QList<int>{} << 10 << QList<int>{-1};
        QTest::newRow("duplicate name, case does not count")
            << QByteArray("[Room1]\nName=Lab\nCOM=1\n[Room2]\nName=LAB\nCOM=2\n")
            << QStringList{"Lab", "LAB"} << QList<int>{1, 2} << QList<int>{0, 0} << 10
            << QList<int>{1};
        QTest::newRow("names sharing one backup folder")
            << QByteArray("[Room1]\nName=A/B\nCOM=1\n[Room2]\nName=A_B\nCOM=2\n")
            << QStringList{"A/B", "A_B"} << QList<int>{1, 2} << QList<int>{0, 0} << 10
            << QList<int>{1};
        QTest::newRow("no name") << QByteArray("[Room1]\nCOM=1\n") << QStringList{""}
                                 << QList<int>{1} << QList<int>{0} << 10 << QList<int>{0};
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
        QTest::newRow("same COM twice")
            << QByteArray("[Room1]\nName=A\nCOM=5\n[Room2]\nName=B\nCOM=5\n")
            << QStringList{"A", "B"} << QList<int>{5, 5} << QList<int>{0, 0} << 10 << QList<int>{1};
        QTest::newRow("bad baud rate")
            << QByteArray("[Room1]\nName=A\nCOM=1\nBaudRate=fast\n") << QStringList{"A"}
            << QList<int>{1} << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("baud rate 0")
            << QByteArray("[Room1]\nName=A\nCOM=1\nBaudRate=0\n") << QStringList{"A"}
            << QList<int>{1} << QList<int>{0} << 10 << QList<int>{0};
        QTest::newRow("every fault of a room at once")
            << QByteArray("[Room1]\nName=A\nCOM=1\n[Room2]\nName=a\nCOM=x\nBaudRate=y\n")
            << QStringList{"A", "a"} << QList<int>{1, 0} << QList<int>{0, 0} << 10
            << QList<int>{1, 1, 1};
    }
    void readsRoomsAndNamesEveryFault()
    {
        QFETCH(QByteArray, ini);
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
        QTEST(list.keepBackups, "keep");
        QTEST(problemRooms(list), "problems");
        for (const QString& text : list.problemTexts())
            QVERIFY2(!text.isEmpty(), "every problem says what is wrong");
    }

    // The counts of backups kept: each a whole number from 0, its default
    // when absent or bad (a bad one is a fault of the file, named).
    void readsTheKeepingRules_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QList<int>>("rules"); // newest, weeks, months
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("defaults") << QByteArray() << QList<int>{10, 8, 12} << QStringList{};
        QTest::newRow("all set") << QByteArray("KeepBackups=3\nKeepWeeks=4\nKeepMonths=24\n")
                                 << QList<int>{3, 4, 24} << QStringList{};
        QTest::newRow("no weeks, no months")
            << QByteArray("KeepWeeks=0\nKeepMonths=0\n") << QList<int>{10, 0, 0} << QStringList{};
        QTest::newRow("weeks not a number")
            << QByteArray("KeepWeeks=many\nKeepMonths=6\n") << QList<int>{10, 8, 6}
            << QStringList{"[Option] KeepWeeks=many 应为 0 或正整数"};
        QTest::newRow("months negative, backups with trailing text")
            << QByteArray("KeepBackups=5x\nKeepMonths=-1\n") << QList<int>{10, 8, 12}
            << QStringList{"[Option] KeepBackups=5x 应为 0 或正整数",
                           "[Option] KeepMonths=-1 应为 0 或正整数"};
    }
    void readsTheKeepingRules()
    {
        QFETCH(QByteArray, option);
        QFETCH(QList<int>, rules);
        const RoomList list = readRoomList(platform::IniFile::fromBytes("[Option]\n" + option));
        QCOMPARE(list.keepRules(), (console::rooms::KeepRules{rules[0], rules[1], rules[2]}));
        QTEST(list.problemTexts(), "faults");
    }

    void missingFileIsAnEmptyGoodList()
    {
        QTemporaryDir dir;
        const RoomList list = readRoomFile(dir.filePath("Rooms.ini"));
        QVERIFY(list.ok());
        QVERIFY(list.isEmpty());
    }

    void faultTextsNameTheRoomAndTheValue()
    {
        const RoomList list = readRoomList(
            platform::IniFile::fromBytes("[Room1]\nName=Lab\nCOM=1\n[Room2]\nName=LAB\nCOM=abc\n"));
        QCOMPARE(list.problemTexts(),
                 (QStringList{"[Room2] COM=abc 不是有效的串口号（应为 1 起的整数）",
                              "教室名称“LAB”重复"}));
    }

    void gbkFileReadsChineseNames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rooms.ini");
        writeRaw(path, QByteArray("[Room1]\r\nName=\xBD\xCC\xCA\xD2\r\nCOM=1\r\n")); // 教室 in GBK
        QCOMPARE(readRoomFile(path).rooms.value(0).name, QStringLiteral("教室"));
    }

    void indexOfMatchesAsUniquenessDoes()
    {
        RoomList list;
        list.rooms = {{"Lab A", 1, 0}, {"教室", 2, 0}};
        QCOMPARE(list.indexOf("lab a"), 0);
        QCOMPARE(list.indexOf(" 教室 "), 1);
        QCOMPARE(list.indexOf("Lab"), -1);
    }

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
        QTest::newRow("long") << QString(200, QChar(0x6559)) << QString(80, QChar(0x6559));
    }
    void folderNames()
    {
        QFETCH(QString, name);
        QTEST(roomFolderName(name), "folder");
    }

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
        QVERIFY(!ini.valueExists("Room1", "BaudRate"));
        QVERIFY(readRaw(path).startsWith("; rooms of building A\r\n"));
    }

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

    void writeIntoAMissingFolderFails()
    {
        QTemporaryDir dir;
        RoomList list;
        list.rooms = {{"A", 1, 0}};
        QVERIFY(!writeRoomFile(dir.filePath("no/such/Rooms.ini"), list).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRoomList)
#include "tst_roomlist.moc"
