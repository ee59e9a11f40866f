// RoomLines, the room lines open at the moment besides the console's own, by
// room name: what a line monitor follows so that every frame names its room.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace console
{
class ConsoleLink;
}

namespace console::rooms
{

class RoomLines : public QObject
{
    Q_OBJECT
public:
    struct Line {
        QString room;
        QPointer<ConsoleLink> link;
    };

    using QObject::QObject;

    // A room's line is open on `link`; its frames belong to `room` until closed.
    void opened(const QString& room, ConsoleLink* link);
    void closed(ConsoleLink* link);
    // The lines open now (links destroyed meanwhile are left out).
    [[nodiscard]] QList<Line> open() const;

signals:
    void lineOpened(const QString& room, console::ConsoleLink* link);

private:
    QList<Line> m_lines;
};

} // namespace console::rooms
