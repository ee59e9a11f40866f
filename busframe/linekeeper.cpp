#include "busframe/linekeeper.h"

#include <QTimer>

namespace busframe
{

LineKeeper::LineKeeper(SerialPort& port, QObject* parent) : QObject(parent), m_port(port)
{
    m_reopenTimer = new QTimer(this);
    m_reopenTimer->setObjectName(QStringLiteral("reopenTimer"));
    m_reopenTimer->setInterval(kReopenMs);
    connect(m_reopenTimer, &QTimer::timeout, this, &LineKeeper::reopenTick);
    m_port.setLossHandler([this](const QString& reason) { lossReported(reason); });
}

LineKeeper::~LineKeeper()
{
    m_port.setLossHandler({});
}

void LineKeeper::watch(const QString& device, int baudRate)
{
    m_device = device;
    m_baudRate = baudRate;
    m_lost = false;
    m_reopenError.clear();
    m_reopenTimer->stop();
}

void LineKeeper::stop()
{
    m_device.clear();
    m_lost = false;
    m_reopenTimer->stop();
}

void LineKeeper::lossReported(const QString& reason)
{
    if (m_lost || m_device.isEmpty())
        return;
    m_lost = true;
    emit lineLost(reason);
    m_reopenTimer->start();
}

void LineKeeper::reopenTick()
{
    if (!m_lost)
        return;
    // No second tick while the owner's probes wait for their answers.
    m_reopenTimer->stop();
    if (const OpenResult opened = m_port.open(m_device, m_baudRate); !opened) {
        m_reopenError = opened.error;
        m_reopenTimer->start();
        return;
    }
    m_reopenError.clear();
    m_lost = false;
    emit lineReopened();
}

} // namespace busframe
