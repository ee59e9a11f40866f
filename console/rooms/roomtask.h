// RoomTask, one piece of work on one room's line: a check (handshake, model,
// panel, firmware), a full backup of the controller's memory, or a restore.
// Every wait is a timer, so many rooms work at once without holding up the
// window or each other. No widgets.
#pragma once

#include "busframe/frame.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

namespace platform
{
class Clock;
}

namespace console
{
struct ModelAnswer;
}

namespace console::rooms
{

class RoomCore;

// The state of a room's line as the overview shows it.
enum class LineState { NotChecked, Connected, NoAnswer, PortWillNotOpen, Lost };

// What a room's controller said about itself.
struct RoomFacts {
    LineState line = LineState::NotChecked;
    QString lineReason; // why the port would not open, or how the line was lost
    QString firmware;   // "7.2.1" from the handshake answer; empty when not known
    bool modelKnown = false;
    int ConXH = 0;
    bool IsBrenik = false;
    int ShumaInt = 0;
    int TVInt = 0;
    QString productText; // the version dialog's product line after "产品类别:"
    bool panelKnown = false;
    bool aluminium = false;
    int panelKeys = -1; // -1 when not known
    QString panelText;  // "面板类别: ..." when known
};

enum class Outcome { Done, Skipped, Failed, Cancelled };

struct RoomResult {
    Outcome outcome = Outcome::Failed;
    QString reason;   // why it failed or was skipped; empty when done
    QString file;     // the backup written or the file restored
    QByteArray image; // a backup's memory image (32768 bytes) once complete
    int blocks = 0;   // blocks moved
    qint64 elapsedMs = 0;
    RoomFacts facts;
};

// The shown name of a model code ("Dovra", "Brenik", ...), empty for none.
[[nodiscard]] QString modelName(int ConXH, bool IsBrenik);
[[nodiscard]] QString lineStateText(LineState state);
[[nodiscard]] QString outcomeText(Outcome outcome);

class RoomTask : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Check, Backup, Restore };

    // Gaps and waits on the line (the console's start-up and exit use the same).
    static constexpr int kBeforeOpenMs = 50;
    static constexpr int kAfterOpenMs = 100;
    static constexpr int kProbeWaitMs = 300;
    static constexpr int kProbes = 2;
    static constexpr int kBeforeModelRequestMs = 200;
    static constexpr int kModelWaitMs = 1000; // the console waits without end
    static constexpr int kModelRequests = 2;
    static constexpr int kPanelWaitMs = 500;
    static constexpr int kPanelRequests = 3;
    static constexpr int kGoodbyeGapMs = 300;

    // Work of `kind` on `core`. `device` and `baudRate` are for a core that
    // opens its own line; the console's core is used as it is.
    RoomTask(Kind kind, RoomCore& core, platform::Clock& clock, QString device, int baudRate,
             QObject* parent = nullptr);

    // A restore writes `image` (32768 bytes) in the model's full order; of a
    // quick backup's file (`record`, its record beside it) only the blocks
    // that backup read.
    void setRestoreImage(const QByteArray& image, const std::optional<QByteArray>& record)
    {
        m_image = image;
        m_record = record;
    }

    void start();
    // Stops at once; a line opened here is closed as at the console's exit.
    void cancel();

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] const RoomFacts& facts() const { return m_facts; }

    // Estimated time of one block on the line at `baudRate` (request, answer,
    // the 100 ms of quiet that ends a chunk, the gap before the next request).
    [[nodiscard]] static int estimatedBlockMs(Kind kind, int baudRate);

signals:
    void lineStateChanged(console::rooms::LineState state, const QString& reason);
    void factsChanged(const console::rooms::RoomFacts& facts);
    // Blocks done of total, and the time left (ms) at the pace so far.
    void progress(int done, int total, qint64 msLeft);
    // The line is open (for a line monitor of this room).
    void lineOpened();
    // The last signal; the line is closed by then (unless it is the console's).
    void finished(const console::rooms::RoomResult& result);

private:
    enum class Waiting {
        Nothing,
        Open,
        Handshake,
        Model,
        Panel,
        Block,
        Acknowledge,
        LateAcknowledge,
        Goodbye
    };

    void openLine();
    void lineOpenResult(bool ok, const QString& error);
    void openNow();
    void probe(int attempt);
    void probeUnanswered(int attempt);
    void modelUnanswered(int attempt);
    void panelUnanswered(int attempt);
    void secondGoodbye();
    void handshakeAnswer(const busframe::AnswerView& answer);
    void requestModel(int attempt);
    void modelReported(const console::ModelAnswer& answer);
    void afterModel();
    void panelReported(const QByteArray& answer);
    void concludeDone();
    void useConsoleCore();
    void startBlocks();
    void sendBlock();
    void blockAnswer(const busframe::AnswerView& answer);
    void acknowledged();
    void lateAcknowledged();
    void blockDone(int gapMs);
    void blockUnanswered();
    void chunk(const QByteArray& bytes);
    void lost(const QString& reason);
    void setLine(LineState state, const QString& reason = {});
    void emitProgress();
    // Ends the work: on a line opened here, takes leave (20,27,3 twice,
    // 300 ms apart) and closes it first.
    void conclude(Outcome outcome, const QString& reason = {});
    void finish();
    void send(const QByteArray& payload);
    // Runs `step` after `ms` unless the task moved on meanwhile.
    void after(int ms, void (RoomTask::*step)());
    void afterAttempt(int ms, void (RoomTask::*step)(int), int attempt);
    void expect(Waiting what);

    Kind m_kind;
    RoomCore& m_core;
    platform::Clock& m_clock;
    QString m_device;
    int m_baud = 0;

    Waiting m_waiting = Waiting::Nothing;
    quint64 m_step = 0; // bumped by every change of what is awaited
    bool m_started = false;
    bool m_finished = false;
    bool m_lineOpened = false;
    qint64 m_startedAt = 0;
    qint64 m_blocksStartedAt = 0;

    RoomFacts m_facts;
    RoomResult m_result;
    QList<int> m_order;
    QByteArray m_image;
    std::optional<QByteArray> m_record;
    QString m_note; // said with a good result
    int m_lateAcks = 0;
    int m_position = 0;
    int m_repeats = 0;
};

} // namespace console::rooms

Q_DECLARE_METATYPE(console::rooms::RoomFacts)
Q_DECLARE_METATYPE(console::rooms::RoomResult)
