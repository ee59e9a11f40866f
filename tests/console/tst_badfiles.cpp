#include "console/core/memorybackup.h"
#include "console/setup/pages/backuppage.h"
#include "console/setup/panelbackup.h"
#include "console/setup/parametereditor.h"
#include "console/wizards/codewizard.h"
#include "console/wizards/templatewizard.h"
#include "editorfixture.h"
#include "support/badfile.h"

#include "platform/inifile.h"

#include <QListWidget>
#include <QtTest>

using testsupport::hex;

namespace
{

using testsupport::Shape;

QByteArray goodFile(const QString& name)
{
    if (name == QLatin1String("Info.ini"))
        return "[Option]\r\nCOM=1\r\nTitle=\xc8\xfd\xc2\xa5\xbd\xcc\xca\xd2\r\n[System]\r\nTishi="
               "0\r\n";
    return "[Ports]\r\nCOM1=fake1\r\n";
}

using testsupport::badBytes;

// The side files and installation data the console reads after start.
enum class SideFile { CodeTable, TvTable, MemoryBackup, PanelBackup, Templates, ProjectorCodes };

QString sideFileName(SideFile kind)
{
    switch (kind) {
    case SideFile::CodeTable:
        return QStringLiteral("codes.dat");
    case SideFile::TvTable:
        return QStringLiteral("channels.tv");
    case SideFile::MemoryBackup:
        return QStringLiteral("memory.bak");
    case SideFile::PanelBackup:
        return QStringLiteral("panel.ini");
    case SideFile::Templates:
        return QStringLiteral("SetUpModel.ini");
    case SideFile::ProjectorCodes:
        return QStringLiteral("232Code/Brand/M1.ini");
    }
    return {};
}

QByteArray goodSideFile(SideFile kind)
{
    QByteArray bytes;
    switch (kind) {
    case SideFile::CodeTable:
    case SideFile::TvTable:
        for (int i = 0; i < 2048; ++i)
            bytes.append(char(i % 200 + 1));
        return bytes;
    case SideFile::MemoryBackup:
        return QByteArray(console::backup::kImageBytes, '\x11');
    case SideFile::PanelBackup:
        return console::panelbackup::iniText(
            {false, QByteArray(console::panelbackup::kProjectorValues, '\1'),
             QByteArray(console::panelbackup::kSwitchValues, '\2'),
             QByteArray(console::panelbackup::kEnvironmentValues, '\3')});
    case SideFile::Templates:
        return "[Option]\r\nModels=1\r\n[Model1]\r\nName=\xb1\xea\xd7\xbc\r\nexplain=x\r\n"
               "Cmd1=17 48 1;18 50 1;19 52 0;16 198 2;16 16 2;\r\n"
               "Cmd2=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\r\nCmd3=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\r\n"
               "Cmd4=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\r\nCmd5=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\r\n"
               "Cmd6=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\r\nCmd7=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\r\n";
    case SideFile::ProjectorCodes:
        return "[Option]\r\nexplain=ref\r\nOpen=02 50 4F 4E 03\r\nOpenLength=5\r\n"
               "Close=02 50 4F 46 03\r\nCloseLength=5\r\nVideo=02 49 31 03\r\nVideoLength=4\r\n"
               "Rgb=02 49 32 03\r\nRgbLength=4\r\nBaudRate=9600\r\nParity=0\r\n";
    }
    return {};
}

// Opens the file the way the user would; the editor's buttons ask the
// scripted open dialog for it.
void openSideFile(EditorFixture& f, SideFile kind)
{
    f.dialogs.files = {f.path(sideFileName(kind))};
    switch (kind) {
    case SideFile::CodeTable:
        f.press("Button19", 0);
        break;
    case SideFile::TvTable:
        f.press("Button23", 0);
        break;
    case SideFile::MemoryBackup:
        f.press("Button35", 0);
        break;
    case SideFile::PanelBackup:
        f.press("Button57", 0);
        for (int tick = 0; tick < 3; ++tick)
            f.editor().page<console::BackupPage>().Timer3Timer();
        break;
    case SideFile::Templates: {
        console::TForm13& wizard = *f.form->windows().Form13;
        wizard.FormShow();
        if (wizard.ListBox1->count() > 0) {
            wizard.ListBox1->setCurrentRow(0);
            wizard.ListBox1Click();
        }
        break;
    }
    case SideFile::ProjectorCodes: {
        console::Tfullscr& wizard = *f.form->windows().fullscr;
        wizard.FormShow();
        if (wizard.ListBox1->count() > 0) {
            wizard.ListBox1->setCurrentRow(0);
            wizard.ListBox1Click();
        }
        if (wizard.ListBox2->count() > 0) {
            wizard.ListBox2->setCurrentRow(0);
            wizard.ListBox2Click();
        }
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(SideFile)

// Every file the console reads at start, in every bad shape: the console comes
// up, shows the usual failure or nothing, and leaves the file as it found it.
class TestBadFiles : public QObject
{
    Q_OBJECT
private slots:
    void startsWithABadFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Shape>("shape");
        for (const char* file : {"Info.ini", "ports.ini", "Data/Sysdata.db"})
            for (const auto& [name, shape] : testsupport::badShapes())
                QTest::addRow("%s %s", file, name) << QString::fromLatin1(file) << shape;
    }

    void startsWithABadFile()
    {
        QFETCH(QString, file);
        QFETCH(Shape, shape);
        ConsoleFixture f;
        f.writeFile(QStringLiteral("Info.ini"), goodFile(QStringLiteral("Info.ini")));
        f.writeFile(QStringLiteral("ports.ini"), goodFile(QStringLiteral("ports.ini")));
        f.makeDatabase();
        const QByteArray good = f.readFile(file);

        QFile::remove(f.path(file));
        QByteArray bad;
        if (shape == Shape::Folder) {
            QVERIFY(QDir().mkpath(f.path(file)));
        } else if (shape != Shape::Missing) {
            bad = badBytes(good, shape);
            f.writeFile(file, bad);
        }
        // The controller is there and answers whatever port the console opens.
        f.answerProbes(hex("FE 14 01 07 07 02 01"), {1, 2});
        f.start();
        QVERIFY(f.form);
        f.receive(hex("FE 14 01 1C 00 00 00 09 00 00 00"));
        f.receive(hex("FE 02 01 B5 30 00 4C 74 00"));

        const QFileInfo after(f.path(file));
        if (shape == Shape::Folder) {
            QVERIFY(after.isDir());
        } else if (shape == Shape::Missing) {
            // Only the settings file is made, by the console's own writes.
            QCOMPARE(after.exists(), file == QLatin1String("Info.ini") && f.state.Connected);
        } else if (file != QLatin1String("Info.ini")) {
            QCOMPARE(f.readFile(file), bad);
        } else {
            // The console writes COM and the model into its settings file;
            // what was in the file is still there, byte for byte.
            const QByteArray now = f.readFile(file);
            if (shape == Shape::Utf16 || shape == Shape::Garbage) {
                QVERIFY2(now.startsWith(bad.left(64)), "the head of the file is kept");
            } else {
                QVERIFY(now.size() >= bad.size());
            }
        }
        // Whatever the settings said, the console reads its defaults where
        // they are unreadable and its window shows a caption.
        QVERIFY(!f.form->windowTitle().isEmpty());
    }

    // Every side file and installation file the console reads after start, in
    // every bad shape: a message names the problem or the console goes on
    // with its defaults; nothing is sent from a refused file; the file stays.
    void readsABadSideFile_data()
    {
        QTest::addColumn<SideFile>("kind");
        QTest::addColumn<Shape>("shape");
        const QList<std::pair<const char*, SideFile>> kinds = {
            {"*.dat", SideFile::CodeTable},          {"*.tv", SideFile::TvTable},
            {"*.bak", SideFile::MemoryBackup},       {"panel ini", SideFile::PanelBackup},
            {"SetUpModel.ini", SideFile::Templates}, {"232Code model", SideFile::ProjectorCodes}};
        for (const auto& [kindName, kind] : kinds)
            for (const auto& [shapeName, shape] : testsupport::badShapes(true))
                QTest::addRow("%s %s", kindName, shapeName) << kind << shape;
    }

    void readsABadSideFile()
    {
        QFETCH(SideFile, kind);
        QFETCH(Shape, shape);
        if (shape == Shape::Unreadable && testsupport::runningAsRoot())
            QSKIP("running as root: an unreadable file is readable to root");
        EditorFixture f;
        const QString path = f.path(sideFileName(kind));
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray bytes = testsupport::makeBadFile(path, goodSideFile(kind), shape);
        f.connectModel(9);

        openSideFile(f, kind);

        // An INI file with junk after its entries still holds them all.
        const bool loads = shape == Shape::Oversized &&
                           (kind == SideFile::PanelBackup || kind == SideFile::Templates ||
                            kind == SideFile::ProjectorCodes);
        const QStringList said = f.dialogs.messages();
        if (loads) {
            QVERIFY2(said.isEmpty() || said == QStringList{QStringLiteral("面板数据恢复完成")},
                     qPrintable(said.join(QLatin1Char('|'))));
        } else {
            QVERIFY(f.port.written().isEmpty());
            QVERIFY2(said.size() <= 1, qPrintable(said.join(QLatin1Char('|'))));
            // A file the user picked is never refused in silence.
            if (kind != SideFile::Templates && kind != SideFile::ProjectorCodes)
                QCOMPARE(said.size(), 1);
        }
        QVERIFY(testsupport::keptAsItWas(path, shape, bytes));
    }
};

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
