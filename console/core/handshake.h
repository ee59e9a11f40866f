#pragma once

#include "busframe/frame.h"
#include "busframe/serialport.h"
#include "console/core/consolestate.h"
#include "platform/clock.h"
#include "platform/inifile.h"

#include <QString>

namespace console
{

// Opens the configured port, probes for the controller and handles its
// handshake answer, which starts the model conversation. Part of the link: it
// sends through it; the link reports what it learned.
class ConsoleLink;

class Handshake
{
public:
    static constexpr int kProbeWaitMs = 300;
    static constexpr int kBeforeOpenMs = 50;
    static constexpr int kAfterOpenMs = 100;
    static constexpr int kBeforeModelRequestMs = 200;
    static constexpr int kSecurityMajorVersion = 7;

    Handshake(ConsoleState& state, busframe::SerialPort& port, platform::Clock& clock,
              platform::IniFile& info, ConsoleLink& link)
        : m_state(state), m_port(port), m_clock(clock), m_info(info), m_link(link)
    {
    }

    // Reads COM and BaudRate, opens "COM" n through ports.ini (see
    // platform::resolveComPort) and probes twice at most, dispatching answers
    // during each 300 ms wait. Returns Connected. Never throws, shows nothing.
    // The same as openPort() followed by probeAgain() when it opened.
    bool open_comport();
    // The first half of open_comport: reads the settings and opens the port.
    // Returns whether it opened; when not, Connected is false and no answer
    // can come.
    bool openPort();

    // The lost line was opened again: the handshake is pending again.
    void reopened();
    // Waits after an open and probes, as open_comport does (after a reopen too).
    bool probeAgain();

    // Module 20, command 7 while the handshake is pending: the controller is
    // there. Notes its firmware, writes COM back and ends the handshake.
    void accept(const busframe::AnswerView& answer);
    // What the handshake starts: "PC here", then the model request.
    void startConversation();
    // The text that tells the user the controller answered.
    [[nodiscard]] static QString connectedText();

    // The device the last open_comport tried, empty when none.
    [[nodiscard]] const QString& device() const { return m_device; }
    [[nodiscard]] int baudRate() const { return m_baud; }
    // Why the last open failed (the line's own text), empty when it opened.
    [[nodiscard]] const QString& openError() const { return m_openError; }

private:
    ConsoleState& m_state;
    busframe::SerialPort& m_port;
    platform::Clock& m_clock;
    platform::IniFile& m_info;
    ConsoleLink& m_link;
    bool probe();

    QString m_device;
    int m_baud = 0;
    QString m_openError;
};

} // namespace console
