// Export of what the card tool's grid shows (card-holder list, basic cards,
// swipe records, schedule cards) as CSV for a spreadsheet. Widget-free.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace cardtool::gridexport
{

enum class GridKind { CardHolders, BasicCards, SwipeRecords, ScheduleCards, Other };

// Which list the grid shows, from its heading row.
[[nodiscard]] GridKind kindOf(const QStringList& headings);
// "持卡人名单.csv", "基本卡.csv", "刷卡记录.csv", "课表卡.csv", "表格.csv".
[[nodiscard]] QString fileNameFor(GridKind kind);

// CSV, UTF-8 with a byte-order mark: the headings, then every row that holds
// any text (the grid's empty last row is left out).
[[nodiscard]] QByteArray toCsv(const QStringList& headings, const QList<QStringList>& rows);

} // namespace cardtool::gridexport
