/*
 * Drives CommandLibrary against throwaway SQLite button databases built by TempCmdDb. The
 * console's port is a FakePort and its time is a VirtualClock, so written frames, their timestamps
 * and every sleep can be compared exactly. Rig wires one ConsoleCore and one ButtonDb to the
 * library. Each test builds a fixture, makes one or two library calls, then checks port output,
 * state.CmdDelay, the clock, or rows read back through TempCmdDb. Every frame seen here is FE 01,
 * the three slot bytes, a checksum equal to (1 + the three bytes) & 0xFF, and FF.
 */
#include "console/buttons/buttondb.h"
#include "console/buttons/commandlibrary.h"
#include "console/core/consolecore.h"
#include "console/core/consolelink.h"
#include "console/core/consolestate.h"
#include "fakeport.h"
#include "tempcmddb.h"
#include "virtualclock.h"

#include <QFileInfo>
#include <QtTest>

using namespace console;
using testsupport::FakePort;
using testsupport::VirtualClock;

namespace
{

// The console as the command library sees it: state, the link on a fake port
// and virtual time, and send waiting state.CmdDelay.
struct Rig {
    // Declaration order matters here: clock comes before port and port before core, because each
    // is built from the ones before it. Core gets the folder of the database file, not the file
    // itself.
    explicit Rig(const QString& dbPath)
        : port(clock), core(port, clock, QFileInfo(dbPath).path()), db(dbPath)
    {
        (void)port.open(QStringLiteral("COM1"), 19200);
        // The library is built only once the port is open, from db, state and link, which are all
        // members of this same Rig.
        library.emplace(db, state, link);
    }
    VirtualClock clock;
    FakePort port;
    ConsoleCore core;
    // state and link are references into core, so the library, the send path and the test all see
    // one console.
    ConsoleState& state = core.state;
    ConsoleLink& link = core.link;
    ButtonDb db;
    // An optional, so the library can be constructed in the body after the port has been opened.
    std::optional<CommandLibrary> library;
};

QList<Slot> fullRow()
{
    QList<Slot> s;
    for (int n = 1; n <= 10; ++n)
        s.append({20, 80 + n, n, 10 * n});
    return s;
}

} // namespace

class TestCommandLibrary : public QObject
{
    Q_OBJECT
private slots:
    void execSlots_data();
    void execSlots();
    void cmdDelayCarriesToLaterFrames_data();
    void cmdDelayCarriesToLaterFrames();
    void boundedDelays_data();
    void boundedDelays();
    void lookupsBindByNameAndOrder();
    void columnNamesIgnoreCase();
    void duplicateKeyRows();
    void unreadableRowIsSkipped();
    void addThenModify();
    void loadWithoutRowKeepsKey();
    void unusableDatabaseIsSilent_data();
    void unusableDatabaseIsSilent();
};

// Each row gives the slots stored under the key, the hex frames expected in order, and the sleeps
// expected on the clock.
void TestCommandLibrary::execSlots_data()
{
    QTest::addColumn<QList<Slot>>("rowSlots");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QList<int>>("sleeps");

    QList<Slot> emptyFirst = fullRow();
    // Module 0 in slot 1 marks the command list as empty, so nothing is written and nothing is
    // slept.
    emptyFirst[0].module = 0;
    QTest::newRow("empty slot 1 sends nothing") << emptyFirst << QStringList{} << QList<int>{};

    // Slot 3 has module 0, so slot 4 is never sent and neither delay 300 nor 400 is slept. Slot
    // 1's checksum is 1+21+96+5 = 123 = 0x7B.
    QTest::newRow("slots 1, 2, 4 with empty 3")
        << QList<Slot>{{21, 96, 5, 100}, {17, 48, 2, 200}, {0, 9, 9, 300}, {16, 16, 1, 400}}
        << QStringList{"FE 01 15 60 05 7B FF", "FE 01 11 30 02 44 FF"} << QList<int>{100, 200};

    QStringList ten;
    QList<int> tenSleeps;
    for (int n = 1; n <= 10; ++n) {
        // For n = 1 this gives 51 01 with checksum (1+20+81+1) & 0xFF = 103 = 0x67.
        ten.append(QString::asprintf("FE 01 14 %02X %02X %02X FF", 80 + n, n,
                                     (1 + 20 + 80 + n + n) & 0xFF));
        tenSleeps.append(10 * n);
    }
    QTest::newRow("full row of ten, slot 10 from cmd101..103") << fullRow() << ten << tenSleeps;

    // Each value goes out as its low byte: 300 and 556 both become 0x2C, and the checksum
    // 1+44+44+44 = 133 becomes 0x85.
    QTest::newRow("byte 300 sent as 44")
        << QList<Slot>{{300, 556, 300, 0}} << QStringList{"FE 01 2C 2C 2C 85 FF"} << QList<int>{0};
}

void TestCommandLibrary::execSlots()
{
    QFETCH(QList<Slot>, rowSlots);
    QFETCH(QStringList, frames);
    QFETCH(QList<int>, sleeps);
    TempCmdDb fx;
    // Key arguments run model, ZhuButtonID, ButtonID, edition, TV flag, then caption, KeJian and
    // slots.
    fx.add(9, 1, 25, 0, 0, QStringLiteral("5"), 1, rowSlots);
    // Same model, page and button, but edition 1. If the edition were not matched, its 14 52 01
    // frame would appear in the output.
    fx.add(9, 1, 25, 1, 0, QStringLiteral("other edition"), 1, {{20, 82, 1, 0}});
    Rig rig(fx.path);

    rig.library->runButtonCommands({9, 1, 25, 0, 0});

    QCOMPARE(rig.port.writtenHex(), frames);
    QCOMPARE(rig.clock.sleeps(), sleeps);
    // Each command is followed by its own wait: frame k is written after the
    // sum of the delays before it, with no wait before the first.
    qint64 at = 0;
    // With delays 100 and 200, frame 0 is written at time 0 and frame 1 at time 100.
    for (int k = 0; k < frames.size(); ++k) {
        QCOMPARE(rig.port.written()[k].at, at);
        at += rowSlots[k].delay;
    }
}

void TestCommandLibrary::cmdDelayCarriesToLaterFrames_data()
{
    QTest::addColumn<int>("emptySlotDelay");
    QTest::newRow("first empty slot has delay 0") << 0;
    QTest::newRow("first empty slot has delay 800") << 800;
}

void TestCommandLibrary::cmdDelayCarriesToLaterFrames()
{
    QFETCH(int, emptySlotDelay);
    TempCmdDb fx;
    // Slot 2 is empty, so slot 1 is sent and slot 3 never is.
    fx.add(9, 0, 1, 0, 0, QStringLiteral("影碟机"), 1,
           {{17, 48, 0, 50}, {0, 0, 0, emptySlotDelay}, {18, 50, 0, 70}});
    Rig rig(fx.path);

    rig.library->runButtonCommands({9, 0, 1, 0, 0});
    // What is left in state.CmdDelay is the empty slot's delay, not slot 1's 50.
    QCOMPARE(rig.state.CmdDelay, emptySlotDelay);

    // Another window sends later through the same send.
    rig.clock.clearWaits();
    const quint8 on[] = {20, 82, 1};
    const qint64 before = rig.clock.now();
    // The frame comes out with checksum 1+20+82+1 = 104 = 0x68. It is written only after waiting
    // state.CmdDelay, so the empty slot's delay reaches a send made outside the library.
    rig.link.send(on, 3);
    QCOMPARE(rig.port.writtenHex().last(), QStringLiteral("FE 01 14 52 01 68 FF"));
    QCOMPARE(rig.clock.now() - before, qint64(emptySlotDelay));
}

void TestCommandLibrary::boundedDelays_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("waited");
    // Stored delays are clamped into 0..kMaxCmdDelayMs.
    QTest::newRow("negative waits nothing") << -500 << 0;
    QTest::newRow("at the bound") << kMaxCmdDelayMs << kMaxCmdDelayMs;
    QTest::newRow("beyond the bound is cut") << 2000000000 << kMaxCmdDelayMs;
}

void TestCommandLibrary::boundedDelays()
{
    QFETCH(int, stored);
    QFETCH(int, waited);
    TempCmdDb fx;
    fx.add(9, 0, 1, 0, 0, QStringLiteral("影碟机"), 1, {{17, 48, 0, stored}});
    Rig rig(fx.path);
    rig.library->runButtonCommands({9, 0, 1, 0, 0});
    QCOMPARE(rig.port.written().size(), 1);
    QCOMPARE(rig.state.CmdDelay, 0); // the empty slot 2 holds delay 0
    // loadCommand reads slot 1 of the key's row into the command buffer and sets CmdDelay from
    // that slot's delay, clamped the same way.
    rig.library->loadCommand({9, 0, 1, 0, 0}, 1);
    QCOMPARE(rig.state.CmdDelay, waited);
    // Across both calls, the virtual clock advanced by exactly the clamped value.
    QCOMPARE(rig.clock.now(), qint64(waited));
}

void TestCommandLibrary::lookupsBindByNameAndOrder()
{
    TempCmdDb fx;
    fx.add(9, 0, 8, 0, 1, QStringLiteral("投影机"), 1);
    fx.add(9, 0, 2, 0, 1, QStringLiteral("电视"), 1);
    fx.add(9, 0, 11, 0, 1, QStringLiteral("音量"), 0);
    fx.add(9, 0, 2, 0, 0, QStringLiteral("录像机"), 1); // other TV flag
    fx.add(9, 2, 33, 0, 1, QStringLiteral("电源"), 1);
    fx.add(9, 2, 21, 0, 1, QStringLiteral("1"), 1);
    fx.add(8, 2, 22, 0, 1, QStringLiteral("other model"), 1);
    ButtonDb db(fx.path);

    // Collects Buttonname from each row, in the order the query returned the rows.
    auto names = [](const QList<QSqlRecord>& rows) {
        QStringList out;
        for (const QSqlRecord& r : rows)
            out.append(r.value(QStringLiteral("Buttonname")).toString());
        return out;
    };
    // Main-row query arguments are model, page, edition and TV flag; rows come ordered by ButtonID
    // (2, 8, 11). The hidden 音量 row is included, while 录像机 with TV flag 0 is left out.
    QCOMPARE(names(db.select(ButtonDb::kMainRowSql, {9, 0, 0, 1})),
             (QStringList{"电视", "投影机", "音量"}));
    // The model 8 row is excluded, and page rows come ordered by ButtonID: 21 before 33.
    QCOMPARE(names(db.select(ButtonDb::kOnePageSql, {9, 2, 0, 1})), (QStringList{"1", "电源"}));
    // The one-button query also binds ButtonID and needs an exact match on edition and TV flag.
    QCOMPARE(names(db.select(ButtonDb::kOneButtonSql, {9, 0, 2, 0, 0})), QStringList{"录像机"});
    QVERIFY(db.select(ButtonDb::kOneButtonSql, {9, 0, 2, 1, 0}).isEmpty());
}

void TestCommandLibrary::columnNamesIgnoreCase()
{
    TempCmdDb fx;
    // The padded caption and KeJian 7 are stored exactly as given.
    fx.add(9, 0, 3, 0, 0, QStringLiteral("  展示台  "), 7, {{17, 48, 2, 5}});
    ButtonDb db(fx.path);
    const QList<QSqlRecord> rows = db.select(ButtonDb::kOneButtonSql, {9, 0, 3, 0, 0});
    QCOMPARE(rows.size(), 1);
    // intField finds a column whatever the case of the name it is given.
    for (const char* name : {"KeJian", "Kejian", "kejian"})
        QCOMPARE(ButtonDb::intField(rows[0], QString::fromLatin1(name)), std::optional<int>(7));
    QCOMPARE(ButtonDb::intField(rows[0], QStringLiteral("Cmd11")), std::optional<int>(17));
    QCOMPARE(ButtonDb::intField(rows[0], QStringLiteral("cmd11")), std::optional<int>(17));
    // An unknown column gives nullopt rather than 0.
    QCOMPARE(ButtonDb::intField(rows[0], QStringLiteral("nosuch")), std::nullopt);
}

void TestCommandLibrary::duplicateKeyRows()
{
    // An old file without the key index may hold two rows for one key:
    // execution takes the last row read, the editor updates the first.
    TempCmdDb fx(false);
    fx.add(9, 0, 1, 0, 0, QStringLiteral("first"), 1, {{17, 48, 0, 10}});
    fx.add(9, 0, 1, 0, 0, QStringLiteral("second"), 1, {{18, 50, 1, 20}});
    Rig rig(fx.path);
    // Slot 1 of the second row is read: bytes 18 50 1 and delay 20.
    rig.library->loadCommand({9, 0, 1, 0, 0}, 1);
    QCOMPARE(rig.library->noCommandFlag(), 0);
    QCOMPARE(rig.library->commandBuffer(), (std::array<quint8, 3>{18, 50, 1}));
    QCOMPARE(rig.state.CmdDelay, 20);

    ButtonRecord r;
    r.Buttonname = QStringLiteral("edited");
    // Only the first row by rowid is rewritten; the second keeps its caption and no row is added.
    QCOMPARE(rig.library->saveButtonRecord({9, 0, 1, 0, 0}, r),
             CommandLibrary::SaveResult::Modified);
    QCOMPARE(fx.value("select Buttonname from CmdData order by rowid limit 1").toString(),
             QStringLiteral("edited"));
    QCOMPARE(fx.value("select Buttonname from CmdData order by rowid desc limit 1").toString(),
             QStringLiteral("second"));
    QCOMPARE(fx.value("select count(*) from CmdData").toInt(), 2);
}

void TestCommandLibrary::unreadableRowIsSkipped()
{
    TempCmdDb fx(false);
    fx.add(9, 0, 1, 0, 0, QStringLiteral("good"), 1, {{17, 48, 0, 10}});
    fx.add(9, 0, 1, 0, 0, QStringLiteral("bad"), 1, {{18, 50, 1, 20}});
    // Turns the later row's slot 1 third byte (cmd12) into text that is not a number.
    fx.exec("update CmdData set cmd12 = 'abc' where Buttonname = 'bad'");
    Rig rig(fx.path);
    // The unreadable row is passed over. The good row's slot 1 gives 11 30 00 with checksum
    // 1+17+48+0 = 66 = 0x42, and its empty slot 2 ends the list.
    rig.library->runButtonCommands({9, 0, 1, 0, 0});
    QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 11 30 00 42 FF"});
}

void TestCommandLibrary::addThenModify()
{
    TempCmdDb fx;
    Rig rig(fx.path);
    ButtonRecord r;
    r.Buttonname = QStringLiteral("  电源  ");
    r.KeJian = 1;
    r.cmd[0] = {16, 18, 24};
    r.delay[0] = 150;
    r.cmd[9] = {20, 82, 1};
    r.delay[9] = 9;
    // The first save on a key with no row adds one; a second save on the same key updates that
    // row, so the count stays 1.
    QCOMPARE(rig.library->saveButtonRecord({10, 1, 33, 1, 0}, r),
             CommandLibrary::SaveResult::Added);
    r.Buttonname = QStringLiteral("开关");
    QCOMPARE(rig.library->saveButtonRecord({10, 1, 33, 1, 0}, r),
             CommandLibrary::SaveResult::Modified);
    QCOMPARE(fx.value("select count(*) from CmdData").toInt(), 1);

    const ButtonRecord back = rig.library->loadButtonRecord({10, 1, 33, 1, 0});
    QCOMPARE(back.Buttonname, QStringLiteral("开关"));
    QCOMPARE(back.KeJian, 1);
    QCOMPARE(back.cmd[0], (std::array<int, 3>{16, 18, 24}));
    QCOMPARE(back.delay[0], 150);
    QCOMPARE(back.cmd[9], (std::array<int, 3>{20, 82, 1}));
    QCOMPARE(back.delay[9], 9);
    // cmd[9] is slot 10, stored in columns cmd101..cmd103; its third byte sits in cmd103.
    QCOMPARE(fx.value("select cmd103 from CmdData").toInt(), 1);

    // Trimmed on the way in as well.
    r.Buttonname = QStringLiteral("  空格  ");
    rig.library->saveButtonRecord({10, 1, 33, 1, 0}, r);
    QCOMPARE(fx.value("select Buttonname from CmdData").toString(), QStringLiteral("空格"));
}

void TestCommandLibrary::loadWithoutRowKeepsKey()
{
    TempCmdDb fx;
    Rig rig(fx.path);
    // An empty database has no row for this key. The record still carries the page and button from
    // the key, with an empty caption and zeroed commands.
    const ButtonRecord r = rig.library->loadButtonRecord({9, 4, 40, 0, 0});
    QCOMPARE(r.ZhuButtonID, 4);
    QCOMPARE(r.ButtonID, 40);
    QVERIFY(r.Buttonname.isEmpty());
    QCOMPARE(r.KeJian, 0);
    QCOMPARE(r.cmd[0], (std::array<int, 3>{0, 0, 0}));
}

void TestCommandLibrary::unusableDatabaseIsSilent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    // No file is created for this case.
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("binary garbage") << QByteArray(4096, '\xA5') << true;
    QTest::newRow("text that is not a database") << QByteArray("[Option]\r\nTitle=x\r\n") << true;
    // A file of zero bytes.
    QTest::newRow("empty file") << QByteArray() << true;
}

void TestCommandLibrary::unusableDatabaseIsSilent()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Sysdata.db");
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Rig rig(path);
    // A preset value that every call below must leave alone.
    rig.state.CmdDelay = 123;
    rig.library->runButtonCommands({9, 0, 1, 0, 0});
    QVERIFY(rig.port.written().isEmpty());
    QCOMPARE(rig.state.CmdDelay, 123);
    // Even without a usable database, the returned record carries the key's button.
    QCOMPARE(rig.library->loadButtonRecord({9, 0, 1, 0, 0}).ButtonID, 1);
    QCOMPARE(rig.library->saveButtonRecord({9, 0, 1, 0, 0}, ButtonRecord{}),
             CommandLibrary::SaveResult::Failed);
    // Neither created nor changed.
    QCOMPARE(QFile::exists(path), create);
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

QTEST_GUILESS_MAIN(TestCommandLibrary)
#include "tst_commandlibrary.moc"
