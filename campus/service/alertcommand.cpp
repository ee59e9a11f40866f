#include "campus/service/alertcommand.h"

#include "platform/clock.h"

namespace campus
{

namespace
{
// Enough of the program's standard error for its last words.
constexpr qsizetype kErrorOutputKept = 2048;
constexpr qsizetype kErrorLineShown = 200;

// The last line the program wrote to standard error, shortened.
QString lastErrorLine(const QByteArray& output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    const QString line = QString::fromUtf8(lines.last()).trimmed();
    return line.size() > kErrorLineShown ? line.left(kErrorLineShown) + QStringLiteral("…") : line;
}

QString alertLabel(const Event& event, const QString& roomName)
{
    const QString kind = eventKindName(event.kind);
    return roomName.isEmpty() ? kind : QStringLiteral("%1, %2").arg(kind, roomName);
}
} // namespace

AlertCommand::AlertCommand(platform::Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock)
{
}

AlertCommand::~AlertCommand()
{
    if (!m_running)
        return;
    disconnect(m_running, nullptr, this, nullptr);
    m_running->kill();
    m_running->waitForFinished(1000);
}

void AlertCommand::setCommandLine(const QString& commandLine)
{
    m_leadingArguments = QProcess::splitCommand(commandLine);
    m_program = m_leadingArguments.isEmpty() ? QString() : m_leadingArguments.takeFirst();
}

void AlertCommand::send(const Event& event, const QString& roomName)
{
    if (!isConfigured())
        return;
    const Alert alert{alertArguments(event, roomName), alertLabel(event, roomName)};
    // Between two runs the next one is already on its way: it goes first.
    if (!m_running && m_waiting.isEmpty()) {
        start(alert);
    } else if (m_waiting.size() < kMostWaiting) {
        m_waiting.enqueue(alert);
    } else {
        ++m_droppedUntold;
        ++m_droppedTotal;
    }
}

void AlertCommand::start(const Alert& alert)
{
    auto* process = new QProcess(this);
    process->setProgram(m_program);
    process->setArguments(m_leadingArguments + alert.arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardError, this, &AlertCommand::keepErrorOutput);
    connect(process, &QProcess::finished, this, &AlertCommand::onFinished);
    connect(process, &QProcess::errorOccurred, this, &AlertCommand::onError);
    m_running = process;
    m_current = alert;
    m_timedOut = false;
    m_errorOutput.clear();
    const quint64 run = ++m_runNumber;
    m_clock.callAfter(kRunLimitMs, process, [this, run] { stopForTakingTooLong(run); });
    process->start();
}

void AlertCommand::startNext()
{
    if (m_running)
        return;
    if (!m_waiting.isEmpty()) {
        start(m_waiting.dequeue());
        return;
    }
    if (m_droppedUntold > 0) {
        const int count = m_droppedUntold;
        m_droppedUntold = 0;
        emit dropped(count, droppedAlertsText(count));
    }
    emit idle();
}

void AlertCommand::stopForTakingTooLong(quint64 run)
{
    if (run != m_runNumber || !m_running)
        return;
    m_timedOut = true;
    m_running->kill();
}

void AlertCommand::onFinished(int exitCode, QProcess::ExitStatus status)
{
    keepErrorOutput();
    if (m_timedOut)
        endRun(failureText(
            QStringLiteral("did not end within %1 s and was stopped").arg(kRunLimitMs / 1000)));
    else if (status == QProcess::CrashExit)
        endRun(failureText(QStringLiteral("crashed")));
    else if (exitCode != 0)
        endRun(failureText(QStringLiteral("exited with code %1").arg(exitCode)));
    else
        endRun({});
}

void AlertCommand::onError(QProcess::ProcessError error)
{
    // Every other error ends in finished(), or is none of ours (a read or
    // write on a channel we do not use).
    if (error != QProcess::FailedToStart || !m_running)
        return;
    endRun(failureText(QStringLiteral("could not be started: %1").arg(m_running->errorString())));
}

void AlertCommand::endRun(const QString& failure)
{
    m_running->deleteLater();
    m_running = nullptr;
    // The next run starts from the event loop: a program that fails to start
    // may say so inside start(), and the queue is not walked from there.
    QMetaObject::invokeMethod(this, &AlertCommand::startNext, Qt::QueuedConnection);
    if (!failure.isEmpty())
        emit failed(failure);
}

void AlertCommand::keepErrorOutput()
{
    if (!m_running)
        return;
    m_errorOutput += m_running->readAllStandardError();
    if (m_errorOutput.size() > kErrorOutputKept)
        m_errorOutput = m_errorOutput.right(kErrorOutputKept);
}

QString AlertCommand::failureText(const QString& what) const
{
    // The program of this run: the command line may have changed since.
    QString text = QStringLiteral("the alert program %1 %2 (%3)")
                       .arg(m_running->program(), what, m_current.label);
    const QString said = lastErrorLine(m_errorOutput);
    if (!said.isEmpty())
        text += QStringLiteral(": ") + said;
    return text;
}

QStringList alertArguments(const Event& event, const QString& roomName)
{
    return {roomName, eventKindName(event.kind), event.text,
            event.atUtc.toUTC().toString(Qt::ISODate)};
}

QString droppedAlertsText(int count)
{
    return count == 1
               ? QStringLiteral("1 alert dropped: the alert program is too slow")
               : QStringLiteral("%1 alerts dropped: the alert program is too slow").arg(count);
}

} // namespace campus
