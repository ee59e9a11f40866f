#include "console/core/handshake.h"

#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/infokeys.h"
#include "platform/paths.h"
#include <QCoreApplication>

namespace console
{

namespace ik = infokeys;

bool Handshake::open_comport()
{
    return openPort() && probeAgain();
}

bool Handshake::openPort()
{
    m_state.ComNumber = m_info.readInteger(ik::Option, ik::COM, ik::COMDefault);
    const int baud = m_info.readInteger(ik::Option, ik::BaudRate, ik::BaudRateDefault);
    m_device.clear();
    m_openError.clear();
    if (m_state.ComNumber == 0) {
        m_state.Connected = false;
        return false;
    }

    m_device = platform::resolveComPort(m_state.ExeDir, m_state.ComNumber);
    m_baud = baud;
    m_clock.sleep(kBeforeOpenMs);
    if (const busframe::OpenResult opened = m_port.open(m_device, baud); !opened) {
        m_openError = opened.error;
        m_state.Connected = false;
        return false;
    }
    return true;
}

void Handshake::reopened()
{
    m_openError.clear();
    m_state.Connected = false;
    m_state.HandshakePending = true;
    // The conversation after the handshake runs as at start, volumes included.
    m_state.FirstPanelInfo = true;
}

bool Handshake::probeAgain()
{
    m_clock.sleep(kAfterOpenMs);
    return probe();
}

bool Handshake::probe()
{
    for (int probe = 0; probe < 2 && !m_state.Connected; ++probe) {
        m_link.send({module::Main, command::Version, 0});
        m_clock.delay(kProbeWaitMs);
    }
    return m_state.Connected;
}

void Handshake::accept(const busframe::AnswerView& answer)
{
    m_state.SecurityFirmware = answer.data(0) >= kSecurityMajorVersion;
    m_state.Connected = true;
    m_info.writeInteger(ik::Option, ik::COM, m_state.ComNumber);
    m_state.HandshakePending = false;
}

QString Handshake::connectedText()
{
    return QCoreApplication::translate("Handshake", "电脑与中控连接成功！");
}

void Handshake::startConversation()
{
    m_link.send({module::Main, command::PcPresence, command::PcArrived});
    m_clock.sleep(kBeforeModelRequestMs);
    m_link.requestModel();
}

} // namespace console
