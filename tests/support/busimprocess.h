#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace testsupport
{

// Runs the built busim executable for an end-to-end test: starts it with the
// given options, reads the line's device (a pseudo-terminal path or
// tcp:127.0.0.1:PORT) from its first output line, and stops it on destruction.
// Its standard error (the trace, with --trace) is kept in a file.
class BusimProcess
{
public:
    explicit BusimProcess(const QStringList& args, int startTimeoutMs = 5000);
    ~BusimProcess();
    BusimProcess(const BusimProcess&) = delete;
    BusimProcess& operator=(const BusimProcess&) = delete;

    [[nodiscard]] bool ok() const { return !m_device.isEmpty(); }
    [[nodiscard]] QString device() const { return m_device; }
    [[nodiscard]] QString error() const { return m_error; }
    // Everything busim wrote to standard error so far.
    [[nodiscard]] QString errorOutput() const;

    // A request frame as busim's trace (--trace) shows it: its time since
    // busim started and its bytes as "FE 01 ...".
    struct TracedFrame {
        qint64 ms;
        QString hex;
    };
    // Every request frame busim has received so far, in order.
    [[nodiscard]] QList<TracedFrame> receivedFrames() const;
    // Trace lines with the given mark ('<' received, '>' sent, ...), marks and
    // timestamps removed: "FE 01 14 07 00 1C FF".
    [[nodiscard]] QStringList traced(char mark) const;

    bool waitForExit(int timeoutMs);
    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }

    // busim beside the programs (EXE_DIR), or in the build's bin folder.
    [[nodiscard]] static QString executable();

private:
    QProcess m_process;
    QTemporaryFile m_stderr;
    QString m_device;
    QString m_error;
};

} // namespace testsupport
