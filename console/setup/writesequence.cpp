/*
 * Builds write sequences and sends them over the console link one payload at a time, sleeping on
 * the clock after each. run refuses at once when busy, closed or lent, and stops sending once the
 * line closes or its loss count changes.
 */
#include "console/setup/writesequence.h"

#include "busframe/frame.h"
#include "console/core/consolelink.h"
#include "platform/clock.h"

namespace console
{

WriteSequence spacedSequence(const QList<QByteArray>& payloads, int gapMs, int finalMs)
{
    WriteSequence steps;
    for (qsizetype i = 0; i < payloads.size(); ++i)
        steps.append({payloads[i], i + 1 < payloads.size() ? gapMs : finalMs});
    return steps;
}

QString writeFailureText(WriteResult result)
{
    switch (result) {
    case WriteResult::LineLost:
        return kWriteLineLost;
    case WriteResult::LineLent:
        return ConsoleLink::lentText();
    case WriteResult::Sent:
    case WriteResult::Busy:
        break;
    }
    return {};
}

WriteSequencer::WriteSequencer(ConsoleLink& link, platform::Clock& clock, QObject* parent)
    : QObject(parent), m_link(link), m_clock(clock)
{
}

WriteResult WriteSequencer::run(const WriteSequence& steps)
{
    if (m_busy)
        return WriteResult::Busy;
    if (!m_link.lineIsOpen())
        return WriteResult::LineLost;
    if (m_link.isLent())
        return WriteResult::LineLent;
    m_busy = true;
    // A loss noticed during a sleep, even with the line open again, means
    // frames were dropped.
    const int losses = m_link.lineLosses();
    const auto lost = [&] { return !m_link.lineIsOpen() || m_link.lineLosses() != losses; };
    const int total = static_cast<int>(steps.size());
    emit started(total);
    int n = 0;
    for (const WriteStep& step : steps) {
        if (lost())
            break;
        // An empty payload sends nothing but still counts in progress and sleeps, which is how
        // rangeWrite's closing step only waits.
        if (!step.payload.isEmpty())
            m_link.send(busframe::bytesOf(step.payload), static_cast<int>(step.payload.size()));
        emit progress(++n, total);
        m_clock.sleep(step.sleepAfterMs);
    }
    // A loss during the last sleep still reports LineLost, even though every payload went out.
    const bool wasLost = lost();
    // This is cleared before finished is emitted, so a handler of finished can start another run.
    m_busy = false;
    emit finished();
    return wasLost ? WriteResult::LineLost : WriteResult::Sent;
}

} // namespace console
