/*
 * Opens a pseudo-terminal pair and puts the slave side in raw mode so bytes pass through
 * unchanged. It makes the master non-blocking, so the read helpers poll with their own timeouts.
 */
#include "ptypair.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport
{

PtyPair::PtyPair()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        // Both are set to -1, so ok() is false and the destructor closes nothing.
        m_master = m_slave = -1;
        return;
    }
    termios t{};
    ::tcgetattr(m_slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_path = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void PtyPair::writeMaster(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        // A failed or blocked write waits up to 100 ms for room, then retries; the loop ends only
        // when every byte is written.
        if (n <= 0) {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        done += n;
    }
}

QByteArray PtyPair::readMaster(int timeoutMs, int expected)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        pollfd p{m_master, POLLIN, 0};
        // Before the first byte, the wait is the remaining time; after it, 50 ms of quiet ends the
        // read.
        const int wait = out.isEmpty() ? static_cast<int>(timeoutMs - t.elapsed()) : 50;
        if (::poll(&p, 1, std::max(wait, 0)) <= 0) {
            if (!out.isEmpty())
                break;
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0)
            out.append(buf, n);
        if (expected >= 0 && out.size() >= expected)
            break;
    }
    return out;
}

QByteArray PtyPair::drainMaster()
{
    QByteArray out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        // The master is non-blocking, so an empty buffer ends the loop at once.
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

} // namespace testsupport
