#pragma once

#include <QTableWidget>

namespace platform
{

// A text grid addressed as cell(col, row). The fixed heading rows and columns
// are ordinary cells 0..fixedRows-1 / 0..fixedCols-1, shown as headings and not
// editable; rowCount() and colCount() include them.
class StringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    [[nodiscard]] int colCount() const { return columnCount(); }
    void setColCount(int n);
    void setRowCount(int n); // hides QTableWidget::setRowCount to keep headings styled

    void setFixedCols(int n);
    void setFixedRows(int n);
    [[nodiscard]] int fixedCols() const { return m_fixedCols; }
    [[nodiscard]] int fixedRows() const { return m_fixedRows; }

    // Out-of-range reads give "", out-of-range writes are ignored.
    [[nodiscard]] QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void clearCells(); // empties every cell that is not a heading

    void setColWidth(int col, int width) { setColumnWidth(col, width); }
    void setEditable(bool editable);

private:
    void styleCell(int col, int row);

    int m_fixedCols = 1;
    int m_fixedRows = 1;
    bool m_editable = false;
};

} // namespace platform
