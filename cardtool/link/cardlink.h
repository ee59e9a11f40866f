// CardLink, the card tool's one line to the reader: port search, sending, the
// receive parser and its two pacing timers.
#pragma once

#include "busframe/linekeeper.h"
#include "busframe/serialport.h"
#include "cardtool/link/cardstate.h"
#include "cardtool/link/readersender.h"
#include "cardtool/link/receiveparser.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;

namespace platform
{
class Clock;
}

namespace cardtool
{

// Created by the program entry before any window and kept for the whole run.
// It owns the port's chunk handler, the sender, the port search and the line
// keeper, the receive parser and its timers (Timer1 paces a list read, Timer2
// a card restore), and writes what an answer gives for the backup file.
// Windows get it by reference, send through it and apply the effects it
// emits; no window holds the port.
class CardLink : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSleepAfterCloseMs = 50;
    static constexpr int kSleepAfterSetupMs = 50;
    static constexpr int kSleepAfterOpenMs = 100;
    static constexpr int kFirstProbeWaitMs = 800;
    static constexpr int kSecondProbeWaitMs = 300;

    // Prepares the state for a run: ExeDir (the executable's folder when
    // empty), the card-holder file in it, no transfer, not connected.
    CardLink(CardState& state, busframe::SerialPort& port, platform::Clock& clock,
             QObject* parent = nullptr);
    ~CardLink() override;

    [[nodiscard]] CardState& state() { return m_state; }
    [[nodiscard]] platform::Clock& clock() { return m_clock; }

    // Frames and writes one payload (frameSent), no wait. A command that
    // changes the reader is not sent on a closed or lost line: false, and the
    // effects say so (ReceiveParser::lineGone).
    bool send(const QByteArray& payload);

    // Port search over COM1 … COM24: each port that opens is probed, the
    // first whose reader answers is kept and watched. Returns Connected.
    bool findReader();
    void probePort(int n);
    // Ends the run's line: timers stopped, nothing reopened, port closed.
    void close();

    // While the found port is lost it is opened again every kReopenMs; once
    // it opens, the reader is probed as in the search.
    static constexpr int kReopenMs = busframe::LineKeeper::kReopenMs;
    [[nodiscard]] bool lineIsLost() const { return m_keeper->isLost(); }
    // True while frames reach the reader: the port is open and not lost.
    [[nodiscard]] bool lineIsOpen() const { return m_port.isOpen() && !lineIsLost(); }
    // The reopen timer's tick.
    void reopenTick();

    // Every chunk from the line.
    void onChunk(const QByteArray& chunk);
    [[nodiscard]] ReceiveParser& parser() { return m_parser; }
    // Drops a card restore under way: no later answer writes its cards.
    void cancelRestore();

    // Timer1: the next item of a list read; Timer2: the next card of a restore.
    [[nodiscard]] QTimer* Timer1() const { return m_timer1; }
    [[nodiscard]] QTimer* Timer2() const { return m_timer2; }
    void Timer1Timer();
    void Timer2Timer();

signals:
    // A frame was written.
    void frameSent(const QByteArray& frame);
    // A chunk came from the line, before it is parsed.
    void chunkReceived(const QByteArray& chunk);
    // What an answer or a timer tick asks the windows to show: grid, status
    // panels, card notification, permission commands, message. The link has
    // written the backup entries before; it changes its timers and sends the
    // next frame after this signal.
    void effectsReady(const cardtool::ReaderEffects& effects);
    // The found port went away. Once per loss.
    void lineLost();
    // The lost port was opened again; the reader is probed next.
    void lineReopened();
    // The reopened port was probed and no reader answered.
    void reopenedSilent();

private:
    // The two probes of the port search on the port just opened.
    void probeReader();
    void apply(const ReaderEffects& fx);
    // Writes what an answer gives for the backup file; false when it could not.
    bool writeBackupEntries(const QList<BackupEntry>& entries);
    // The backup is complete: its file replaces the one chosen for it.
    bool finishBackup();

    CardState& m_state;
    busframe::SerialPort& m_port;
    platform::Clock& m_clock;
    ReaderSender m_sender;
    ReceiveParser m_parser;
    busframe::LineKeeper* m_keeper = nullptr; // children of the link
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QString m_lastDevice; // the device the port search opened last
};

} // namespace cardtool

Q_DECLARE_METATYPE(cardtool::ReaderEffects)
