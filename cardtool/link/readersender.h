#pragma once

#include "busframe/frame.h"
#include "busframe/serialport.h"

#include <initializer_list>
#include <span>

namespace cardtool
{

// The card tool's sender: frames (at most 196 payload bytes) and writes. No
// log line and no wait; callers that need a pause make it themselves.
class ReaderSender
{
public:
    explicit ReaderSender(busframe::SerialPort& port) : m_port(port) {}

    QByteArray send(std::span<const quint8> data, int count);
    QByteArray send(std::initializer_list<int> payload);

private:
    busframe::SerialPort& m_port;
};

} // namespace cardtool
