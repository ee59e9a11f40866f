// WriteSequencer, sends a tab's write as payloads separated by plain sleeps. No widgets.
#pragma once

#include "platform/uitext.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <initializer_list>

namespace platform
{
class Clock;
}

namespace console
{

class ConsoleLink;

// One payload of a write and the plain sleep that follows it.
struct WriteStep {
    QByteArray payload;
    int sleepAfterMs = 0;
    bool operator==(const WriteStep&) const = default;
};
using WriteSequence = QList<WriteStep>;

// A tab's write built from its controls: the steps, or the message that tells
// why nothing may be sent.
struct WritePlan {
    WriteSequence steps;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Payloads with `gapMs` between them and `finalMs` after the last.
[[nodiscard]] WriteSequence spacedSequence(const QList<QByteArray>& payloads, int gapMs,
                                           int finalMs);

// How a write went: every payload on the line; refused, with nothing sent,
// while another write runs; or not (wholly) on the line because the line was
// closed or lost before or during it.
// LineLent: nothing sent, the line is lent to a room task for now.
enum class WriteResult { Sent, Busy, LineLost, LineLent };

// What a write on a lost or closed line shows where its success would be.
inline const platform::UiText kWriteLineLost{
    "Writesequence", QT_TRANSLATE_NOOP("Writesequence", "与中控的连接已断开，数据没有写入中控！")};

// What the window says where a write's success would be, for a write that
// was not sent whole (LineLost, LineLent); empty for the others.
[[nodiscard]] QString writeFailureText(WriteResult result);

// Sends one write at a time through the link. The sleeps go through the
// clock, so the window stays painted and takes no input while a write runs; a
// write asked for while one runs is refused and sends nothing. On a closed or
// lost line nothing more is sent: the frames would be dropped.
class WriteSequencer : public QObject
{
    Q_OBJECT
public:
    WriteSequencer(ConsoleLink& link, platform::Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] WriteResult run(const WriteSequence& steps);
    [[nodiscard]] bool busy() const { return m_busy; }

signals:
    void started(int total);
    // Payload `step` of `total` is on the line (counted from 1).
    void progress(int step, int total);
    void finished();

private:
    ConsoleLink& m_link;
    platform::Clock& m_clock;
    bool m_busy = false;
};

} // namespace console
