/*
 * Runs queued work for one room over a serial line that it opens on demand and closes when idle.
 * Each opening builds a Session holding the room core and its pacing. The line moves through
 * Closed, Opening (open, probe, then the model and panel conversation), Ready, Working and
 * Closing, and a job starts only from Ready, one at a time. Every asynchronous callback captures
 * the session id and does nothing once dropSession or the destructor has bumped it, so callbacks
 * from an earlier opening never act on a later one.
 */
#include "campus/web/roomline.h"

#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/dispatcher.h"
#include "console/core/linepace.h"
#include "console/rooms/roomcore.h"
#include "platform/clock.h"
#include "platform/lockedport.h"

#include <QCoreApplication>

namespace campus
{

namespace
{

using Answer = RoomControl::Answer;

bool heldByThisProcess(const platform::LockOwner& owner)
{
    return owner.pid == QCoreApplication::applicationPid() && owner.onThisHost();
}

} // namespace

// One opening of the line: the room's own core and the pace of its work.
class RoomLine::Session : public QObject
{
public:
    // core is declared before pace, so it is built first and pace can take its link; the pace is
    // parented to the session and goes with it.
    Session(std::unique_ptr<busframe::SerialPort> port, platform::Clock& clock, QObject* parent)
        : QObject(parent), core(std::make_unique<platform::LockedPort>(std::move(port)), clock),
          pace(core.link(), clock, console::LinePace::Kind::Timed, this)
    {
    }

    console::rooms::RoomCore core;
    console::LinePace pace;
};

RoomLine::RoomLine(platform::Clock& clock, console::rooms::RoomRunner::PortFactory ports,
                   QObject* parent)
    : QObject(parent), m_clock(clock), m_ports(std::move(ports))
{
}

RoomLine::~RoomLine()
{
    // Callbacks of the work are not called any more.
    ++m_sessionId;
}

void RoomLine::setPlace(const QString& device, int baudRate)
{
    m_device = device;
    m_baud = baudRate;
}

void RoomLine::enqueue(Work work, Finish done)
{
    // While the line is Opening, Working or Closing the job just waits; the open sequence, jobDone
    // or lineClosed picks it up.
    m_queue.push_back({std::move(work), std::move(done)});
    if (m_state == State::Closed)
        open();
    else if (m_state == State::Ready)
        runNext();
}

void RoomLine::closeWhenIdle(std::function<void()> done)
{
    m_closeWhenIdle = true;
    // With nothing open and nothing queued the callback runs at once. Otherwise lineClosed runs
    // it, and a Working line closes once runNext finds the queue empty.
    if (m_state == State::Closed && m_queue.empty()) {
        if (done)
            done();
        return;
    }
    m_closedCallbacks.append(std::move(done));
    if (m_state == State::Ready)
        closeLine();
}

std::function<void()> RoomLine::inSession(std::function<void()> fn)
{
    return [this, id = m_sessionId, fn = std::move(fn)] {
        if (id == m_sessionId)
            fn();
    };
}

// --- opening: the console's start-up conversation ----------------------------

void RoomLine::open()
{
    m_state = State::Opening;
    // The opening time is kept across retries, because refused measures the own-holder wait from
    // here.
    m_openingSince = m_clock.now();
    tryOpen();
}

void RoomLine::tryOpen()
{
    m_session = new Session(m_ports(), m_clock, this);
    m_conversing = m_modelOver = m_panelOver = false;
    m_model.reset();
    followSession();
    const quint64 id = m_sessionId;
    m_session->core.link().openLine(m_device, m_baud,
                                    [this, id](const busframe::OpenResult& result) {
                                        if (id == m_sessionId)
                                            lineOpenResult(result);
                                    });
}

void RoomLine::followSession()
{
    using console::ConsoleLink;
    ConsoleLink& link = m_session->core.link();
    const auto conversationOver = [this](bool* part) {
        return [this, part] {
            *part = true;
            conversationStep();
        };
    };
    connect(&link, &ConsoleLink::chunkReceived, m_session,
            [this](const QByteArray& bytes) { chunk(bytes); });
    connect(&link, &ConsoleLink::modelReported, m_session,
            [this](const console::ModelAnswer& answer) { noteModel(answer); });
    connect(&link, &ConsoleLink::modelUnanswered, m_session, conversationOver(&m_modelOver));
    connect(&link, &ConsoleLink::panelInfoReported, m_session, conversationOver(&m_panelOver));
    connect(&link, &ConsoleLink::panelInfoUnanswered, m_session, conversationOver(&m_panelOver));
    connect(&m_session->core, &console::rooms::RoomCore::lost, m_session,
            [this](const QString& reason) { lost(reason); });
}

void RoomLine::lineOpenResult(const busframe::OpenResult& result)
{
    if (!result.ok) {
        refused(result);
        return;
    }
    const quint64 id = m_sessionId;
    m_session->core.link().probeLine([this, id](bool connected) {
        if (id == m_sessionId)
            probed(connected);
    });
}

void RoomLine::refused(const busframe::OpenResult& result)
{
    // The lock owner is read before dropSession, which clears m_session.
    const auto* locked = dynamic_cast<const platform::LockedPort*>(m_session->core.port());
    const std::optional<platform::LockOwner> holder =
        locked ? locked->inUseBy() : std::optional<platform::LockOwner>();
    dropSession();
    // When this process itself holds the port, the open is retried every kRetryMs as long as the
    // next try still falls within kOwnHolderWaitMs of the opening. The retry captures the id that
    // dropSession has just set.
    if (holder && heldByThisProcess(*holder) &&
        m_clock.now() + kRetryMs - m_openingSince <= kOwnHolderWaitMs) {
        m_clock.callAfter(kRetryMs, this, [this, id = m_sessionId] {
            if (id == m_sessionId)
                tryOpen();
        });
        return;
    }
    m_state = State::Closed;
    // Any known holder makes the answer InUse with the open error as its text; otherwise the
    // answer is Failed.
    failAll(
        holder
            ? Answer{Answer::InUse, result.error}
            : failedAnswer(
                  QCoreApplication::translate("Roomline", "串口无法打开：%1").arg(result.error)));
    lineClosed();
}

void RoomLine::probed(bool connected)
{
    if (!connected) {
        failAll(failedAnswer(QCoreApplication::translate("Roomline", "中控无应答")));
        closeLine();
        return;
    }
    m_conversing = true;
    conversationStep();
}

void RoomLine::noteModel(const console::ModelAnswer& answer)
{
    m_modelOver = true;
    if (answer.recognised) {
        const console::ConsoleState& s = m_session->core.state();
        // The model is kept only when it is recognised; an unrecognised answer still ends the
        // model part of the conversation.
        m_model = RoomModel{s.modelCode, s.digitalEdition, s.tvModule, s.brenikVariant};
        emit modelLearned(*m_model);
    }
    // The link asks for the panel once this signal has been handled.
    m_clock.callAfter(0, m_session, inSession([this] { conversationStep(); }));
}

void RoomLine::conversationStep()
{
    if (m_state != State::Opening || !m_conversing || !m_modelOver)
        return;
    // Ready needs a passed probe and a finished model part; the panel part holds it back only
    // while its answer is still awaited.
    if (!m_panelOver && m_session->core.link().panelInfoAwaited())
        return;
    m_state = State::Ready;
    runNext();
}

// --- the work ---------------------------------------------------------------

void RoomLine::runNext()
{
    // With nothing queued, the line closes at once if closeWhenIdle was asked, and otherwise
    // starts its idle timer.
    if (m_queue.empty()) {
        if (m_closeWhenIdle)
            closeLine();
        else
            armIdle();
        return;
    }
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_state = State::Working;
    m_current = std::move(job.done);
    // The job id lets jobDone ignore a late finish from a job that was already failed or replaced.
    const quint64 jobId = ++m_jobId;
    job.work(*this, [this, jobId, id = m_sessionId](const Answer& answer) {
        if (id == m_sessionId)
            jobDone(jobId, answer);
    });
}

void RoomLine::jobDone(quint64 job, const Answer& answer)
{
    // After failAll, lost or a later job, a stale finish finds a different job id or a state other
    // than Working, and is dropped.
    if (job != m_jobId || m_state != State::Working)
        return;
    m_state = State::Ready;
    const Finish done = std::move(m_current);
    m_current = nullptr;
    if (done)
        done(answer);
    // The answer may have queued more work, which runs already.
    if (m_state == State::Ready)
        runNext();
}

void RoomLine::send(const QByteArray& payload)
{
    if (m_session)
        m_session->pace.send(payload);
}

void RoomLine::sendFrames(const QList<TimedFrame>& frames, std::function<void()> next)
{
    // Frames go one at a time, each followed by its own pause: for three frames it sends, waits
    // d0, sends, waits d1, sends, waits d2, then calls next.
    if (frames.isEmpty()) {
        next();
        return;
    }
    send(frames.first().payload);
    wait(frames.first().delayMs,
         [this, rest = frames.mid(1), next = std::move(next)] { sendFrames(rest, next); });
}

void RoomLine::wait(int ms, std::function<void()> next)
{
    if (m_session)
        m_session->pace.pause(ms, inSession(std::move(next)));
}

void RoomLine::probe(std::function<void(bool answered)> done)
{
    // A newer probe replaces any pending one; its timer checks the probe id, so an older timer
    // cannot end the newer probe.
    m_probeDone = std::move(done);
    const quint64 probe = ++m_probeId;
    send({busframe::payloadOf({console::module::Main, console::command::Version, 0})});
    wait(kProbeWaitMs, [this, probe] {
        if (probe != m_probeId || !m_probeDone)
            return;
        std::exchange(m_probeDone, nullptr)(false);
    });
}

void RoomLine::chunk(const QByteArray& bytes)
{
    using console::Dispatcher;
    namespace command = console::command;
    const busframe::AnswerView a(bytes);
    if (a.start() != busframe::kStartByte || a.marker() > 1)
        return;
    const int group = Dispatcher::groupOf(a.module());
    // A Version answer ends a pending probe as answered and bumps the id, so the probe's timer
    // then does nothing.
    if (group == console::module::Main && a.command() == command::Version && m_probeDone) {
        ++m_probeId;
        std::exchange(m_probeDone, nullptr)(true);
        return;
    }
    if (group != console::module::Audio)
        return;
    // Levels above kLevelMax are held to it, so data 40 reports 31.
    const int level = std::min<int>(a.data(0), RoomControl::kLevelMax);
    if (a.command() == command::ReadVolume)
        emit levelReported(RoomControl::Which::Master, level);
    else if (a.command() == command::ReadMicVolume)
        emit levelReported(RoomControl::Which::Mic, level);
}

// --- the end ----------------------------------------------------------------

void RoomLine::armIdle()
{
    m_clock.callAfter(kIdleMs, m_session, inSession([this, idle = ++m_idleId] {
                          // Only the most recently armed timer closes the line, and only if it is
                          // still Ready; a job started since then leaves the line open.
                          if (idle == m_idleId && m_state == State::Ready)
                              closeLine();
                      }));
}

void RoomLine::closeLine()
{
    ++m_idleId;
    m_state = State::Closing;
    console::sayGoodbye(m_session->pace, inSession([this] {
                            dropSession();
                            m_state = State::Closed;
                            lineClosed();
                        }));
}

void RoomLine::lineClosed()
{
    if (!m_queue.empty()) {
        open();
        return;
    }
    if (!m_closeWhenIdle)
        return;
    for (const auto& done : std::exchange(m_closedCallbacks, {}))
        if (done)
            done();
}

void RoomLine::lost(const QString& reason)
{
    const State was = m_state;
    dropSession();
    m_state = State::Closed;
    // A loss while Closing is the expected end of the goodbye, so nothing fails. The goodbye's own
    // callback is void after dropSession, so lineClosed runs here instead.
    if (was != State::Closing) {
        const QString text =
            reason.isEmpty()
                ? QCoreApplication::translate("Roomline", "与中控的连接已断开")
                : QCoreApplication::translate("Roomline", "与中控的连接已断开（%1）").arg(reason);
        failAll(failedAnswer(text));
    }
    lineClosed();
}

void RoomLine::failAll(const Answer& answer)
{
    // The queue is swapped out first, so work queued by a failure callback is kept rather than
    // failed with it. The running job is told first, then the queued ones in order.
    std::deque<Job> queue = std::exchange(m_queue, {});
    if (Finish current = std::exchange(m_current, nullptr))
        current(answer);
    for (Job& job : queue)
        if (job.done)
            job.done(answer);
}

void RoomLine::dropSession()
{
    ++m_sessionId;
    m_probeDone = nullptr;
    if (!m_session)
        return;
    // The link and core are disconnected from the session context, so their later signals no
    // longer reach this line.
    m_session->core.link().disconnect(m_session);
    m_session->core.disconnect(m_session);
    if (busframe::SerialPort* port = m_session->core.port())
        port->close();
    // Its port's handler may be running: the session goes from the event loop.
    m_session->deleteLater();
    m_session = nullptr;
}

} // namespace campus
