// RoomCore, one room's controller line for the room overview and the backups:
// a core of its own (port, state, link), or the console's open core lent to it.
#pragma once

#include "busframe/serialport.h"
#include "console/core/consolestate.h"
#include "platform/inifile.h"

#include <QObject>
#include <QString>
#include <memory>

namespace platform
{
class Clock;
}

namespace console
{
class ConsoleLink;
}

namespace console::rooms
{

class RoomCore : public QObject
{
    Q_OBJECT
public:
    // A core of its own on `port` (not open yet). Its Info.ini is held in
    // memory: what the room's controller reports never reaches the
    // console's settings file.
    RoomCore(std::unique_ptr<busframe::SerialPort> port, platform::Clock& clock,
             QObject* parent = nullptr);
    // The console's own core, already open: used as it is, never opened,
    // closed or taken leave of here.
    RoomCore(ConsoleLink& consoleLink, ConsoleState& consoleState, QObject* parent = nullptr);
    ~RoomCore() override;

    [[nodiscard]] bool ownsLine() const { return m_port != nullptr; }
    [[nodiscard]] ConsoleLink& link() { return *m_link; }
    [[nodiscard]] ConsoleState& state() { return *m_state; }
    // The core's own port; null for the console's core.
    [[nodiscard]] busframe::SerialPort* port() const { return m_port.get(); }

signals:
    // The line went away by itself (its port is closed by then). Once.
    void lost(const QString& reason);

private:
    std::unique_ptr<busframe::SerialPort> m_port;
    std::unique_ptr<ConsoleState> m_ownState;
    std::unique_ptr<platform::IniFile> m_ownInfo;
    std::unique_ptr<ConsoleLink> m_ownLink;
    ConsoleLink* m_link = nullptr;
    ConsoleState* m_state = nullptr;
};

} // namespace console::rooms
