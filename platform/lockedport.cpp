/*
 * Wraps another serial line so that opening it first takes the device's OwnerLock, and every way
 * the line ends releases it. open and openAsync return lock's refusal or forward to the wrapped
 * line, unlocking if it stayed closed. close, the destructor and the wrapped line's loss handler
 * also unlock. The caller's loss handler is stored and runs after unlocking.
 */
#include "platform/lockedport.h"

#include <QCoreApplication>

namespace platform
{

LockedPort::LockedPort(std::unique_ptr<busframe::SerialPort> line) : m_line(std::move(line))
{
    // Unlocking first lets a loss handler that reopens take the lock again.
    m_line->setLossHandler([this](const QString& reason) {
        unlock();
        if (m_loss)
            m_loss(reason);
    });
}

LockedPort::~LockedPort()
{
    // The handler captures this, so it is cleared before closing.
    m_line->setLossHandler({});
    m_line->close();
    unlock();
}

QString LockedPort::inUseText(const LockOwner& owner)
{
    return QCoreApplication::translate("Lockedport", "在用：%1").arg(owner.text());
}

std::optional<busframe::OpenResult> LockedPort::lock(const QString& device)
{
    m_inUseBy.reset();
    // No refusal here: the wrapped line answers a second open itself, and the held lock stays.
    if (m_line->isOpen())
        return std::nullopt; // the line's own answer to a second open
    m_lock = std::make_unique<OwnerLock>(lineLockPath(device));
    switch (m_lock->tryTake()) {
    case OwnerLock::Result::Taken:
        return std::nullopt;
    case OwnerLock::Result::Held:
        m_inUseBy = m_lock->owner();
        m_lock.reset();
        return busframe::OpenResult{false, inUseText(*m_inUseBy)};
    case OwnerLock::Result::Error:
        break;
    }
    const QString error = QCoreApplication::translate("Lockedport", "线路锁 %1 无法建立（%2）")
                              .arg(m_lock->path(), m_lock->error());
    m_lock.reset();
    return busframe::OpenResult{false, error};
}

void LockedPort::unlock()
{
    m_lock.reset();
}

busframe::OpenResult LockedPort::open(const QString& device, int baudRate)
{
    if (const std::optional<busframe::OpenResult> refused = lock(device))
        return *refused;
    const busframe::OpenResult result = m_line->open(device, baudRate);
    // A failure from a line that is still open keeps its lock.
    if (!result.ok && !m_line->isOpen())
        unlock();
    return result;
}

void LockedPort::openAsync(const QString& device, int baudRate, OpenHandler done)
{
    if (const std::optional<busframe::OpenResult> refused = lock(device)) {
        done(*refused);
        return;
    }
    m_line->openAsync(device, baudRate,
                      [this, done = std::move(done)](const busframe::OpenResult& result) {
                          if (!result.ok && !m_line->isOpen())
                              unlock();
                          done(result);
                      });
}

void LockedPort::close()
{
    m_line->close();
    unlock();
}

bool LockedPort::isOpen() const
{
    return m_line->isOpen();
}

void LockedPort::write(const QByteArray& bytes)
{
    m_line->write(bytes);
}

void LockedPort::setChunkHandler(ChunkHandler handler)
{
    m_line->setChunkHandler(std::move(handler));
}

void LockedPort::setLossHandler(LossHandler handler)
{
    m_loss = std::move(handler);
}

} // namespace platform
