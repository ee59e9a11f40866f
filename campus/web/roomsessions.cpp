/*
 * Passes each room's work to that room's RoomLine and keeps what the lines report, so the web
 * pages can press buttons, set volumes and read volumes. Every request goes through queue, which
 * answers at once when a stop is under way or the room is not listed; otherwise lineOf finds or
 * makes the room's line and gives it the work. The work runs later on the open line (pressOn,
 * setLevelOn, readLevelsOn). It reads the model the line learned and answers through `finish`. The
 * model and levels are copied into m_known through the line's signals, and buttons() answers from
 * m_known without opening a line.
 */
#include "campus/web/roomsessions.h"

#include "busframe/frame.h"
#include "console/buttons/buttondb.h"
#include "console/core/commands.h"
#include "console/core/infokeys.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <memory>

namespace campus
{

namespace
{

using Answer = RoomControl::Answer;

QString noModelText()
{
    // Shared by every piece of work that finds no model on the open line.
    return QCoreApplication::translate("Roomsessions", "中控未报告可识别的型号");
}

// An unread or unknown level goes to the page as JSON null, not as 0.
QJsonValue levelJson(const std::optional<int>& level)
{
    return level ? QJsonValue(*level) : QJsonValue(QJsonValue::Null);
}

} // namespace

RoomSessions::RoomSessions(QString folder, Rooms rooms, platform::Clock& clock,
                           console::rooms::RoomRunner::PortFactory ports, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_rooms(std::move(rooms)), m_clock(clock),
      m_ports(std::move(ports))
{
    // A trailing slash lets later paths be joined by plain concatenation, as in "Info.ini" and
    // "Data/Sysdata.db".
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

RoomSessions::~RoomSessions() = default;

QJsonObject RoomSessions::buttons(const QString& roomId)
{
    // value() gives an empty Known for a room never heard from, so such a room falls into the
    // early return below.
    const Known known = m_known.value(roomId);
    QJsonObject out{{QStringLiteral("pages"), QJsonArray()},
                    {QStringLiteral("master"), QJsonValue::Null},
                    {QStringLiteral("mic"), QJsonValue::Null}};
    // Until a line has opened and learned the model, a page gets no pages and null levels, even
    // for a listed room.
    if (!roomOf(roomId) || !known.model)
        return out;
    out[QStringLiteral("pages")] = pagesJson(buttonPages(db(), *known.model));
    // Levels are sent only for models that have them; otherwise master and mic stay null.
    if (known.model->hasLevels()) {
        out[QStringLiteral("master")] = levelJson(known.master);
        out[QStringLiteral("mic")] = levelJson(known.mic);
    }
    return out;
}

void RoomSessions::readLevels(const QString& roomId, std::function<void(Answer)> done)
{
    queue(
        roomId,
        [this, roomId](RoomLine& line, RoomLine::Finish finish) {
            readLevelsOn(line, roomId, std::move(finish));
        },
        std::move(done));
}

void RoomSessions::press(const QString& roomId, const QString& buttonId,
                         std::function<void(Answer)> done)
{
    // A malformed button Id is refused before queueing, so it never opens a line.
    const std::optional<ButtonPlace> place = parseButtonId(buttonId);
    if (!place) {
        done(failedAnswer(
            QCoreApplication::translate("Roomsessions", "没有这个按钮：%1").arg(buttonId)));
        return;
    }
    queue(
        roomId,
        [this, place = *place](RoomLine& line, RoomLine::Finish finish) {
            pressOn(line, place, std::move(finish));
        },
        std::move(done));
}

void RoomSessions::level(const QString& roomId, Which which, int level,
                         std::function<void(Answer)> done)
{
    // The range is checked before queueing, so a level outside 0 to kLevelMax is answered at once
    // and opens no line.
    if (level < 0 || level > kLevelMax) {
        done(failedAnswer(
            QCoreApplication::translate("Roomsessions", "音量须在 0 到 %1 之间，不是 %2")
                .arg(kLevelMax)
                .arg(level)));
        return;
    }
    queue(
        roomId,
        [this, roomId, which, level](RoomLine& line, RoomLine::Finish finish) {
            setLevelOn(line, roomId, which, level, std::move(finish));
        },
        std::move(done));
}

void RoomSessions::stop(std::function<void()> done)
{
    m_stopping = true;
    // One count per line plus one for the call at the end. With two lines the count starts at 3,
    // so `done` runs only after both lines close and the final call is made. If a line closes
    // during closeWhenIdle, the extra count keeps `done` from firing before the loop ends. With no
    // lines, the final call alone brings the count to 0.
    auto left = std::make_shared<int>(int(m_lines.size()) + 1);
    auto oneClosed = [left, done = std::move(done)] {
        if (--*left == 0 && done)
            done();
    };
    for (RoomLine* line : std::as_const(m_lines))
        line->closeWhenIdle(oneClosed);
    oneClosed();
}

bool RoomSessions::isLineOpen(const QString& roomId) const
{
    const RoomLine* line = m_lines.value(roomId);
    return line && line->isOpen();
}

// --- the rooms and their lines ----------------------------------------------------

void RoomSessions::queue(const QString& roomId, RoomLine::Work work,
                         std::function<void(Answer)> done)
{
    // Once stop() has run, every new request fails here, so no line is reopened while the others
    // close.
    if (m_stopping) {
        done(failedAnswer(QCoreApplication::translate("Roomsessions", "服务正在停止")));
        return;
    }
    const std::optional<console::rooms::Room> room = roomOf(roomId);
    if (!room) {
        done(failedAnswer(
            QCoreApplication::translate("Roomsessions", "没有这个房间：%1").arg(roomId)));
        return;
    }
    // Each room has one line, and its queue runs the work one piece at a time, in the order it
    // came.
    lineOf(*room)->enqueue(std::move(work), std::move(done));
}

std::optional<console::rooms::Room> RoomSessions::roomOf(const QString& roomId) const
{
    // An empty Id never matches, even if a listed room has an empty Id.
    if (roomId.isEmpty())
        return std::nullopt;
    // The list is asked for anew on each call, so a room list read again is used at once.
    for (const console::rooms::Room& room : m_rooms())
        if (room.id == roomId)
            return room;
    return std::nullopt;
}

RoomLine* RoomSessions::lineOf(const console::rooms::Room& room)
{
    // operator[] inserts a null entry for a new room, and the line made below is stored through
    // the reference.
    RoomLine*& line = m_lines[room.id];
    if (!line) {
        // The line is a child of this object, so it is deleted with it.
        line = new RoomLine(m_clock, m_ports, this);
        const QString id = room.id;
        connect(line, &RoomLine::modelLearned, this,
                [this, id](const RoomModel& model) { m_known[id].model = model; });
        connect(line, &RoomLine::levelReported, this,
                [this, id](Which which, int level) { noteLevel(id, which, level); });
    }
    // The room list may have been read again since the line last opened.
    line->setPlace(platform::resolveComPort(m_folder, room.com), room.baud(consoleBaud()));
    return line;
}

int RoomSessions::consoleBaud() const
{
    namespace ik = console::infokeys;
    const platform::IniFile info(m_folder + QStringLiteral("Info.ini"));
    // Info.ini is read again on each lineOf call, so a changed baud rate is taken at the next
    // opening.
    return info.readInteger(ik::Option, ik::BaudRate, ik::BaudRateDefault);
}

console::ButtonDb& RoomSessions::db()
{
    // A database installed after the first look is found on the next.
    if (!m_db || !m_db->isOpen())
        m_db = std::make_unique<console::ButtonDb>(m_folder + QStringLiteral("Data/Sysdata.db"));
    return *m_db;
}

void RoomSessions::noteLevel(const QString& roomId, Which which, std::optional<int> level)
{
    Known& known = m_known[roomId];
    (which == Which::Master ? known.master : known.mic) = level;
}

// --- the work on an open line ---------------------------------------------------------

void RoomSessions::pressOn(RoomLine& line, const ButtonPlace& place, RoomLine::Finish finish)
{
    // The model comes from the start-up conversation of this line's opening, not from m_known.
    if (!line.model()) {
        finish(failedAnswer(noModelText()));
        return;
    }
    const RoomModel model = *line.model();
    // The button must be on one of this model's pages. A parsed Id that the model does not offer
    // is refused without sending anything.
    if (!offers(buttonPages(db(), model), buttonId(place))) {
        finish(failedAnswer(
            QCoreApplication::translate("Roomsessions", "没有这个按钮：%1").arg(buttonId(place))));
        return;
    }
    sendAndProbe(line, framesOf(db(), model, place), std::move(finish));
}

void RoomSessions::setLevelOn(RoomLine& line, const QString& roomId, Which which, int level,
                              RoomLine::Finish finish)
{
    namespace command = console::command;
    if (!line.model()) {
        finish(failedAnswer(noModelText()));
        return;
    }
    if (!line.model()->hasLevels()) {
        finish(failedAnswer(QCoreApplication::translate("Roomsessions", "该型号中控没有音量调节")));
        return;
    }
    const int set = which == Which::Master ? command::SetVolume : command::SetMicVolume;
    // A single frame with a wait of 0, followed by the probe.
    sendAndProbe(line, {{busframe::payloadOf({console::module::Audio, set, level}), 0}},
                 [this, roomId, which, level, finish = std::move(finish)](const Answer& answer) {
                     // The level is recorded only when the probe was answered, so a failed set
                     // leaves the previous value.
                     if (answer.result == Answer::Sent)
                         noteLevel(roomId, which, level);
                     finish(answer);
                 });
}

void RoomSessions::readLevelsOn(RoomLine& line, const QString& roomId, RoomLine::Finish finish)
{
    namespace command = console::command;
    using console::module::Audio;
    // Both levels are cleared first, so only values that the controller reports during this read
    // count below.
    noteLevel(roomId, Which::Master, std::nullopt);
    noteLevel(roomId, Which::Mic, std::nullopt);
    if (!line.model()) {
        finish(failedAnswer(noModelText()));
        return;
    }
    const Answer read{Answer::Sent, QCoreApplication::translate("Roomsessions", "已读取")};
    if (!line.model()->hasLevels()) {
        finish(read);
        return;
    }
    // The master read, a gap of kLevelReadGapMs (500 ms), the mic read, then kProbeWaitMs for the
    // answers. Whatever arrives in that time reaches m_known through levelReported and noteLevel.
    line.send(busframe::payloadOf({Audio, command::ReadVolume, 0}));
    line.wait(kLevelReadGapMs, [this, &line, roomId, read, finish = std::move(finish)] {
        line.send(busframe::payloadOf({Audio, command::ReadMicVolume, 0}));
        line.wait(RoomLine::kProbeWaitMs, [this, roomId, read, finish] {
            const Known& known = m_known[roomId];
            // Success only when both levels were reported. One missing answer fails the whole
            // read, though the level that arrived stays recorded.
            finish(known.master && known.mic ? read
                                             : failedAnswer(QCoreApplication::translate(
                                                   "Roomsessions", "中控没有报告音量")));
        });
    });
}

void RoomSessions::sendAndProbe(RoomLine& line, const QList<TimedFrame>& frames,
                                RoomLine::Finish finish)
{
    // The probe follows the last frame's wait. An answered probe means the controller still
    // responds after the frames; it does not confirm each frame.
    line.sendFrames(frames, [&line, finish = std::move(finish)] {
        line.probe([finish](bool answered) {
            finish(answered
                       ? Answer{Answer::Sent, QCoreApplication::translate("Roomsessions", "已发送")}
                       : failedAnswer(QCoreApplication::translate("Roomsessions",
                                                                  "已发送，但之后中控无应答")));
        });
    });
}

} // namespace campus
