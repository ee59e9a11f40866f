#include "console/rooms/roomcore.h"

#include "console/core/consolelink.h"

namespace console::rooms
{

RoomCore::RoomCore(std::unique_ptr<busframe::SerialPort> port, platform::Clock& clock,
                   QObject* parent)
    : QObject(parent), m_port(std::move(port)), m_ownState(std::make_unique<ConsoleState>()),
      m_ownInfo(std::make_unique<platform::IniFile>(platform::IniFile::fromBytes({})))
{
    // No window shows this core's volumes: the link does not read them after
    // the first panel answer (and does not sleep between the two reads).
    m_ownState->FirstPanelInfo = false;
    m_ownLink = std::make_unique<ConsoleLink>(*m_ownState, *m_ownInfo, *m_port, clock);
    // The console's start-up conversation, on timers and without the command delay.
    m_ownLink->setTimedPace();
    m_link = m_ownLink.get();
    m_state = m_ownState.get();
    // A room's line is not reopened after a loss: the loss ends the room's
    // task. This handler takes the place of the link's own line keeper,
    // which only keeps lines opened through the console's start-up.
    m_port->setLossHandler([this](const QString& reason) { emit lost(reason); });
}

RoomCore::RoomCore(ConsoleLink& consoleLink, ConsoleState& consoleState, QObject* parent)
    : QObject(parent), m_link(&consoleLink), m_state(&consoleState)
{
    connect(m_link, &ConsoleLink::lineLost, this, [this] { emit lost(QString()); });
}

RoomCore::~RoomCore()
{
    if (m_port) {
        m_port->setLossHandler({});
        m_port->close();
    }
    // The link lets go of the port before the port goes.
    m_ownLink.reset();
}

} // namespace console::rooms
