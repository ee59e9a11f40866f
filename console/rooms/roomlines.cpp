/*
 * Keeps one entry per open room line, drops entries whose link was destroyed, and announces each
 * newly opened line.
 */
#include "console/rooms/roomlines.h"

#include "console/core/consolelink.h"

namespace console::rooms
{

void RoomLines::opened(const QString& room, ConsoleLink* link)
{
    if (!link)
        return;
    // Clearing the link first keeps one entry per link.
    closed(link);
    m_lines.append({room, link});
    emit lineOpened(room, link);
}

void RoomLines::closed(ConsoleLink* link)
{
    m_lines.removeIf([link](const Line& l) { return !l.link || l.link == link; });
}

QList<RoomLines::Line> RoomLines::open() const
{
    QList<Line> out;
    for (const Line& l : m_lines)
        if (l.link)
            out.append(l);
    return out;
}

} // namespace console::rooms
