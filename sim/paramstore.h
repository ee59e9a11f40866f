#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <functional>

namespace sim
{

// Values a controller keeps between a write and a later read. A rule ties a
// read command to the write command that changes it (same module): the write
// stores its parameter bytes, the read answers them as data bytes. New
// parameter groups are one rule each.
class ParameterStore
{
public:
    struct Rule {
        quint8 module = 0;
        quint8 readCommand = 0;
        int writeCommand = -1;  // -1: read only
        QByteArray initial;     // data bytes answered before any write
        bool echoWrite = false; // a write is answered like a read of the new value
        // Leading parameter bytes that pick one of several stored values (a
        // port, a channel): a write stores the rest of its parameters under
        // them, a read answers them followed by that value. 0: one value.
        int slotBytes = 0;
        // Payload length of the write request, -1 when it is not fixed.
        int writeLength = -1;
        // How a write's parameter bytes are kept as the read's data bytes,
        // when the answer lays them out otherwise; null: kept as they are.
        std::function<QByteArray(const QByteArray&)> stored;
    };

    void addRule(const Rule& rule);
    // Answers or stores when a rule matches; false when the request is not one of ours.
    bool handle(const QByteArray& payload, QList<QByteArray>* answers);

    [[nodiscard]] QByteArray value(quint8 module, quint8 readCommand) const;
    void setValue(quint8 module, quint8 readCommand, const QByteArray& data);
    // The value stored under `slot` of a rule with slot bytes.
    [[nodiscard]] QByteArray slotValue(quint8 module, quint8 readCommand,
                                       const QByteArray& slot) const;

    // Payload length of a request the rules know (reads: module, command and
    // one parameter, or the slot bytes), or -1.
    [[nodiscard]] int payloadLength(quint8 module, quint8 command) const;

private:
    static int key(quint8 module, quint8 command) { return module << 8 | command; }

    QMap<int, Rule> m_byRead;
    QMap<int, int> m_readForWrite; // write key -> read key
    QMap<int, QByteArray> m_values;
    QMap<int, QMap<QByteArray, QByteArray>> m_slotValues; // read key -> slot -> value
};

} // namespace sim
