// The card link on its own, with no window: port search, the effects of the
// reader's answers, the pacing timers and the backup file.
#include "cardrig.h"
#include "cardtool/link/cardlink.h"
#include "cardtool/link/readercommands.h"
#include "platform/inifile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace cardtool;
using testsupport::hex;

namespace
{

const QString kProbe = QStringLiteral("FE 01 06 07 00 0E FF");
const QByteArray kVersion = hex("FE 06 01 07 01 02 03 00 FF");
const QString kAskItem1 = QStringLiteral("FE 01 06 18 00 01 20 FF");
const QString kAskItem2 = QStringLiteral("FE 01 06 18 00 02 21 FF");

// The state, the fake line and the link in a folder of their own; what the
// link emits is recorded.
struct Bench {
    QTemporaryDir dir;
    testsupport::VirtualClock clock;
    testsupport::FakePort port{clock};
    CardState state;
    std::unique_ptr<CardLink> link;
    std::unique_ptr<QSignalSpy> sent, received, effects, lost;

    Bench()
    {
        state.ExeDir = dir.path() + QLatin1Char('/');
        link = std::make_unique<CardLink>(state, port, clock);
        sent = std::make_unique<QSignalSpy>(link.get(), &CardLink::frameSent);
        received = std::make_unique<QSignalSpy>(link.get(), &CardLink::chunkReceived);
        effects = std::make_unique<QSignalSpy>(link.get(), &CardLink::effectsReady);
        lost = std::make_unique<QSignalSpy>(link.get(), &CardLink::lineLost);
    }

    void connect()
    {
        (void)port.open(QStringLiteral("/dev/ttyS0"), 2400);
        state.HandshakePending = false;
        state.Connected = true;
    }
    void receive(const QByteArray& chunk)
    {
        port.inject(chunk);
        port.deliverDue();
    }
    [[nodiscard]] ReaderEffects lastEffects() const
    {
        return effects->last().at(0).value<ReaderEffects>();
    }
    // Starts a basic-card read as the main window's "读取卡号" does.
    void askCardCount()
    {
        state.ReadMode = StoredList::BasicCards;
        state.ReadIndex = 1;
        state.RowOffset = 0;
        link->send(reader::simple(reader::CardCount));
    }
};

} // namespace

class TestCardLink : public QObject
{
    Q_OBJECT
private slots:
    // The link prepares the state of a run.
    void startState()
    {
        Bench b;
        QVERIFY(b.state.CardFile);
        QCOMPARE(b.state.CardFile->path(), b.dir.filePath(QStringLiteral("info.ini")));
        QVERIFY(!b.state.Connected && b.state.HandshakePending);
        QCOMPARE(b.link->Timer1()->interval(), ReceiveParser::kTimerIntervalMs);
        QCOMPARE(b.link->Timer2()->interval(), ReceiveParser::kTimerIntervalMs);
        QVERIFY(!b.link->Timer1()->isActive() && !b.link->Timer2()->isActive());
    }

    // The search keeps the port whose reader answers; every frame and chunk is
    // reported, and the answer's effects say the reader is there.
    void portSearchWithoutWindows()
    {
        Bench b;
        QFile ports(b.dir.filePath(QStringLiteral("ports.ini")));
        QVERIFY(ports.open(QIODevice::WriteOnly));
        ports.write("[Ports]\r\nCOM2=/dev/reader\r\n");
        ports.close();
        b.port.setPeer([&](const QByteArray&) {
            return b.port.openedDevice() == QStringLiteral("/dev/reader")
                       ? QList<QByteArray>{kVersion}
                       : QList<QByteArray>{};
        });
        QVERIFY(b.link->findReader());
        QCOMPARE(b.port.openedDevice(), QStringLiteral("/dev/reader"));
        QCOMPARE(b.sent->count(), 3); // two probes on COM1, one on COM2
        QCOMPARE(b.sent->last().at(0).toByteArray(), hex(kProbe.toLatin1().constData()));
        QCOMPARE(b.received->count(), 1);
        QCOMPARE(b.received->last().at(0).toByteArray(), kVersion);
        QCOMPARE(b.effects->count(), 1);
        QCOMPARE(b.lastEffects().panel0.value_or(QString()),
                 QStringLiteral("软件与设备连接成功！"));

        b.port.loseLine();
        QCOMPARE(b.lost->count(), 1);
        QVERIFY(!b.state.Connected);
        QVERIFY(b.link->lineIsLost());
        b.link->close();
        QVERIFY(!b.link->lineIsLost());
        QVERIFY(!b.port.isOpen());
    }

    // A list read runs on the link's Timer1 alone: the count starts it, each
    // tick asks for the next item, the last item stops it.
    void listReadPacedByTheLink()
    {
        Bench b;
        b.connect();
        b.askCardCount();
        b.receive(readerAnswer(reader::CardCount, hex("00 02")));
        QCOMPARE(b.lastEffects().panel1.value_or(QString()), QStringLiteral("记录数: 2"));
        QVERIFY(b.link->Timer1()->isActive());

        b.port.clearWritten();
        b.link->Timer1Timer();
        QCOMPARE(b.port.writtenHex(), QStringList{kAskItem1});
        b.receive(readerAnswer(reader::CardItem, hex("00 01 0A 1B 2C 3D A0")));
        QCOMPARE(b.lastEffects().rowCount.value_or(0), 2);
        QCOMPARE(b.lastEffects().cells.value(0).text, QStringLiteral("0A1B2C3D"));
        QVERIFY(b.link->Timer1()->isActive());
        b.link->Timer1Timer();
        QCOMPARE(b.port.writtenHex().last(), kAskItem2);
        b.receive(readerAnswer(reader::CardItem, hex("00 02 12 34 56 78 A1")));
        QCOMPARE(b.lastEffects().panel1.value_or(QString()), QStringLiteral("读取完成"));
        QVERIFY(!b.link->Timer1()->isActive());
    }

    // During a card backup the link writes each card to the backup file
    // before the windows hear of it; a file that cannot be written ends the
    // backup with the failure text instead.
    void backupEntriesWrittenByTheLink_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("cannot be written") << false;
    }
    void backupEntriesWrittenByTheLink()
    {
        QFETCH(bool, writable);
        Bench b;
        b.connect();
        const QString path = writable ? b.dir.filePath(QStringLiteral("cards.ini"))
                                      : b.dir.filePath(QStringLiteral("missing/cards.ini"));
        b.state.BackupFile = std::make_unique<platform::IniFile>(path);
        b.state.Transfer = CardTransfer::Backup;
        b.askCardCount();
        b.receive(readerAnswer(reader::CardCount, hex("00 02")));
        b.link->Timer1Timer();
        b.receive(readerAnswer(reader::CardItem, hex("00 01 0A 1B 2C 3D A0")));

        const ReaderEffects fx = b.lastEffects();
        const platform::IniFile file(path);
        if (writable) {
            QCOMPARE(file.readString(QStringLiteral("CardData"), QStringLiteral("Card1")),
                     QStringLiteral("0A1B2C3DA0"));
            QCOMPARE(
                file.readInteger(QStringLiteral("CardData"), QStringLiteral("TotalCardInt"), 0), 1);
            QVERIFY(b.state.backingUp());
            QVERIFY(b.link->Timer1()->isActive());
        } else {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(fx.panel1.value_or(QString()), QStringLiteral("备份文件写入失败"));
            QVERIFY(!b.state.backingUp());
            QVERIFY(!b.link->Timer1()->isActive());
        }
    }

    // Module backup: each block answer is followed, after a plain 100 ms, by
    // the request for the next block, sent by the link.
    void moduleBlockStepSleepsThenSends()
    {
        Bench b;
        b.connect();
        b.state.BackupFile =
            std::make_unique<platform::IniFile>(b.dir.filePath(QStringLiteral("module.ini")));
        b.receive(readerAnswer(reader::ModuleBlockRead, hex("00") + QByteArray(128, '\x5A')));
        QCOMPARE(b.port.writtenHex(), QStringList{"FE 01 06 23 01 2B FF"});
        QCOMPARE(b.clock.sleeps(), QList<int>{ReceiveParser::kModuleStepSleepMs});
        QCOMPARE(b.lastEffects().panel1.value_or(QString()), QStringLiteral("模块备份: 0 / 41"));
    }

    // A restore cancelled through the link: Timer2 stops and a later clear
    // answer writes no card back.
    void cancelledRestoreWritesNothing()
    {
        Bench b;
        b.connect();
        b.state.Transfer = CardTransfer::Restore;
        b.state.ReadTotal = 1;
        b.state.ReadIndex = 1;
        b.link->parser().setRestoreCards({{0x0A, 0x1B, 0x2C, 0x3D, 0xA0}});
        b.receive(readerAnswer(reader::CardsCleared)); // starts the restore
        QVERIFY(b.link->Timer2()->isActive());
        b.link->cancelRestore();
        QVERIFY(!b.link->Timer2()->isActive());
        QVERIFY(!b.state.restoring());
        b.port.clearWritten();
        b.receive(readerAnswer(reader::CardsCleared));
        QVERIFY(!b.link->Timer2()->isActive());
        QVERIFY(b.port.written().isEmpty());
    }
};

QTEST_MAIN(TestCardLink)
#include "tst_cardlink.moc"
