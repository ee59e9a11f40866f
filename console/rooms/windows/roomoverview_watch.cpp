// The room overview's columns from the campus service's history: what the
// service last saw of each room, its lamp hours and its open events.
#include "console/rooms/windows/roomoverview.h"

#include <QCoreApplication>
#include <QHash>
#include <QTableWidget>

namespace console::rooms
{

namespace
{

// Builds the watch cell for one report: each known state's word, followed by the local time it has
// held it since when the report carries a valid start time. NotChecked always shows a bare dash
// with no time.
QString watchText(const campus::RoomReport& r)
{
    // The UTC start is shown in local time as month-day hour:minute. An invalid time leaves
    // `since` empty, so withSince returns the state word alone.
    const QString since =
        r.stateSinceUtc.isValid()
            ? r.stateSinceUtc.toLocalTime().toString(QStringLiteral("MM-dd HH:mm"))
            : QString();
    const auto withSince = [&since](const QString& state) {
        return since.isEmpty()
                   ? state
                   : QCoreApplication::translate("RoomOverview", "%1（%2 起）").arg(state, since);
    };
    switch (r.watch) {
    case campus::WatchState::NotChecked:
        return QStringLiteral("—");
    case campus::WatchState::Answers:
        return withSince(QCoreApplication::translate("RoomOverview", "在线"));
    case campus::WatchState::NoAnswer:
        return withSince(QCoreApplication::translate("RoomOverview", "无应答"));
    case campus::WatchState::InUse:
        return withSince(QCoreApplication::translate("RoomOverview", "在用"));
    case campus::WatchState::Offline:
        // Offline only breaks out of the switch, so it and any value outside the listed cases
        // reach the offline text below.
        break;
    }
    return withSince(QCoreApplication::translate("RoomOverview", "离线"));
}

// Maps an open event kind from the service to its label. QT_TRANSLATE_NOOP only marks the literals
// for extraction, and translation happens at lookup. A kind missing from the table is shown as its
// raw string.
QString eventText(const QString& kind)
{
    static const QHash<QString, const char*> names = {
        {QStringLiteral("offline"), QT_TRANSLATE_NOOP("RoomOverview", "离线")},
        {QStringLiteral("lamp-warn"), QT_TRANSLATE_NOOP("RoomOverview", "灯泡将到期")},
        {QStringLiteral("lamp-limit"), QT_TRANSLATE_NOOP("RoomOverview", "灯泡已到期")},
        {QStringLiteral("firmware-changed"), QT_TRANSLATE_NOOP("RoomOverview", "固件已变")},
        {QStringLiteral("model-changed"), QT_TRANSLATE_NOOP("RoomOverview", "型号已变")},
        {QStringLiteral("no-backup"), QT_TRANSLATE_NOOP("RoomOverview", "久未备份")},
        {QStringLiteral("backup-failed"), QT_TRANSLATE_NOOP("RoomOverview", "备份失败")},
    };
    const char* name = names.value(kind);
    return name ? QCoreApplication::translate("RoomOverview", name) : kind;
}

} // namespace

void RoomOverview::readWatch()
{
    // Each read takes a fresh number. showWatch drops any result whose number is no longer the
    // latest, so a slow older read that finishes after a newer one cannot overwrite it.
    const int reading = ++m_watchReading;
    const campus::CommandContext context{m_exeDir, QDateTime::currentDateTimeUtc(),
                                         QTimeZone::systemTimeZone()};
    // A database on another host may take its time: the window goes on meanwhile.
    m_folderReader.start([this, reading, context] {
        QString error;
        // existingRoomReports runs on the reader's thread. The queued invokeMethod hands the
        // reports and the error back so showWatch runs in the window's own thread.
        const QList<campus::RoomReport> reports = campus::existingRoomReports(context, &error);
        // The window waits for this thread before it goes, so `this` is there.
        QMetaObject::invokeMethod(
            this, [this, reading, reports, error] { showWatch(reading, reports, error); },
            Qt::QueuedConnection);
    });
}

void RoomOverview::showWatch(int reading, const QList<campus::RoomReport>& reports,
                             const QString& error)
{
    if (reading != m_watchReading)
        return;
    // Reports are indexed by room id, and pointers into `reports` stay valid for this call.
    // Reports without an id are left out, so they match no room. With duplicate ids, the later
    // report wins.
    QHash<QString, const campus::RoomReport*> byId;
    for (const campus::RoomReport& r : reports)
        if (!r.roomId.isEmpty())
            byId.insert(r.roomId, &r);
    for (int row = 0; row < m_rooms.size(); ++row) {
        const campus::RoomReport* r = byId.value(m_rooms[row].id);
        setCell(row, WatchColumn, r ? watchText(*r) : QStringLiteral("—"));
        // Lamp hours are whole hours with the remainder dropped, e.g. 7199 seconds shows 1.
        // Without a lamp value the cell is empty.
        setCell(row, LampColumn,
                r && r->lampSeconds ? QString::number(*r->lampSeconds / 3600) : QString());
        QStringList events;
        if (r)
            for (const QString& kind : r->openEvents)
                events << eventText(kind);
        setCell(row, EventsColumn, events.join(QStringLiteral("、")));
        // The read error goes on every row's watch cell as a tooltip. A successful read clears an
        // earlier error's tooltip. Rows whose watch cell has no item get no tooltip.
        if (QTableWidgetItem* item = RoomTable->item(row, WatchColumn))
            item->setToolTip(error.isEmpty() ? QString()
                                             : QCoreApplication::translate("RoomOverview",
                                                                           "服务记录无法读取：%1")
                                                   .arg(error));
    }
}

} // namespace console::rooms
