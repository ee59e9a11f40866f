// ConsoleLink, the console's one line to a controller: sending, the handshake,
// the start-up conversation and the answer table.
#pragma once

#include "busframe/frame.h"
#include "busframe/linekeeper.h"
#include "busframe/serialport.h"
#include "console/core/answerjoin.h"
#include "console/core/dispatcher.h"
#include "console/core/handshake.h"
#include "console/core/linepace.h"
#include "console/core/modelanswer.h"
#include "console/core/sender.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <initializer_list>
#include <memory>
#include <span>

namespace platform
{
class Clock;
class IniFile;
} // namespace platform

namespace console
{

struct ConsoleState;

// Part of a console core (see ConsoleCore), created before any window and kept
// as long as its line. It owns the port's chunk handler, the sender, the
// handshake and the answer table, and handles the answers
// that are its own: the handshake, the model and the panel information. It
// emits what it learned; windows get it by reference, send through it,
// register their own answer rows and observe its signals. No window holds the
// port or relays an answer back through the link.
class ConsoleLink : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPanelRetryMs = 500;
    // Panel-information requests sent again when no answer came.
    static constexpr int kPanelRetries = 2;
    static constexpr int kVolumeReadGapMs = 500;
    // The model request is sent again after each kModelRetryMs without a model
    // answer, kModelRetries times at most: a lost answer would otherwise leave
    // the console without its model for the whole run.
    static constexpr int kModelRetryMs = kPanelRetryMs;
    static constexpr int kModelRetries = kPanelRetries;

    // `info` is the line's Info.ini: port settings, and what the controller
    // reports (COM after the handshake, the model).
    ConsoleLink(ConsoleState& state, platform::IniFile& info, busframe::SerialPort& port,
                platform::Clock& clock, QObject* parent = nullptr);
    ~ConsoleLink() override;

    // Frames the first `count` bytes of `data`, writes them, reports the frame
    // (frameSent) and then sleeps CmdDelay. While the line is lent to a room
    // task nothing is written: sendRefused says why.
    void send(std::span<const quint8> data, int count);
    void send(std::initializer_list<int> payload);
    // The same without the command delay and past a loan: for the pace of a
    // room's conversation, which owns the line meanwhile.
    void sendUndelayed(const QByteArray& payload);

    // How the link's own conversation (open, handshake, model, panel) waits:
    // blocking for the console's line, timed for a room's own core.
    [[nodiscard]] LinePace& pace() { return m_pace; }
    void setTimedPace();

    // One owner of the line at a time. A room task borrows the console's own
    // line; meanwhile windows do not send (sendRefused). Refused while the
    // line is lent already or while the console's own work is under way on it
    // (a parameter read, a backup or restore of the editor); the reason then.
    QString lendTo(QObject* borrower);
    void giveBack(QObject* borrower);
    // The console needs its line back (it quits, or opens another room): the
    // borrower stops its work now (recalled) and gives it back.
    void recall();
    [[nodiscard]] bool isLent() const { return !m_borrower.isNull(); }
    // The console's own work that must not be cut into; held until released
    // (or the holder is destroyed).
    void holdLine(QObject* holder);
    void releaseLine(QObject* holder);
    [[nodiscard]] bool hasOwnWork() const;
    [[nodiscard]] static QString lentText();

    // Adds a row to the answer table for `owner`; the row goes when the owner
    // is destroyed, so a closed and deleted window is never called.
    void addRow(QObject* owner, DispatchRow row);
    [[nodiscard]] const Dispatcher& dispatcher() const { return m_dispatcher; }

    // Every chunk from the line. While an editor read runs, the start of an
    // answer too short for the read row that would take it is held until its
    // rest comes (see AnswerJoin); every other chunk is dispatched at once.
    void onChunk(const QByteArray& chunk);

    // Reads the port settings from Info.ini, opens the port and probes for the
    // controller. Returns Connected.
    bool open();
    // open() in two steps, so that windows can be made in between:
    // openPort() reads the settings and opens the port (false: not opened,
    // no answer can come); probeOpenedPort() then probes and returns Connected.
    bool openPort();
    bool probeOpenedPort();
    // The device the last open tried, empty when none; and why it failed.
    [[nodiscard]] QString device() const;
    [[nodiscard]] QString openError() const;
    // The firmware the last handshake answer reported ("7.2.1"), empty before.
    [[nodiscard]] QString firmware() const;

    // A room's core: the start-up conversation on `device` at the link's pace.
    // openLine opens it (after the gap before an open); probeLine probes and
    // reports whether the controller answered, and the handshake answer goes
    // on with "PC here", the model and the panel as at the console's start-up
    // (modelReported, panelInfoReported or their Unanswered signals end it).
    void openLine(const QString& device, int baudRate,
                  std::function<void(const busframe::OpenResult&)> done);
    void probeLine(std::function<void(bool connected)> done);

    // While the line is lost, the port is opened again every kReopenMs; once it
    // opens, the handshake and the start-up conversation run again.
    static constexpr int kReopenMs = busframe::LineKeeper::kReopenMs;
    [[nodiscard]] bool lineIsLost() const { return m_keeper->isLost(); }
    // True while frames reach the line: the port is open and not lost.
    [[nodiscard]] bool lineIsOpen() const { return m_port.isOpen() && !lineIsLost(); }
    // Losses of the line since start; a write compares it before and after.
    [[nodiscard]] int lineLosses() const { return m_lineLosses; }
    // The reopen timer's tick.
    void reopenTick();

    // After a model answer the panel information is asked for; this timer
    // asks again every kPanelRetryMs until it answers, kPanelRetries times at
    // most. The main window knows it as its Timer1.
    [[nodiscard]] QTimer* panelInfoTimer() const { return m_panelInfoTimer; }
    void panelInfoTick();

    // Asks for the model (after the handshake) and asks again while no model
    // answer came, as the panel information is asked for.
    void requestModel();

    // Ends a parameter read: clears the read watch and reports "读完成！".
    void endEditorRead();

    // The last panel-information answer since start, empty before one.
    [[nodiscard]] const QByteArray& lastPanelInfo() const { return m_lastPanelInfo; }
    // The panel information is asked for now and again while unanswered.
    [[nodiscard]] bool panelInfoAwaited() const { return m_panelAwaited; }

signals:
    // After a frame was written, before the command delay.
    void frameSent(const QByteArray& frame, const QString& statusText);
    // Every chunk from the line, before it is dispatched.
    void chunkReceived(const QByteArray& chunk);
    // The handshake succeeded; `message` is the text to show.
    void connected(const QString& message);
    // A model answer was read; the state and Info.ini hold the new model.
    void modelReported(const console::ModelAnswer& answer);
    // Every model request of a round went unanswered.
    void modelUnanswered();
    // Every panel-information request went unanswered.
    void panelInfoUnanswered();
    // The borrower is asked to stop and give the line back at once.
    void recalled();
    // A frame of a window was not written: the line is lent (the reason).
    void sendRefused(const QString& reason);
    // Windows apply the model's settings. After each modelReported and after
    // the first panelInfoReported since start or reopen, whose panel kind
    // some settings depend on.
    void modelAdapted();
    // A panel-information answer; `first` for the first since start. The
    // state holds its panel kind.
    void panelInfoReported(const QByteArray& answer, bool first);
    // Text for the parameter editor's status label.
    void editorStatus(const QString& text);
    // A read of the parameter editor has handled its last answer.
    void editorReadComplete();
    // The open line went away (adapter unplugged, connection reset). Once per loss.
    void lineLost();
    // The lost line was opened again (the handshake follows).
    void lineReopened();

private:
    void addOwnRows();
    void handshakeAnswer(const busframe::AnswerView& answer);
    void modelAnswer(const busframe::AnswerView& answer);
    void panelInfoAnswer(const busframe::AnswerView& answer);
    void storeModel(const ModelAnswer& model);
    void requestPanelInfo();
    void schedulePanelRetry(int generation);
    void sendModelRequest(int generation, int sent);
    [[nodiscard]] bool refuseWhileLent();
    [[nodiscard]] bool worthHolding(const QByteArray& chunk) const;

    ConsoleState& m_state;
    platform::IniFile& m_info;
    busframe::SerialPort& m_port;
    platform::Clock& m_clock;
    Sender m_sender;
    LinePace m_pace;
    Dispatcher m_dispatcher;
    AnswerJoin m_join;
    std::unique_ptr<Handshake> m_handshake;
    busframe::LineKeeper* m_keeper = nullptr; // a child: the reopen timer is found under the link
    QTimer* m_panelInfoTimer = nullptr;       // a child
    int m_lineLosses = 0;
    // Counts requestModel calls; a repeat of an older request, or one after
    // the model answered, is not sent.
    int m_modelGeneration = 0;
    bool m_modelAwaited = false;
    int m_modelRequestsSent = 0; // in the current round of requests
    int m_lateModelAnswers = 0;  // still due to requests of a round already answered
    bool m_panelAwaited = false;
    QByteArray m_lastPanelInfo;
    int m_panelGeneration = 0; // bumped by each request and answer: stale timed retries stop
    QPointer<QObject> m_borrower;
    QSet<QObject*> m_ownWork;
};

} // namespace console

Q_DECLARE_METATYPE(console::ModelAnswer)
