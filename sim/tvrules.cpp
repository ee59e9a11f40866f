/*
 * Serves the module-16 TV commands only when the module is fitted. payloadLength gives the frame
 * reader the length of the three tuning commands. handle updates the channel, frequency code and
 * scan state, and appends the answers. addTvTableRules registers the channel table's write/read
 * pair with the parameter store.
 */
#include "sim/tvrules.h"

#include "sim/device.h"
#include "sim/paramstore.h"

namespace sim
{

TvRules::TvRules(TvOptions options, bool fitted) : m_options(options), m_fitted(fitted) {}

int TvRules::payloadLength(quint8 module, quint8 command) const
{
    // -1 leaves the length to other devices.
    if (!m_fitted || module != kModule)
        return -1;
    switch (command) {
    case kSelectChannel:
    case kScan:
        return 3;
    case kTune:
        return 4;
    default:
        return -1;
    }
}

bool TvRules::handle(const QByteArray& payload, QList<QByteArray>* answers)
{
    if (!m_fitted || payloadByte(payload, 0) != kModule)
        return false;
    switch (payloadByte(payload, 1)) {
    case kSelectChannel:
        m_channel = payloadByte(payload, 2);
        answers->append(answerFrame(kModule, kChannel, {m_channel}));
        return true;
    case kTune:
        // High byte first: 0x12 then 0x34 give 0x1234, that is 4660.
        m_frequencyCode = payloadByte(payload, 2) << 8 | payloadByte(payload, 3);
        return true;
    case kScan: {
        ++m_scans;
        // A third byte of 1 marks a quick scan; any other value marks a full one.
        m_lastScanQuick = payloadByte(payload, 2) == 1;
        // scanFinds is clamped to 0..256. With 6, channels 0 to 5 are each answered and the
        // channel is left at 5. With 0 nothing is answered and the channel stays as it was, but
        // the request still counts as handled.
        const int found = qBound(0, m_options.scanFinds, kMaxChannels);
        for (int c = 0; c < found; ++c)
            answers->append(answerFrame(kModule, kChannel, {c}));
        if (found > 0)
            m_channel = quint8(found - 1);
        return true;
    }
    default:
        return false;
    }
}

void addTvTableRules(ParameterStore& store, bool fitted)
{
    constexpr quint8 kWriteChannel = 28;
    constexpr quint8 kReadChannel = 29;
    // Without the module no rule is added, so commands 28 and 29 go unanswered by the store.
    if (!fitted)
        return;
    ParameterStore::Rule rule;
    rule.module = TvRules::kModule;
    rule.readCommand = kReadChannel;
    rule.writeCommand = kWriteChannel;
    rule.initial = QByteArray(2, '\0');
    rule.slotBytes = 1;
    // Five bytes match the write [16, 28, channel, high, low].
    rule.writeLength = 5;
    store.addRule(rule);
}

} // namespace sim
