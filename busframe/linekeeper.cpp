#include "busframe/linekeeper.h"

#include <QPointer>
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
    abandonReopen();
    m_port.setLossHandler({});
}

void LineKeeper::watch(const QString& device, int baudRate)
{
    m_reopening = false;
    m_device = device;
    m_baudRate = baudRate;
    m_lost = false;
    m_reopenError.clear();
    m_reopenTimer->stop();
}

void LineKeeper::stop()
{
    abandonReopen();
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
    if (!m_lost || m_reopening)
        return;
    // No second tick while the open or the owner's probes are under way.
    m_reopenTimer->stop();
    m_reopening = true;
    const QPointer<LineKeeper> self(this);
    const QString device = m_device;
    m_port.openAsync(m_device, m_baudRate, [self, device](const OpenResult& opened) {
        // A result for a line no longer kept (stop, watch) is not ours.
        if (self && self->m_reopening && self->m_device == device)
            self->reopenSettled(opened);
    });
}

void LineKeeper::reopenSettled(const OpenResult& opened)
{
    m_reopening = false;
    if (!opened) {
        m_reopenError = opened.error;
        m_reopenTimer->start();
        return;
    }
    m_reopenError.clear();
    m_lost = false;
    emit lineReopened();
}

// The owner takes the line back (or goes away): a connection still being
// made is dropped, so it cannot open the port behind the owner's back.
void LineKeeper::abandonReopen()
{
    if (!m_reopening)
        return;
    m_reopening = false;
    m_port.close();
}

} // namespace busframe
