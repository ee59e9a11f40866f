#include "sim/paramstore.h"

#include "sim/device.h"

namespace sim
{

void ParameterStore::addRule(const Rule& rule)
{
    const int readKey = key(rule.module, rule.readCommand);
    m_byRead.insert(readKey, rule);
    m_values.insert(readKey, rule.initial);
    if (rule.writeCommand >= 0)
        m_readForWrite.insert(key(rule.module, quint8(rule.writeCommand)), readKey);
}

bool ParameterStore::handle(const QByteArray& payload, QList<QByteArray>* answers)
{
    if (payload.size() < 2)
        return false;
    const quint8 module = payloadByte(payload, 0);
    const int k = key(module, payloadByte(payload, 1));
    if (auto it = m_readForWrite.constFind(k); it != m_readForWrite.cend()) {
        const int readKey = *it;
        m_values[readKey] = payload.mid(2);
        const Rule& rule = m_byRead[readKey];
        if (rule.echoWrite)
            answers->append(answerFrame(module, rule.readCommand, m_values[readKey]));
        return true;
    }
    if (auto it = m_byRead.constFind(k); it != m_byRead.cend()) {
        answers->append(answerFrame(module, it->readCommand, m_values.value(k)));
        return true;
    }
    return false;
}

QByteArray ParameterStore::value(quint8 module, quint8 readCommand) const
{
    return m_values.value(key(module, readCommand));
}

void ParameterStore::setValue(quint8 module, quint8 readCommand, const QByteArray& data)
{
    m_values[key(module, readCommand)] = data;
}

} // namespace sim
