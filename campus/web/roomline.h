// RoomLine, one room's controller line for the web pages: opened for the
// first piece of work with the console's start-up conversation, kept open
// while more work follows, and closed with the goodbye once idle. No widgets.
#pragma once

#include "campus/web/roombuttons.h"
#include "campus/web/roomcontrol.h"
#include "console/rooms/roomrunner.h"
#include "console/rooms/roomtask.h"

#include <QObject>
#include <deque>
#include <functional>
#include <optional>

namespace platform
{
class Clock;
}

namespace campus
{

// The work runs one piece at a time, in the order it came. While the line
// is open its lock is held: every other program (and the service's own
// checks) finds the line in use.
class RoomLine : public QObject
{
    Q_OBJECT
public:
    using Answer = RoomControl::Answer;
    using Finish = std::function<void(Answer)>;
    // A piece of work on the open line; it calls `finish` once.
    using Work = std::function<void(RoomLine& line, Finish finish)>;

    // The line closes this long after its last work ended.
    static constexpr int kIdleMs = 60000;
    // How long a probe waits for its answer.
    static constexpr int kProbeWaitMs = console::rooms::RoomTask::kSwitchProbeWaitMs;
    // A line held by this very process (the service checking the room) is
    // tried again every kRetryMs, for kOwnHolderWaitMs at most.
    static constexpr int kRetryMs = 500;
    static constexpr int kOwnHolderWaitMs = 10000;

    RoomLine(platform::Clock& clock, console::rooms::RoomRunner::PortFactory ports,
             QObject* parent = nullptr);
    ~RoomLine() override;

    // The line's device and baud rate, taken at its next opening.
    void setPlace(const QString& device, int baudRate);
    void enqueue(Work work, Finish done);
    // No more idling: the line closes once the work queued is done; then `done`.
    void closeWhenIdle(std::function<void()> done);

    [[nodiscard]] bool isOpen() const { return m_state != State::Closed; }
    // What the start-up conversation of the open line told; nothing when the
    // controller did not report a model it knows.
    [[nodiscard]] const std::optional<RoomModel>& model() const { return m_model; }

    // For the work, on the open line.
    void send(const QByteArray& payload);
    // Each frame, then its wait; then `next`.
    void sendFrames(const QList<TimedFrame>& frames, std::function<void()> next);
    void wait(int ms, std::function<void()> next);
    // Sends the handshake request; `done(true)` once it is answered, else
    // `done(false)` after kProbeWaitMs.
    void probe(std::function<void(bool answered)> done);

signals:
    void modelLearned(const campus::RoomModel& model);
    // A level the controller reported (read, or echoed after a set).
    void levelReported(campus::RoomControl::Which which, int level);

private:
    enum class State { Closed, Opening, Ready, Working, Closing };
    class Session;
    struct Job {
        Work work;
        Finish done;
    };

    void open();
    void tryOpen();
    // The link's start-up conversation, its answers and the loss of the line.
    void followSession();
    void lineOpenResult(const busframe::OpenResult& result);
    void refused(const busframe::OpenResult& result);
    void probed(bool connected);
    void noteModel(const console::ModelAnswer& answer);
    void conversationStep();
    void runNext();
    void jobDone(quint64 job, const Answer& answer);
    void armIdle();
    void closeLine();
    void lineClosed();
    void lost(const QString& reason);
    void chunk(const QByteArray& bytes);
    void failAll(const Answer& answer);
    void dropSession();
    // `fn` runs only while the session it was made in is the current one.
    std::function<void()> inSession(std::function<void()> fn);

    platform::Clock& m_clock;
    console::rooms::RoomRunner::PortFactory m_ports;
    QString m_device;
    int m_baud = 0;

    State m_state = State::Closed;
    Session* m_session = nullptr; // a child; goes with deleteLater
    quint64 m_sessionId = 0;
    qint64 m_openingSince = 0;
    bool m_conversing = false;
    bool m_modelOver = false;
    bool m_panelOver = false;
    std::optional<RoomModel> m_model;

    std::deque<Job> m_queue;
    Finish m_current;
    quint64 m_jobId = 0;
    quint64 m_idleId = 0;
    std::function<void(bool)> m_probeDone;
    quint64 m_probeId = 0;

    bool m_closeWhenIdle = false;
    QList<std::function<void()>> m_closedCallbacks;
};

} // namespace campus

Q_DECLARE_METATYPE(campus::RoomModel)
