// Saves of the card tool into a full disk or a read-only folder: each says so
// and leaves the file it would have replaced as it was.
#include "cardrig.h"
#include "cardtool/main/toolsmenu.h"
#include "platform/widgets/linemonitorwindow.h"
#include "support/badfile.h"
#include "support/filesizelimit.h"

#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace cardtool;

namespace
{

// Each save path under test; fileName gives the file each one targets in the rig's folder.
enum class Save { CardList, CardBackup, ModuleBackup, GridExport, MonitorSave };
enum class Trouble { FullDisk, ReadOnlyFolder };

// Planted at the target path before every save; after the failed save the file must still hold
// exactly these bytes.
const QByteArray kOldFile = "[CardData]\r\nTotalCardInt=1\r\nCard1=0A1B2C3DA1\r\n";

QString fileName(Save save)
{
    switch (save) {
    case Save::CardList:
        return QStringLiteral("info.ini");
    case Save::CardBackup:
        return QStringLiteral("cards.ini");
    case Save::ModuleBackup:
        return QStringLiteral("module.ini");
    case Save::GridExport:
        return QStringLiteral("list.csv");
    case Save::MonitorSave:
        return QStringLiteral("line.txt");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace

// Lets QTest carry both enums in data columns.
Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Trouble)

class TestCardFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void saveFails_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<QString>("said"); // the start of the text that says so
        // Each save is paired with the start of the text that should report its failure; the two
        // backups share one text.
        const QList<std::tuple<const char*, Save, const char*>> saves = {
            {"card list entry", Save::CardList, "保存到ini出错"},
            {"card backup", Save::CardBackup, "备份文件写入失败"},
            {"module backup", Save::ModuleBackup, "备份文件写入失败"},
            {"grid export", Save::GridExport, "导出失败"},
            {"line monitor save", Save::MonitorSave, "无法保存文件"}};
        // Every save gets one row per trouble, so the table holds ten rows.
        for (const auto& [name, save, said] : saves) {
            QTest::addRow("%s, full disk", name)
                << save << Trouble::FullDisk << QString::fromUtf8(said);
            QTest::addRow("%s, read-only folder", name)
                << save << Trouble::ReadOnlyFolder << QString::fromUtf8(said);
        }
    }

    void saveFails()
    {
        QFETCH(Save, save);
        QFETCH(Trouble, trouble);
        QFETCH(QString, said);
        // Root can write into a folder without write permission, so that row would prove nothing.
        if (trouble == Trouble::ReadOnlyFolder && testsupport::runningAsRoot())
            QSKIP("running as root: a read-only folder does not stop root");

        CardRig rig;
        rig.connect();
        const QString path = rig.dir.filePath(fileName(save));
        // The old file is placed at the path the save will target.
        rig.writeFile(fileName(save), kOldFile);
        TfrmMain& main = *rig.main();
        // Only the card-list save reads the four entry fields, so only it needs them filled.
        if (save == Save::CardList) {
            // The card list lives in ExeDir: the rig's folder.
            main.Edit1->setText(QStringLiteral("11223344"));
            main.Edit2->setText(QStringLiteral("张三"));
            main.Edit3->setText(QStringLiteral("物理系"));
            main.Edit4->setText(QStringLiteral("12"));
        }
        // The rig's file dialog returns the target path for the saves that ask for one.
        rig.dialogs.files = {path};

        {
            // The limit lives only inside this block, so the checks after it run without it.
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (trouble == Trouble::FullDisk) {
                // Writes beyond the given size fail, as they would on a full disk; ok() reports
                // whether the limit could be set.
                limit = std::make_unique<testsupport::FileSizeLimit>(16);
                QVERIFY(limit->ok());
            } else {
                // The owner can still read and list the folder but cannot create files in it.
                QVERIFY(QFile::setPermissions(rig.dir.path(),
                                              QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
            switch (save) {
            case Save::CardList:
                main.Button7Click();
                break;
            case Save::CardBackup:
                // One card: the file is written when it has arrived.
                main.N13Click();
                // Count answer 00 01 means one card, so the timer then asks for item 1.
                rig.port.inject(readerAnswer(23, QByteArray("\x00\x01", 2)));
                rig.port.deliverDue();
                QVERIFY(main.Timer1->isActive());
                main.Timer1Timer();
                // Item 1 arrives with its card bytes; writing it to the backup file fails.
                rig.port.inject(readerAnswer(24, QByteArray("\x00\x01\x55\x66\x77\x88\xA0", 7)));
                rig.port.deliverDue();
                QVERIFY(!main.Timer1->isActive()); // the backup ends at the failed card
                break;
            case Save::ModuleBackup:
                // The file's copy does not fit: the reader is never asked.
                rig.port.clearWritten();
                main.N26Click();
                // Code 35 answer: one zero byte followed by 128 bytes of data.
                rig.port.inject(readerAnswer(35, QByteArray(1, '\0') + QByteArray(128, '\x5A')));
                rig.port.deliverDue();
                QCOMPARE(rig.port.written().size(), 0);
                break;
            case Save::GridExport:
                main.showStartGrid(); // the list's headings, nothing else
                // Exported without a file dialog, straight to the returned path.
                main.Tools->exportGrid();
                break;
            case Save::MonitorSave:
                main.Tools->openMonitor();
                main.Button1Click(); // one frame on the line to record
                main.Tools->monitor()->saveClick();
                break;
            }
            // Restores write permission, so the folder can be read below and removed later.
            QFile::setPermissions(rig.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
        }

        // The failure may be reported in a message box or in status panel 1, so both are searched.
        const QString shown = rig.dialogs.messages().join(QLatin1Char('|')) + main.panelText(1);
        // The message shows everything that was shown when the text is not found.
        QVERIFY2(shown.contains(said), qPrintable(shown));
        // The old file must be byte for byte unchanged.
        QCOMPARE(rig.readFile(fileName(save)), kOldFile);
        QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files),
                 QStringList{fileName(save)}); // no half file beside it
        if (save == Save::CardList)
            QCOMPARE(main.Edit1->text(), QStringLiteral("11223344")); // nothing typed is lost
    }
};

QTEST_MAIN(TestCardFullDisk)
#include "tst_fulldisk.moc"
