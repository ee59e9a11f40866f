// The grids, lists and row labels the wall panel tabs share.
#pragma once

#include "console/setup/paneltables.h"

#include <QCoreApplication>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace platform
{
class StringGrid;
}

namespace console::pages
{

inline constexpr int kPanelRowHeight = 22;

// A command grid: a heading row, `rows` table rows and `cols` cells a row,
// after `fixedCols` heading columns numbering the rows; no scroll bars.
[[nodiscard]] platform::StringGrid* panelGrid(const QString& name, int rows, int cols,
                                              int fixedCols, int colWidth, QWidget* parent);
// Headings "指令1" .. over each command's three cells.
void commandHeadings(platform::StringGrid* grid, int commands, int firstCol,
                     const QString& format = QCoreApplication::translate("ParameterEditor",
                                                                         "指令%1"));
// A list whose read answer may name none of its items: it then shows "读取数据错误".
[[nodiscard]] QComboBox* setCombo(const QString& name, const QStringList& items, QWidget* parent);

// Row labels beside a grid, one a row, below the heading row.
[[nodiscard]] QVBoxLayout* rowLabelColumn(const QList<QLabel*>& labels);
// 读取 and 写入 at the right.
[[nodiscard]] QHBoxLayout* readWriteRow(QPushButton* read, QPushButton* write);

// The texts of `rows` table rows, `cols` cells from `firstCol`, and back.
[[nodiscard]] panel::CellRows cellsOf(const platform::StringGrid* grid, int rows, int firstCol,
                                      int cols);
void showCells(platform::StringGrid* grid, const panel::CellRows& rows, int firstCol);
// Numbers into the table rows from `firstCol`.
void fillGrid(platform::StringGrid* grid, const QList<QList<int>>& rows, int firstCol);

// Shows the first `rows` table rows and hides the others; and the rows shown now.
void showRows(platform::StringGrid* grid, int rows);
[[nodiscard]] int shownRows(const platform::StringGrid* grid);

} // namespace console::pages
