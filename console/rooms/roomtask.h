// RoomTask, one piece of work on one room's line: a check (handshake, model,
// panel, firmware, the lamp time where the model counts it), a full backup of
// the controller's memory, a restore, or switching the controller on or off.
// Every wait is a timer, so many rooms work at once without holding up the
// window or each other. No widgets.
#pragma once

#include "busframe/frame.h"
#include "busframe/serialport.h"
#include "console/core/linepace.h"
#include "console/core/modelanswer.h"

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
class BlockTransfer;
}

namespace console::rooms
{

class RoomCore;

// The state of a room's line as the overview shows it. InUse: another
// program (or another window of this one) holds the line.
enum class LineState { NotChecked, Connected, NoAnswer, PortWillNotOpen, Lost, InUse };

// What a room's controller said about itself.
struct RoomFacts {
    LineState line = LineState::NotChecked;
    QString lineReason; // why the port would not open, or how the line was lost
    QString firmware;   // "7.2.1" from the handshake answer; empty when not known
    bool modelKnown = false;
    int modelCode = 0;
    bool brenikVariant = false;
    int digitalEdition = 0;
    int tvModule = 0;
    QString productText; // the version dialog's product line after "产品类别:"
    bool panelKnown = false;
    bool aluminium = false;
    int panelKeys = -1; // -1 when not known
    QString panelText;  // "面板类别: ..." when known
    // The projector lamp's time in seconds; only models 8, 9 and 10 count it,
    // and only a check reads it.
    std::optional<qint64> lampSeconds;
};

// Whether the controller of a model counts the projector lamp's time.
[[nodiscard]] bool countsLampTime(int modelCode);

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

using console::modelName;
[[nodiscard]] QString lineStateText(LineState state);
[[nodiscard]] QString outcomeText(Outcome outcome);

// The steps of a room's work, on the console's conversations: the start-up
// conversation of the room's own core (open, handshake, model, panel), the
// block transfer, the goodbye, all at a timed pace (no command delay, no
// plain sleep). On the console's own line, borrowed for the time of the
// work, nothing of the console's start-up is repeated: what it learned is
// used as it is.
class RoomTask : public QObject
{
    Q_OBJECT
public:
    // PowerOn and PowerOff send their command after the start-up conversation;
    // the controller does not answer it, so a handshake right after tells
    // whether the room was reached.
    enum class Kind { Check, Backup, Restore, PowerOn, PowerOff };

    // How long a check waits for the lamp time, and a switch for the
    // handshake after its command.
    static constexpr int kLampWaitMs = 600;
    static constexpr int kAfterSwitchMs = 200;
    static constexpr int kSwitchProbeWaitMs = 600;

    // Work of `kind` on `core`. `device` and `baudRate` are for a core that
    // opens its own line; the console's core is used as it is.
    RoomTask(Kind kind, RoomCore& core, platform::Clock& clock, QString device, int baudRate,
             QObject* parent = nullptr);
    ~RoomTask() override;

    // A restore writes `image` (32768 bytes) in the model's full order; of a
    // quick backup's file (`record`, its record beside it) only the blocks
    // that backup read.
    void setRestoreImage(const QByteArray& image, const std::optional<QByteArray>& record)
    {
        m_image = image;
        m_record = record;
    }

    void start();
    // Stops at once; a line opened here gets its goodbye and is closed.
    void cancel();

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isFinished() const { return m_finished; }
    // Started, and its goodbye not yet said.
    [[nodiscard]] bool isUnderWay() const { return m_started && !m_finished; }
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
    enum class Stage {
        Idle,
        Opening,
        Probing,
        Conversation,
        Lamp,
        Switching,
        Blocks,
        Goodbye,
        Over
    };

    void startOnOwnLine();
    void startOnConsoleLine();
    void lineOpenResult(const busframe::OpenResult& result);
    void probed(bool connected);
    void noteConnected();
    void noteModel(const console::ModelAnswer& answer);
    void notePanel(const QByteArray& answer);
    void takePanel(const QByteArray& answer);
    void conversationStep();
    void takeFactsOfConsole();
    // What follows the start-up conversation for the task's kind.
    void afterConversation();
    void readLamp();
    void switchPower();
    void startBlocks();
    void transferFinished(int outcome);
    void chunk(const QByteArray& bytes);
    void lost(const QString& reason);
    [[nodiscard]] QString stageText() const;
    void setLine(LineState state, const QString& reason = {});
    void emitProgress();
    // Ends the work: on a line opened here, takes leave and closes it first.
    void conclude(Outcome outcome, const QString& reason = {});
    void finish();

    Kind m_kind;
    RoomCore& m_core;
    platform::Clock& m_clock;
    QString m_device;
    int m_baud = 0;
    console::LinePace m_pace;
    console::BlockTransfer* m_transfer = nullptr;

    Stage m_stage = Stage::Idle;
    bool m_started = false;
    bool m_finished = false;
    bool m_lineOpened = false;
    bool m_borrowed = false;
    bool m_modelOver = false; // answered, or every request went unanswered
    bool m_panelOver = false;
    bool m_switchAnswered = false;
    qint64 m_startedAt = 0;
    qint64 m_blocksStartedAt = 0;

    RoomFacts m_facts;
    RoomResult m_result;
    QList<int> m_order;
    QByteArray m_image;
    std::optional<QByteArray> m_record;
    QString m_note; // said with a good result
};

} // namespace console::rooms

Q_DECLARE_METATYPE(console::rooms::RoomFacts)
Q_DECLARE_METATYPE(console::rooms::RoomResult)
