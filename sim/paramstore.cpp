/*
 * Keeps parameter values that a write sets and a later read answers, keyed by module and command
 * packed into one int. addRule files each rule under its read key, seeds the rule's initial value
 * and, when the rule has a write command, maps the write key to that read key. handle looks for a
 * matching write first, storing the parameter bytes whole or under a slot and optionally echoing
 * them. Failing that it answers a matching read from the stored value. payloadLength sizes
 * requests from the same tables, so rules must be added before requests arrive.
 */
#include "sim/paramstore.h"

#include "sim/device.h"

#include <algorithm>

namespace sim
{

void ParameterStore::addRule(const Rule& rule)
{
    const int readKey = key(rule.module, rule.readCommand);
    m_byRead.insert(readKey, rule);
    m_values.insert(readKey, rule.initial);
    // A rule with writeCommand -1 gets no write mapping, so its value changes only through
    // setValue.
    if (rule.writeCommand >= 0)
        m_readForWrite.insert(key(rule.module, quint8(rule.writeCommand)), readKey);
}

bool ParameterStore::handle(const QByteArray& payload, QList<QByteArray>* answers)
{
    if (payload.size() < 2)
        return false;
    const quint8 module = payloadByte(payload, 0);
    const int k = key(module, payloadByte(payload, 1));
    // Writes are looked up before reads, so a command number that is one rule's write and
    // another's read is taken as the write.
    if (auto it = m_readForWrite.constFind(k); it != m_readForWrite.cend()) {
        const int readKey = *it;
        const Rule& rule = m_byRead[readKey];
        if (rule.slotBytes > 0) {
            // With slotBytes 2, payload [m, c, 0, 3, 9] stores [9] under slot [0, 3]; mid stops at
            // the payload's end, so a shorter write stores fewer bytes.
            const QByteArray slot = payload.mid(2, rule.slotBytes);
            const QByteArray value = payload.mid(2 + rule.slotBytes);
            m_slotValues[readKey][slot] = value;
            if (rule.echoWrite)
                answers->append(answerFrame(module, rule.readCommand, slot + value));
            return true;
        }
        // When set, the stored hook reshapes the parameter bytes before they are kept; the echo
        // then answers the reshaped bytes.
        m_values[readKey] = rule.stored ? rule.stored(payload.mid(2)) : payload.mid(2);
        if (rule.echoWrite)
            answers->append(answerFrame(module, rule.readCommand, m_values[readKey]));
        return true;
    }
    if (auto it = m_byRead.constFind(k); it != m_byRead.cend()) {
        if (it->slotBytes > 0) {
            const QByteArray slot = payload.mid(2, it->slotBytes);
            answers->append(answerFrame(module, it->readCommand,
                                        slot + slotValue(module, it->readCommand, slot)));
            return true;
        }
        answers->append(answerFrame(module, it->readCommand, m_values.value(k)));
        return true;
    }
    return false;
}

QByteArray ParameterStore::value(quint8 module, quint8 readCommand) const
{
    return m_values.value(key(module, readCommand));
}

QByteArray ParameterStore::slotValue(quint8 module, quint8 readCommand,
                                     const QByteArray& slot) const
{
    const int readKey = key(module, readCommand);
    const auto values = m_slotValues.constFind(readKey);
    if (values != m_slotValues.cend())
        if (auto it = values->constFind(slot); it != values->cend())
            return *it;
    // A slot never written answers the rule's initial bytes as its value.
    return m_byRead.value(readKey).initial;
}

int ParameterStore::payloadLength(quint8 module, quint8 command) const
{
    const int k = key(module, command);
    if (auto it = m_byRead.constFind(k); it != m_byRead.cend())
        return 2 + std::max(1, it->slotBytes);
    if (auto it = m_readForWrite.constFind(k); it != m_readForWrite.cend())
        return m_byRead.value(*it).writeLength;
    return -1;
}

void ParameterStore::setValue(quint8 module, quint8 readCommand, const QByteArray& data)
{
    m_values[key(module, readCommand)] = data;
}

} // namespace sim
