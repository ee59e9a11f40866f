#include "console/main/consolesession.h"

#include "console/core/commands.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/core/infokeys.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/rooms/windows/roomoverview.h"
#include "console/rooms/windows/roomtools.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QTimer>

namespace console
{

namespace ik = infokeys;

busframe::OpenResult RoomBaudPort::open(const QString& device, int baudRate)
{
    return m_line.open(device, m_baud > 0 ? m_baud : baudRate);
}

void RoomBaudPort::openAsync(const QString& device, int baudRate, OpenHandler done)
{
    m_line.openAsync(device, m_baud > 0 ? m_baud : baudRate, std::move(done));
}

void RoomBaudPort::setChunkHandler(ChunkHandler handler)
{
    m_line.setChunkHandler(std::move(handler));
}

void RoomBaudPort::setLossHandler(LossHandler handler)
{
    m_line.setLossHandler(std::move(handler));
}

ConsoleSession::ConsoleSession(const Seams& seams, busframe::SerialPort& port, QString exeDir,
                               QObject* parent)
    : QObject(parent), m_seams(seams), m_port(port), m_exeDir(std::move(exeDir))
{
}

ConsoleSession::~ConsoleSession()
{
    tearDown();
}

void ConsoleSession::buildAndStart()
{
    // The core (state, files, link) exists before any window, so no answer can
    // reach a window that is not there yet.
    m_core = createConsoleCore(m_port, m_seams.clock, m_exeDir);
    m_ctx =
        std::make_unique<ConsoleContext>(*m_core, m_seams.dialogs, m_seams.shell, m_seams.capture);
    m_form = startConsole(*m_ctx, [this](TForm1& form) { connectRoomTools(form); });
}

void ConsoleSession::connectRoomTools(TForm1& form)
{
    if (auto* tools = form.findChild<rooms::RoomTools*>()) {
        connect(tools, &rooms::RoomTools::openRoomRequested, this, [this](const rooms::Room& room) {
            // Later, from the event loop: the request comes from a window
            // that the switch destroys.
            QTimer::singleShot(0, this, [this, room] {
                const QString why = openRoom(room);
                if (!why.isEmpty() && m_form)
                    m_seams.dialogs.message(m_form.get(), why);
            });
        });
    }
}

void ConsoleSession::tearDown()
{
    // Windows first (they let go of their answer rows), then the line, then
    // the link that served it.
    m_form.reset();
    m_ctx.reset();
    m_port.close();
    m_core.reset();
}

void ConsoleSession::useRoomOfInfoIni()
{
    const platform::IniFile info(m_exeDir + QStringLiteral("Info.ini"));
    const int com = info.readInteger(ik::Option, ik::COM, ik::COMDefault);
    const rooms::RoomList list = rooms::readRoomFile(rooms::roomFilePath(m_exeDir));
    m_port.setBaudRate(0);
    for (const rooms::Room& room : list.rooms)
        if (room.com == com)
            m_port.setBaudRate(room.baudRate);
}

TForm1& ConsoleSession::start()
{
    useRoomOfInfoIni();
    buildAndStart();
    return *m_form;
}

QString ConsoleSession::openRoom(const rooms::Room& room)
{
    if (room.com <= 0)
        return QCoreApplication::translate("ConsoleSession", "房间“%1”没有有效的端口号。")
            .arg(room.name);
    // The room's port becomes the console's before anything is closed, so a
    // settings file that cannot be written leaves the console as it was.
    platform::IniFile info(m_exeDir + QStringLiteral("Info.ini"));
    if (!info.writeInteger(ik::Option, ik::COM, room.com))
        return QCoreApplication::translate("ConsoleSession",
                                           "无法打开房间“%1”：Info.ini 不能写入（%2）。")
            .arg(room.name, info.path());

    const bool shown = m_form && m_form->isVisible();
    const QPoint where = m_form ? m_form->pos() : QPoint();
    const bool settingsMode = m_form && m_form->inSettingsMode();
    const auto* oldTools = m_form ? m_form->findChild<rooms::RoomTools*>() : nullptr;
    const bool overviewShown =
        oldTools && oldTools->overview() && oldTools->overview()->isVisible();

    // Leave-taking as at the console's exit.
    if (m_core && m_port.isOpen()) {
        m_core->link.recall();
        sayGoodbye(m_core->link.pace());
    }
    tearDown();

    m_port.setBaudRate(room.baudRate);
    buildAndStart();
    m_form->move(where);
    // The user had entered settings mode with the password in this run.
    if (settingsMode)
        m_form->enterSettingsMode();
    if (shown)
        m_form->show();
    if (auto* tools = m_form->findChild<rooms::RoomTools*>(); tools && overviewShown)
        tools->openOverview();
    emit roomOpened(room.name);
    return {};
}

} // namespace console
