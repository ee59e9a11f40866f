/*
 * Starts the busim executable as a child process, sends its standard error to a temporary file,
 * and takes the first line it prints on standard output as the device the test should talk to.
 * Construction either fills in the device or leaves an error, and ok() tells which. The trace
 * helpers reread the whole error file on each call and parse only lines that end in a newline, so
 * they can be called at any time while busim runs. The destructor stops busim: it terminates first
 * and kills after two seconds.
 */
#include "busimprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testsupport
{

QString BusimProcess::executable()
{
    // When EXE_DIR is set, it wins over the path relative to the test binary.
    const QByteArray exeDir = qgetenv("EXE_DIR");
    if (!exeDir.isEmpty())
        return QDir(QString::fromLocal8Bit(exeDir)).filePath(QStringLiteral("busim"));
    // Tests live in <build>/tests, programs in <build>/bin.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/busim"));
}

BusimProcess::BusimProcess(const QStringList& args, int startTimeoutMs)
{
    m_stderr.setFileTemplate(QDir::tempPath() + QStringLiteral("/busim-XXXXXX.log"));
    if (!m_stderr.open()) {
        m_error = QStringLiteral("cannot create a file for busim's output");
        return;
    }
    m_process.setStandardErrorFile(m_stderr.fileName());
    m_process.start(executable(), args);
    if (!m_process.waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("busim did not start: ") + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(startTimeoutMs);
    // Waits for a whole line, not just some bytes. A failed read while busim has already exited
    // ends the wait early, so its error output can be reported.
    while (!m_process.canReadLine() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())) &&
            m_process.state() == QProcess::NotRunning)
            break;
    }
    if (!m_process.canReadLine()) {
        m_error = QStringLiteral("busim printed no device: ") + errorOutput();
        return;
    }
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

BusimProcess::~BusimProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

namespace
{
// The lines busim has finished: a line it is still writing has no newline yet
// and may lack bytes.
QStringList finishedLines(const QString& output)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    // The last piece is whatever follows the final newline; it is empty when the output ends with
    // one.
    lines.removeLast();
    return lines;
}
} // namespace

QString BusimProcess::errorOutput() const
{
    // Opens the file by name on every call, so it sees everything busim has written so far. It
    // returns empty if the file cannot be opened.
    QFile f(m_stderr.fileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll());
}

QStringList BusimProcess::traced(char mark) const
{
    // "    1.234 < FE 01 ...  (note)"
    static const QRegularExpression line(
        QStringLiteral(R"(^\s*\d+\.\d{3} (.) ([0-9A-F ]*?)(  \(.*\))?$)"));
    QStringList out;
    for (const QString& l : finishedLines(errorOutput())) {
        const auto m = line.match(l);
        if (m.hasMatch() && m.captured(1) == QLatin1Char(mark))
            out << m.captured(2).trimmed();
    }
    return out;
}

bool BusimProcess::waitForExit(int timeoutMs)
{
    // Returns true at once when busim has already exited.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

QList<BusimProcess::TracedFrame> BusimProcess::receivedFrames() const
{
    // Seconds and milliseconds are joined into ms, so "12.345" gives 12345. Lines with a trailing
    // note in parentheses do not match.
    static const QRegularExpression line(QStringLiteral(R"(^\s*(\d+)\.(\d{3}) < ([0-9A-F ]+)$)"));
    QList<TracedFrame> out;
    for (const QString& l : finishedLines(errorOutput())) {
        const auto m = line.match(l);
        if (m.hasMatch())
            out.append({m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong(),
                        m.captured(3).trimmed()});
    }
    return out;
}

} // namespace testsupport
