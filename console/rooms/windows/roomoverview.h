// RoomOverview, every room of Rooms.ini in one table: its line, controller
// and last backup; checks all rooms, backs up all or the chosen ones,
// restores one, opens one in the console.
#pragma once

#include "campus/roomreports.h"
#include "console/rooms/roomlist.h"
#include "console/rooms/roomrunner.h"

#include <QDateTime>
#include <QList>
#include <QThreadPool>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace platform
{
class Clock;
class Dialogs;
} // namespace platform

namespace console
{
class ConsoleLink;
struct ConsoleState;
} // namespace console

namespace console::rooms
{

class BackupFolderLock;
class RoomLines;

class RoomOverview : public QWidget
{
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        PortColumn,
        LineColumn,
        ModelColumn,
        PanelColumn,
        FirmwareColumn,
        BackupColumn,
        WatchColumn,  // what the campus service last saw, from its history
        LampColumn,   // lamp hours, from the same history
        EventsColumn, // the room's open events there
        ProgressColumn,
        LeftColumn,
        ResultColumn,
        ColumnCount
    };

    struct Seams {
        platform::Clock& clock;
        platform::Dialogs& dialogs;
        RoomRunner::PortFactory ports;
    };

    // Rooms.ini and ports.ini are read from `exeDir`; `consoleBaud` is the
    // baud rate of rooms without one. `lines` hears of every room line opened.
    RoomOverview(const Seams& seams, QString exeDir, int consoleBaud, RoomLines& lines,
                 QWidget* parent = nullptr);
    ~RoomOverview() override;

    // The console's own open core: its room is served through it.
    void setConsoleCore(ConsoleLink* link, ConsoleState* state);

    // Reads Rooms.ini again (after the room list was edited); nothing runs.
    void reload();

    // Where backups go: Rooms.ini's BackupFolder (or ~/classroom-backups).
    [[nodiscard]] const QString& backupFolder() const { return m_backupFolder; }
    // Whose backups the table shows and a restore offers: the backup folder,
    // or one browsed to.
    [[nodiscard]] QString shownFolder() const;
    // The last-backup column is read from the folder on a thread of its own;
    // waits for a reading under way and shows it now (for tests).
    void settleLastBackups();
    // Reads what the campus service's history knows of every room (nothing
    // when no service has written one), away from the window's thread.
    void readWatch();

    [[nodiscard]] const QList<Room>& rooms() const { return m_rooms; }
    [[nodiscard]] RoomRunner& runner() { return *m_runner; }
    // The table's text of a cell.
    [[nodiscard]] QString cellText(int row, Column column) const;
    // The bar of a room whose backup or restore has moved; null before.
    [[nodiscard]] QProgressBar* progressBar(int row) const;

    void checkAllClick();
    void backupAllClick();
    void backupChosenClick();
    void restoreClick();
    void openRoomClick();
    void cancelClick();
    // Browses to a folder: its backups are shown; it becomes the backup
    // folder (noted in Rooms.ini) only when the user says so.
    void folderClick();

    QTableWidget* RoomTable = nullptr;
    QPushButton* CheckButton = nullptr;
    QPushButton* BackupAllButton = nullptr;
    QPushButton* BackupChosenButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QLineEdit* FolderEdit = nullptr;
    QPushButton* FolderButton = nullptr;
    QSpinBox* JobsEdit = nullptr;
    QLabel* StatusLabel = nullptr;
    QLabel* TargetLabel = nullptr; // where new backups go, while another folder is shown

protected:
    // During a check or a backup: cancels it as "取消" does and closes once
    // every open line has taken its leave. During a restore: asks first.
    void closeEvent(QCloseEvent* event) override;

signals:
    // The console is to work on this room's line from now on.
    void openRoomRequested(const console::rooms::Room& room);

private:
    void buildTable();
    void setCell(int row, Column column, const QString& text);
    // Reads every room's last backup in `folder` away from the window's thread.
    void readLastBackups(const QString& folder);
    void showLastBackups(int reading, const QList<std::optional<QDateTime>>& times);
    void showLastBackup(int row, const std::optional<QDateTime>& when);
    void showWatch(int reading, const QList<campus::RoomReport>& reports, const QString& error);
    void showFolder(const QString& folder);
    QProgressBar* shownProgressBar(int row);
    [[nodiscard]] QList<int> chosenRows() const;
    // Starts a backup of the rooms in `rows`.
    void backupRows(const QList<int>& rows);
    // Clears the work columns of `rows` and notes them as the run's rooms.
    void beginRun(const QList<int>& rows, const QString& status);
    void showRunning(bool running);
    // The folder's lock is ours: the backup of the rooms in `rows` starts.
    void startBackup(const QList<int>& rows);
    // Lets the folder's lock go, or stops waiting for it.
    void dropFolderLock();
    [[nodiscard]] int rowOf(int runIndex) const;
    // A run, or a backup waiting for the folder's lock.
    [[nodiscard]] bool busy() const;

    void roomStarted(int index);
    void roomLineState(int index, LineState state, const QString& reason);
    void roomFacts(int index, const RoomFacts& facts);
    void roomProgress(int index, int done, int total, qint64 msLeft);
    void roomLineOpened(int index, ConsoleLink* link);
    void roomFinished(int index, const RoomResult& result);
    void runFinished(const RunSummary& summary);

    platform::Clock& m_clock;
    platform::Dialogs& m_dialogs;
    QString m_exeDir;
    RoomLines& m_lines;
    RoomRunner* m_runner = nullptr;
    QList<Room> m_rooms;
    KeepRules m_keep;
    QString m_backupFolder;
    BackupFolderLock* m_folderLock = nullptr; // while a backup run waits for or holds it
    QList<int> m_lockRows;                    // the rooms to back up once it is taken
    QThreadPool m_folderReader;               // one thread: the last backups of every room
    int m_reading = 0;                        // the reading whose answer is shown
    int m_watchReading = 0;                   // the same for the service's history
    QList<int> m_rowsShownSince;              // rows a backup showed after the reading began
    QList<int> m_runRows;                     // the table row of each room of the run under way
    QList<QPointer<ConsoleLink>> m_runLinks;
    RoomTask::Kind m_runKind = RoomTask::Kind::Check;
    bool m_closeWhenDone = false;
};

} // namespace console::rooms
