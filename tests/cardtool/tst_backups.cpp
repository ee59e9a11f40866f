/*
 * Tests the card tool's backup and restore of reader cards and module memory by triggering the
 * main window's menu actions inside a CardRig, which supplies a fake line, virtual time and
 * scripted dialogs. Many tests give the port a peer that answers each written frame by its command
 * byte, found through payloadOf. Card backups and restores are moved on by calling the timer slots
 * directly, while module backups and restores run as virtual time advances. Each test then checks
 * the frames written, the status panels, the dialog messages and the INI files left on disk. The
 * failure cases cover write failures, lost lines, declined or damaged files and stray answers, and
 * check that nothing is left half done.
 */
#include "busframe/hexformat.h"
#include "busframe/linekeeper.h"
#include "cardrig.h"
#include "cardtool/link/backupfiles.h"
#include "cardtool/link/readercommands.h"
#include "support/filesizelimit.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace cardtool;
using testsupport::hex;

namespace
{

// Frames a payload the way the tool frames it, so expected frames can be compared with what was
// written.
QByteArray framed(const QByteArray& payload)
{
    return busframe::buildFrame(busframe::bytesOf(payload), int(payload.size()),
                                busframe::kCardToolMaxPayload);
}

// Drops two bytes at each end: "FE 01 06 17 00 1E FF" gives 06 17 00, so p[1] is the command 0x17
// = 23 and p[2] onward are its arguments; 1E is the checksum 01+06+17+00.
QByteArray payloadOf(const QByteArray& frame)
{
    return frame.mid(2, frame.size() - 4);
}

// The reader's module memory: block b holds bytes (b * 3 + i) mod 256.
QByteArray block(int b)
{
    // 128 bytes per block; for example block(2) starts 06 07 08, and block(100) starts 0x2C
    // because 300 wraps to 44.
    QByteArray data(128, '\0');
    for (int i = 0; i < 128; ++i)
        data[i] = char((b * 3 + i) & 0xFF);
    return data;
}

// Builds a [backup] section of 42 mokuai entries, each 256 uppercase hex digits. When skip is set,
// that entry is dropped if damage is null and is replaced by damage word for word otherwise.
QByteArray moduleFile(int skip = -1, const QString& damage = {})
{
    QByteArray ini = "[backup]\r\n";
    for (int b = 0; b < 42; ++b) {
        if (b == skip && damage.isNull())
            continue;
        const QByteArray value = b == skip ? damage.toLatin1() : block(b).toHex().toUpper();
        ini += "mokuai" + QByteArray::number(b) + "=" + value + "\r\n";
    }
    return ini;
}

// A file holding both backups: five cards and the first ten module blocks
// (each byte 0x11).
QByteArray bothBackups()
{
    // A comment line first, then five cards of ten hex digits each, for example Card3=00000003A1.
    QByteArray ini = "; room 12\r\n[CardData]\r\nTotalCardInt=5\r\n";
    for (int i = 1; i <= 5; ++i)
        ini += "Card" + QByteArray::number(i) + "=0000000" + QByteArray::number(i) + "A1\r\n";
    ini += "\r\n[backup]\r\n";
    // Only ten of the 42 blocks, so the old module section differs from what a full module backup
    // writes.
    for (int b = 0; b < 10; ++b)
        ini += "mokuai" + QByteArray::number(b) + "=" + QByteArray(256, '1') + "\r\n";
    return ini;
}

// Card3 is in lower case, yet the restore still sends it as DE AD BE EF A2.
const QByteArray kThreeCards = "[CardData]\r\nTotalCardInt=3\r\nCard1=0A1B2C3DA0\r\n"
                               "Card2=12345678A1\r\nCard3=deadbeefa2\r\n";

// Connects, picks the three-card backup for "恢复" and, unless told not to,
// answers the clear that starts the restore timer.
void startThreeCardRestore(CardRig& rig, bool answerClear = true)
{
    rig.connect();
    rig.writeFile(QStringLiteral("cards.ini"), kThreeCards);
    rig.dialogs.files = {rig.dir.filePath(QStringLiteral("cards.ini"))};
    rig.main()->N14->trigger();
    if (answerClear) {
        // readerAnswer(0xE4) is FE 06 01 E4 EB FF, with checksum 06+01+E4 = EB; delivering it is
        // what starts Timer2 for the cards.
        rig.port.inject(readerAnswer(0xE4));
        rig.port.deliverDue();
    }
}

} // namespace

// Each slot builds its own CardRig, so files, state and virtual time never carry over between
// tests.
class TestBackups : public QObject
{
    Q_OBJECT
private slots:
    void iniExtension_data()
    {
        // ".ini" is added only when the file's own name has no dot; a dot in a folder name above
        // it does not count.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        QTest::newRow("no dot") << "/home/t/room12"
                                << "/home/t/room12.ini";
        QTest::newRow("dot in a folder only") << "/home/t.v/room12"
                                              << "/home/t.v/room12";
        QTest::newRow("own extension") << "/home/t/room12.bak"
                                       << "/home/t/room12.bak";
    }
    void iniExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        QCOMPARE(backupfiles::withIniExtension(chosen), used);
    }

    // 备份 reads the card list and writes each card as it arrives.
    void cardBackupOfThreeCards()
    {
        CardRig rig;
        rig.connect();
        const QList<QByteArray> cards{hex("0A 1B 2C 3D A1"), hex("12 34 56 78 A0"),
                                      hex("DE AD BE EF A2")};
        // Answers command 23 with a two-byte count of 3, and command 24 with its two index bytes
        // echoed plus the card at that 1-based index.
        rig.port.setPeer([&](const QByteArray& f) -> QList<QByteArray> {
            const QByteArray p = payloadOf(f);
            if (quint8(p[1]) == 23)
                return {readerAnswer(23, hex("00 03"))};
            if (quint8(p[1]) == 24)
                return {readerAnswer(24, p.mid(2, 2) + cards.value(quint8(p[3]) - 1))};
            return {};
        });
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("room12"))};
        TfrmMain* m = rig.main();
        // N13 asks where to save, sends only the count request, and waits; each timer tick below
        // then asks for one card.
        m->N13->trigger();
        QCOMPARE(rig.dialogs.shown.value(0).kind, QStringLiteral("save"));
        QVERIFY(rig.state.backingUp());
        QVERIFY(!rig.state.restoring());
        // Command 23 with a zero argument; the checksum 1E is 01+06+17+00.
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 17 00 1E FF"});
        // Advances virtual time so the answer to the frame just written can arrive before the next
        // tick.
        rig.clock.advance(50);
        const QString path = rig.dir.filePath(QStringLiteral("room12.ini"));
        for (int i = 1; i <= 3; ++i) {
            m->Timer1Timer();
            rig.clock.advance(50);
            // The file appears whole, with the last card.
            QCOMPARE(QFile::exists(path), i == 3);
        }
        platform::IniFile file(path);
        QCOMPARE(file.readInteger(QStringLiteral("CardData"), QStringLiteral("TotalCardInt"), 0),
                 3);
        QCOMPARE(m->panelText(1), QStringLiteral("读取完成"));
        QVERIFY(!rig.state.backingUp());
        QVERIFY(!m->Timer1->isActive());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        // The peer's card bytes are stored as uppercase hex, ten digits per card with the fifth
        // byte included.
        for (const char* line :
             {"Card1=0A1B2C3DA1\r\n", "Card2=12345678A0\r\n", "Card3=DEADBEEFA2\r\n"})
            QVERIFY2(raw.contains(line), raw.constData());
    }

    // A backup file that cannot be written (here: its folder is gone) stops
    // the backup with a status text and leaves no file behind: a folder gone
    // at the start before the reader is asked for anything, a folder gone
    // meanwhile when the last entry has arrived.
    void backupWriteFailures_data()
    {
        // The columns are the menu action, the card count the peer reports, whether the folder is
        // missing before the action, the exact frames expected, and grid cell (0,1) or "<any>" to
        // skip that check.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("goneAtStart");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("row1");
        // When the folder is already gone, the failure shows up before any request, so no frame is
        // sent.
        QTest::newRow("card backup, folder gone at the start")
            << "N13" << 2 << true << QStringList{} << "";
        QTest::newRow("module backup, folder gone at the start")
            << "N26" << 0 << true << QStringList{} << "<any>";
        // Two cards, with the folder removed right after the action: the count request and both
        // card requests go out, each checksum being the byte sum, for example 01+06+18+00+01 = 20.
        QTest::newRow("card backup, last card")
            << "N13" << 2 << false
            << QStringList{"FE 01 06 17 00 1E FF", "FE 01 06 18 00 01 20 FF",
                           "FE 01 06 18 00 02 21 FF"}
            << "0A1B2C3D";
        // A count of zero leads straight to the write, which fails, after only the count request.
        QTest::newRow("card backup of an empty reader")
            << "N13" << 0 << false << QStringList{"FE 01 06 17 00 1E FF"} << "";
        // All 42 block requests built the same way the tool builds them, so the whole module read
        // happens before the write that fails.
        QStringList blocks;
        for (int b = 0; b < 42; ++b)
            blocks << busframe::hexSpaced(framed(reader::moduleBlockRequest(b))).trimmed();
        QTest::newRow("module backup, last block") << "N26" << 0 << false << blocks << "<any>";
    }
    void backupWriteFailures()
    {
        QFETCH(QString, action);
        QFETCH(int, cards);
        QFETCH(bool, goneAtStart);
        QFETCH(QStringList, frames);
        QFETCH(QString, row1);
        CardRig rig;
        rig.connect();
        rig.port.setPeer([&](const QByteArray& f) -> QList<QByteArray> {
            const QByteArray p = payloadOf(f);
            switch (quint8(p[1])) {
            case 23:
                // The count as two bytes with a zero high byte, so up to 255 cards here.
                return {readerAnswer(23, QByteArray(1, 0) + char(cards))};
            case 24:
                return {readerAnswer(24, p.mid(2, 2) + hex("0A 1B 2C 3D A1"))};
            case 35:
                // Command 35 echoes the block number and returns that block's 128 bytes.
                return {readerAnswer(35, p.mid(2, 1) + block(quint8(p[2])))};
            }
            return {};
        });
        // Created only when the failure should come late; it is then removed right after the
        // action, so only the final write hits the missing folder.
        QDir folder(rig.dir.filePath(QStringLiteral("gone")));
        if (!goneAtStart)
            QVERIFY(folder.mkpath(QStringLiteral(".")));
        rig.dialogs.files = {folder.filePath(QStringLiteral("room12"))};
        TfrmMain* m = rig.main();
        m->findChild<QAction*>(action)->trigger();
        if (!goneAtStart)
            QVERIFY(folder.removeRecursively());
        rig.clock.advance(50);
        // Card backups move on only through explicit Timer1 ticks; five ticks cover two cards, and
        // the loop stops as soon as the timer ends.
        for (int tick = 0; tick < 5 && m->Timer1->isActive(); ++tick) {
            m->Timer1Timer();
            rig.clock.advance(50);
        }
        // Lets a module backup run to its end on virtual time: 42 requests with 41 sleeps of 100
        // ms fit well within 8400 ms.
        rig.clock.advance(42 * 200);
        QCOMPARE(m->panelText(1), QStringLiteral("备份文件写入失败"));
        QVERIFY(!rig.state.backingUp());
        QVERIFY(!m->Timer1->isActive());
        QCOMPARE(rig.port.writtenHex(), frames);
        QVERIFY(rig.dialogs.messages().isEmpty());
        // No file is left at the target path, not even a partial one.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("room12.ini"))));
        if (row1 != QLatin1String("<any>"))
            QCOMPARE(m->SG->cell(0, 1), row1);
        // After a failed card, the next ask (if the read were started again)
        // is for that same card.
        if (cards > 0 && !goneAtStart)
            QCOMPARE(rig.state.ReadIndex, cards);
    }

    void backupOfAnEmptyReader()
    {
        CardRig rig;
        rig.connect();
        // The old file claims three cards; backing up an empty reader must replace that count with
        // 0.
        rig.writeFile(QStringLiteral("old.ini"), kThreeCards);
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("old.ini"))};
        rig.main()->N13->trigger();
        // A count of 00 00 ends the backup as soon as it is delivered, with no timer left running.
        rig.port.inject(readerAnswer(23, hex("00 00")));
        rig.port.deliverDue();
        QVERIFY(!rig.state.backingUp());
        QVERIFY(!rig.main()->Timer1->isActive());
        platform::IniFile file(rig.dir.filePath(QStringLiteral("old.ini")));
        QCOMPARE(file.readInteger(QStringLiteral("CardData"), QStringLiteral("TotalCardInt"), -1),
                 0);
    }

    // A backup over an existing file leaves that file as it was until the
    // backup is complete; then the file holds the new section and still the
    // other one. A disk that fills at the end leaves the old file whole.
    void backupOverAnExistingFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("card backup") << "N13" << false;
        QTest::newRow("card backup, disk full at the end") << "N13" << true;
        QTest::newRow("module backup") << "N26" << false;
        QTest::newRow("module backup, disk full at the end") << "N26" << true;
    }
    void backupOverAnExistingFile()
    {
        QFETCH(QString, action);
        QFETCH(bool, diskFull);
        // The action decides which section gets replaced and which one must survive untouched.
        const bool cards = action == QLatin1String("N13");
        const QString section = cards ? QStringLiteral("CardData") : QStringLiteral("backup");
        CardRig rig;
        rig.connect();
        const QList<QByteArray> newCards{hex("0A 1B 2C 3D A1"), hex("12 34 56 78 A0"),
                                         hex("DE AD BE EF A2")};
        rig.port.setPeer([&](const QByteArray& f) -> QList<QByteArray> {
            const QByteArray p = payloadOf(f);
            switch (quint8(p[1])) {
            case 23:
                return {readerAnswer(23, hex("00 03"))};
            case 24:
                return {readerAnswer(24, p.mid(2, 2) + newCards.value(quint8(p[3]) - 1))};
            case 35:
                return {readerAnswer(35, p.mid(2, 1) + block(quint8(p[2])))};
            }
            return {};
        });
        QDir folder(rig.dir.filePath(QStringLiteral("backups")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString path = folder.filePath(QStringLiteral("room12.ini"));
        const QByteArray old = bothBackups();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Room for the file without the section backed up, not for the new one.
        platform::IniFile rest = platform::IniFile::fromBytes(old);
        QVERIFY(rest.eraseSection(section));
        // Stays in force through the whole backup and is reset below, before the results are read.
        std::unique_ptr<testsupport::FileSizeLimit> limit;
        if (diskFull) {
            // The old file without the replaced section, plus 16 bytes: too little for the new
            // section, so the final write fails.
            limit = std::make_unique<testsupport::FileSizeLimit>(rest.toBytes().size() + 16);
            QVERIFY(limit->ok());
        }
        // Reads the file afresh on each call; "<missing>" stands for an absent file, so comparing
        // it with old fails.
        const auto onDisk = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };

        rig.dialogs.files = {path};
        TfrmMain* m = rig.main();
        m->findChild<QAction*>(action)->trigger();
        rig.clock.advance(50);
        if (cards) {
            // Two ticks read two of three cards with the file still unchanged; the third tick then
            // completes the backup.
            for (int i = 1; i <= 2; ++i) {
                m->Timer1Timer();
                rig.clock.advance(50);
            }
            QCOMPARE(m->panelText(1), QStringLiteral("已读取2/3"));
            QCOMPARE(onDisk(), old); // two cards in: the old file as it was
            m->Timer1Timer();
            rig.clock.advance(50);
        } else {
            // 2400 ms is partway through the 42 blocks: the panel shows progress while the file is
            // still the old one.
            rig.clock.advance(20 * 120);
            QVERIFY(m->panelText(1).startsWith(QStringLiteral("模块备份: ")));
            QCOMPARE(onDisk(), old); // half the blocks in: the old file as it was
            rig.clock.advance(42 * 200);
        }
        limit.reset();

        // Hidden files are listed too, so a leftover temporary file beside the target would show
        // up here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("room12.ini")}); // no half file beside it
        if (diskFull) {
            QCOMPARE(m->panelText(1), QStringLiteral("备份文件写入失败"));
            QVERIFY(rig.dialogs.messages().isEmpty());
            QCOMPARE(onDisk(), old);
            return;
        }
        const platform::IniFile file(path);
        const platform::IniFile before = platform::IniFile::fromBytes(old);
        if (cards) {
            QCOMPARE(m->panelText(1), QStringLiteral("读取完成"));
            // The whole section is replaced: Card4 and Card5 from the old file are gone, and the
            // keys appear in this order.
            QCOMPARE(file.readSection(QStringLiteral("CardData")),
                     (QStringList{"Card1", "TotalCardInt", "Card2", "Card3"}));
            QCOMPARE(file.readString(QStringLiteral("CardData"), QStringLiteral("Card3")),
                     QStringLiteral("DEADBEEFA2"));
            QCOMPARE(
                file.readInteger(QStringLiteral("CardData"), QStringLiteral("TotalCardInt"), 0), 3);
        } else {
            QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("模块备份完成")});
            QCOMPARE(file.readSection(QStringLiteral("backup")).size(), 42);
            for (int b = 0; b < 42; ++b)
                QCOMPARE(
                    file.readString(QStringLiteral("backup"), QStringLiteral("mokuai%1").arg(b)),
                    QString::fromLatin1(block(b).toHex().toUpper()));
        }
        // The other section, as it was.
        const QString other = cards ? QStringLiteral("backup") : QStringLiteral("CardData");
        // The untouched section keeps the same keys, in the same order, with every value.
        QCOMPARE(file.readSection(other), before.readSection(other));
        for (const QString& key : before.readSection(other))
            QCOMPARE(file.readString(other, key), before.readString(other, key));
    }

    void cancelledDialogsDoNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("card backup") << "N13";
        QTest::newRow("card restore") << "N14";
        QTest::newRow("module backup") << "N26";
        QTest::newRow("module restore") << "N27";
    }
    // With no file handed to the scripted dialogs, only one dialog appears, nothing is written,
    // and no transfer or backup file is left set.
    void cancelledDialogsDoNothing()
    {
        QFETCH(QString, action);
        CardRig rig;
        rig.connect();
        rig.main()->findChild<QAction*>(action)->trigger();
        QCOMPARE(rig.dialogs.shown.size(), 1);
        QVERIFY(rig.port.written().isEmpty());
        QVERIFY(rig.state.Transfer == CardTransfer::None);
        QVERIFY(!rig.state.BackupFile);
    }

    void cardRestoreSequence()
    {
        CardRig rig;
        rig.connect();
        rig.writeFile(QStringLiteral("cards.ini"), kThreeCards);
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("cards.ini"))};
        // Yes to the question that warns the reader will be emptied first.
        rig.dialogs.answers = {true};
        TfrmMain* m = rig.main();
        m->N14->trigger();
        QCOMPARE(rig.dialogs.shown.value(1).kind, QStringLiteral("question"));
        QVERIFY(rig.dialogs.shown.value(1).text.contains(QStringLiteral("清空")));
        QVERIFY(rig.state.restoring());
        // Command 06 with argument 00; 01+06+06+00 = 0D.
        QCOMPARE(rig.port.writtenHex(), QStringList{"FE 01 06 06 00 0D FF"});

        // The clear's E4 answer is what starts Timer2 at 1300 ms; without that answer no card is
        // sent.
        rig.port.inject(readerAnswer(0xE4));
        rig.port.deliverDue();
        QVERIFY(m->Timer2->isActive());
        QCOMPARE(m->Timer2->interval(), 1300);
        // Each card goes out as 06 04 followed by its five bytes from the file, in file order.
        const QList<QByteArray> expected{hex("06 04 0A 1B 2C 3D A0"), hex("06 04 12 34 56 78 A1"),
                                         hex("06 04 DE AD BE EF A2")};
        QStringList progress;
        for (int i = 0; i < 3; ++i) {
            m->Timer2Timer();
            QCOMPARE(rig.port.written().last().bytes, framed(expected[i]));
            // The second card is already there: the reader says so, and that moves on too.
            rig.port.inject(i == 1 ? readerAnswer(2, hex("03")) : readerAnswer(0xE0));
            rig.port.deliverDue();
            progress.append(m->panelText(1));
        }
        // Progress counts cards handled, so the third answer reports 3/3 even though the second
        // card was already there.
        QCOMPARE(progress, (QStringList{"已恢复1/3", "此卡已存在", "已恢复3/3"}));
        // One more tick after the last card ends the restore and stops the timer; the four frames
        // written are the clear and three cards.
        m->Timer2Timer();
        QCOMPARE(m->panelText(1), QStringLiteral("恢复完成"));
        QVERIFY(!m->Timer2->isActive());
        QVERIFY(rig.state.Transfer == CardTransfer::None);
        QCOMPARE(rig.port.written().size(), 4);
    }

    // A restore on a lost line empties nothing and says so; one whose line
    // goes midway stops there and says how far it got, never "恢复完成".
    void cardRestoreOnLostLine()
    {
        CardRig rig;
        rig.connect();
        // The line is lost before the action, so not even the clear is sent, and the message
        // reports 0/3.
        rig.port.loseLine();
        rig.writeFile(QStringLiteral("cards.ini"), kThreeCards);
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("cards.ini"))};
        rig.dialogs.answers = {true};
        rig.main()->N14->trigger();
        QVERIFY(rig.port.written().isEmpty());
        const QString text = QStringLiteral(
            "与读卡器的连接已断开，命令没有送到读卡器！\r\n卡恢复没有完成：已恢复0/3");
        QCOMPARE(rig.dialogs.messages(), QStringList{text});
        QCOMPARE(rig.main()->panelText(1), text);
        QVERIFY(!rig.state.restoring());
        // A clear answered later starts nothing.
        rig.port.inject(readerAnswer(0xE4));
        rig.port.deliverDue();
        QVERIFY(!rig.main()->Timer2->isActive());
    }

    void cardRestoreLineLostMidway()
    {
        CardRig rig;
        startThreeCardRestore(rig);
        TfrmMain* m = rig.main();
        // The first tick sends card 1, and its E0 answer makes the count 1/3 before the line goes.
        m->Timer2Timer();
        rig.port.inject(readerAnswer(0xE0));
        rig.port.deliverDue();
        QCOMPARE(m->panelText(1), QStringLiteral("已恢复1/3"));
        rig.port.loseLine();
        // The tick after the loss sends nothing, stops Timer2, and reports 1/3 in both the message
        // and the panel.
        m->Timer2Timer();
        QCOMPARE(rig.port.written().size(), 2); // the clear and the first card
        const QString text = QStringLiteral(
            "与读卡器的连接已断开，命令没有送到读卡器！\r\n卡恢复没有完成：已恢复1/3");
        QCOMPARE(rig.dialogs.messages(), QStringList{text});
        QCOMPARE(m->panelText(1), text);
        QVERIFY(!m->Timer2->isActive());
        QVERIFY(!rig.state.restoring());
    }

    // The module restore goes on answers alone: a loss of its line stops it
    // with a message instead of leaving it standing silently.
    void moduleRestoreLineLost()
    {
        CardRig rig;
        rig.connect();
        // Kept as after a port search, so that its loss is reported.
        rig.link->findChild<busframe::LineKeeper*>()->watch(QStringLiteral("/dev/ttyS0"), 2400);
        rig.writeFile(QStringLiteral("module.ini"), moduleFile());
        // Only blocks 0 to 2 are answered, so the restore is waiting on block 3 when the line is
        // lost.
        rig.port.setPeer([&](const QByteArray& f) -> QList<QByteArray> {
            const QByteArray p = payloadOf(f);
            return quint8(p[1]) == 36 && quint8(p[2]) < 3
                       ? QList<QByteArray>{readerAnswer(36, p.mid(2, 1))}
                       : QList<QByteArray>{};
        });
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("module.ini"))};
        rig.main()->N27->trigger();
        // Each answer lets the next block go out; 2000 ms is enough for four requests.
        rig.clock.advance(2000);
        QCOMPARE(rig.port.written().size(), 4); // blocks 0..3, block 3 unanswered
        rig.port.loseLine();
        const QString text = QStringLiteral("与读卡器的连接已断开\r\n模块恢复没有完成");
        QCOMPARE(rig.dialogs.messages(), QStringList{text});
        QCOMPARE(rig.main()->panelText(1), text);
        // Panel 0 shows the line's state, and panel 1 shows how the restore ended.
        QCOMPARE(rig.main()->panelText(0), QStringLiteral("与读卡器的连接已断开"));

        // On the line open again, a late answer does not carry it on.
        QVERIFY(rig.port.open(QStringLiteral("/dev/ttyS0"), 2400).ok);
        // An answer for block 3 that arrives after reopening must not resume the abandoned
        // restore, so the count stays at four.
        rig.port.inject(readerAnswer(36, hex("03")));
        rig.port.deliverDue();
        rig.clock.advance(1000);
        QCOMPARE(rig.port.written().size(), 4);
    }

    // No connect(): the line was never opened, so nothing goes out and the only message is the
    // lost-line text.
    void moduleRestoreOnLostLine()
    {
        CardRig rig;
        rig.writeFile(QStringLiteral("module.ini"), moduleFile());
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("module.ini"))};
        rig.dialogs.answers = {true};
        rig.main()->N27->trigger();
        QVERIFY(rig.port.written().isEmpty());
        QCOMPARE(rig.dialogs.messages(),
                 QStringList{QStringLiteral(
                     "与读卡器的连接已断开，命令没有送到读卡器！\r\n模块恢复没有完成")});
    }

    void unansweredCardIsSentAgain()
    {
        CardRig rig;
        startThreeCardRestore(rig);
        rig.main()->Timer2Timer();
        rig.main()->Timer2Timer();
        // Two ticks with no answer send the same frame twice, after the clear;
        // 01+06+04+0A+1B+2C+3D+A0 = 0x139, which wraps to 39.
        QCOMPARE(rig.port.writtenHex().mid(1), QStringList(2, "FE 01 06 04 0A 1B 2C 3D A0 39 FF"));
    }

    void unansweredRestoreGivesUp()
    {
        CardRig rig;
        startThreeCardRestore(rig);
        TfrmMain* m = rig.main();
        // The loop stops as soon as Timer2 stops; thirty ticks only bound it.
        for (int tick = 0; tick < 30 && m->Timer2->isActive(); ++tick)
            m->Timer2Timer();
        QVERIFY(!m->Timer2->isActive());
        QVERIFY(!rig.state.restoring());
        // The first ask and the allowed repeats, then nothing more.
        QCOMPARE(rig.port.written().size(), 1 + 1 + ReceiveParser::kMaxItemRepeats);
        QCOMPARE(m->panelText(1), QStringLiteral("恢复中断：第1张卡没有应答，已恢复0/3"));
    }

    void clearingCardsDropsAWaitingRestore()
    {
        CardRig rig;
        rig.dialogs.answers = {true, true};
        startThreeCardRestore(rig, false); // the reader never answers this clear
        TfrmMain* m = rig.main();
        QVERIFY(rig.state.restoring());
        m->N4->trigger(); // the user empties the reader himself
        // After N4, this E4 answer starts nothing: the restore has ended and no card is sent.
        rig.port.inject(readerAnswer(0xE4));
        rig.port.deliverDue();
        QVERIFY(!rig.state.restoring());
        QVERIFY(!m->Timer2->isActive());
        QCOMPARE(rig.port.written().size(), 2); // the two clears, no card written back
    }

    void restoreStopsWhenTheStoreIsFull()
    {
        CardRig rig;
        startThreeCardRestore(rig);
        TfrmMain* m = rig.main();
        m->Timer2Timer();
        rig.port.inject(readerAnswer(0xE0));
        rig.port.deliverDue();
        m->Timer2Timer();
        // Answer code 2 with 04 stops the restore, unlike 03, which moves on to the next card; one
        // card counts as restored.
        rig.port.inject(readerAnswer(2, hex("04")));
        rig.port.deliverDue();
        QVERIFY(!m->Timer2->isActive());
        QVERIFY(!rig.state.restoring());
        QCOMPARE(m->panelText(1), QStringLiteral("基本卡已满，恢复停止：已恢复1/3"));
        // Later answers are ordinary again.
        rig.port.inject(readerAnswer(0xE0));
        rig.port.deliverDue();
        QCOMPARE(m->panelText(1), QStringLiteral("增加卡成功"));
    }

    void restoreDeclined()
    {
        CardRig rig;
        rig.connect();
        rig.writeFile(QStringLiteral("cards.ini"), kThreeCards);
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("cards.ini"))};
        // No to the question sends nothing, not even the clear.
        rig.dialogs.answers = {false};
        rig.main()->N14->trigger();
        QVERIFY(rig.port.written().isEmpty());
        QVERIFY(!rig.state.restoring());
    }

    void badCardFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Files with no usable count give kNoCardsText. Files with a count but a missing, non-hex,
        // short or unreadable card, or a count far beyond the entries, give kDamagedText.
        QTest::newRow("no cards") << QByteArray("[CardData]\r\nTotalCardInt=0\r\n")
                                  << QString(backupfiles::kNoCardsText);
        QTest::newRow("no count") << QByteArray("[CardData]\r\nCard1=0A1B2C3DA0\r\n")
                                  << QString(backupfiles::kNoCardsText);
        QTest::newRow("not INI at all")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << QString(backupfiles::kNoCardsText);
        QTest::newRow("truncated: Card3 missing")
            << QByteArray(
                   "[CardData]\r\nTotalCardInt=3\r\nCard1=0A1B2C3DA0\r\nCard2=12345678A1\r\n")
            << QString(backupfiles::kDamagedText);
        QTest::newRow("not hex") << QByteArray(
                                        "[CardData]\r\nTotalCardInt=1\r\nCard1=0A1B2C3DZZ\r\n")
                                 << QString(backupfiles::kDamagedText);
        QTest::newRow("too short")
            << QByteArray("[CardData]\r\nTotalCardInt=1\r\nCard1=0A1B2C3D\r\n")
            << QString(backupfiles::kDamagedText);
        QTest::newRow("a name-list entry")
            << QByteArray("[CardData]\r\nTotalCardInt=1\r\nCard1=0A1B2C3D / a / b / 1\r\n")
            << QString(backupfiles::kDamagedText);
        // Card2's value is not ASCII hex, so it fails the check even though Card1 is valid.
        QTest::newRow("Chinese and full-width digits")
            << QByteArray("\xEF\xBB\xBF[CardData]\r\nTotalCardInt=2\r\nCard1=0A1B2C3DA0\r\n"
                          "Card2=卡号１２３４５６７８\r\n")
            << QString(backupfiles::kDamagedText);
        QTest::newRow("huge count")
            << QByteArray("[CardData]\r\nTotalCardInt=2000000000\r\nCard1=0A1B2C3DA0\r\n")
            << QString(backupfiles::kDamagedText);
    }
    void badCardFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        CardRig rig;
        rig.connect();
        rig.writeFile(QStringLiteral("bad.ini"), content);
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("bad.ini"))};
        rig.main()->N14->trigger();
        // The only message is the expected text, and nothing is sent, not even the clear.
        QCOMPARE(rig.dialogs.messages(), QStringList{message});
        QVERIFY(rig.port.written().isEmpty());
        QVERIFY(!rig.state.restoring());
        // An E4 answer later (an ordinary 清空基本卡) starts no restore.
        rig.port.inject(readerAnswer(0xE4));
        rig.port.deliverDue();
        QVERIFY(!rig.main()->Timer2->isActive());
    }

    void moduleBackup()
    {
        CardRig rig;
        rig.connect();
        QStringList progressAtRequest;
        // Records the status panel at each block request, to check the progress shown during the
        // read.
        rig.port.setPeer([&](const QByteArray& f) -> QList<QByteArray> {
            const QByteArray p = payloadOf(f);
            if (quint8(p[1]) != 35)
                return {};
            progressAtRequest.append(rig.main()->panelText(1));
            return {readerAnswer(35, p.mid(2, 1) + block(quint8(p[2])))};
        });
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("module"))};
        rig.main()->N26->trigger();
        // The first request is command 35 (0x23) for block 0; 01+06+23+00 = 2A.
        QCOMPARE(rig.port.writtenHex().value(0), QStringLiteral("FE 01 06 23 00 2A FF"));
        rig.clock.advance(42 * 200);

        QCOMPARE(rig.port.written().size(), 42);
        // One 100 ms sleep between each pair of the 42 requests, so 41 sleeps in all.
        QCOMPARE(rig.clock.sleeps(), QList<int>(41, 100));
        QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("模块备份完成")});
        // At block 1's request the panel reads 0 / 41: the last block index read, against the last
        // index 41.
        QCOMPARE(progressAtRequest.value(1), QStringLiteral("模块备份: 0 / 41"));
        QCOMPARE(progressAtRequest.value(41), QStringLiteral("模块备份: 40 / 41"));
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("模块备份: 41 / 41"));
        platform::IniFile file(rig.dir.filePath(QStringLiteral("module.ini")));
        for (int b = 0; b < 42; ++b)
            QCOMPARE(file.readString(QStringLiteral("backup"), QStringLiteral("mokuai%1").arg(b)),
                     QString::fromLatin1(block(b).toHex().toUpper()));
        // Exactly blocks 0 to 41 are written, with no entry beyond the last.
        QVERIFY(!file.valueExists(QStringLiteral("backup"), QStringLiteral("mokuai42")));
    }

    void moduleRestore()
    {
        CardRig rig;
        rig.connect();
        rig.writeFile(QStringLiteral("module.ini"), moduleFile());
        rig.port.setPeer([&](const QByteArray& f) -> QList<QByteArray> {
            const QByteArray p = payloadOf(f);
            return quint8(p[1]) == 36 ? QList<QByteArray>{readerAnswer(36, p.mid(2, 1))}
                                      : QList<QByteArray>{};
        });
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("module.ini"))};
        rig.main()->N27->trigger();
        rig.clock.advance(42 * 200);
        QCOMPARE(rig.port.written().size(), 42);
        for (int b = 0; b < 42; ++b) {
            // Each payload is 131 bytes: 06, command 36 (0x24), the block number, then the block's
            // 128 bytes from the file.
            const QByteArray p = payloadOf(rig.port.written()[b].bytes);
            QCOMPARE(p.size(), 131);
            QCOMPARE(p.left(3), hex("06 24") + char(b));
            QCOMPARE(p.mid(3), block(b));
        }
        QCOMPARE(rig.main()->panelText(1), QStringLiteral("模块恢复: 41 / 41"));
        QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("模块恢复完成")});
        QCOMPARE(rig.clock.sleeps(), QList<int>(41, 100));
    }

    // The module restore overwrites the reader's whole memory: it asks
    // first, once the file has been checked, and "no" sends nothing.
    void moduleRestoreAsksFirst_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("kinds"); // dialogs shown, in order
        QTest::addColumn<int>("frames");
        // With yes, block 0 goes out at once; no peer answers it, so exactly one frame is written.
        QTest::newRow("yes") << moduleFile() << true << QStringList{"open", "question"} << 1;
        QTest::newRow("no") << moduleFile() << false << QStringList{"open", "question"} << 0;
        // A missing block 5 fails the file check before the question is asked, so a message is
        // shown instead.
        QTest::newRow("damaged file: no question")
            << moduleFile(5) << true << QStringList{"open", "message"} << 0;
    }
    void moduleRestoreAsksFirst()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, yes);
        QFETCH(QStringList, kinds);
        QFETCH(int, frames);
        CardRig rig;
        rig.connect();
        rig.writeFile(QStringLiteral("module.ini"), content);
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("module.ini"))};
        rig.dialogs.answers = {yes};
        rig.main()->N27->trigger();
        QStringList shown;
        for (const auto& d : rig.dialogs.shown)
            shown.append(d.kind);
        QCOMPARE(shown, kinds);
        if (kinds.contains(QStringLiteral("question"))) {
            QVERIFY(rig.dialogs.shown[1].text.contains(QStringLiteral("全部42块")));
            QVERIFY(rig.dialogs.shown[1].text.contains(QStringLiteral("是否继续")));
        }
        QCOMPARE(rig.port.written().size(), frames);
        if (frames > 0) {
            QCOMPARE(payloadOf(rig.port.written()[0].bytes), hex("06 24 00") + block(0));
            return;
        }
        QVERIFY(!rig.state.BackupFile);
        // A stray restore answer does not start the declined restore.
        rig.port.inject(readerAnswer(36, hex("00")));
        rig.port.deliverDue();
        rig.clock.advance(500);
        QVERIFY(rig.port.written().isEmpty());
    }

    void damagedModuleFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Block 5 or 41 missing, 254 digits instead of 256, a G among the digits, an empty file
        // and a card backup all count as damaged.
        QTest::newRow("mokuai5 missing") << moduleFile(5);
        QTest::newRow("mokuai41 missing") << moduleFile(41);
        QTest::newRow("mokuai5 of 254 digits") << moduleFile(5, QString(254, QLatin1Char('A')));
        QTest::newRow("mokuai7 not hex")
            << moduleFile(7, QString(255, QLatin1Char('0')) + QLatin1Char('G'));
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("a card backup") << kThreeCards;
    }
    void damagedModuleFiles()
    {
        QFETCH(QByteArray, content);
        CardRig rig;
        rig.connect();
        rig.writeFile(QStringLiteral("module.ini"), content);
        rig.dialogs.files = {rig.dir.filePath(QStringLiteral("module.ini"))};
        rig.main()->N27->trigger();
        QVERIFY(rig.port.written().isEmpty());
        QCOMPARE(rig.main()->panelText(1), backupfiles::kDamagedText);
        QCOMPARE(rig.dialogs.messages(), QStringList{backupfiles::kDamagedText});
        // A stray restore answer sends nothing either.
        rig.port.inject(readerAnswer(36, hex("00")));
        rig.port.deliverDue();
        QVERIFY(rig.port.written().isEmpty());
    }
};

// A full application, since the windows, actions and timers need one.
QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
