// The parameter editor's backup tab: block orders per model, the requests and
// their gaps on virtual time, the *.bak file, restores paced by the
// acknowledgements, refusals, cancel and stalls, and the panel tables' INI file.
#include "console/core/memorybackup.h"
#include "console/setup/pages/backuppage.h"
#include "console/setup/panelbackup.h"
#include "console/setup/parametereditor.h"
#include "editorfixture.h"
#include "platform/inifile.h"

#include <QProgressBar>
#include <QtTest>

namespace backup = console::backup;
namespace panelbackup = console::panelbackup;
using Outcome = console::BlockTransfer::Outcome;

namespace
{
// Expected for every backup and restore button on models 6, 8 and 18; the full restore button's
// version ends with a blank.
const QString kNoBackup = QStringLiteral("该型号中控没有此功能！");

// Both ends are included, so range(0, 15) holds 16 blocks; a from above to gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int b = from; b <= to; ++b)
        out << b;
    return out;
}

// Memory of the scripted controller: block n filled from n.
QByteArray blockBytes(int block)
{
    QByteArray b;
    // Each block's pattern starts at block × 3 and the char cast wraps values modulo 256, so
    // neighbouring blocks differ and a block stored at the wrong offset fails the comparison.
    for (int i = 0; i < backup::kBlockBytes; ++i)
        b.append(char(block * 3 + i));
    return b;
}

// Scripts the controller's side of block reads and writes: it records every block asked for,
// answers reads with blockBytes, stores writes into its own image and acknowledges them, except
// for blocks in silent.
struct BackupFixture : EditorFixture {
    QList<int> asked;   // blocks asked for or written, in order
    QSet<int> silent;   // blocks the controller does not answer
    QByteArray written; // the image the controller received
    // Runs for every request, silent blocks included, before any answer is built; the cancel test
    // clicks the cancel button from here.
    std::function<void(int block)> onRequest;

    explicit BackupFixture(int model)
    {
        // The model is connected before the peer is set, and the image starts as zeros so blocks
        // never written compare equal to 128 zero bytes.
        connectModel(model);
        written = QByteArray(backup::kImageBytes, '\0');
        port.setPeer([this](const QByteArray& frame) { return answer(frame); });
    }

    QList<QByteArray> answer(const QByteArray& frame)
    {
        const busframe::AnswerView v(frame);
        // Only frames whose byte 2 is 20 and byte 3 is 18 (read) or 17 (write) are block traffic;
        // any other frame goes unanswered.
        if (v.at(2) != 20 || (v.at(3) != 18 && v.at(3) != 17))
            return {};
        const bool read = v.at(3) == 18;
        // A read request carries the block number at byte 4, a write request at byte 5.
        const int block = read ? v.at(4) : v.at(5);
        asked << block;
        if (onRequest)
            onRequest(block);
        if (silent.contains(block))
            return {};
        if (read)
            return {answerFrame(20, 18, bytes({129, block}) + blockBytes(block))};
        // The written data starts at byte 6 of the write frame; its 128 bytes replace the
        // controller's copy at block × 128.
        written.replace(block * 128, 128, frame.mid(6, 128));
        // The acknowledgement does not name the block, which is why the restore tests can deliver
        // it late or twice.
        return {answerFrame(20, 0, bytes({0}))};
    }

    void backupTo(const char* button, const QString& name)
    {
        // The queued file answers the next file dialog; the press then runs 100000 ms of virtual
        // time so a whole transfer finishes.
        dialogs.files = {path(name)};
        press(button, 100000);
    }
};
} // namespace

class TestEditorBackup : public QObject
{
    Q_OBJECT
private slots:
    void lastBlocks_data()
    {
        QTest::addColumn<int>("model");
        // -1 stands for the models BackupLastBlock gives no value for.
        QTest::addColumn<int>("last"); // -1: no backup
        for (const auto& [model, last] : QList<QPair<int, int>>{
                 {1, 61}, {6, -1}, {8, -1}, {9, 254}, {10, 254}, {16, 61}, {18, -1}})
            QTest::newRow(qPrintable(QString::number(model))) << model << last;
    }
    void lastBlocks()
    {
        QFETCH(int, model);
        QFETCH(int, last);
        QCOMPARE(backup::BackupLastBlock(model).value_or(-1), last);
    }

    void orders_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<QList<int>>("order");
        // A quick order is blocks 0–15 followed by the last ten blocks; with last block 61 it
        // stops after block 15.
        QTest::newRow("full, models 9 and 10") << 254 << false << range(0, 254);
        QTest::newRow("quick, models 9 and 10") << 254 << true << range(0, 15) + range(245, 254);
        QTest::newRow("full, models 1 and 16") << 61 << false << range(0, 61);
        QTest::newRow("quick, models 1 and 16: ends after 15") << 61 << true << range(0, 15);
    }
    void orders()
    {
        QFETCH(int, last);
        QFETCH(bool, quick);
        QFETCH(QList<int>, order);
        QCOMPARE(backup::blockOrder(last, quick), order);
    }

    void progressTexts_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("text");
        // The remaining time is elapsed ÷ done × (total − done), rounded up to seconds: 10000 ÷ 25
        // × 225 = 90000 ms gives 90 s, and 700 × 2 = 1400 ms gives 2 s; there is no estimate at 0
        // done or when done equals total.
        QTest::newRow("start") << 0 << 255 << qint64(0) << QStringLiteral("第 0 / 255 块");
        QTest::newRow("a tenth in 10 s")
            << 25 << 250 << qint64(10000) << QStringLiteral("第 25 / 250 块，剩余约 90 秒");
        QTest::newRow("rounded up")
            << 1 << 3 << qint64(700) << QStringLiteral("第 1 / 3 块，剩余约 2 秒");
        QTest::newRow("done") << 26 << 26 << qint64(5000) << QStringLiteral("第 26 / 26 块");
    }
    void progressTexts()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(qint64, elapsed);
        QFETCH(QString, text);
        QCOMPARE(backup::progressText(done, total, elapsed), text);
    }

    // Blocks are asked for in order, each 10 ms after the previous answer;
    // the file holds block n at n · 128 and the image's untouched block 255.
    void backupOrderAndFile_data()
    {
        QTest::addColumn<int>("model");
        // Button34 starts a full backup and Button54 a quick one.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("blocks");
        QTest::newRow("full, model 9") << 9 << "Button34" << range(0, 254);
        QTest::newRow("quick, model 9") << 9 << "Button54" << range(0, 15) + range(245, 254);
        QTest::newRow("full, model 16") << 16 << "Button34" << range(0, 61);
        QTest::newRow("quick, model 1") << 1 << "Button54" << range(0, 15);
    }
    void backupOrderAndFile()
    {
        QFETCH(int, model);
        QFETCH(QString, button);
        QFETCH(QList<int>, blocks);
        BackupFixture f(model);
        // The peer answers 30 ms after each request, so with the 10 ms gap request i goes out at i
        // × 40 ms.
        f.port.setPeer([&f](const QByteArray& fr) { return f.answer(fr); }, 30);
        f.backupTo(qPrintable(button), QStringLiteral("room"));
        QCOMPARE(f.asked, blocks);
        QList<qint64> times;
        for (int i = 0; i < blocks.size(); ++i)
            times << qint64(i) * 40; // 30 ms to the answer, then 10 ms
        QCOMPARE(f.sentTimes(), times);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据备份完成！")});
        QCOMPARE(f.editor().page<console::BackupPage>().Label92->text(),
                 QStringLiteral("数据备份完成！"));
        // Quick backups still write a full image; blocks that were not read stay zero.
        const QByteArray file = f.readFile(QStringLiteral("room.bak"));
        QCOMPARE(file.size(), backup::kImageBytes);
        for (int b = 0; b < backup::kBlocks; ++b)
            QCOMPARE(file.mid(b * 128, 128),
                     blocks.contains(b) ? blockBytes(b) : QByteArray(128, '\0'));
        // The bar reaches its maximum and the text counts every block of the order.
        QCOMPARE(f.editor().page<console::BackupPage>().ProgressBar1->value(),
                 f.editor().page<console::BackupPage>().ProgressBar1->maximum());
        QCOMPARE(f.editor().page<console::BackupPage>().transferProgress->text(),
                 QStringLiteral("第 %1 / %1 块").arg(blocks.size()));
    }

    void modelsWithoutBackup_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup") << "Button34" << kNoBackup;
        QTest::newRow("quick backup") << "Button54" << kNoBackup;
        QTest::newRow("restore, trailing blank") << "Button35" << kNoBackup + " ";
        QTest::newRow("quick restore") << "Button55" << kNoBackup;
    }
    void modelsWithoutBackup()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Each model gets a fresh fixture, and the refusal comes before any frame is written.
        for (int model : {6, 8, 18}) {
            BackupFixture f(model);
            f.dialogs.files = {f.path(QStringLiteral("x.bak"))};
            f.press(qPrintable(button));
            QCOMPARE(f.dialogs.messages(), QStringList{message});
            QVERIFY(f.port.written().isEmpty());
        }
    }

    // The save dialog proposes a .bak beside the last side file, never that file.
    void proposedName()
    {
        BackupFixture f(9);
        // A side file codes.dat makes the proposed name codes.bak; no file is queued, so the save
        // dialog counts as cancelled.
        f.editor().SideFileName = f.path(QStringLiteral("codes.dat"));
        f.press("Button34");
        QCOMPARE(f.dialogs.shown.last().kind, QStringLiteral("save"));
        QCOMPARE(f.dialogs.shown.last().dir, f.path(QStringLiteral("codes.bak")));
        QVERIFY(f.port.written().isEmpty()); // cancelled
    }

    // Answers for another block, stray ones after the end, and short ones are ignored.
    void strayBlocks()
    {
        BackupFixture f(1);
        // Block 0 goes unanswered so the transfer waits on it while wrong answers arrive.
        f.silent = {0};
        f.dialogs.files = {f.path(QStringLiteral("s.bak"))};
        f.press("Button54");
        QCOMPARE(f.asked, QList<int>{0});
        f.receive(answerFrame(20, 18, bytes({129, 7}) + blockBytes(7)));       // not asked
        f.receive(answerFrame(20, 18, bytes({129, 0}) + QByteArray(20, 'x'))); // short
        f.receive(answerFrame(20, 18, bytes({128, 0}) + blockBytes(0)));       // no marker
        // None of the three wrong answers (another block, a 20-byte payload, marker 128 in place
        // of 129) moves the transfer on: only the first request has been written.
        QCOMPARE(f.port.written().size(), 1);
        f.silent.clear();
        // The right answer for block 0 restarts the chain, and virtual time lets blocks 1–15
        // follow.
        f.receive(answerFrame(20, 18, bytes({129, 0}) + blockBytes(0)));
        f.clock.advance(10000);
        QCOMPARE(f.asked, range(0, 15));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据备份完成！")});
        // Kept to show that late answers do not rewrite the file.
        const QByteArray file = f.readFile(QStringLiteral("s.bak"));
        // After the end: neither stored nor followed.
        f.port.clearWritten();
        f.receive(answerFrame(20, 18, bytes({129, 255}) + blockBytes(255)));
        f.receive(answerFrame(20, 18, bytes({129, 16}) + blockBytes(16)));
        f.clock.advance(1000);
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.readFile(QStringLiteral("s.bak")), file);
        QCOMPARE(f.dialogs.messages().size(), 1);
    }

    void failedWrite()
    {
        BackupFixture f(1);
        // The folder does not exist, so saving fails and a single failure message takes the place
        // of the success one.
        f.backupTo("Button54", QStringLiteral("missing/dir/x.bak"));
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages().first().startsWith(QStringLiteral("数据备份失败")));
        QVERIFY(!f.dialogs.messages().contains(QStringLiteral("数据备份完成！")));
    }

    // Each block goes 50 ms after the previous acknowledgement.
    void restore_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("blocks");
        QTest::newRow("full, model 9") << 9 << "Button35" << range(0, 254);
        QTest::newRow("quick, model 10") << 10 << "Button55" << range(0, 15) + range(245, 254);
        QTest::newRow("quick, model 1") << 1 << "Button55" << range(0, 15);
        QTest::newRow("full, model 16") << 16 << "Button35" << range(0, 61);
    }
    void restore()
    {
        QFETCH(int, model);
        QFETCH(QString, button);
        QFETCH(QList<int>, blocks);
        BackupFixture f(model);
        // The file holds blockBytes(b + 1) at block b, so what reaches the controller can only
        // have come from the file, not from what a backup would read.
        QByteArray image;
        for (int b = 0; b < backup::kBlocks; ++b)
            image += blockBytes(b + 1);
        f.writeFile(QStringLiteral("in.bak"), image);
        f.dialogs.files = {f.path(QStringLiteral("in.bak"))};
        f.press(qPrintable(button), 100000);
        QCOMPARE(f.asked, blocks);
        QList<qint64> times;
        for (int i = 0; i < blocks.size(); ++i)
            times << qint64(i) * 70; // 20 ms to the acknowledgement, then 50 ms
        QCOMPARE(f.sentTimes(), times);
        QCOMPARE(f.port.written().first().bytes.size(), 136); // FE 01, 132 bytes, sum, FF
        // Blocks outside the order keep the controller's zeros.
        for (int b = 0; b < backup::kBlocks; ++b)
            QCOMPARE(f.written.mid(b * 128, 128),
                     blocks.contains(b) ? blockBytes(b + 1) : QByteArray(128, '\0'));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据恢复完成！")});
    }

    // A quick backup is recorded beside its file; a full restore of that file
    // writes only the blocks the backup read, and says so.
    void quickBackupRestoredFully_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("blocks");
        QTest::addColumn<QString>("message");
        const QString note = QStringLiteral(
            "数据恢复完成！\r\n该文件是快速备份：只写入了备份时读到的 %1 块，其余的块没有改动。");
        QTest::newRow("model 9") << 9 << range(0, 15) + range(245, 254) << note.arg(26);
        QTest::newRow("model 1") << 1 << range(0, 15) << note.arg(16);
    }
    void quickBackupRestoredFully()
    {
        QFETCH(int, model);
        QFETCH(QList<int>, blocks);
        QFETCH(QString, message);
        // The quick backup leaves quick.bak at full image size and a record beside it named
        // quick.bak.quick.
        BackupFixture f(model);
        f.backupTo("Button54", QStringLiteral("quick"));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据备份完成！")});
        QVERIFY(QFile::exists(f.path(QStringLiteral("quick.bak.quick"))));
        QCOMPARE(f.readFile(QStringLiteral("quick.bak")).size(), backup::kImageBytes);

        f.asked.clear();
        f.dialogs.clear();
        f.dialogs.files = {f.path(QStringLiteral("quick.bak"))};
        // A full restore of the recorded file writes only the recorded blocks, 26 on model 9 and
        // 16 on model 1, and its message adds a note with that count.
        f.press("Button35", 100000);
        QCOMPARE(f.asked, blocks);
        QCOMPARE(f.dialogs.messages(), QStringList{message});
        QCOMPARE(f.editor().page<console::BackupPage>().Label92->text(), message);
        // What the controller got is what it gave.
        for (int b : blocks)
            QCOMPARE(f.written.mid(b * 128, 128), blockBytes(b));

        // The quick restore of it writes the quick order, without a note.
        f.asked.clear();
        f.dialogs.clear();
        f.dialogs.files = {f.path(QStringLiteral("quick.bak"))};
        f.press("Button55", 100000);
        QCOMPARE(f.asked, blocks);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据恢复完成！")});
    }

    // The record applies to the file it was written for only: a full backup
    // of the same name removes it, and another file put in its place is
    // restored in full.
    void quickRecordOnlyForItsFile()
    {
        BackupFixture f(1);
        // A full backup to the same name removes the record left by the earlier quick backup.
        f.backupTo("Button54", QStringLiteral("a"));
        QVERIFY(QFile::exists(f.path(QStringLiteral("a.bak.quick"))));
        f.backupTo("Button34", QStringLiteral("a"));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("a.bak.quick"))));

        f.backupTo("Button54", QStringLiteral("b"));
        const QByteArray record = f.readFile(QStringLiteral("b.bak.quick"));
        QVERIFY(!record.isEmpty());
        // The record for b.bak stays, but it no longer matches a file of 5s, so the full restore
        // writes all 62 blocks of model 1 without a note.
        f.writeFile(QStringLiteral("b.bak"), QByteArray(backup::kImageBytes, '\5')); // copied over
        f.asked.clear();
        f.dialogs.clear();
        f.dialogs.files = {f.path(QStringLiteral("b.bak"))};
        f.press("Button35", 100000);
        QCOMPARE(f.asked, range(0, 61));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据恢复完成！")});
    }

    // A quick backup whose record cannot be written says how to restore it.
    void quickRecordNotWritten()
    {
        BackupFixture f(1);
        // A folder at the record's path makes the record write fail; the backup itself still
        // completes, and its message points to the quick restore.
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("c.bak.quick")))); // a folder in its way
        f.backupTo("Button54", QStringLiteral("c"));
        QCOMPARE(f.dialogs.messages().size(), 1);
        const QString text = f.dialogs.messages().first();
        QVERIFY2(text.startsWith(QStringLiteral("数据备份完成！\r\n未能记下这是快速备份")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("中控快速恢复")));
    }

    void readRecords_data()
    {
        QTest::addColumn<QByteArray>("record"); // for the image of 7s
        QTest::addColumn<QList<int>>("blocks"); // empty: the record does not apply
        const QByteArray image(backup::kImageBytes, '\7');
        // readRecord builds record text for an image and its block list; recordedBlocks returns
        // the list only when the record matches the image it is checked against, which here is the
        // image of 7s.
        const QByteArray good = backup::readRecord(image, range(0, 15) + range(245, 254));
        QByteArray other = good;
        // The edited list shows runs and single blocks are both read: "0-3,9" gives blocks 0, 1,
        // 2, 3 and 9.
        other.replace("Blocks=0-15,245-254", "Blocks=0-3,9");
        QTest::newRow("written by a quick backup") << good << range(0, 15) + range(245, 254);
        QTest::newRow("runs and single blocks") << other << (range(0, 3) << 9);
        // A record written for an image of 6s does not apply to the image of 7s, and a record
        // without its digest does not apply at all.
        QTest::newRow("another file's")
            << backup::readRecord(QByteArray(backup::kImageBytes, '\6'), range(0, 15))
            << QList<int>{};
        QTest::newRow("no digest")
            << QByteArray("[QuickBackup]\r\nBlocks=0-15\r\n") << QList<int>{};
        QByteArray damaged = good;
        damaged.replace("Blocks=0-15,245-254", "Blocks=15-3,x,300");
        // A list that cannot be read still lets the record apply, with the order given in this
        // row.
        QTest::newRow("damaged list: the quick order") << damaged << range(0, 15) + range(245, 255);
        // Oversized or unreadable record text is rejected.
        QTest::newRow("oversized") << good + QByteArray(5000, ' ') << QList<int>{};
        QTest::newRow("junk") << QByteArray("\xff\xfe\0\x01") << QList<int>{};
    }
    void readRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(QList<int>, blocks);
        const QByteArray image(backup::kImageBytes, '\7');
        const std::optional<QList<int>> read = backup::recordedBlocks(record, image);
        QCOMPARE(read.value_or(QList<int>{}), blocks);
        // The plan keeps model 1's order 0–61 minus the blocks the record leaves out; for the good
        // record only 0–15 remain, since 245–254 lie outside that order, and limited is set.
        const backup::RestorePlan plan = backup::restorePlan(range(0, 61), image, record);
        QList<int> expected;
        for (int b : range(0, 61))
            if (blocks.isEmpty() || blocks.contains(b))
                expected << b;
        QCOMPARE(plan.order, expected);
        // 62 is the size of range(0, 61), so limited is false exactly when nothing was dropped.
        QCOMPARE(plan.limited, expected.size() != 62);
    }

    void restoreFileSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte short") << backup::kImageBytes - 1;
        QTest::newRow("one byte long") << backup::kImageBytes + 1;
        QTest::newRow("empty") << 0;
    }
    void restoreFileSizes()
    {
        // Any size other than kImageBytes is refused before a frame goes out, and the single
        // message names 32768.
        QFETCH(int, size);
        BackupFixture f(9);
        f.writeFile(QStringLiteral("bad.bak"), QByteArray(size, '\7'));
        f.dialogs.files = {f.path(QStringLiteral("bad.bak"))};
        f.press("Button35");
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages().first().contains(QStringLiteral("32768")));
    }

    // Cancel stops after the block under way: no file, or how far the restore got.
    void cancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup") << "Button34" << QStringLiteral("数据备份已取消，文件未写入");
        QTest::newRow("restore") << "Button35"
                                 << QStringLiteral(
                                        "数据恢复已取消：已写入 6 / 255 块（到第 5 块）");
    }
    void cancel()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        BackupFixture f(9);
        f.writeFile(QStringLiteral("in.bak"), QByteArray(backup::kImageBytes, '\3'));
        f.dialogs.files = {f.path(QStringLiteral("in.bak"))};
        // The backup row needs a file to save to, so out.bak replaces the queued input file.
        if (button == QLatin1String("Button34"))
            f.dialogs.files = {f.path(QStringLiteral("out.bak"))};
        // The click comes when block 5 is asked for; that block still completes, so blocks 0–5 are
        // transferred and the restore reports 6 of 255, up to block 5.
        f.onRequest = [&f](int block) {
            if (block == 5)
                f.editor().page<console::BackupPage>().cancelTransfer->click();
        };
        // The cancel button is enabled only while a transfer runs; after the cancel it is disabled
        // again and the start buttons are enabled.
        QVERIFY(!f.editor().page<console::BackupPage>().cancelTransfer->isEnabled());
        f.press(qPrintable(button), 100000);
        QCOMPARE(f.asked, range(0, 5));
        QCOMPARE(f.dialogs.messages(), QStringList{message});
        QVERIFY(!QFile::exists(f.path(QStringLiteral("out.bak"))));
        QVERIFY(!f.editor().page<console::BackupPage>().cancelTransfer->isEnabled());
        QVERIFY(f.editor().page<console::BackupPage>().Button34->isEnabled());
    }

    // An unanswered block is asked again three times, then the transfer stops.
    void stall_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup") << "Button34"
                                << QStringLiteral("数据备份中断：第 3 块无应答，文件未写入");
        QTest::newRow("restore") << "Button35"
                                 << QStringLiteral(
                                        "数据恢复中断：第 3 块无应答，已写入 3 / 255 块");
    }
    void stall()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        BackupFixture f(9);
        f.writeFile(QStringLiteral("in.bak"), QByteArray(backup::kImageBytes, '\3'));
        f.dialogs.files = {f.path(button == QLatin1String("Button34") ? "out.bak" : "in.bak")};
        // Block 3 never answers; the repeats are driven by calling repeatTick directly.
        f.silent = {3};
        f.press(qPrintable(button), 10000);
        QCOMPARE(f.asked, range(0, 3));
        QVERIFY(f.editor().page<console::BackupPage>().blockTransfer().repeatTimer()->isActive());
        for (int i = 0; i < 3; ++i)
            f.editor().page<console::BackupPage>().blockTransfer().repeatTick();
        // Three ticks resend block 3 three times, and no message appears yet.
        QCOMPARE(f.asked, (range(0, 3) << 3 << 3 << 3));
        QVERIFY(f.dialogs.messages().isEmpty());
        // The fourth tick sends nothing more and stops the transfer with the stall message; a
        // stalled backup writes no file.
        f.editor().page<console::BackupPage>().blockTransfer().repeatTick();
        QCOMPARE(f.asked.size(), 7);
        QCOMPARE(f.dialogs.messages(), QStringList{message});
        QVERIFY(!QFile::exists(f.path(QStringLiteral("out.bak"))));
        QVERIFY(!f.editor().page<console::BackupPage>().blockTransfer().repeatTimer()->isActive());
    }

    // A repeat that brings the block back lets the transfer go on.
    void repeatRecovers()
    {
        BackupFixture f(1);
        // Block 2 is silent only for its first request; once the silence is lifted, one tick
        // resends it and the rest of the quick order follows.
        f.silent = {2};
        f.backupTo("Button54", QStringLiteral("r.bak"));
        f.silent.clear();
        f.editor().page<console::BackupPage>().blockTransfer().repeatTick();
        f.clock.advance(10000);
        QCOMPARE(f.asked, (range(0, 2) << 2 << range(3, 15)));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据备份完成！")});
    }

    // A block written again after 3 s can be acknowledged twice (the late
    // acknowledgement and the retry's, neither naming the block): the second
    // never sends the next block nor completes the restore.
    void lateAcknowledgementAfterRepeat()
    {
        const QByteArray ack = answerFrame(20, 0, bytes({0}));
        BackupFixture f(1);
        f.writeFile(QStringLiteral("in.bak"), QByteArray(backup::kImageBytes, '\3'));
        f.dialogs.files = {f.path(QStringLiteral("in.bak"))};
        // In model 1's quick restore the peer never acknowledges blocks 14 and 15, so every
        // acknowledgement for them here comes from receive.
        f.silent = {14, 15};
        f.press("Button55", 100000);
        QCOMPARE(f.asked, range(0, 14));
        f.editor().page<console::BackupPage>().blockTransfer().repeatTick(); // block 14 again
        QCOMPARE(f.asked, range(0, 14) << 14);
        f.receive(ack); // the late one
        f.receive(ack); // the retry's
        // The first acknowledgement accounts for block 14 and sends block 15; the second must not
        // be counted for block 15.
        f.clock.advance(1000);
        QCOMPARE(f.asked, range(0, 14) << 14 << 15);
        QVERIFY(f.dialogs.messages().isEmpty()); // block 15 is not acknowledged yet
        QVERIFY(f.editor().page<console::BackupPage>().blockTransfer().active());
        // Only this acknowledgement finishes the restore.
        f.receive(ack);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据恢复完成！")});
        // A late one after the end changes nothing.
        f.receive(ack);
        f.clock.advance(1000);
        // 17 requests: blocks 0–15 plus the one resend of block 14.
        QCOMPARE(f.asked.size(), 17);
        QCOMPARE(f.dialogs.messages().size(), 1);
    }

    // When only one acknowledgement comes for a block written twice (the
    // first write was lost), the next block goes out after one repeat interval.
    void singleAcknowledgementAfterRepeat()
    {
        BackupFixture f(9);
        f.writeFile(QStringLiteral("in.bak"), QByteArray(backup::kImageBytes, '\3'));
        f.dialogs.files = {f.path(QStringLiteral("in.bak"))};
        f.silent = {3};
        f.press("Button35", 10000);
        QCOMPARE(f.asked, range(0, 3));
        f.silent.clear();
        console::BlockTransfer& t = f.editor().page<console::BackupPage>().blockTransfer();
        t.repeatTick(); // block 3 again, acknowledged this time
        f.clock.advance(1000);
        QCOMPARE(f.asked, range(0, 3) << 3);
        // After the repeat's acknowledgement, done() already counts block 3, yet the repeat timer
        // keeps running in case a second acknowledgement comes.
        QVERIFY(t.repeatTimer()->isActive());
        QCOMPARE(t.done(), 4);
        t.repeatTick(); // no second acknowledgement came
        // Once that tick passes without a second acknowledgement, blocks 4–254 follow normally.
        f.clock.advance(100000);
        QCOMPARE(f.asked, range(0, 3) << 3 << range(4, 254));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("数据恢复完成！")});
    }

    // An acknowledgement with nothing to restore does nothing.
    void strayAcknowledgement()
    {
        BackupFixture f(9);
        // An acknowledgement arrives with no restore running.
        f.receive(answerFrame(20, 0, bytes({0})));
        f.clock.advance(1000);
        QVERIFY(f.port.written().isEmpty());
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    // ---- panel tables ----------------------------------------------------

    void panelRoundTrip_data()
    {
        QTest::addColumn<bool>("aluminium");
        QTest::newRow("standard panel") << false;
        QTest::newRow("aluminium panel") << true;
    }
    void panelRoundTrip()
    {
        QFETCH(bool, aluminium);
        EditorFixture f;
        f.connectModel(9);
        f.state.AluPanel = aluminium;
        // An aluminium panel's projector table has 30 bytes, a standard one 24.
        const int prjCount = aluminium ? 30 : 24;
        QByteArray prj, sw, env;
        for (int i = 0; i < prjCount; ++i)
            prj.append(char(200 + i));
        for (int i = 0; i < 105; ++i)
            sw.append(char(i * 5));
        for (int i = 0; i < 48; ++i)
            env.append(char(255 - i));
        // The peer answers reads 177 (projector), 173 (device switch) and 175 (environment), each
        // with a 0 byte before the table; the backup must take only each table's own length from
        // these answers.
        f.port.setPeer([&](const QByteArray& frame) -> QList<QByteArray> {
            const busframe::AnswerView v(frame);
            if (v.at(2) != 2)
                return {};
            // Each answer carries the 105 bytes room of the largest table.
            const QByteArray pad(110, '\0');
            switch (v.at(3)) {
            case 177:
                return {answerFrame(2, 177, bytes({0}) + prj + pad)};
            case 173:
                return {answerFrame(2, 173, bytes({0}) + sw + pad)};
            case 175:
                return {answerFrame(2, 175, bytes({0}) + env + pad)};
            default:
                return {};
            }
        });
        f.dialogs.files = {f.path(QStringLiteral("panel"))};
        // With no time run nothing is sent; each Timer2Timer tick sends the next table request,
        // and after the fourth tick all three tables are in and the file is written.
        f.press("Button56", 0);
        QVERIFY(f.port.written().isEmpty());
        for (int tick = 0; tick < 4; ++tick) {
            f.editor().page<console::BackupPage>().Timer2Timer();
            f.clock.advance(2500);
        }
        QCOMPARE(f.sentPayloads(), (QStringList{"2 177 0", "2 173 0", "2 175 0"}));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("面板数据备份完成")});
        QVERIFY(!f.editor().page<console::BackupPage>().Timer2->isActive());

        const platform::IniFile ini(f.path(QStringLiteral("panel.ini")));
        QCOMPARE(ini.readSections(), (QStringList{"Prj", "Qiehuan", "Pan"}));
        // 200 + 23 = 223; 104 × 5 = 520 wraps to 8 in a byte; 255 − 47 = 208.
        QCOMPARE(ini.readInteger("Prj", "data23", -1), 223);
        QCOMPARE(ini.readInteger("Qiehuan", "data104", -1), int(quint8(104 * 5)));
        QCOMPARE(ini.readInteger("Pan", "data47", -1), 255 - 47);

        // Restored: exactly the bytes read, in the order [Prj], [Qiehuan], [Pan].
        f.port.clearWritten();
        f.dialogs.clear();
        f.dialogs.files = {f.path(QStringLiteral("panel.ini"))};
        // The restore likewise waits for its timer: each Timer3Timer tick writes one table.
        f.press("Button57", 0);
        QVERIFY(f.port.written().isEmpty());
        for (int tick = 0; tick < 3; ++tick)
            f.editor().page<console::BackupPage>().Timer3Timer();
        QCOMPARE(f.port.written().size(), 3);
        // The payload drops FE 01 at the front and the two closing bytes.
        const auto payload = [&](int i) {
            const QByteArray frame = f.port.written()[i].bytes;
            return frame.mid(2, frame.size() - 4);
        };
        // A table write uses the read command minus one (176, 172, 174) and puts the table length
        // before the bytes, so only the bytes read are sent back, without the padding.
        QCOMPARE(payload(0), bytes({2, 176, prjCount}) + prj);
        QCOMPARE(payload(1), bytes({2, 172, 105}) + sw);
        QCOMPARE(payload(2), bytes({2, 174, 48}) + env);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("面板数据恢复完成")});
        QVERIFY(!f.editor().page<console::BackupPage>().Timer3->isActive());
    }

    // While a panel backup runs, its answers fill the panel tabs' grids as
    // well, and a tab read started meanwhile ends as any read does.
    void panelBackupFillsTabs_data()
    {
        QTest::addColumn<bool>("aluminium");
        QTest::newRow("standard panel") << false;
        QTest::newRow("aluminium panel") << true;
    }
    void panelBackupFillsTabs()
    {
        QFETCH(bool, aluminium);
        EditorFixture f;
        f.connectModel(9);
        f.state.AluPanel = aluminium;
        QByteArray prj, sw, env;
        for (int i = 0; i < 30; ++i)
            prj.append(char(200 + i));
        for (int i = 0; i < 105; ++i)
            sw.append(char(i * 2));
        for (int i = 0; i < 48; ++i)
            env.append(char(100 + i));
        // These answers carry exactly the table bytes, with no padding.
        f.port.setPeer([&](const QByteArray& frame) -> QList<QByteArray> {
            const busframe::AnswerView v(frame);
            if (v.at(2) != 2)
                return {};
            switch (v.at(3)) {
            case 177:
                return {answerFrame(2, 177, bytes({0}) + prj)};
            case 173:
                return {answerFrame(2, 173, bytes({0}) + sw)};
            case 175:
                return {answerFrame(2, 175, bytes({0}) + env)};
            default:
                return {};
            }
        });
        f.dialogs.files = {f.path(QStringLiteral("panel.ini"))};
        f.press("Button56", 0);
        auto& backupPage = f.editor().page<console::BackupPage>();
        // The device-switch tab is read while the backup waits for its first
        // table.
        f.press("Button21", 1000);
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("读完成！"));
        for (int tick = 0; tick < 4; ++tick) {
            backupPage.Timer2Timer();
            f.clock.advance(2500);
        }
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("面板数据备份完成")});
        // Seven Timer1Timer ticks without a timeout status show the tab read left nothing waiting.
        for (int tick = 0; tick < 7; ++tick)
            f.editor().Timer1Timer();
        QVERIFY(!f.statuses.contains(QStringLiteral("超时！")));

        // Reads rows 1 to rows and cols columns from firstCol of the named grid, one byte per
        // cell.
        const auto grid = [&f](const char* name, int rows, int firstCol, int cols) {
            const auto* g = f.control<platform::StringGrid>(QString::fromLatin1(name));
            QByteArray values;
            for (int r = 1; r <= rows; ++r)
                for (int c = firstCol; c < firstCol + cols; ++c)
                    values.append(char(g->cell(c, r).toInt()));
            return values;
        };
        // Aluminium projector data fills 2 rows × 15 columns of SG6 from column 0; a standard
        // panel's fills 4 × 6 of SG3 from column 1, 24 bytes.
        if (aluminium)
            QCOMPARE(grid("SG6", 2, 0, 15), prj.left(30));
        else
            QCOMPARE(grid("SG3", 4, 1, 6), prj.left(24));
        // Device switch data takes 2 × 15 = 30 bytes on aluminium and 7 × 15 = 105 otherwise; the
        // environment table is split 24 and 24 across SG4 and SG5.
        QCOMPARE(grid("StringGrid2", aluminium ? 2 : 7, 1, 15), sw.left(aluminium ? 30 : 105));
        QCOMPARE(grid("SG4", 8, 1, 3) + grid("SG5", 8, 1, 3), env);
        const platform::IniFile ini(f.path(QStringLiteral("panel.ini")));
        // 104 × 2 = 208 and 100 + 47 = 147.
        QCOMPARE(ini.readInteger("Qiehuan", "data104", -1), 208);
        QCOMPARE(ini.readInteger("Pan", "data47", -1), 147);
    }

    // No answer: the request goes again on the next three ticks, then it stops.
    void panelBackupStalls()
    {
        EditorFixture f;
        f.connectModel(9);
        f.port.setPeer([](const QByteArray&) { return QList<QByteArray>{}; });
        f.dialogs.files = {f.path(QStringLiteral("p.ini"))};
        f.press("Button56", 0);
        // Tick 1 sends the projector request and ticks 2–4 repeat it, four requests in all; tick 5
        // stops with the message and no file is written.
        for (int tick = 0; tick < 5; ++tick)
            f.editor().page<console::BackupPage>().Timer2Timer();
        QCOMPARE(f.sentPayloads(), QStringList(4, QStringLiteral("2 177 0")));
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("面板数据备份中断：面板投影机定义数据无应答")});
        QVERIFY(!QFile::exists(f.path(QStringLiteral("p.ini"))));
        QVERIFY(!f.editor().page<console::BackupPage>().Timer2->isActive());
    }

    // A panel restore whose line goes midway stops and says how far it got,
    // never "面板数据恢复完成".
    void panelRestoreOnLostLine()
    {
        EditorFixture f;
        f.connectModel(9);
        panelbackup::PanelTables t;
        t.projector = QByteArray(24, '\1');
        t.deviceSwitch = QByteArray(105, '\2');
        t.environment = QByteArray(48, '\3');
        // iniText writes the three tables in the INI form the restore reads.
        f.writeFile(QStringLiteral("p.ini"), panelbackup::iniText(t));
        f.dialogs.files = {f.path(QStringLiteral("p.ini"))};
        f.press("Button57", 0);
        f.editor().page<console::BackupPage>().Timer3Timer();
        QCOMPARE(f.port.written().size(), 1);
        // The line goes after the first table has been written; the next tick writes nothing and
        // reports 1 of 3 tables.
        f.port.loseLine();
        f.editor().page<console::BackupPage>().Timer3Timer();
        QCOMPARE(f.port.written().size(), 1);
        const QString text = QStringLiteral("与中控的连接已断开，数据没有写入中控！\r\n"
                                            "面板数据恢复中断：已写入 1 / 3 个表");
        QCOMPARE(f.dialogs.messages(), QStringList{text});
        QCOMPARE(f.editor().page<console::BackupPage>().Label92->text(), text);
        QVERIFY(!f.editor().page<console::BackupPage>().Timer3->isActive());
        QVERIFY(f.editor().page<console::BackupPage>().Button57->isEnabled());
    }

    void panelRestoreRefusals_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<QString>("message");
        panelbackup::PanelTables t;
        t.projector = QByteArray(24, '\1');
        t.deviceSwitch = QByteArray(105, '\2');
        t.environment = QByteArray(48, '\3');
        const QByteArray good = panelbackup::iniText(t);
        // noPan cuts the file before [Pan] and noKey removes one device-switch key; the good
        // file's 24-byte projector table is that of a standard panel.
        QByteArray noPan = good.left(good.indexOf("[Pan]"));
        QByteArray noKey = good;
        noKey.replace("data104=2\r\n", "");
        QTest::newRow("no [Pan]") << noPan << false
                                  << QStringLiteral("该文件不是面板数据备份文件：缺少 [Pan]！");
        QTest::newRow("a key missing")
            << noKey << false << QStringLiteral("面板数据备份文件不完整：缺少 [Qiehuan] data104！");
        QTest::newRow("standard file on an aluminium panel")
            << good << true << QStringLiteral("该文件是普通面板的备份，当前面板是铝面板！");
    }
    void panelRestoreRefusals()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, aluminium);
        QFETCH(QString, message);
        EditorFixture f;
        f.connectModel(9);
        f.state.AluPanel = aluminium;
        f.writeFile(QStringLiteral("p.ini"), file);
        f.dialogs.files = {f.path(QStringLiteral("p.ini"))};
        f.press("Button57", 0);
        // The file is checked on the first tick, before any table is written, and the timer stops.
        f.editor().page<console::BackupPage>().Timer3Timer();
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages(), QStringList{message});
        QVERIFY(!f.editor().page<console::BackupPage>().Timer3->isActive());
    }

    // Pictures of the channel table and backup tabs, mid-backup, on request.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        // Without SCREENSHOT_DIR the test is skipped.
        if (dir.isEmpty())
            QSKIP("set SCREENSHOT_DIR to write pictures of the editor's tabs");
        BackupFixture f(9);
        console::TSetup& e = f.editor();
        e.show();
        // Block 40 never answers, so the backup stays mid-way while tabs 10 and 14 are grabbed and
        // saved as editor_tab11.png and editor_tab15.png.
        f.silent = {40};
        f.backupTo("Button34", QStringLiteral("shot.bak"));
        for (int tab : {10, 14}) {
            e.PageControl1->setCurrentIndex(tab);
            QVERIFY(e.grab().save(dir + QStringLiteral("/editor_tab%1.png").arg(tab + 1)));
        }
    }
};

// QTEST_MAIN creates the application object the editor's widgets need.
QTEST_MAIN(TestEditorBackup)
#include "tst_editorbackup.moc"
