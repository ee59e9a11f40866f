/*
 * CardLink joins the serial port, the frame sender, the receive parser, the line keeper and two
 * pacing timers into the tool's single line to the reader. Incoming chunks flow through onChunk
 * into the parser, which returns ReaderEffects. Any backup entries in them are written to disk
 * first, and then apply() emits the effects, starts or stops the timers and sends the next frame.
 * The port search closes, resolves and opens each COM port in turn and probes it with Version
 * until Connected becomes true. After that the line keeper watches the kept port, reports its loss
 * and re-probes it when it reopens.
 */
#include "cardtool/link/cardlink.h"

#include "cardtool/link/backupfiles.h"
#include "cardtool/link/readercommands.h"
#include "cardtool/link/settingskeys.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QTimer>
#include <utility>

namespace cardtool
{

namespace
{

// Builds a stopped child timer named for lookup and paced by the parser's tick interval. Only the
// effects passed to apply() ever start it.
QTimer* pacingTimer(QObject* parent, const char* name)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(ReceiveParser::kTimerIntervalMs);
    return timer;
}

// Any action other than Start or Stop leaves the timer exactly as it is, so an effect can leave a
// timer untouched.
void applyTimer(QTimer* timer, TimerAction action)
{
    if (action == TimerAction::Start)
        timer->start();
    else if (action == TimerAction::Stop)
        timer->stop();
}

} // namespace

CardLink::CardLink(CardState& state, busframe::SerialPort& port, platform::Clock& clock,
                   QObject* parent)
    : QObject(parent), m_state(state), m_port(port), m_clock(clock), m_sender(port),
      m_parser(state), m_keeper(new busframe::LineKeeper(port, this)),
      m_timer1(pacingTimer(this, "Timer1")), m_timer2(pacingTimer(this, "Timer2"))
{
    // Registering the type lets ReaderEffects travel through queued signal connections.
    qRegisterMetaType<cardtool::ReaderEffects>();
    // An ExeDir set before construction is kept. CardFile is built by joining ExeDir directly to
    // the file name, so ExeDir must be settled first.
    if (m_state.ExeDir.isEmpty())
        m_state.ExeDir = platform::applicationExeDir();
    m_state.CardFile = std::make_unique<platform::IniFile>(m_state.ExeDir + keys::kCardFileName);
    m_state.Transfer = CardTransfer::None;
    m_state.Connected = false;
    m_state.HandshakePending = true;
    m_state.LiveRow = 1;

    connect(m_timer1, &QTimer::timeout, this, &CardLink::Timer1Timer);
    connect(m_timer2, &QTimer::timeout, this, &CardLink::Timer2Timer);
    // The destructor clears this handler again, so the port cannot call into a destroyed link.
    m_port.setChunkHandler([this](const QByteArray& chunk) { onChunk(chunk); });
    // Observers see lineLost before the parser's effects for the loss are applied.
    connect(m_keeper, &busframe::LineKeeper::lineLost, this, [this] {
        m_state.Connected = false;
        emit lineLost();
        // A restore under way stops here, and says so.
        apply(m_parser.lineGone(false));
    });
    connect(m_keeper, &busframe::LineKeeper::lineReopened, this, [this] {
        m_state.Connected = false;
        m_state.HandshakePending = true;
        emit lineReopened();
        // Connected was cleared above, so the check after the probe reflects only answers that
        // arrived during this probe.
        probeReader();
        // Lost again while probing: the loss is what stands.
        if (!m_state.Connected && !m_keeper->isLost())
            emit reopenedSilent();
    });
}

CardLink::~CardLink()
{
    m_port.setChunkHandler({});
}

// Reads and probes skip the line check. Only commands that change the reader are refused, and
// those go through the parser's lineGone(true) effects instead of being written.
bool CardLink::send(const QByteArray& payload)
{
    if (reader::changesReader(payload) && !lineIsOpen()) {
        apply(m_parser.lineGone(true));
        return false;
    }
    emit frameSent(m_sender.send(busframe::bytesOf(payload), static_cast<int>(payload.size())));
    return true;
}

// --- port search -----------------------------------------------------------

bool CardLink::findReader()
{
    // The keeper is stopped during the search so it does not reopen a port while probePort closes
    // and opens others.
    m_keeper->stop();
    // Connected is checked before each probe, so the port that answered stays open. For example,
    // with a reader on COM3, ports 1 to 3 are probed, the loop breaks at n = 4, and COM3 stays
    // open.
    for (int n = reader::kFirstComPort; n <= reader::kLastComPort; ++n) {
        if (m_state.Connected)
            break;
        probePort(n);
    }
    // The port the search leaves open is kept: its loss is reported and it
    // is opened again until it comes back.
    if (m_port.isOpen())
        m_keeper->watch(m_lastDevice, reader::kBaudRate);
    return m_state.Connected;
}

void CardLink::probePort(int n)
{
    // Each port is closed before the next is resolved, so at most one is open at a time.
    m_port.close();
    m_clock.sleep(kSleepAfterCloseMs);
    const QString device = platform::resolveComPort(m_state.ExeDir, n);
    m_clock.sleep(kSleepAfterSetupMs);
    // m_lastDevice changes only when an open succeeds.
    if (!m_port.open(device, reader::kBaudRate))
        return; // missing, busy or not a serial device: skipped silently
    m_lastDevice = device;
    probeReader();
}

// At most two Version probes are made, the second only when nothing answered the first. A port
// that opens costs up to 50 + 50 + 100 + 800 + 300 = 1300 ms, so a search over all 24 such ports
// takes about 31.2 s.
void CardLink::probeReader()
{
    m_clock.sleep(kSleepAfterOpenMs);
    send(reader::simple(reader::Version));
    m_clock.delay(kFirstProbeWaitMs);
    if (m_state.Connected)
        return;
    send(reader::simple(reader::Version));
    m_clock.delay(kSecondProbeWaitMs);
}

// The keeper stops before the port closes, so this close is neither reported as a loss nor
// reopened.
void CardLink::close()
{
    m_timer1->stop();
    m_timer2->stop();
    m_keeper->stop();
    m_port.close();
}

void CardLink::reopenTick()
{
    m_keeper->reopenTick();
}

// --- receiving -------------------------------------------------------------

void CardLink::onChunk(const QByteArray& chunk)
{
    // Observers get the raw chunk before parsing, whatever the parser makes of it.
    emit chunkReceived(chunk);
    ReaderEffects fx = m_parser.parse(chunk);
    // Failure means the entries could not be written, or the backup is complete and finishing it
    // failed. finishBackup runs only after a successful write. On failure the answer's own effects
    // are replaced wholesale.
    if (!fx.backupWrites.isEmpty() &&
        !(writeBackupEntries(fx.backupWrites) && (!fx.backupComplete || finishBackup())))
        fx = m_parser.backupWriteFailed();
    apply(fx);
}

void CardLink::Timer1Timer()
{
    apply(m_parser.recordTick());
}

void CardLink::Timer2Timer()
{
    apply(m_parser.restoreTick());
}

void CardLink::cancelRestore()
{
    // endRestore changes Transfer only while a restore is under way, so cancelling with no restore
    // running is harmless.
    m_state.endRestore();
    m_parser.cancelRestore();
    m_timer2->stop();
}

// The order follows the signal's contract: windows see the effects first, then timers change, then
// the next frame goes out. If that send is refused, its lineGone effects are applied recursively.
void CardLink::apply(const ReaderEffects& fx)
{
    emit effectsReady(fx);
    applyTimer(m_timer1, fx.timer1);
    applyTimer(m_timer2, fx.timer2);
    if (fx.send) {
        if (fx.sleepBeforeSendMs > 0)
            m_clock.sleep(fx.sleepBeforeSendMs);
        send(*fx.send);
    }
}

bool CardLink::writeBackupEntries(const QList<BackupEntry>& entries)
{
    // A missing BackupFile counts as a failed write.
    const std::unique_ptr<platform::IniFile>& file = m_state.BackupFile;
    return file && backupfiles::writeEntries(*file, entries);
}

bool CardLink::finishBackup()
{
    if (m_state.BackupTarget.isEmpty())
        return true; // written in place
    // BackupTarget is cleared before finishing, so any later completion finds it empty and returns
    // true.
    const QString target = std::exchange(m_state.BackupTarget, QString());
    return backupfiles::finishDraft(*m_state.BackupFile, target);
}

} // namespace cardtool
