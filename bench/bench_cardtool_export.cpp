// Export of 20,000 swipe records as the grid shows them: reading the grid's
// cells and writing the CSV. Prints figures; asserts nothing.
#include "cardtool/cards/gridexport.h"
#include "cardtool/link/readercommands.h"
#include "platform/widgets/stringgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    constexpr int kRecords = 20000;
    const QStringList headings = {QStringLiteral("卡号(十六进制)"), QStringLiteral("权限"),
                                  QStringLiteral("刷卡时间")};
    // Row 0 holds the headings and rows 1 to 20,000 hold records. With kRecords + 2 rows, one last
    // row stays unfilled.
    platform::StringGrid grid;
    grid.setFixedCols(0);
    grid.setColCount(3);
    grid.setRowCount(kRecords + 2);
    for (int c = 0; c < 3; ++c)
        grid.setCell(c, 0, headings[c]);
    for (int r = 1; r <= kRecords; ++r) {
        // Passes r and its right shifts by 8, 16 and 24 bits, so different records give different
        // card numbers.
        grid.setCell(0, r, cardtool::reader::cardHex(r >> 24, r >> 16, r >> 8, r));
        grid.setCell(1, r, cardtool::reader::permissionName(0xA0 + r % 3));
        grid.setCell(
            2, r,
            cardtool::reader::swipeTimeText(26, r % 12 + 1, r % 28 + 1, r % 24, r % 60, r % 60));
    }

    QElapsedTimer t;
    t.start();
    QList<QStringList> rows;
    // The loop runs until rowCount, so the unfilled last row is also read, giving 20,001 rows.
    for (int r = 1; r < grid.rowCount(); ++r)
        rows << QStringList{grid.cell(0, r), grid.cell(1, r), grid.cell(2, r)};
    const qint64 readNs = t.nsecsElapsed();
    t.restart();
    const QByteArray csv = cardtool::gridexport::toCsv(headings, rows);
    const qint64 writeNs = t.nsecsElapsed();
    std::printf(
        "20,000 swipe records: grid read %.1f ms, CSV %.1f ms (%.2f us per record), %lld bytes\n",
        readNs / 1e6, writeNs / 1e6, writeNs / 1e3 / kRecords, static_cast<long long>(csv.size()));
    return 0;
}
