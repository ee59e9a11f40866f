// RoomTools, the rooms' entries on the console's main window: the room list
// and the room overview in the pop-up menu while software settings mode is on,
// the room's name in the main window's title, and the room lines for the line
// monitor. Without Rooms.ini only the entry that creates the list is there.
#pragma once

#include "console/rooms/roomlist.h"
#include "console/rooms/roomrunner.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace platform::linemonitor
{
class TLineMonitor;
}

namespace console
{
struct ConsoleContext;
class InstallerTools;
class SettingsModeHost;
} // namespace console

namespace console::rooms
{

class RoomLines;
class RoomListWindow;
class RoomOverview;

class RoomTools : public QObject
{
    Q_OBJECT
public:
    // Adds the entries to the host's tools menu; follows the line monitor
    // that `tools` opens, if any.
    RoomTools(SettingsModeHost& host, ConsoleContext& ctx, InstallerTools* tools);
    ~RoomTools() override;

    // Ports of the room lines (a fresh LinePort each by default).
    void setPortFactory(RoomRunner::PortFactory ports) { m_ports = std::move(ports); }

    void openRoomList();
    void openOverview();
    [[nodiscard]] RoomListWindow* roomList() const;
    [[nodiscard]] RoomOverview* overview() const;
    [[nodiscard]] RoomLines& lines() { return *m_lines; }

    // The room of Rooms.ini on the console's own port, empty when none.
    [[nodiscard]] QString currentRoom() const;
    // Appends the room's name to the main window's title (again).
    void refreshTitle();
    // A line monitor shown on the console's line also follows every room line.
    void followRoomLines(platform::linemonitor::TLineMonitor& monitor);

    QAction* actRoomList = nullptr;
    QAction* actOverview = nullptr;

signals:
    // The overview asks the console to work on another room's line.
    void openRoomRequested(const console::rooms::Room& room);

private:
    [[nodiscard]] bool inSettingsMode() const;
    [[nodiscard]] bool haveRooms() const;
    [[nodiscard]] int consoleBaud() const;
    void testRoom(const Room& room);

    SettingsModeHost& m_host;
    QWidget& m_form;
    ConsoleContext& m_ctx;
    RoomRunner::PortFactory m_ports;
    RoomLines* m_lines = nullptr;
    QPointer<RoomListWindow> m_roomList;
    QPointer<RoomOverview> m_overview;
    RoomRunner* m_testRunner = nullptr;
    QString m_testName;    // the room the test runner checks
    QString m_titleSuffix; // what refreshTitle appended last
    bool m_titling = false;
};

} // namespace console::rooms
