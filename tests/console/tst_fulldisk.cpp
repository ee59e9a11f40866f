// Saves of the console into a full disk or a read-only folder: each says so
// and leaves the file it would have replaced as it was.
#include "console/main/mainwindow.h"
#include "console/setup/pages/backuppage.h"
#include "console/setup/pages/generalpage.h"
#include "console/setup/parametereditor.h"
#include "console/tools/installertools.h"
#include "editorfixture.h"
#include "support/badfile.h"
#include "support/filesizelimit.h"

#include <QtTest>

namespace
{

enum class Save { Password, CodeTable, TvTable, MemoryBackup, PanelBackup, ButtonExport };
enum class Trouble { FullDisk, ReadOnlyFolder };

// Held in every target except Info.ini before the save, and compared with the file afterwards; it
// is not empty, so the QVERIFY on the baseline in saveFails passes for these rows.
const QByteArray kOldFile = "old content\r\n";

// The folder the saves go to (the read-only one in that case), apart from
// ExeDir so the console's own files stay writable.
const QString kFolder = QStringLiteral("saves/");

// Paths are relative to the fixture's folder. Only Password writes outside kFolder, so a read-only
// kFolder cannot stop that write, and saveFails_data gives it no read-only row.
QString fileName(Save save)
{
    switch (save) {
    case Save::Password:
        return QStringLiteral("Info.ini");
    case Save::CodeTable:
        return kFolder + QStringLiteral("codes.dat");
    case Save::TvTable:
        return kFolder + QStringLiteral("channels.tv");
    case Save::MemoryBackup:
        return kFolder + QStringLiteral("memory.bak");
    case Save::PanelBackup:
        return kFolder + QStringLiteral("panel.ini");
    case Save::ButtonExport:
        return kFolder + QStringLiteral("buttons.csv");
    }
    return {};
}

// The scripted controller answers memory block reads and the panel tables.
QList<QByteArray> controllerAnswer(const QByteArray& frame)
{
    // Byte 4 of a block read is echoed in the answer, so each answer names the block that was
    // asked for. Any other frame gets an empty list, meaning no answer.
    const busframe::AnswerView v(frame);
    if (v.at(2) == 20 && v.at(3) == 18)
        return {answerFrame(20, 18, bytes({129, v.at(4)}) + QByteArray(128, '\x33'))};
    if (v.at(2) == 2 && (v.at(3) == 177 || v.at(3) == 173 || v.at(3) == 175))
        return {answerFrame(2, v.at(3), bytes({0}) + QByteArray(215, '\x07'))};
    return {};
}

// Drives one save the way a user would. Any file prompt is answered from f.dialogs.files, which
// saveFails fills before calling here.
void runSave(EditorFixture& f, Save save)
{
    console::TSetup& editor = f.editor();
    switch (save) {
    case Save::Password:
        editor.page<console::GeneralPage>().Edit9->setText(QStringLiteral("Neu7"));
        editor.page<console::GeneralPage>().Edit10->setText(QStringLiteral("Neu7"));
        f.press("Button32", 0);
        break;
    case Save::CodeTable:
        f.press("Button20", 0);
        break;
    case Save::TvTable:
        f.press("Button24", 0);
        break;
    case Save::MemoryBackup:
        f.press("Button34", 100000);
        break;
    case Save::PanelBackup:
        f.press("Button56", 0);
        // Four timer ticks, each followed by 2500 ms on the virtual clock, run the backup page's
        // timed steps without real waiting.
        for (int tick = 0; tick < 4; ++tick) {
            editor.page<console::BackupPage>().Timer2Timer();
            f.clock.advance(2500);
        }
        break;
    case Save::ButtonExport:
        f.form->Tools->exportCsv(std::nullopt);
        break;
    }
}

} // namespace

// Needed so Save and Trouble can be QTest columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Trouble)

class TestConsoleFullDisk : public QObject
{
    Q_OBJECT
private slots:
    // Six saves give eleven rows: each save has a full-disk row, and all but Password also have a
    // read-only-folder row. "said" is only a fragment of the message, searched for in everything
    // shown.
    void saveFails_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<QString>("said"); // part of the text that says so
        const QList<std::tuple<const char*, Save, const char*>> saves = {
            {"Info.ini: settings password", Save::Password, "口令未能保存"},
            {"*.dat", Save::CodeTable, "没有保存"},
            {"*.tv", Save::TvTable, "文件写入失败"},
            {"*.bak", Save::MemoryBackup, "数据备份失败"},
            {"panel ini", Save::PanelBackup, "面板数据备份失败"},
            {"button data export", Save::ButtonExport, "导出失败"}};
        for (const auto& [name, save, said] : saves) {
            QTest::addRow("%s, full disk", name)
                << save << Trouble::FullDisk << QString::fromUtf8(said);
            if (save != Save::Password)
                QTest::addRow("%s, read-only folder", name)
                    << save << Trouble::ReadOnlyFolder << QString::fromUtf8(said);
        }
    }

    void saveFails()
    {
        QFETCH(Save, save);
        QFETCH(Trouble, trouble);
        QFETCH(QString, said);
        // The owner's missing write bit does not stop root, so the read-only case would not fail
        // and proves nothing.
        if (trouble == Trouble::ReadOnlyFolder && testsupport::runningAsRoot())
            QSKIP("running as root: a read-only folder does not stop root");

        EditorFixture f;
        f.makeDatabase();
        f.connectModel(9);
        f.port.setPeer(controllerAnswer);
        // Password changes the Info.ini the fixture already has, so that file is the baseline; the
        // other saves get kOldFile written first.
        const QByteArray old =
            save == Save::Password ? f.readFile(QStringLiteral("Info.ini")) : kOldFile;
        QVERIFY(!old.isEmpty());
        if (save != Save::Password)
            f.writeFile(fileName(save), kOldFile);
        f.dialogs.files = {f.path(fileName(save))};
        const QString folder = f.path(kFolder);
        // The folder is made even for Password, because the permission calls below act on it in
        // both cases.
        QDir().mkpath(folder);
        const QDir saveDir = QFileInfo(f.path(fileName(save))).absoluteDir();
        // This listing, taken before the save, later shows whether a temporary or partial file was
        // left beside the target.
        const QStringList filesBefore = saveDir.entryList(QDir::Files);

        {
            // The limit object lives only inside this block, so it is gone before the file is read
            // back and compared.
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (trouble == Trouble::FullDisk) {
                limit = std::make_unique<testsupport::FileSizeLimit>(16);
                QVERIFY(limit->ok());
            } else {
                // Owner read and execute without write: the folder can still be listed and
                // entered, but no file can be created or replaced in it.
                QVERIFY(
                    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
            runSave(f, save);
            // Write permission is restored before the block ends, in both cases, so the reads
            // below and the fixture's cleanup can work.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        }

        // Messages are joined so that one contains() covers all of them, and a failure prints all
        // of them.
        const QString shown = f.dialogs.messages().join(QLatin1Char('|'));
        QVERIFY2(shown.contains(said), qPrintable(shown));
        QCOMPARE(f.readFile(fileName(save)), old);
        QCOMPARE(saveDir.entryList(QDir::Files), filesBefore); // no half file beside it
    }
};

QTEST_MAIN(TestConsoleFullDisk)
#include "tst_fulldisk.moc"
