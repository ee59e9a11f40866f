// ConsoleLink, the console's one line to the controller: sending, the handshake,
// the answer table and the command library, shared by every window.
#pragma once

#include "busframe/frame.h"
#include "busframe/linekeeper.h"
#include "busframe/serialport.h"
#include "console/core/dispatcher.h"
#include "console/core/handshake.h"
#include "console/core/modelanswer.h"
#include "console/core/sender.h"

#include <QObject>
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

class ButtonDb;
class CommandLibrary;
struct ConsoleState;

// Created by the program entry before any window and kept for the whole run.
// It owns the port's chunk handler, the sender, the handshake, the answer
// table and the command library. Windows get it by reference, send through
// it, register their own answer rows and observe it through its signals; no
// window holds the port.
class ConsoleLink : public QObject
{
    Q_OBJECT
public:
    ConsoleLink(ConsoleState& state, busframe::SerialPort& port, platform::Clock& clock,
                QObject* parent = nullptr);
    ~ConsoleLink() override;

    // Frames the first `count` bytes of `data`, writes them, reports the frame
    // (frameSent) and then sleeps CmdDelay.
    void SendComm(std::span<const quint8> data, int count);
    void send(std::initializer_list<int> payload);

    // Adds a row to the answer table for `owner`; the row goes when the owner
    // is destroyed, so a closed and deleted window is never called.
    void addRow(QObject* owner, DispatchRow row);
    [[nodiscard]] const Dispatcher& dispatcher() const { return m_dispatcher; }

    // Every chunk from the line.
    void CommImcsReceiveData(const QByteArray& chunk);

    // The command database beside the program and the library that runs and
    // edits the stored button commands. Opened by the main window's start-up.
    void openCommandDatabase(const QString& path);
    [[nodiscard]] ButtonDb* database() const { return m_db.get(); }
    [[nodiscard]] CommandLibrary* library() const { return m_library.get(); }

    // Reads the port settings from `info`, opens the port and probes for the
    // controller. Returns Connected.
    bool open_comport(platform::IniFile& info);
    // The controller's answer to the probe (module 20, command 7, while the
    // handshake is pending).
    void handshakeAnswer(const busframe::AnswerView& answer);
    // The device the last open tried, empty when none; and why it failed.
    [[nodiscard]] QString device() const;
    [[nodiscard]] QString openError() const;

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

    // Ends a parameter read: clears the read watch and reports "读完成！".
    void CommDatainv();
    // A text for the parameter editor's status label.
    void showEditorStatus(const QString& text);

    // Announcements of the main window's own answer handlers.
    void reportModel(const ModelAnswer& answer);
    void reportModelAdapted();
    void reportPanelInfo(const QByteArray& answer, bool first);

signals:
    // After a frame was written, before the command delay.
    void frameSent(const QByteArray& frame, const QString& statusText);
    // Every chunk from the line, before it is dispatched.
    void chunkReceived(const QByteArray& chunk);
    // The handshake succeeded; `message` is the text to show.
    void connected(const QString& message);
    // A model answer was read; the state holds the new model.
    void modelReported(const console::ModelAnswer& answer);
    // The main window adapted itself to the model; every other window follows.
    void modelAdapted();
    // A panel-information answer; `first` for the first since start.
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
    ConsoleState& m_state;
    busframe::SerialPort& m_port;
    platform::Clock& m_clock;
    Sender m_sender;
    Dispatcher m_dispatcher;
    std::unique_ptr<Handshake> m_handshake;
    std::unique_ptr<ButtonDb> m_db;
    std::unique_ptr<CommandLibrary> m_library;
    busframe::LineKeeper* m_keeper = nullptr; // a child: the reopen timer is found under the link
    int m_lineLosses = 0;
};

} // namespace console

Q_DECLARE_METATYPE(console::ModelAnswer)
