// The controller backup against busim in real time: a full backup of a model 9
// controller, restored into a second controller, leaves the two memories
// equal byte for byte.
#include "busimprocess.h"
#include "console/setup/pages/backuppage.h"
#include "console/setup/parametereditor.h"
#include "liveconsole.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

namespace
{
// Returns an empty array when the file cannot be opened, so the size checks fail instead of
// comparing stale data.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A console in `dir` whose COM1 is busim's line.
std::unique_ptr<LiveConsole> consoleOn(const QString& exeDir, const BusimProcess& busim)
{
    {
        // Writes the same two settings files as LiveConsole::writeSettings for COM1, but write
        // failures are ignored here.
        QFile info(exeDir + "Info.ini");
        if (info.open(QIODevice::WriteOnly))
            info.write("[Option]\r\nCOM=1\r\n");
        QFile ports(exeDir + "ports.ini");
        if (ports.open(QIODevice::WriteOnly))
            ports.write("[Ports]\r\nCOM1=" + busim.device().toLocal8Bit() + "\r\n");
    }
    auto live = std::make_unique<LiveConsole>(exeDir);
    // Starts the console up before returning, so callers can check Connected right away.
    live->form->startUp();
    return live;
}
} // namespace

class TestBusimBackup : public QObject
{
    Q_OBJECT
private slots:
    void fullBackupRestoresIntoASecondController()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source.bin");
        const QString target = dir.filePath("target.bin");
        const QString bak = dir.filePath("room.bak");

        {
            // The source controller is a model 9 seeded with 7, and busim dumps its memory to
            // source.
            BusimProcess busim(
                {"--trace", "--model", "9", "--memory-seed", "7", "--memory-dump", source});
            QVERIFY2(busim.ok(), qPrintable(busim.error()));
            QDir().mkpath(dir.filePath("a"));
            auto live = consoleOn(dir.filePath("a") + "/", busim);
            QVERIFY2(live->state.Connected,
                     qPrintable(live->link.device() + ": " + live->link.openError()));
            QVERIFY(live->startupSettled(busim));
            QCOMPARE(live->state.modelCode, 9);
            // The scripted dialogs answer the file prompt with the backup path.
            live->dialogs.files = {bak};
            live->form->windows().Setup->page<console::BackupPage>().Button34->click();
            // Waits up to 60 s for exactly one message, the backup-complete notice.
            QTRY_COMPARE_WITH_TIMEOUT(live->dialogs.messages(),
                                      QStringList{QStringLiteral("数据备份完成！")}, 60000);
            live->form.reset();
        }
        const QByteArray memory = readAll(source);
        // The memory is 255 × 128 = 32640 bytes and the backup file is 32768 bytes, so only the
        // first 32640 bytes of the file are compared with the memory.
        QCOMPARE(memory.size(), 255 * 128);
        const QByteArray file = readAll(bak);
        QCOMPARE(file.size(), 32768);
        QCOMPARE(file.left(255 * 128), memory);

        {
            BusimProcess busim(
                {"--trace", "--model", "9", "--memory-seed", "99", "--memory-dump", target});
            QVERIFY2(busim.ok(), qPrintable(busim.error()));
            // Waits for the target dump to reach full size. Seed 99 makes it differ from the
            // source, so the restore has to change it.
            QTRY_VERIFY_WITH_TIMEOUT(readAll(target).size() == 255 * 128, 5000);
            QVERIFY(readAll(target) != memory);
            QDir().mkpath(dir.filePath("b"));
            auto live = consoleOn(dir.filePath("b") + "/", busim);
            QVERIFY2(live->state.Connected,
                     qPrintable(live->link.device() + ": " + live->link.openError()));
            QVERIFY(live->startupSettled(busim));
            QCOMPARE(live->state.modelCode, 9);
            live->dialogs.files = {bak};
            // Restores the same backup file into the second controller.
            live->form->windows().Setup->page<console::BackupPage>().Button35->click();
            QTRY_COMPARE_WITH_TIMEOUT(live->dialogs.messages(),
                                      QStringList{QStringLiteral("数据恢复完成！")}, 60000);
            live->form.reset();
        }
        // Once the second busim has gone out of scope, its dump must equal the source memory byte
        // for byte.
        QCOMPARE(readAll(target), memory);
    }
};

QTEST_MAIN(TestBusimBackup)
#include "tst_busim_backup.moc"
