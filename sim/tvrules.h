#pragma once

#include <QByteArray>
#include <QList>

namespace sim
{

struct TvOptions {
    // Channels a channel search finds and reports, from channel 0 up.
    int scanFinds = 6;
};

// The TV receiver of module 16: channel selection (answered with the channel),
// tuning to a frequency code (silent), and the channel search, which reports
// every channel it finds, one answer each. Only a controller with the TV
// module fitted has it.
class TvRules
{
public:
    static constexpr quint8 kModule = 16;
    static constexpr quint8 kSelectChannel = 24;
    static constexpr quint8 kChannel = 25;
    static constexpr quint8 kTune = 30;
    static constexpr quint8 kScan = 46;
    static constexpr int kMaxChannels = 256;

    TvRules(TvOptions options, bool fitted);

    // Answers a TV tuning request; false when the request is not one.
    bool handle(const QByteArray& payload, QList<QByteArray>* answers);
    // Payload length of a TV tuning request, -1 for any other.
    [[nodiscard]] int payloadLength(quint8 module, quint8 command) const;

    [[nodiscard]] quint8 channel() const { return m_channel; }
    [[nodiscard]] int frequencyCode() const { return m_frequencyCode; } // -1: never tuned
    [[nodiscard]] int scans() const { return m_scans; }
    [[nodiscard]] bool lastScanQuick() const { return m_lastScanQuick; }

private:
    TvOptions m_options;
    bool m_fitted;
    quint8 m_channel = 0;
    int m_frequencyCode = -1;
    int m_scans = 0;
    bool m_lastScanQuick = false;
};

class ParameterStore;

// The TV channel table (module 16): [16, 28, channel, high, low] stores a
// channel's frequency code, [16, 29, channel] is answered with the channel and
// its code (0 before any write). Only with the TV module fitted.
void addTvTableRules(ParameterStore& store, bool fitted);

} // namespace sim
