// LockedPort, a controller line that one program at a time may hold: before
// it opens, it takes the line's lock (see lineLockPath), and it lets go when
// the line closes or goes away. No widgets.
#pragma once

#include "busframe/serialport.h"
#include "platform/ownerlock.h"

#include <memory>
#include <optional>

namespace platform
{

class LockedPort : public busframe::SerialPort
{
public:
    explicit LockedPort(std::unique_ptr<busframe::SerialPort> line);
    ~LockedPort() override;

    // A line whose lock a live process holds does not open: the result says
    // "在用" and names the holder, and inUseBy() gives it.
    [[nodiscard]] busframe::OpenResult open(const QString& device, int baudRate) override;
    void openAsync(const QString& device, int baudRate, OpenHandler done) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void write(const QByteArray& bytes) override;
    void setChunkHandler(ChunkHandler handler) override;
    void setLossHandler(LossHandler handler) override;

    // The holder that kept the last open from happening; nothing when it was not the lock.
    [[nodiscard]] const std::optional<LockOwner>& inUseBy() const { return m_inUseBy; }

    // "在用：dovra（进程 1234）"
    [[nodiscard]] static QString inUseText(const LockOwner& owner);

private:
    // Takes the lock of `device`; the failure when it cannot.
    std::optional<busframe::OpenResult> lock(const QString& device);
    void unlock();

    std::unique_ptr<busframe::SerialPort> m_line;
    std::unique_ptr<OwnerLock> m_lock;
    std::optional<LockOwner> m_inUseBy;
    LossHandler m_loss;
};

} // namespace platform
