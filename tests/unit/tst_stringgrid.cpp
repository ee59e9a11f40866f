/*
 * Tests platform::StringGrid, a table with row 0 as headings, where setCell and cell take the
 * column first. The tests check item's row-first order, read-only headings when editing is on,
 * harmless out-of-range access and which cells survive clearCells.
 */
#include "platform/widgets/stringgrid.h"

#include <QtTest>

using platform::StringGrid;

class TestStringGrid : public QObject
{
    Q_OBJECT
private slots:
    void addressesCellsByColumnThenRow();
    void headingsAreNotEditable();
    void outOfRangeIsHarmless();
    void clearKeepsHeadings();
};

void TestStringGrid::addressesCellsByColumnThenRow()
{
    StringGrid g;
    g.setColCount(3);
    g.setRowCount(4); // heading row + 3 rows
    g.setCell(2, 1, QStringLiteral("A1B2C3D4"));
    QCOMPARE(g.cell(2, 1), QStringLiteral("A1B2C3D4"));
    // item takes the row first, so setCell(2, 1) lands in item(1, 2).
    QCOMPARE(g.item(1, 2)->text(), QStringLiteral("A1B2C3D4"));
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(g.colCount(), 3);
}

void TestStringGrid::headingsAreNotEditable()
{
    StringGrid g;
    g.setColCount(2);
    g.setRowCount(2);
    g.setEditable(true);
    QVERIFY(!(g.item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(g.item(0, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(g.item(1, 1)->flags() & Qt::ItemIsEditable);
    // With no fixed columns, body cells in column 0 are expected to be editable too.
    g.setFixedCols(0);
    QVERIFY(g.item(1, 0)->flags() & Qt::ItemIsEditable);
}

void TestStringGrid::outOfRangeIsHarmless()
{
    StringGrid g;
    g.setColCount(2);
    g.setRowCount(2);
    // Both writes fall outside a 2×2 grid and must be dropped; reads outside it give an empty
    // string.
    g.setCell(5, 5, QStringLiteral("x"));
    g.setCell(-1, 0, QStringLiteral("x"));
    QCOMPARE(g.cell(5, 5), QString());
    QCOMPARE(g.cell(-1, -1), QString());
}

void TestStringGrid::clearKeepsHeadings()
{
    StringGrid g;
    g.setColCount(2);
    g.setRowCount(3);
    g.setCell(1, 0, QStringLiteral("卡号"));
    g.setCell(0, 1, QStringLiteral("1"));
    g.setCell(1, 1, QStringLiteral("0000ABCD"));
    // Row 0 and column 0 survive clearing, so the heading and row number stay while (1, 1)
    // empties.
    g.clearCells();
    QCOMPARE(g.cell(1, 0), QStringLiteral("卡号"));
    QCOMPARE(g.cell(0, 1), QStringLiteral("1"));
    QCOMPARE(g.cell(1, 1), QString());
    // After a clear, growing to 1200 rows must still leave row 1199 writable.
    g.setRowCount(1200);
    g.setCell(1, 1199, QStringLiteral("last"));
    QCOMPARE(g.cell(1, 1199), QStringLiteral("last"));
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
