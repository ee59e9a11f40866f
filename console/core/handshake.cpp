/*
 * Opens the serial line that Info.ini's Option section names and probes the controller with a
 * version request until it answers. open() runs openPort(), which reads COM and the baud rate and
 * resolves the device, and then probeAgain(). Both hand callbacks to openDevice() and
 * probeAfterOpen() and read a local that, at the blocking pace, the callback has set before the
 * call returns. probe() repeats through the pace's listen until accept() sets Connected or the
 * attempts run out. startConversation() then announces the PC and asks the link for the model.
 */
#include "console/core/handshake.h"

#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/infokeys.h"
#include "console/core/linepace.h"
#include "platform/paths.h"
#include <QCoreApplication>

namespace console
{

namespace ik = infokeys;

bool Handshake::open()
{
    // No probe is sent when the port did not open.
    return openPort() && probeAgain();
}

bool Handshake::openPort()
{
    m_state.ComNumber = m_info.readInteger(ik::Option, ik::COM, ik::COMDefault);
    const int baud = m_info.readInteger(ik::Option, ik::BaudRate, ik::BaudRateDefault);
    m_device.clear();
    m_openError.clear();
    // COM 0, the default, means no port: nothing is opened and device() stays empty.
    if (m_state.ComNumber == 0) {
        m_state.Connected = false;
        return false;
    }
    bool opened = false;
    openDevice(platform::resolveComPort(m_state.ExeDir, m_state.ComNumber), baud,
               [&opened](const busframe::OpenResult& r) { opened = r.ok; });
    return opened;
}

void Handshake::openDevice(const QString& device, int baudRate,
                           std::function<void(const busframe::OpenResult&)> done)
{
    m_device = device;
    m_baud = baudRate;
    m_openError.clear();
    m_pace.pause(kBeforeOpenMs, [this, done = std::move(done)] {
        auto opened = [this, done](const busframe::OpenResult& r) {
            if (!r.ok) {
                m_openError = r.error;
                m_state.Connected = false;
            }
            done(r);
        };
        if (m_pace.timed())
            m_port.openAsync(m_device, m_baud, opened);
        else
            opened(m_port.open(m_device, m_baud));
    });
}

void Handshake::reopened()
{
    m_openError.clear();
    // With Connected cleared, the next probe sends the version request again instead of reporting
    // success at once.
    m_state.Connected = false;
    m_state.HandshakePending = true;
    // The conversation after the handshake runs as at start, volumes included.
    m_state.FirstPanelInfo = true;
}

bool Handshake::probeAgain()
{
    bool connected = false;
    probeAfterOpen([&connected](bool c) { connected = c; });
    return connected;
}

void Handshake::probeAfterOpen(std::function<void(bool connected)> done)
{
    m_pace.pause(kAfterOpenMs, [this, done = std::move(done)] { probe(1, done); });
}

void Handshake::probe(int attempt, std::function<void(bool connected)> done)
{
    if (m_state.Connected) {
        done(true);
        return;
    }
    m_pace.send({module::Main, command::Version, 0});
    m_pace.listen(kProbeWaitMs, [this, attempt, done = std::move(done)] {
        // With kProbes at 2, attempts 1 and 2 each send and listen 300 ms, then done(false). An
        // answer during a listen recurses into probe(), which reports true without sending.
        if (m_state.Connected || attempt < kProbes)
            probe(attempt + 1, done);
        else
            done(false);
    });
}

void Handshake::accept(const busframe::AnswerView& answer)
{
    // Data bytes 7, 2, 1 give "7.2.1".
    m_firmware =
        QStringLiteral("%1.%2.%3").arg(answer.data(0)).arg(answer.data(1)).arg(answer.data(2));
    m_state.SecurityFirmware = answer.data(0) >= kSecurityMajorVersion;
    m_state.Connected = true;
    // COM is written back only after an answer came on it.
    m_info.writeInteger(ik::Option, ik::COM, m_state.ComNumber);
    m_state.HandshakePending = false;
}

QString Handshake::connectedText()
{
    return QCoreApplication::translate("Handshake", "电脑与中控连接成功！");
}

void Handshake::startConversation()
{
    m_pace.send({module::Main, command::PcPresence, command::PcArrived});
    m_pace.pause(kBeforeModelRequestMs, [this] { m_link.requestModel(); });
}

} // namespace console
