// The rooms' windows: the room list editor, the room overview (check, backup,
// restore, cancel) and the line monitor naming the room of each frame.

#include "campus/historydatabase.h"
#include "console/main/consolesession.h"
#include "console/rooms/backupfiles.h"
#include "console/rooms/backupfolder.h"
#include "console/rooms/roomlines.h"
#include "console/rooms/windows/roomlistwindow.h"
#include "console/rooms/windows/roomoverview.h"
#include "console/rooms/windows/roomtools.h"
#include "console/tools/installertools.h"
#include "consolefixture.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/ownerlock.h"
#include "platform/widgets/linemonitorwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <map>

using console::rooms::RoomListWindow;
using console::rooms::RoomOverview;
using console::rooms::RoomTools;
using testsupport::FakePort;
using testsupport::hex;

namespace
{

constexpr int kLatencyMs = 20;

// A simulated controller behind one room's port.
struct Controller {
    int model = 9;
    bool silent = false;
};

char memoryByte(int block, int offset)
{
    return char((block * 31 + offset * 7 + 1) & 0xFF);
}

QList<QByteArray> answerOf(const Controller& c, const QByteArray& frame)
{
    if (c.silent || frame.size() < 5)
        return {};
    const int module = quint8(frame[2]);
    const int command = quint8(frame[3]);
    if (module == 20 && command == 7)
        return {hex("FE 14 01 07 07 02 01")};
    if (module == 20 && command == 28)
        return {hex("FE 14 01 1C FF 00 00") + QByteArray(1, char(c.model)) + hex("00 00 05")};
    if (module == 2 && command == 181)
        return {hex("FE 02 01 B5 00 01 4C 74 01 04 08")};
    if (module == 20 && command == 18) {
        QByteArray a = hex("FE 14 01 12 81") + QByteArray(1, frame[4]);
        for (int i = 0; i < 128; ++i)
            a += memoryByte(quint8(frame[4]), i);
        return {a};
    }
    if (module == 20 && command == 17)
        return {hex("FE 14 01 00 00")};
    return {};
}

// The console's folder with Rooms.ini and ports.ini, and the room ports made
// for the overview, each answering as the controller of the device it opened.
struct RoomRig {
    ConsoleFixture& f;
    std::map<QString, Controller> controllers; // by device
    QSet<QString> missing;
    QList<FakePort*> ports;
    std::vector<std::unique_ptr<FakePort>> graveyard; // ports outlive their cores' deleteLater

    // The home folder is the test's own: a backup folder left to its default
    // lands there, never in the user's.
    explicit RoomRig(ConsoleFixture& fixture) : f(fixture), home(qEnvironmentVariable("HOME"))
    {
        QDir().mkpath(f.path(QStringLiteral("home")));
        qputenv("HOME", f.path(QStringLiteral("home")).toUtf8());
    }
    ~RoomRig() { qputenv("HOME", home.toUtf8()); }
    RoomRig(const RoomRig&) = delete;
    RoomRig& operator=(const RoomRig&) = delete;

    // Rooms "name=com" on devices fake<com>; the console itself on COM 9.
    // Backups go to <console folder>/out unless `backupFolder` says otherwise
    // (empty: none named, the default folder).
    void writeRooms(const QList<QPair<QString, int>>& rooms,
                    std::optional<QString> backupFolder = std::nullopt)
    {
        QByteArray ini, ports = "[Ports]\r\nCOM9=fake9\r\n";
        const QString folder = backupFolder.value_or(f.path(QStringLiteral("out")));
        if (!folder.isEmpty())
            ini += "[Option]\r\nBackupFolder=" + folder.toUtf8() + "\r\n";
        for (int i = 0; i < rooms.size(); ++i) {
            ini += "[Room" + QByteArray::number(i + 1) + "]\r\nName=" + rooms[i].first.toUtf8() +
                   "\r\nCOM=" + QByteArray::number(rooms[i].second) + "\r\n";
            ports += "COM" + QByteArray::number(rooms[i].second) + "=fake" +
                     QByteArray::number(rooms[i].second) + "\r\n";
        }
        f.writeFile(QStringLiteral("Rooms.ini"), "\xEF\xBB\xBF" + ini);
        f.writeFile(QStringLiteral("ports.ini"), ports);
    }

    std::unique_ptr<busframe::SerialPort> makePort()
    {
        auto port = std::make_unique<FakePort>(f.clock);
        FakePort* raw = port.get();
        ports << raw;
        raw->setPeer(
            [this, raw](const QByteArray& frame) {
                const auto c = controllers.find(raw->openedDevice());
                return c == controllers.end() ? QList<QByteArray>{} : answerOf(c->second, frame);
            },
            kLatencyMs);
        raw->missingDevices = missing;
        return port;
    }

    int openPorts() const
    {
        int n = 0;
        for (const FakePort* p : ports)
            n += p->isOpen() ? 1 : 0;
        return n;
    }

    FakePort* portOf(const QString& device) const
    {
        for (FakePort* p : ports)
            if (p->openedDevice() == device)
                return p;
        return nullptr;
    }

    // The overview, its last-backup column read.
    std::unique_ptr<RoomOverview> overview()
    {
        auto w = std::make_unique<RoomOverview>(
            RoomOverview::Seams{f.clock, f.dialogs, [this] { return makePort(); }}, f.state.ExeDir,
            9600, lines);
        w->settleLastBackups();
        return w;
    }

    console::rooms::RoomLines lines;
    QString home;
};

QStringList questions(const testsupport::ScriptedDialogs& d)
{
    QStringList out;
    for (const auto& s : d.shown)
        if (s.kind == QLatin1String("question"))
            out << s.text;
    return out;
}

void click(QAbstractButton* b)
{
    QVERIFY(b->isEnabled());
    b->click();
}

// Advances the clock in steps until `done` holds (at most limitMs); backup
// files written meanwhile are reported as the event loop would.
template <typename Pred>
bool runUntil(ConsoleFixture& f, Pred done, console::rooms::RoomRunner* runner = nullptr,
              qint64 limitMs = 600'000)
{
    const qint64 end = f.clock.now() + limitMs;
    while (!done() && f.clock.now() < end) {
        f.clock.advance(50);
        if (runner)
            runner->settleFiles();
    }
    return done();
}

} // namespace

class TestRoomsWindows : public QObject
{
    Q_OBJECT
private slots:
    // The editor writes what the table holds and refuses a list that would
    // not read back (a name twice, a port that is no number).
    void roomListEditsAndRefusesBadLists()
    {
        ConsoleFixture f;
        RoomListWindow w(f.path("Rooms.ini"), f.dialogs);
        QCOMPARE(w.RoomTable->rowCount(), 0); // no file: an empty list
        w.AddButton->click();
        w.AddButton->click();
        QCOMPARE(w.RoomTable->rowCount(), 2);
        // New rooms get distinct names and ports at once.
        QCOMPARE(w.editedRooms().at(0).com, 1);
        QCOMPARE(w.editedRooms().at(1).com, 2);
        w.RoomTable->item(0, RoomListWindow::NameColumn)->setText("教室 101");
        w.RoomTable->item(1, RoomListWindow::NameColumn)->setText("教室 101");
        QVERIFY(!w.saveClick());
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(!QFile::exists(f.path("Rooms.ini")));

        w.RoomTable->item(1, RoomListWindow::NameColumn)->setText("Lab B");
        w.RoomTable->item(1, RoomListWindow::ComColumn)->setText("x");
        QVERIFY(!w.saveClick());
        QVERIFY(!QFile::exists(f.path("Rooms.ini")));

        w.RoomTable->item(1, RoomListWindow::ComColumn)->setText("4");
        w.RoomTable->item(1, RoomListWindow::BaudColumn)->setText("9600");
        w.KeepEdit->setValue(3);
        QVERIFY(w.saveClick());
        const console::rooms::RoomList read = console::rooms::readRoomFile(f.path("Rooms.ini"));
        QVERIFY(read.ok());
        QCOMPARE(read.rooms, (QList<console::rooms::Room>{{"教室 101", 1, 0}, {"Lab B", 4, 9600}}));
        QCOMPARE(read.keepBackups, 3);

        // Removing asks first; a "no" keeps the room.
        w.RoomTable->setCurrentCell(0, 0);
        f.dialogs.answers = {false};
        w.removeClick();
        QCOMPARE(w.RoomTable->rowCount(), 2);
        f.dialogs.answers = {true};
        w.removeClick();
        QCOMPARE(w.editedRooms().size(), 1);
        QCOMPARE(w.editedRooms().first().name, QString("Lab B"));
    }

    // The editor keeps each room's Id on its row: a rename, a removal and a
    // second save leave every other room's Id and unknown keys where they were,
    // and the campus service's sections stay.
    void roomListKeepsIdsAndWhatItDoesNotShow()
    {
        ConsoleFixture f;
        const QByteArray campus = "[Campus]\r\nCheckMinutes=5\r\n[Schedule1]\r\nAction=off\r\n"
                                  "Time=22:00\r\nRooms=*\r\n";
        QVERIFY(platform::writeFileAtomically(
            f.path("Rooms.ini"), campus + "[Room1]\r\nName=A\r\nCOM=1\r\nLampWarnHours=1500\r\n"
                                          "[Room2]\r\nName=B\r\nCOM=2\r\nId=b-id\r\n"
                                          "LampLimitHours=2000\r\n"));
        RoomListWindow w(f.path("Rooms.ini"), f.dialogs);
        QVERIFY(w.saveClick());
        const QString idA = w.editedRooms().at(0).id;
        QVERIFY(console::rooms::isValidRoomId(idA));
        QCOMPARE(w.editedRooms().at(1).id, QStringLiteral("b-id"));

        w.RoomTable->item(0, RoomListWindow::NameColumn)->setText("A 新名");
        w.RoomTable->setCurrentCell(1, 0);
        f.dialogs.answers = {true};
        w.removeClick();
        w.AddButton->click();
        QVERIFY(w.saveClick());
        QVERIFY(w.saveClick());

        const console::rooms::RoomList read = console::rooms::readRoomFile(f.path("Rooms.ini"));
        QVERIFY(read.ok());
        QCOMPARE(read.rooms.size(), 2);
        QCOMPARE(read.rooms[0].name, QStringLiteral("A 新名"));
        QCOMPARE(read.rooms[0].id, idA);
        QVERIFY(console::rooms::isValidRoomId(read.rooms[1].id));
        QVERIFY(read.rooms[1].id != idA && read.rooms[1].id != "b-id");
        QCOMPARE(w.editedRooms().at(1).id, read.rooms[1].id);
        const platform::IniFile ini(f.path("Rooms.ini"));
        QCOMPARE(ini.readString("Room1", "LampWarnHours"), QStringLiteral("1500"));
        QVERIFY(!ini.valueExists("Room2", "LampLimitHours"));
        QFile file(f.path("Rooms.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith(campus));
    }

    // The entries are in the pop-up menu in settings mode only; the overview
    // once the list has a room. The list's test reports the room's line.
    void menuEntriesAndTheListsTest()
    {
        ConsoleFixture f;
        f.startConnected();
        auto* tools = f.form->findChild<RoomTools*>();
        QVERIFY(tools);
        emit f.form->PopupMenu1->aboutToShow();
        QVERIFY(!tools->actRoomList->isVisible());
        f.form->enterSettingsMode();
        emit f.form->PopupMenu1->aboutToShow();
        QVERIFY(tools->actRoomList->isVisible());
        QVERIFY(!tools->actOverview->isVisible()); // no Rooms.ini: nothing to show

        RoomRig rig(f);
        rig.writeRooms({{"教室 101", 2}});
        rig.controllers["fake2"] = {9, false};
        tools->setPortFactory([&rig] { return rig.makePort(); });
        emit f.form->PopupMenu1->aboutToShow();
        QVERIFY(tools->actOverview->isVisible());

        tools->actRoomList->trigger();
        RoomListWindow* list = tools->roomList();
        QVERIFY(list);
        list->RoomTable->setCurrentCell(0, 0);
        list->TestButton->click();
        QVERIFY(runUntil(f, [&] { return list->StatusLabel->text().contains("已连接"); }));
        QVERIFY(list->StatusLabel->text().contains("教室 101"));
        QVERIFY(list->StatusLabel->text().contains("Dovra"));
        QCOMPARE(rig.openPorts(), 0);
    }

    // Check all: each room's row shows its own line state as its answers
    // come, with model, panel and firmware of the rooms that answer.
    void overviewFillsFromAnswers()
    {
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"教室 101", 1}, {"教室 102", 2}, {"Lab C", 3}});
        rig.controllers["fake1"] = {9, false};
        rig.controllers["fake2"] = {9, true}; // stopped: never answers
        rig.missing = {"fake3"};
        auto w = rig.overview();
        QCOMPARE(w->RoomTable->rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(w->cellText(row, RoomOverview::LineColumn), QString("未检查"));
        QCOMPARE(w->cellText(0, RoomOverview::BackupColumn), QString("无"));

        click(w->CheckButton);
        QVERIFY(!w->CheckButton->isEnabled()); // one run at a time
        QVERIFY(w->CancelButton->isEnabled());
        // The handshake is answered before the model: the row shows the line
        // first, the model once it is known.
        QVERIFY(runUntil(f, [&] { return w->cellText(0, RoomOverview::LineColumn) == "已连接"; }));
        QCOMPARE(w->cellText(0, RoomOverview::ModelColumn), QString());
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        QCOMPARE(w->cellText(0, RoomOverview::FirmwareColumn), QString("7.2.1"));

        QCOMPARE(w->cellText(0, RoomOverview::ModelColumn), QString("Dovra"));
        QVERIFY(!w->cellText(0, RoomOverview::PanelColumn).isEmpty());
        QCOMPARE(w->cellText(1, RoomOverview::LineColumn), QString("无应答"));
        QCOMPARE(w->cellText(1, RoomOverview::ModelColumn), QString());
        QCOMPARE(w->cellText(2, RoomOverview::LineColumn), QString("串口无法打开"));
        QVERIFY(w->CheckButton->isEnabled());
        QVERIFY(!w->CancelButton->isEnabled());
        QCOMPARE(rig.openPorts(), 0); // every line it opened is closed again
    }

    // The number of lines open at once is the window's setting.
    void checkAllKeepsToTheLinesSetting_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("one line") << 1;
        QTest::newRow("three lines") << 3;
    }
    void checkAllKeepsToTheLinesSetting()
    {
        QFETCH(int, jobs);
        ConsoleFixture f;
        RoomRig rig(f);
        QList<QPair<QString, int>> rooms;
        for (int com = 1; com <= 6; ++com) {
            rooms.append({QStringLiteral("R%1").arg(com), com});
            rig.controllers[QStringLiteral("fake%1").arg(com)] = {9, com % 2 == 0};
        }
        rig.writeRooms(rooms);
        auto w = rig.overview();
        w->JobsEdit->setValue(jobs);
        click(w->CheckButton);
        int most = 0;
        QVERIFY(runUntil(f, [&] {
            most = std::max(most, rig.openPorts());
            return !w->runner().isRunning();
        }));
        QCOMPARE(most, jobs);
        for (int row = 0; row < 6; ++row)
            QCOMPARE(w->cellText(row, RoomOverview::LineColumn),
                     QString(row % 2 == 1 ? "无应答" : "已连接"));
    }

    // Backing up the chosen rooms shows each room's progress; cancel stops
    // every line, leaves no file and says so per room.
    void backupShowsProgressAndCancelLeavesNoFile()
    {
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}, {"B", 2}, {"C", 3}});
        for (const char* d : {"fake1", "fake2", "fake3"})
            rig.controllers[d] = {9, false};
        auto w = rig.overview();
        w->RoomTable->selectRow(0);
        w->RoomTable->selectionModel()->select(w->RoomTable->model()->index(2, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
        click(w->BackupChosenButton);
        QVERIFY(!w->progressBar(0)); // no bar before the room's work moves
        QVERIFY(runUntil(f, [&] { return w->progressBar(0) && w->progressBar(0)->value() >= 20; }));
        QCOMPARE(w->progressBar(0)->maximum(), 255);
        QVERIFY(w->progressBar(2)->value() > 0);
        QVERIFY(!w->progressBar(1)); // not chosen
        QVERIFY(w->cellText(0, RoomOverview::LeftColumn).contains(':'));
        QVERIFY(!rig.portOf("fake2"));

        click(w->CancelButton);
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        QCOMPARE(w->cellText(0, RoomOverview::ResultColumn).left(3), QString("已取消"));
        QCOMPARE(w->cellText(2, RoomOverview::ResultColumn).left(3), QString("已取消"));
        QCOMPARE(w->cellText(1, RoomOverview::ResultColumn), QString());
        QCOMPARE(rig.openPorts(), 0);
        // The cancelled lines took leave as the console does at exit.
        QVERIFY(rig.portOf("fake1")->writtenHex().contains("FE 01 14 1B 03 33 FF"));
        QVERIFY(console::rooms::roomBackups(f.path("out"), "A").isEmpty());
        QVERIFY(console::rooms::roomBackups(f.path("out"), "C").isEmpty());
        QCOMPARE(w->cellText(0, RoomOverview::BackupColumn), QString("无"));
    }

    // Closing the window in the middle of a backup cancels it: every open
    // line takes its leave (20,27,3 twice) and is closed before the window goes.
    void closingMidRunTakesLeaveOnEveryOpenLine()
    {
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}, {"B", 2}});
        for (const char* d : {"fake1", "fake2"})
            rig.controllers[d] = {9, false};
        auto w = rig.overview();
        w->show();
        w->FolderEdit->setText(f.path("out"));
        click(w->BackupAllButton);
        QVERIFY(runUntil(f, [&] { return w->progressBar(1) && w->progressBar(1)->value() >= 5; }));
        QCOMPARE(rig.openPorts(), 2);

        QVERIFY(!w->close()); // not yet: the lines take their leave first
        QVERIFY(w->isVisible());
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        QCoreApplication::processEvents();
        QVERIFY(!w->isVisible());
        QCOMPARE(rig.openPorts(), 0);
        for (const char* d : {"fake1", "fake2"})
            QCOMPARE(rig.portOf(d)->writtenHex().count("FE 01 14 1B 03 33 FF"), 2);
        QVERIFY(questions(f.dialogs).isEmpty());
    }

    // During a restore the window asks before it cancels: a half-written
    // controller is worse than a window left open.
    void closingDuringARestoreAsksFirst()
    {
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}});
        rig.controllers["fake1"] = {9, false};
        auto w = rig.overview();
        w->show();
        w->FolderEdit->setText(f.path("out"));
        click(w->BackupAllButton);
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        const QStringList files = console::rooms::roomBackups(f.path("out"), "A");
        QCOMPARE(files.size(), 1);
        const QString file = files.first();
        w->RoomTable->selectRow(0);
        f.dialogs.files = {file};
        f.dialogs.answers = {true};
        w->restoreClick();
        QVERIFY(runUntil(f, [&] { return w->progressBar(0) && w->progressBar(0)->value() >= 3; }));

        f.dialogs.answers = {false};
        QVERIFY(!w->close());
        QCOMPARE(questions(f.dialogs).last(),
                 QStringLiteral("恢复尚未完成，中控将只写入一部分数据。仍要关闭吗？"));
        f.clock.advance(500);
        QVERIFY(w->runner().isRunning()); // "no": the restore goes on

        f.dialogs.answers = {true};
        QVERIFY(!w->close());
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        QCoreApplication::processEvents();
        QVERIFY(!w->isVisible());
        QCOMPARE(rig.portOf("fake1")->writtenHex().count("FE 01 14 1B 03 33 FF"), 2);
        QCOMPARE(w->cellText(0, RoomOverview::ResultColumn).left(3), QString("已取消"));
    }

    // A finished backup is shown as the room's last backup; a restore of it
    // asks first and writes nothing on a "no".
    void backupThenRestoreAsksFirst()
    {
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}});
        rig.controllers["fake1"] = {9, false};
        auto w = rig.overview();
        click(w->BackupAllButton);
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        const QStringList files = console::rooms::roomBackups(f.path("out"), "A");
        QCOMPARE(files.size(), 1);
        QCOMPARE(w->cellText(0, RoomOverview::ResultColumn), QString("完成"));
        QVERIFY(w->cellText(0, RoomOverview::BackupColumn) != QString("无"));
        QCOMPARE(w->progressBar(0)->value(), w->progressBar(0)->maximum());

        w->RoomTable->selectRow(0);
        const int portsBefore = int(rig.ports.size());
        f.dialogs.files = {files.first()};
        f.dialogs.answers = {false};
        w->restoreClick();
        QCOMPARE(questions(f.dialogs).size(), 1);
        QVERIFY(questions(f.dialogs).first().contains("数据恢复前请先确定当前数据没有用再做！"));
        QVERIFY(questions(f.dialogs).first().contains("A"));
        // The backup's time as the table shows it: local time.
        QVERIFY(questions(f.dialogs).first().contains(w->cellText(0, RoomOverview::BackupColumn)));
        QVERIFY(!w->runner().isRunning());
        QCOMPARE(int(rig.ports.size()), portsBefore); // no line opened

        f.dialogs.files = {files.first()};
        f.dialogs.answers = {true};
        w->restoreClick();
        QVERIFY(w->runner().isRunning());
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        QCOMPARE(w->cellText(0, RoomOverview::ResultColumn), QString("完成"));
    }

    // Another run holds the backup folder: the window waits without holding
    // anything up, starts once the holder lets go, or names the holder after
    // 10 s; a cancel gives up the wait.
    void backupWaitsForTheFolderWithoutHoldingUpTheWindow_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("lets go after 5 s") << "lets go";
        QTest::newRow("holds it throughout") << "holds";
        QTest::newRow("the wait cancelled") << "cancel";
    }
    void backupWaitsForTheFolderWithoutHoldingUpTheWindow()
    {
        QFETCH(QString, holder);
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}});
        rig.controllers["fake1"] = {9, false};
        const QString lockPath = console::rooms::backupLockPath(f.path("out"));
        QVERIFY(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
        platform::OwnerLock other(lockPath);
        QCOMPARE(other.tryTake(), platform::OwnerLock::Result::Taken);
        auto w = rig.overview();

        click(w->BackupAllButton);
        // The click has returned; nothing started, the window says why.
        QVERIFY(!w->runner().isRunning());
        QVERIFY2(w->StatusLabel->text().contains(
                     QString("进程 %1").arg(QCoreApplication::applicationPid())),
                 qPrintable(w->StatusLabel->text()));
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                 w->CheckButton, w->BackupAllButton, w->RestoreButton, w->FolderButton})
            QVERIFY(!b->isEnabled());
        QVERIFY(w->CancelButton->isEnabled());
        f.clock.advance(3000);
        QVERIFY(!w->runner().isRunning());
        QVERIFY(rig.ports.isEmpty());

        if (holder == "cancel") {
            click(w->CancelButton);
            QVERIFY(w->BackupAllButton->isEnabled());
            other.release();
            f.clock.advance(20'000);
            QVERIFY(rig.ports.isEmpty()); // given up: it did not start later
            QVERIFY(f.dialogs.messages().isEmpty());
            return;
        }
        if (holder == "lets go") {
            f.clock.advance(2000);
            other.release();
            QVERIFY(runUntil(
                f, [&] { return w->runner().isRunning(); }, nullptr, 1000));
            QVERIFY(runUntil(
                f, [&] { return !w->runner().isRunning(); }, &w->runner()));
            QCOMPARE(w->cellText(0, RoomOverview::ResultColumn), QString("完成"));
            QCOMPARE(console::rooms::roomBackups(f.path("out"), "A").size(), 1);
            QVERIFY(!QFileInfo::exists(lockPath)); // let go after the run
            QVERIFY(f.dialogs.messages().isEmpty());
            return;
        }
        f.clock.advance(7000);
        QCOMPARE(f.dialogs.messages().size(), 1);
        const QString refusal = f.dialogs.messages().first();
        QVERIFY2(refusal.contains(QString("进程 %1，主机 %2")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(platform::OwnerLock::self().host)),
                 qPrintable(refusal));
        QVERIFY(w->BackupAllButton->isEnabled());
        QVERIFY(!w->CancelButton->isEnabled());
        QVERIFY(rig.ports.isEmpty());
        QVERIFY(console::rooms::roomBackups(f.path("out"), "A").isEmpty());
        QVERIFY(other.isHeld());
    }

    // Browsing to another folder shows its backups (to restore from); new
    // backups go there only when the user says so, which Rooms.ini then keeps.
    void browsingMovesTheBackupsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("only shown") << false;
        QTest::newRow("backups move there") << true;
    }
    void browsingMovesTheBackupsOnlyWhenAsked()
    {
        QFETCH(bool, move);
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}});
        rig.controllers["fake1"] = {9, false};
        const QString out = QDir::cleanPath(f.path("out"));
        const QString other = QDir::cleanPath(f.path("other"));
        const QString oldFile = other + "/Backups/A/A-20240101T080000Z.bak";
        QVERIFY(QDir().mkpath(QFileInfo(oldFile).absolutePath()));
        QVERIFY(platform::writeFileAtomically(oldFile, QByteArray(32768, 'o')));
        auto w = rig.overview();
        QCOMPARE(w->backupFolder(), out);
        QCOMPARE(w->shownFolder(), out);
        QCOMPARE(w->cellText(0, RoomOverview::BackupColumn), QString("无"));

        f.dialogs.folders = {other};
        f.dialogs.answers = {move};
        click(w->FolderButton);
        QCOMPARE(questions(f.dialogs).size(), 1);
        QVERIFY(questions(f.dialogs).first().contains(other));
        QCOMPARE(w->shownFolder(), other);
        w->settleLastBackups();
        QCOMPARE(
            w->cellText(0, RoomOverview::BackupColumn),
            console::rooms::backupTimeText(QDateTime({2024, 1, 1}, {8, 0, 0}, QTimeZone::utc())));
        const QString target = move ? other : out;
        QCOMPARE(w->backupFolder(), target);
        QCOMPARE(console::rooms::readRoomFile(f.path("Rooms.ini")).backupFolder, target);
        QCOMPARE(w->TargetLabel->isVisibleTo(w.get()), !move);
        if (!move)
            QVERIFY(w->TargetLabel->text().contains(out));

        click(w->BackupAllButton);
        QVERIFY(runUntil(
            f, [&] { return !w->runner().isRunning(); }, &w->runner()));
        QCOMPARE(console::rooms::roomBackups(target, "A").size(), move ? 2 : 1);
        QCOMPARE(w->shownFolder(), target); // the table follows the backups
        QCOMPARE(f.readFile("other/Backups/A/A-20240101T080000Z.bak"), QByteArray(32768, 'o'));
        if (!move)
            QVERIFY(console::rooms::roomBackups(other, "A") == QStringList{oldFile});
    }

    // The last-backup column is read on a thread of its own and once per
    // change: a backup shows its own file without reading the folder again.
    void lastBackupsAreReadAwayFromTheWindowOncePerChange()
    {
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}, {"B", 2}});
        rig.controllers["fake1"] = {9, false};
        const QString folderB = f.path("out/Backups/B/");
        QVERIFY(QDir().mkpath(folderB));
        QVERIFY(platform::writeFileAtomically(folderB + "B-20240101T080000Z.bak", "x"));
        RoomOverview w(RoomOverview::Seams{f.clock, f.dialogs, [&rig] { return rig.makePort(); }},
                       f.state.ExeDir, 9600, rig.lines);
        QCOMPARE(w.cellText(1, RoomOverview::BackupColumn), QString("读取中…"));
        w.settleLastBackups();
        const QString shownB =
            console::rooms::backupTimeText(QDateTime({2024, 1, 1}, {8, 0, 0}, QTimeZone::utc()));
        QCOMPARE(w.cellText(0, RoomOverview::BackupColumn), QString("无"));
        QCOMPARE(w.cellText(1, RoomOverview::BackupColumn), shownB);

        // A newer file of B, made elsewhere; then A is backed up.
        QVERIFY(platform::writeFileAtomically(folderB + "B-20250101T080000Z.bak", "x"));
        w.RoomTable->selectRow(0);
        click(w.BackupChosenButton);
        QVERIFY(runUntil(
            f, [&] { return !w.runner().isRunning(); }, &w.runner()));
        const QStringList filesA = console::rooms::roomBackups(f.path("out"), "A");
        QCOMPARE(filesA.size(), 1);
        QCOMPARE(
            w.cellText(0, RoomOverview::BackupColumn),
            console::rooms::backupTimeText(*console::rooms::lastBackupTime(f.path("out"), "A")));
        QCOMPARE(w.cellText(1, RoomOverview::BackupColumn), shownB);

        w.reload();
        w.settleLastBackups();
        QCOMPARE(
            w.cellText(1, RoomOverview::BackupColumn),
            console::rooms::backupTimeText(QDateTime({2025, 1, 1}, {8, 0, 0}, QTimeZone::utc())));
    }

    // What the campus service saw is read from its history: the state and
    // since when, lamp hours, open events. Without a history nothing is made.
    void overviewShowsWhatTheCampusServiceSaw()
    {
        ConsoleFixture f;
        RoomRig rig(f);
        rig.writeRooms({{"A", 1}, {"B", 2}, {"C", 3}});
        QStringList ids;
        QVERIFY(console::rooms::writeRoomFile(
                    f.state.ExeDir + "Rooms.ini",
                    console::rooms::readRoomFile(f.state.ExeDir + "Rooms.ini"), &ids)
                    .isEmpty());
        const QString store = f.state.ExeDir + campus::HistoryDatabase::kDefaultFileName;
        {
            auto w = rig.overview();
            for (int row = 0; row < 3; ++row)
                QCOMPARE(w->cellText(row, RoomOverview::WatchColumn), QString("—"));
            QVERIFY(!QFile::exists(store));
        }
        const QDateTime since({2026, 3, 2}, {7, 30}, QTimeZone::utc());
        {
            campus::HistoryDatabase db({}, f.state.ExeDir, "overview-store");
            QVERIFY2(db.open(), qPrintable(db.lastError()));
            campus::CheckRecord ok{since, ids[0],  campus::CheckState::Ok, 9,
                                   {},    "7.2.1", 1500LL * 3600};
            QVERIFY(db.writeCheck(ok));
            for (int i = 0; i < 2; ++i)
                QVERIFY(db.writeCheck({since.addSecs(60 * i), ids[1], campus::CheckState::Failed}));
            QVERIFY(db.writeEvent({campus::EventChange::Opened, campus::EventKind::LampWarn, ids[0],
                                   "A: lamp", since}));
            QVERIFY(db.writeEvent({campus::EventChange::Opened, campus::EventKind::Offline, ids[1],
                                   "B: offline", since}));
        }
        auto w = rig.overview();
        const QString at = since.toLocalTime().toString("MM-dd HH:mm");
        QCOMPARE(w->cellText(0, RoomOverview::WatchColumn), QString("在线（%1 起）").arg(at));
        QCOMPARE(w->cellText(0, RoomOverview::LampColumn), QString("1500"));
        QCOMPARE(w->cellText(0, RoomOverview::EventsColumn), QString("灯泡将到期"));
        QCOMPARE(w->cellText(1, RoomOverview::WatchColumn), QString("离线（%1 起）").arg(at));
        QCOMPARE(w->cellText(1, RoomOverview::EventsColumn), QString("离线"));
        QCOMPARE(w->cellText(2, RoomOverview::WatchColumn), QString("—"));
        QCOMPARE(w->cellText(2, RoomOverview::LampColumn), QString());
    }

    // With a room line open beside the console's, the monitor names the line
    // of every frame.
    void monitorNamesTheRoomOfEachFrame()
    {
        ConsoleFixture f;
        f.startConnected(); // the console on COM 1, no room of the list
        RoomRig rig(f);
        rig.writeRooms({{"教室 101", 2}});
        rig.controllers["fake2"] = {9, false};
        auto* tools = f.form->findChild<RoomTools*>();
        QVERIFY(tools);
        tools->setPortFactory([&rig] { return rig.makePort(); });
        f.form->enterSettingsMode();
        f.form->Tools->openMonitor();
        auto* monitor = f.form->Tools->monitor();
        f.link.send({20, 27, 1}); // a frame of the console's own line
        QVERIFY(!monitor->showsLines());

        tools->openOverview();
        click(tools->overview()->CheckButton);
        QVERIFY(runUntil(f, [&] { return !tools->overview()->runner().isRunning(); }));
        QVERIFY(monitor->showsLines());
        QSet<QString> lines;
        bool roomAnswered = false;
        for (const auto* e : monitor->shownEntries()) {
            lines.insert(e->line);
            roomAnswered |=
                e->line == "教室 101" && e->direction == platform::linemonitor::Direction::Received;
        }
        QCOMPARE(lines, (QSet<QString>{"本机线路", "教室 101"}));
        QVERIFY(roomAnswered);
        // The room's frames went out on its own port only.
        QVERIFY(!f.port.writtenHex().contains("FE 01 14 1B 03 33 FF"));
    }

    // Opening a room takes leave of the old controller, runs the handshake on
    // the room's port at its baud rate and shows what a fresh start there
    // shows: nothing a model-1 room hid stays hidden in a model-9 room.
    void openRoomStartsTheRoomAfresh()
    {
        QTemporaryDir dir;
        const QString exeDir = dir.path() + '/';
        testsupport::VirtualClock clock;
        FakePort port(clock);
        testsupport::ScriptedDialogs dialogs;
        testsupport::RecordingShell shell;
        testsupport::FakeCaptureDevices capture;
        const auto write = [&](const char* name, const QByteArray& bytes) {
            QFile file(exeDir + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("Info.ini", "[Option]\r\nCOM=1\r\n");
        write("ports.ini", "[Ports]\r\nCOM1=fake1\r\nCOM2=fake2\r\n");
        write("Rooms.ini", "\xEF\xBB\xBF[Room1]\r\nName=教室 101\r\nCOM=1\r\n"
                           "[Room2]\r\nName=教室 202\r\nCOM=2\r\nBaudRate=9600\r\n");
        port.setPeer([&port](const QByteArray& frame) {
            const bool model1 = port.openedDevice() == "fake1";
            if (frame == hex("FE 01 14 07 00 1C FF"))
                return QList<QByteArray>{hex("FE 14 01 07 07 02 01")};
            if (frame.size() > 4 && quint8(frame[2]) == 20 && quint8(frame[3]) == 28)
                return QList<QByteArray>{model1 ? hex("FE 14 01 1C 00 00 00 01 00 00")
                                                : hex("FE 14 01 1C 00 00 00 09 00 00 00")};
            if (frame.size() > 4 && quint8(frame[2]) == 2 && quint8(frame[3]) == 181)
                return QList<QByteArray>{hex("FE 02 01 B5 30 00 4C 74 00")};
            return QList<QByteArray>{};
        });

        console::ConsoleSession session({clock, dialogs, shell, capture}, port, exeDir);
        console::TForm1& first = session.start();
        clock.advance(3000);
        QCOMPARE(session.context()->state.modelCode, 1);
        const auto editorHides = [&session] {
            return session.mainWindow()
                ->windows()
                .Setup->findChild<QWidget*>("GroupBox10")
                ->isHidden();
        };
        QVERIFY(first.TrackBarMic->isHidden());
        QVERIFY(editorHides());
        QVERIFY(first.windowTitle().endsWith("教室 101"));
        QCOMPARE(port.openedBaud(), 2400); // Info.ini's: the room has none of its own

        port.clearWritten();
        QCOMPARE(session.openRoom({"教室 202", 2, 9600}), QString());
        const QStringList sent = port.writtenHex();
        QCOMPARE(sent.mid(0, 3), (QStringList{"FE 01 14 1B 03 33 FF", "FE 01 14 1B 03 33 FF",
                                              "FE 01 14 07 00 1C FF"}));
        QCOMPARE(port.openedDevice(), QString("fake2"));
        QCOMPARE(port.openedBaud(), 9600);
        clock.advance(3000);

        console::TForm1* second = session.mainWindow();
        QCOMPARE(session.context()->state.modelCode, 9);
        QVERIFY(!second->TrackBarMic->isHidden());
        QVERIFY(!editorHides());
        QVERIFY(second->windowTitle().endsWith("教室 202"));
        QCOMPARE(platform::IniFile(exeDir + "Info.ini").readInteger("Option", "COM", 0), 2);
    }
};

QTEST_MAIN(TestRoomsWindows)
#include "tst_roomswindows.moc"
