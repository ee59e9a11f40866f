/*
 * Wires the room features into the console's main window. It adds room list and overview entries
 * to the host's tools menu, shown only in settings mode. It opens each window once and reuses it
 * while it lives, and it runs single-room tests through one lazily made RoomRunner. It keeps the
 * main window's title suffixed with the room on the console's port. Room lines opened by tests or
 * the overview are gathered in one RoomLines object and fed to an attached line monitor. The room
 * file is read again on each query, so edits show without caching.
 */
#include "console/rooms/windows/roomtools.h"

#include "busframe/lineport.h"
#include "console/context/consolecontext.h"
#include "console/context/settingsmodehost.h"
#include "console/core/consolelink.h"
#include "console/core/infokeys.h"
#include "console/rooms/roomlines.h"
#include "console/rooms/windows/roomlistwindow.h"
#include "console/rooms/windows/roomoverview.h"
#include "console/tools/installertools.h"
#include "platform/widgets/linemonitorwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>

namespace console::rooms
{

namespace ik = infokeys;

// Parented to the host window, so this object is destroyed with it. By default each room line gets
// its own new LinePort.
RoomTools::RoomTools(SettingsModeHost& host, ConsoleContext& ctx, InstallerTools* tools)
    : QObject(&host.hostWindow()), m_host(host), m_form(host.hostWindow()), m_ctx(ctx),
      m_ports([] { return std::make_unique<busframe::LinePort>(); })
{
    setObjectName(QStringLiteral("RoomTools"));
    m_lines = new RoomLines(this);
    QMenu* menu = &host.toolsMenu();
    QAction* separator = menu->addSeparator();
    actRoomList = menu->addAction(QCoreApplication::translate("RoomTools", "房间列表…"));
    actRoomList->setObjectName(QStringLiteral("actRoomList"));
    actOverview = menu->addAction(QCoreApplication::translate("RoomTools", "房间总览…"));
    actOverview->setObjectName(QStringLiteral("actOverview"));
    // Visibility is recomputed each time the menu is about to show. Entering settings mode or
    // saving a first room therefore shows in the next opening; the direct call below sets the
    // starting state.
    const auto showEntries = [this, separator] {
        const bool on = inSettingsMode();
        separator->setVisible(on);
        actRoomList->setVisible(on);
        // The overview once there is a room to show.
        actOverview->setVisible(on && haveRooms());
    };
    showEntries();
    connect(menu, &QMenu::aboutToShow, this, showEntries);
    connect(actRoomList, &QAction::triggered, this, &RoomTools::openRoomList);
    connect(actOverview, &QAction::triggered, this, &RoomTools::openOverview);

    // With no InstallerTools, no line monitor follows the room lines.
    if (tools)
        connect(
            tools, &InstallerTools::monitorAttached, this,
            [this](platform::linemonitor::TLineMonitor* monitor) { followRoomLines(*monitor); });
    // The title is rebuilt when the window's title changes and when the link connects, since the
    // console's port and so its room may have changed.
    connect(&m_form, &QWidget::windowTitleChanged, this, [this] { refreshTitle(); });
    connect(&ctx.link, &ConsoleLink::connected, this, [this] { refreshTitle(); });
}

RoomTools::~RoomTools() = default;

RoomListWindow* RoomTools::roomList() const
{
    return m_roomList;
}

RoomOverview* RoomTools::overview() const
{
    return m_overview;
}

bool RoomTools::inSettingsMode() const
{
    return m_host.inSettingsMode();
}

bool RoomTools::haveRooms() const
{
    // Reads and parses the room file under the executable's directory on every call.
    return !readRoomFile(roomFilePath(m_ctx.state.ExeDir)).isEmpty();
}

int RoomTools::consoleBaud() const
{
    // Without an InfoIni the default baud rate is used.
    return m_ctx.InfoIni ? m_ctx.InfoIni->readInteger(ik::Option, ik::BaudRate, ik::BaudRateDefault)
                         : ik::BaudRateDefault;
}

QString RoomTools::currentRoom() const
{
    // A port number of zero or less means no room. Otherwise the first room in the file whose port
    // matches gives the name.
    if (m_ctx.state.ComNumber <= 0)
        return {};
    const RoomList list = readRoomFile(roomFilePath(m_ctx.state.ExeDir));
    for (const Room& room : list.rooms)
        if (room.com == m_ctx.state.ComNumber)
            return room.name;
    return {};
}

void RoomTools::refreshTitle()
{
    // setWindowTitle below emits windowTitleChanged, which calls this again; the flag stops that
    // nested call.
    if (m_titling)
        return;
    QString title = m_form.windowTitle();
    // The last appended suffix is removed only if the title still ends with it, so a title set
    // elsewhere is not cut. E.g. "Console - 房间：A" becomes "Console" and then takes the new room's
    // suffix.
    if (!m_titleSuffix.isEmpty() && title.endsWith(m_titleSuffix))
        title.chop(m_titleSuffix.size());
    const QString room = currentRoom();
    m_titleSuffix = room.isEmpty()
                        ? QString()
                        : QCoreApplication::translate("RoomTools", " - 房间：%1").arg(room);
    m_titling = true;
    m_form.setWindowTitle(title + m_titleSuffix);
    m_titling = false;
}

void RoomTools::openRoomList()
{
    // The window deletes itself on close and the QPointer then reads null, so the next open builds
    // a new window with fresh connections.
    if (!m_roomList) {
        m_roomList = new RoomListWindow(roomFilePath(m_ctx.state.ExeDir), m_ctx.dialogs, &m_form);
        m_roomList->setWindowFlag(Qt::Window);
        m_roomList->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_roomList, &RoomListWindow::testRequested, this, &RoomTools::testRoom);
        // After a save, the overview reloads and the title is rebuilt, since the room on the
        // console's port may have changed.
        connect(m_roomList, &RoomListWindow::saved, this, [this] {
            if (m_overview)
                m_overview->reload();
            refreshTitle();
        });
    }
    m_roomList->show();
    m_roomList->raise();
    m_roomList->activateWindow();
}

void RoomTools::testRoom(const Room& room)
{
    // The runner and its two connections are made once and reused for every later test.
    if (!m_testRunner) {
        m_testRunner = new RoomRunner(m_ctx.clock, m_ports, this);
        connect(
            m_testRunner, &RoomRunner::roomFinished, this, [this](int, const RoomResult& result) {
                // A result that arrives after the room list was closed is dropped.
                if (!m_roomList)
                    return;
                const RoomFacts& f = result.facts;
                // The line state is followed by model, firmware and reason when known, e.g.
                // state，model，固件 x（reason）.
                QString text = lineStateText(f.line);
                if (f.modelKnown)
                    text += QStringLiteral("，") + modelName(f.modelCode, f.brenikVariant);
                if (!f.firmware.isEmpty())
                    text += QCoreApplication::translate("RoomTools", "，固件 %1").arg(f.firmware);
                if (!result.reason.isEmpty())
                    text += QStringLiteral("（") + result.reason + QStringLiteral("）");
                m_roomList->showTestResult(m_testName, text);
            });
        connect(m_testRunner, &RoomRunner::roomLineOpened, this,
                [this](int, ConsoleLink* link) { m_lines->opened(m_testName, link); });
    }
    // A test request while one runs is ignored. m_testName is set only after this check, so
    // results keep the running room's name.
    if (m_testRunner->isRunning())
        return;
    // The handlers above ignore the runner's index argument and label results and lines with this
    // stored name.
    m_testName = room.name;
    m_testRunner->setExeDir(m_ctx.state.ExeDir);
    m_testRunner->setConsoleBaud(consoleBaud());
    m_testRunner->setConsoleCore(&m_ctx.link, &m_ctx.state);
    m_testRunner->checkRooms({room});
}

void RoomTools::openOverview()
{
    if (!m_overview) {
        // The overview shares the clock, dialogs, port factory and the same RoomLines, so its
        // lines are also followed by the monitor.
        m_overview = new RoomOverview({m_ctx.clock, m_ctx.dialogs, m_ports}, m_ctx.state.ExeDir,
                                      consoleBaud(), *m_lines, &m_form);
        m_overview->setAttribute(Qt::WA_DeleteOnClose);
        m_overview->setConsoleCore(&m_ctx.link, &m_ctx.state);
        connect(m_overview, &RoomOverview::openRoomRequested, this, &RoomTools::openRoomRequested);
    }
    m_overview->show();
    m_overview->raise();
    m_overview->activateWindow();
}

void RoomTools::followRoomLines(platform::linemonitor::TLineMonitor& monitor)
{
    using platform::linemonitor::TLineMonitor;
    // The monitor names the console's own line after its room, or uses a generic label when the
    // port has no room.
    monitor.setOwnLineName(currentRoom().isEmpty()
                               ? QCoreApplication::translate("RoomTools", "本机线路")
                               : currentRoom());
    const auto follow = [&monitor, this](const QString& room, ConsoleLink* link) {
        // Skipped for a null link and for the console's own link, which the monitor already
        // follows.
        if (!link || link == &m_ctx.link)
            return; // the console's own line is followed already
        // The monitor is the connection context, so Qt drops these connections when it is
        // destroyed. Each one is also handed to keepConnection.
        monitor.keepConnection(connect(link, &ConsoleLink::frameSent, &monitor,
                                       [&monitor, room](const QByteArray& frame, const QString&) {
                                           monitor.frameSentOn(room, frame);
                                       }));
        monitor.keepConnection(connect(
            link, &ConsoleLink::chunkReceived, &monitor,
            [&monitor, room](const QByteArray& chunk) { monitor.chunkReceivedOn(room, chunk); }));
    };
    // Lines already open are followed now, and lineOpened covers the ones opened later.
    for (const RoomLines::Line& line : m_lines->open())
        follow(line.room, line.link);
    monitor.keepConnection(connect(m_lines, &RoomLines::lineOpened, &monitor, follow));
}

} // namespace console::rooms
