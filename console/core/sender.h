#pragma once

#include "busframe/frame.h"
#include "busframe/serialport.h"
#include "platform/clock.h"

#include <QObject>
#include <QString>
#include <initializer_list>
#include <span>

namespace console
{

// The console's one way onto the line. Each frame is written, logged in the
// status line as "发出指令：" + its bytes in hex, and followed by a plain
// sleep of the current command delay, whether or not the port is open.
class Sender : public QObject
{
    Q_OBJECT
public:
    Sender(busframe::SerialPort& port, platform::Clock& clock) : m_port(port), m_clock(clock) {}

    // Frames the first `count` bytes of `data` (at most 252), writes, logs and
    // sleeps `cmdDelayMs` (nothing for 0 or less). Returns the frame.
    QByteArray send(std::span<const quint8> data, int count, int cmdDelayMs);
    QByteArray send(std::initializer_list<int> payload, int cmdDelayMs);
    // Frames, writes and logs, with no sleep at all (a room task's frames).
    QByteArray sendWithoutDelay(const QByteArray& payload);

    [[nodiscard]] static QString statusText(const QByteArray& frame);

signals:
    // After the write, before the sleep: a receiver shows the text and repaints at once.
    void sent(const QByteArray& frame, const QString& statusText);

private:
    busframe::SerialPort& m_port;
    platform::Clock& m_clock;
};

} // namespace console
