// Fields of the write check made from the editor's controls: each reads the
// value the write would send for its control.
#pragma once

#include "console/setup/writecheck.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace platform
{
class StringGrid;
}

namespace console::writecheck
{

[[nodiscard]] Field spinField(const QSpinBox* spin, const QString& label);
// The box's own caption is its label unless one is given.
[[nodiscard]] Field boxField(const QCheckBox* box, const QString& label = {});
[[nodiscard]] Field comboField(const QComboBox* combo, const QString& label);
// A decimal byte typed in an edit, read as the write reads it (low 8 bits).
[[nodiscard]] Field byteEditField(const QLineEdit* edit, const QString& label);

// How a grid's cells carry their bytes.
enum class CellBase { Decimal, Hex };

// The cells of rows firstRow..lastRow and columns firstCol..lastCol, each as
// the byte the write sends for it. Labels name the grid, the row by its
// heading cell and the column by its heading cell (or their numbers when the
// grid has no heading there). `valueOf` replaces the plain reading of a cell
// (a column with a rule of its own); it gets the column and the cell's text.
[[nodiscard]] QList<Field>
gridFields(const platform::StringGrid* grid, const QString& gridLabel, int firstRow, int lastRow,
           int firstCol, int lastCol, CellBase base,
           std::function<QString(int col, const QString& text)> valueOf = {});

} // namespace console::writecheck
