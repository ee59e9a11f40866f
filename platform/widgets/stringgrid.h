#pragma once

#include <QList>
#include <QStringList>
#include <QTableWidget>

namespace platform
{

struct GridShape;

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
    friend StringGrid* makeGrid(const GridShape& shape, QWidget* parent);
    void styleCell(int col, int row);
    void setShape(int cols, int rows, int fixedCols, int fixedRows, bool editable);

    int m_fixedCols = 1;
    int m_fixedRows = 1;
    bool m_editable = false;
};

// What a grid looks like when it is made: its size with the headings, the
// headings, column widths and how it scrolls.
struct GridShape {
    enum class Scroll {
        Both,     // free size, scroll bars as needed
        Vertical, // as wide as its columns plus a scroll bar, free height
        None,     // exactly as large as its cells, no scroll bars
    };

    QString name; // objectName
    int cols = 1; // with the heading columns
    int rows = 1; // with the heading rows
    int fixedCols = 1;
    int fixedRows = 1;
    bool editable = false;
    QList<int> widths;       // one a column; columns past the list keep the default
    QStringList headings;    // the first heading row, from column 0
    bool numberRows = false; // column 0 shows the row numbers 1, 2, ..
    int rowHeight = 22;
    Scroll scroll = Scroll::Both;
};

// The one way the programs make a grid.
[[nodiscard]] StringGrid* makeGrid(const GridShape& shape, QWidget* parent);

} // namespace platform
