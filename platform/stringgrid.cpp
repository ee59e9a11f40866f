/*
 * A QTableWidget whose cells are given items styled by styleCell from the fixed counts and the
 * editable flag. Each setter that changes these inputs, or that adds rows or columns, runs
 * styleCell again over the affected cells, so headings keep their look and flags.
 */
#include "platform/stringgrid.h"

#include <QHeaderView>

namespace platform
{

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The base setters style nothing, so the default 5×5 cells have no items until they are
    // written or the counts change.
    QTableWidget::setColumnCount(5);
    QTableWidget::setRowCount(5);
}

void StringGrid::setColCount(int n)
{
    const int old = columnCount();
    // Only new columns are styled; shrinking just drops columns, and a negative count becomes 0.
    setColumnCount(std::max(n, 0));
    for (int c = old; c < columnCount(); ++c)
        for (int r = 0; r < rowCount(); ++r)
            styleCell(c, r);
}

void StringGrid::setRowCount(int n)
{
    const int old = rowCount();
    QTableWidget::setRowCount(std::max(n, 0));
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

void StringGrid::setFixedCols(int n)
{
    // Every cell is restyled, since any cell may move between heading and body.
    m_fixedCols = std::max(n, 0);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

void StringGrid::setFixedRows(int n)
{
    m_fixedRows = std::max(n, 0);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

QString StringGrid::cell(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    QTableWidgetItem* it = item(row, col);
    // A cell without an item, such as one from the constructor's grid, gets a styled item before
    // its text is set.
    if (!it) {
        styleCell(col, row);
        it = item(row, col);
    }
    it->setText(text);
}

void StringGrid::clearCells()
{
    // Cells without an item are already empty, so they are skipped.
    for (int r = m_fixedRows; r < rowCount(); ++r)
        for (int c = m_fixedCols; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText(QString());
}

void StringGrid::setEditable(bool editable)
{
    m_editable = editable;
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

void StringGrid::styleCell(int col, int row)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    // With one fixed row and one fixed column, cell (0,2) is a heading and (1,1) is not.
    const bool heading = row < m_fixedRows || col < m_fixedCols;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!heading) {
        flags |= Qt::ItemIsSelectable;
        // Headings stay unselectable and uneditable whatever setEditable says.
        if (m_editable)
            flags |= Qt::ItemIsEditable;
    }
    it->setFlags(flags);
    it->setBackground(heading ? palette().button() : palette().base());
    it->setTextAlignment(heading ? Qt::AlignCenter : Qt::AlignVCenter | Qt::AlignLeft);
}

} // namespace platform
