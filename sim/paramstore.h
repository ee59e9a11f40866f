#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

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
    };

    void addRule(const Rule& rule);
    // Answers or stores when a rule matches; false when the request is not one of ours.
    bool handle(const QByteArray& payload, QList<QByteArray>* answers);

    [[nodiscard]] QByteArray value(quint8 module, quint8 readCommand) const;
    void setValue(quint8 module, quint8 readCommand, const QByteArray& data);

private:
    static int key(quint8 module, quint8 command) { return module << 8 | command; }

    QMap<int, Rule> m_byRead;
    QMap<int, int> m_readForWrite; // write key -> read key
    QMap<int, QByteArray> m_values;
};

} // namespace sim
