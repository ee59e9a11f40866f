/*
 * Decides which list a grid shows by matching its heading row exactly against known heading sets.
 * It picks a file name for each kind of list. It then renders the headings and every row that
 * holds text as UTF-8 CSV with a byte-order mark, using the platform CSV helpers.
 */
#include "cardtool/cards/gridexport.h"

#include "platform/csv.h"

#include <QCoreApplication>
#include <algorithm>

namespace cardtool::gridexport
{

GridKind kindOf(const QStringList& headings)
{
    // A set matches only if the counts are equal and every heading matches in order. For example,
    // {"卡号(十六进制)","权限"} is BasicCards, while the same two headings plus "刷卡时间" fall through to
    // SwipeRecords.
    const auto is = [&](std::initializer_list<const char*> names) {
        if (headings.size() != static_cast<qsizetype>(names.size()))
            return false;
        qsizetype i = 0;
        // The grid shows its headings in the UI language; either spelling names the grid.
        for (const char* n : names) {
            const QString& shown = headings[i++];
            if (shown != QString::fromUtf8(n) &&
                shown != QCoreApplication::translate("CardMainWindow", n))
                return false;
        }
        return true;
    };
    if (is({"卡号(十六进制)", "姓名", "单位", "编号"}))
        return GridKind::CardHolders;
    if (is({"卡号(十六进制)", "权限"}))
        return GridKind::BasicCards;
    // Swipe records are recognised with either first heading, hex or plain "卡号". The sets differ
    // in size or content, so no heading row matches two kinds.
    if (is({"卡号(十六进制)", "权限", "刷卡时间"}) || is({"卡号", "权限", "刷卡时间"}))
        return GridKind::SwipeRecords;
    if (is({"卡号(十六进制)", "权限", "允许使用时间"}))
        return GridKind::ScheduleCards;
    return GridKind::Other;
}

QString fileNameFor(GridKind kind)
{
    switch (kind) {
    case GridKind::CardHolders:
        return QCoreApplication::translate("Gridexport", "持卡人名单.csv");
    case GridKind::BasicCards:
        return QCoreApplication::translate("Gridexport", "基本卡.csv");
    case GridKind::SwipeRecords:
        return QCoreApplication::translate("Gridexport", "刷卡记录.csv");
    case GridKind::ScheduleCards:
        return QCoreApplication::translate("Gridexport", "课表卡.csv");
    case GridKind::Other:
        break;
    }
    // Other, and any value not named in the switch, gets the generic file name.
    return QCoreApplication::translate("Gridexport", "表格.csv");
}

QByteArray toCsv(const QStringList& headings, const QList<QStringList>& rows)
{
    QString text = platform::csv::line(headings);
    for (const QStringList& row : rows) {
        // A row whose cells are all empty is skipped. A row with no cells at all is skipped too,
        // because all_of over an empty range is true.
        if (std::all_of(row.begin(), row.end(), [](const QString& c) { return c.isEmpty(); }))
            continue;
        text += platform::csv::line(row);
    }
    return platform::csv::utf8WithBom(text);
}

} // namespace cardtool::gridexport
