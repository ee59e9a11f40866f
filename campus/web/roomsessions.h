// RoomSessions, the rooms' buttons and volumes for the web pages: each room's
// work on a line of its own (see RoomLine), the rooms at once.
#pragma once

#include "campus/web/roombuttons.h"
#include "campus/web/roomcontrol.h"
#include "campus/web/roomline.h"
#include "console/rooms/roomlist.h"
#include "console/rooms/roomrunner.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace platform
{
class Clock;
}

namespace console
{
class ButtonDb;
}

namespace campus
{

class RoomSessions : public QObject, public RoomControl
{
    Q_OBJECT
public:
    using Rooms = std::function<QList<console::rooms::Room>()>;

    // Between the two reads of the levels, as at the console's start.
    static constexpr int kLevelReadGapMs = 500;

    // `folder` is the console's (ports.ini, Info.ini, Data/Sysdata.db);
    // `rooms` the room list in force (the service's); `ports` makes a
    // fresh, closed port for each opening of a line.
    RoomSessions(QString folder, Rooms rooms, platform::Clock& clock,
                 console::rooms::RoomRunner::PortFactory ports, QObject* parent = nullptr);
    ~RoomSessions() override;

    [[nodiscard]] QJsonObject buttons(const QString& roomId) override;
    void readLevels(const QString& roomId, std::function<void(Answer)> done) override;
    void press(const QString& roomId, const QString& buttonId,
               std::function<void(Answer)> done) override;
    void level(const QString& roomId, Which which, int level,
               std::function<void(Answer)> done) override;

    // Takes no more work; every open line takes leave once its work is
    // done; then `done`.
    void stop(std::function<void()> done);
    [[nodiscard]] bool isLineOpen(const QString& roomId) const;

private:
    // What the room's line last told.
    struct Known {
        std::optional<RoomModel> model;
        std::optional<int> master;
        std::optional<int> mic;
    };

    // Queues `work` on the room's line; a room not in the list, or a stop
    // under way, is answered at once.
    void queue(const QString& roomId, RoomLine::Work work, std::function<void(Answer)> done);
    [[nodiscard]] std::optional<console::rooms::Room> roomOf(const QString& roomId) const;
    RoomLine* lineOf(const console::rooms::Room& room);
    [[nodiscard]] int consoleBaud() const;
    console::ButtonDb& db();

    void pressOn(RoomLine& line, const ButtonPlace& place, RoomLine::Finish finish);
    void setLevelOn(RoomLine& line, const QString& roomId, Which which, int level,
                    RoomLine::Finish finish);
    void readLevelsOn(RoomLine& line, const QString& roomId, RoomLine::Finish finish);
    // The frames, then a probe: Sent when it is answered.
    void sendAndProbe(RoomLine& line, const QList<TimedFrame>& frames, RoomLine::Finish finish);
    void noteLevel(const QString& roomId, Which which, std::optional<int> level);

    QString m_folder;
    Rooms m_rooms;
    platform::Clock& m_clock;
    console::rooms::RoomRunner::PortFactory m_ports;
    std::unique_ptr<console::ButtonDb> m_db;
    QHash<QString, RoomLine*> m_lines; // children, by room id
    QHash<QString, Known> m_known;
    bool m_stopping = false;
};

} // namespace campus
