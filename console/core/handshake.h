#pragma once

#include "busframe/frame.h"
#include "busframe/serialport.h"
#include "console/core/consolestate.h"
#include "platform/clock.h"
#include "platform/inifile.h"

#include <QString>
#include <functional>

namespace console
{

// Opens the configured port, probes for the controller and handles its
// handshake answer, which starts the model conversation. Part of the link: it
// sends and waits through the link's pace (the console's start-up blocks as it
// always did; a room's core runs the same steps on timers); the link reports
// what it learned.
class ConsoleLink;
class LinePace;

class Handshake
{
public:
    static constexpr int kProbeWaitMs = 300;
    static constexpr int kBeforeOpenMs = 50;
    static constexpr int kAfterOpenMs = 100;
    static constexpr int kBeforeModelRequestMs = 200;
    static constexpr int kSecurityMajorVersion = 7;

    static constexpr int kProbes = 2;

    Handshake(ConsoleState& state, busframe::SerialPort& port, LinePace& pace,
              platform::IniFile& info, ConsoleLink& link)
        : m_state(state), m_port(port), m_pace(pace), m_info(info), m_link(link)
    {
    }

    // Opens `device` after the gap before an open; `done` has the result
    // (blocking pace: before this returns).
    void openDevice(const QString& device, int baudRate,
                    std::function<void(const busframe::OpenResult&)> done);
    // Waits after an open and probes, twice at most, each probe followed by a
    // wait in which answers are handled; `done` says whether the controller
    // answered (blocking pace: before this returns).
    void probeAfterOpen(std::function<void(bool connected)> done);

    // Reads COM and BaudRate, opens "COM" n through ports.ini (see
    // platform::resolveComPort) and probes twice at most, dispatching answers
    // during each 300 ms wait. Returns Connected. Never throws, shows nothing.
    // The same as openPort() followed by probeAgain() when it opened.
    bool open();
    // The first half of open(): reads the settings and opens the port.
    // Returns whether it opened; when not, Connected is false and no answer
    // can come.
    bool openPort();

    // The lost line was opened again: the handshake is pending again.
    void reopened();
    // Waits after an open and probes, as open() does (after a reopen too).
    bool probeAgain();

    // Module 20, command 7 while the handshake is pending: the controller is
    // there. Notes its firmware, writes COM back and ends the handshake.
    void accept(const busframe::AnswerView& answer);
    // What the handshake starts: "PC here", then the model request.
    void startConversation();
    // The text that tells the user the controller answered.
    [[nodiscard]] static QString connectedText();

    // The firmware the handshake answer gave ("7.2.1"), empty before one.
    [[nodiscard]] const QString& firmware() const { return m_firmware; }
    // The device the last open() tried, empty when none.
    [[nodiscard]] const QString& device() const { return m_device; }
    [[nodiscard]] int baudRate() const { return m_baud; }
    // Why the last open failed (the line's own text), empty when it opened.
    [[nodiscard]] const QString& openError() const { return m_openError; }

private:
    ConsoleState& m_state;
    busframe::SerialPort& m_port;
    LinePace& m_pace;
    platform::IniFile& m_info;
    ConsoleLink& m_link;
    void probe(int attempt, std::function<void(bool connected)> done);

    QString m_device;
    int m_baud = 0;
    QString m_openError;
    QString m_firmware;
};

} // namespace console
