// Runs the alert program of [Alerts] Command= once for every event, with the
// event as its last four arguments: room name, kind, text and UTC time. The
// command line gives the program and the arguments before those, split into
// words at blanks (double quotes keep blanks in a word, and three of them make
// a quote: QProcess::splitCommand). No shell ever runs it, so nothing in an
// event's text can become a command.
//
// One run at a time, in the order the events came; a run that takes longer
// than kRunLimitMs is killed. A slow program makes alerts wait, at most
// kMostWaiting of them; the rest are dropped and counted, and the count is
// told once the waiting ones are through. A run that fails is told and the
// next one runs: the alert program can never hold up the service.
#pragma once

#include "campus/eventrules.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QQueue>
#include <QStringList>

namespace platform
{
class Clock;
}

namespace campus
{

class AlertCommand : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRunLimitMs = 10'000;
    static constexpr int kMostWaiting = 100;

    explicit AlertCommand(platform::Clock& clock, QObject* parent = nullptr);
    ~AlertCommand() override;

    // From the next run on; an empty line runs nothing.
    void setCommandLine(const QString& commandLine);
    [[nodiscard]] bool isConfigured() const { return !m_program.isEmpty(); }

    // Runs the program for the event, now or after the alerts waiting.
    void send(const Event& event, const QString& roomName);

    [[nodiscard]] bool isRunning() const { return m_running != nullptr; }
    [[nodiscard]] int waiting() const { return int(m_waiting.size()); }
    [[nodiscard]] qint64 droppedTotal() const { return m_droppedTotal; }

signals:
    // A run that failed: it could not start, exited with a code other than 0,
    // crashed or took too long.
    void failed(const QString& text);
    // Alerts dropped while the queue was full, told when it has emptied.
    void dropped(int count, const QString& text);
    // The last run has ended and no alert waits.
    void idle();

private:
    struct Alert {
        QStringList arguments;
        QString label; // the event in a failure's text
    };

    void start(const Alert& alert);
    void startNext();
    void stopForTakingTooLong(quint64 run);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void endRun(const QString& failure);
    void keepErrorOutput();
    [[nodiscard]] QString failureText(const QString& what) const;

    platform::Clock& m_clock;
    QString m_program;
    QStringList m_leadingArguments;
    QQueue<Alert> m_waiting;
    QProcess* m_running = nullptr;
    Alert m_current;
    quint64 m_runNumber = 0;
    bool m_timedOut = false;
    QByteArray m_errorOutput; // the end of the run's standard error
    int m_droppedUntold = 0;
    qint64 m_droppedTotal = 0;
};

// The event's arguments: room name, kind name, text, UTC time (ISO 8601, "Z").
[[nodiscard]] QStringList alertArguments(const Event& event, const QString& roomName);

// "12 alerts dropped: the alert program is too slow"
[[nodiscard]] QString droppedAlertsText(int count);

} // namespace campus
