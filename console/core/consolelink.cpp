/*
 * Connects one serial port to the console. Outgoing frames pass the loan check and then the
 * Sender. Every incoming chunk goes from the port's handler through onChunk and AnswerJoin to the
 * Dispatcher, whose rows include the link's own. lendTo consults both a single borrower and a set
 * of holders of own work. Each open builds a fresh Handshake, and the LineKeeper then watches the
 * open port and reruns the probe after a reopen.
 */
#include "console/core/consolelink.h"

#include "console/core/consolestate.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/uitext.h"

namespace console
{

namespace
{
const platform::UiText kReadDone{"Consolelink", QT_TRANSLATE_NOOP("Consolelink", "读完成！")};
const platform::UiText kLent{"Consolelink",
                             QT_TRANSLATE_NOOP("Consolelink", "线路正在被房间总览使用，请稍候。")};
const platform::UiText kBusy{"Consolelink", QT_TRANSLATE_NOOP("Consolelink", "线路忙")};
// Answer marker of the panel's own traffic, which never touches the editor's status.
constexpr int kPanelMarker = 2;
} // namespace

// m_join gets two callbacks: worthHolding decides whether a chunk is held back until its rest
// comes, and the other hands each chunk it lets go to the dispatcher.
ConsoleLink::ConsoleLink(ConsoleState& state, platform::IniFile& info, busframe::SerialPort& port,
                         platform::Clock& clock, QObject* parent)
    : QObject(parent), m_state(state), m_info(info), m_port(port), m_clock(clock),
      m_sender(port, clock), m_pace(*this, clock, LinePace::Kind::Blocking, this),
      m_join(
          clock, this, [this](const QByteArray& chunk) { return worthHolding(chunk); },
          [this](const QByteArray& chunk) { m_dispatcher.receive(chunk); }),
      m_keeper(new busframe::LineKeeper(port, this)), m_panelInfoTimer(new QTimer(this))
{
    qRegisterMetaType<console::ModelAnswer>();
    connect(&m_sender, &Sender::sent, this, &ConsoleLink::frameSent);
    // The port has one chunk handler; the destructor clears it so the port cannot call into a
    // destroyed link.
    m_port.setChunkHandler([this](const QByteArray& chunk) { onChunk(chunk); });
    connect(m_keeper, &busframe::LineKeeper::lineLost, this, [this] {
        ++m_lineLosses;
        m_state.Connected = false;
        m_modelAwaited = false; // the handshake after the reopen asks again
        emit lineLost();
    });
    // Observers of lineReopened run after the handshake's reopened() and before its new probe;
    // before any open there is no handshake and only the signal goes out.
    connect(m_keeper, &busframe::LineKeeper::lineReopened, this, [this] {
        if (m_handshake)
            m_handshake->reopened();
        emit lineReopened();
        if (m_handshake)
            m_handshake->probeAgain();
    });
    // While the setup editor is open, a non-answer chunk clears its status unless it carries the
    // panel's marker.
    m_dispatcher.setNotAnswerHook([this](const busframe::AnswerView& a) {
        if (m_state.SetupOpen && a.marker() != kPanelMarker)
            emit editorStatus(QString());
    });
    m_panelInfoTimer->setObjectName(QStringLiteral("panelInfoTimer"));
    m_panelInfoTimer->setInterval(kPanelRetryMs);
    connect(m_panelInfoTimer, &QTimer::timeout, this, &ConsoleLink::panelInfoTick);
    addOwnRows();
}

ConsoleLink::~ConsoleLink()
{
    m_port.setChunkHandler({});
}

void ConsoleLink::send(std::span<const quint8> data, int count)
{
    if (refuseWhileLent())
        return;
    m_sender.send(data, count, m_state.CmdDelay);
}

void ConsoleLink::send(std::initializer_list<int> payload)
{
    if (refuseWhileLent())
        return;
    m_sender.send(payload, m_state.CmdDelay);
}

void ConsoleLink::sendUndelayed(const QByteArray& payload)
{
    // No loan check here, so a borrower can keep talking on the line it holds.
    m_sender.sendWithoutDelay(payload);
}

bool ConsoleLink::refuseWhileLent()
{
    if (!isLent())
        return false;
    emit sendRefused(kLent);
    if (m_state.SetupOpen)
        emit editorStatus(kLent);
    return true;
}

void ConsoleLink::setTimedPace()
{
    m_pace.setKind(LinePace::Kind::Timed);
}

QString ConsoleLink::lentText()
{
    return kLent;
}

// Returns an empty string when lent and kBusy otherwise. Lending again to the current borrower
// passes the first test and can only fail on own work; any other borrower is refused while one
// holds the line.
QString ConsoleLink::lendTo(QObject* borrower)
{
    if (isLent() && m_borrower != borrower)
        return kBusy;
    if (hasOwnWork())
        return kBusy;
    m_borrower = borrower;
    return {};
}

void ConsoleLink::giveBack(QObject* borrower)
{
    // A giveBack from any other object is ignored; a destroyed borrower clears the QPointer by
    // itself.
    if (m_borrower == borrower)
        m_borrower = nullptr;
}

void ConsoleLink::recall()
{
    if (isLent())
        emit recalled();
}

void ConsoleLink::holdLine(QObject* holder)
{
    // A holder is stored and tied to its destruction only once, so one releaseLine frees it
    // however often it held.
    if (m_ownWork.contains(holder))
        return;
    m_ownWork.insert(holder);
    connect(holder, &QObject::destroyed, this, [this, holder] { m_ownWork.remove(holder); });
}

void ConsoleLink::releaseLine(QObject* holder)
{
    m_ownWork.remove(holder);
}

bool ConsoleLink::hasOwnWork() const
{
    return m_state.ReadPending || !m_ownWork.isEmpty();
}

void ConsoleLink::addRow(QObject* owner, DispatchRow row)
{
    row.ownerObject = owner;
    m_dispatcher.addRow(std::move(row));
    // The link's own rows get no destruction hook; they last as long as the dispatcher.
    if (owner && owner != this)
        connect(owner, &QObject::destroyed, this,
                [this, owner] { m_dispatcher.removeRowsOf(owner); });
}

void ConsoleLink::onChunk(const QByteArray& chunk)
{
    emit chunkReceived(chunk);
    m_join.receive(chunk);
}

bool ConsoleLink::worthHolding(const QByteArray& chunk) const
{
    // Outside an editor read nothing is held; during one, a chunk is held when cutShort judges it
    // short of the fewest bytes any read row for its module and command needs.
    if (!m_state.ReadPending)
        return false;
    const busframe::AnswerView view(chunk);
    return AnswerJoin::cutShort(chunk, m_dispatcher.leastReadLength(view.module(), view.command()));
}

bool ConsoleLink::open()
{
    return openPort() && probeOpenedPort();
}

bool ConsoleLink::openPort()
{
    // Each open replaces the earlier Handshake, and the keeper stops watching before the port is
    // opened again.
    m_handshake = std::make_unique<Handshake>(m_state, m_port, m_pace, m_info, *this);
    m_keeper->stop();
    return m_handshake->openPort();
}

bool ConsoleLink::probeOpenedPort()
{
    const bool connected = m_handshake->probeAgain();
    // The keeper watches any open port, answered or not, on the device and baud rate the handshake
    // used.
    if (m_port.isOpen())
        m_keeper->watch(m_handshake->device(), m_handshake->baudRate());
    return connected;
}

QString ConsoleLink::device() const
{
    return m_handshake ? m_handshake->device() : QString();
}

QString ConsoleLink::openError() const
{
    return m_handshake ? m_handshake->openError() : QString();
}

QString ConsoleLink::firmware() const
{
    return m_handshake ? m_handshake->firmware() : QString();
}

void ConsoleLink::openLine(const QString& device, int baudRate,
                           std::function<void(const busframe::OpenResult&)> done)
{
    // Unlike openPort, this marks the handshake pending and the line disconnected before opening,
    // and starts no keeper watch.
    m_handshake = std::make_unique<Handshake>(m_state, m_port, m_pace, m_info, *this);
    m_state.HandshakePending = true;
    m_state.Connected = false;
    m_handshake->openDevice(device, baudRate, std::move(done));
}

void ConsoleLink::probeLine(std::function<void(bool connected)> done)
{
    if (!m_handshake) {
        done(false);
        return;
    }
    m_handshake->probeAfterOpen(std::move(done));
}

void ConsoleLink::reopenTick()
{
    m_keeper->reopenTick();
}

void ConsoleLink::endEditorRead()
{
    m_state.ReadTicks = 0;
    m_state.ReadPending = false;
    emit editorStatus(kReadDone);
    emit editorReadComplete();
}

} // namespace console
