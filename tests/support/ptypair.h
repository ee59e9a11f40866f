#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport
{

// A pseudo-terminal in raw mode. The program under test opens slavePath() as its
// serial device; the test plays the far end on the master side.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    [[nodiscard]] bool ok() const { return m_master >= 0; }
    [[nodiscard]] QString slavePath() const { return m_path; }
    [[nodiscard]] int masterFd() const { return m_master; }

    void writeMaster(const QByteArray& bytes);
    // Reads what arrives within timeoutMs, returning after `expected` bytes or
    // after 50 ms of quiet following some bytes.
    QByteArray readMaster(int timeoutMs, int expected = -1);
    // Whatever has arrived, without waiting.
    QByteArray drainMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

} // namespace testsupport
