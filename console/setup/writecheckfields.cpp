/*
 * Makes write-check fields from editor controls, each keyed by the control's object name and
 * reading the control only when a snapshot is taken. Values are formatted as the write would send
 * them, so the snapshots before writing and after reading back compare as plain text. Grid cells
 * reduce to one byte shown in decimal or as two-digit hex.
 */
#include "console/setup/writecheckfields.h"

#include "console/setup/conversions.h"
#include "platform/widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>

namespace console::writecheck
{

namespace
{
// A null object gives an empty key.
QString keyOf(const QObject* o)
{
    return o ? o->objectName() : QString();
}

QString byteText(int value, CellBase base)
{
    // Only the low 8 bits count: 300 gives 44, and in hex 10 gives "0A".
    const int b = value & 0xFF;
    return base == CellBase::Hex ? QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()
                                 : QString::number(b);
}

int plainCellByte(const QString& text, CellBase base)
{
    if (base == CellBase::Decimal)
        return CellToByte(text);
    // Hex text that does not parse reads as 0: "zz" gives 0, "ff" gives 255.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 16);
    return ok ? v : 0;
}

QString heading(const platform::StringGrid* grid, int col, int row, const QString& fallback)
{
    const QString text = grid->cell(col, row).trimmed();
    return text.isEmpty() ? fallback : text;
}
} // namespace

Field spinField(const QSpinBox* spin, const QString& label)
{
    const QSpinBox* p = spin;
    // The lambda holds the pointer, not a value; a null spin box gives an empty value.
    return {keyOf(spin), label, [p] { return p ? QString::number(p->value()) : QString(); }};
}

Field boxField(const QCheckBox* box, const QString& label)
{
    const QCheckBox* p = box;
    const QString text = label.isEmpty() && box ? box->text().trimmed() : label;
    return {keyOf(box), text, [p] {
                return p->isChecked() ? QCoreApplication::translate("WriteCheck", "勾选")
                                      : QCoreApplication::translate("WriteCheck", "未勾选");
            }};
}

Field comboField(const QComboBox* combo, const QString& label)
{
    const QComboBox* p = combo;
    return {keyOf(combo), label, [p] {
                return p->currentIndex() < 0 ? QCoreApplication::translate("WriteCheck", "（空）")
                                             : p->currentText();
            }};
}

Field byteEditField(const QLineEdit* edit, const QString& label)
{
    const QLineEdit* p = edit;
    return {keyOf(edit), label, [p] {
                bool ok = false;
                // A decimal parse makes "007" and "7" equal and turns "300" into "44"; text that
                // does not parse is compared as typed.
                const int v = p->text().trimmed().toInt(&ok);
                return ok ? QString::number(v & 0xFF) : p->text();
            }};
}

QList<Field> gridFields(const platform::StringGrid* grid, const QString& gridLabel, int firstRow,
                        int lastRow, int firstCol, int lastCol, CellBase base,
                        std::function<QString(int col, const QString& text)> valueOf)
{
    QList<Field> fields;
    if (!grid)
        return fields;
    const platform::StringGrid* p = grid;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col) {
            const QString rowNumber = QCoreApplication::translate("WriteCheck", "第%1行").arg(row);
            // Columns are numbered from the first non-fixed one: with one fixed column, column
            // index 1 is numbered 1.
            const QString colNumber = QCoreApplication::translate("WriteCheck", "第%1列")
                                          .arg(col + 1 - grid->fixedCols());
            QString rowName = grid->fixedCols() > 0 ? heading(grid, 0, row, rowNumber) : rowNumber;
            bool numbered = false;
            // A numeric row heading such as "5" is rewritten in the row-number form, so labels
            // read alike whether the number came from a heading or from the fallback.
            if (const int n = rowName.toInt(&numbered); numbered)
                rowName = QCoreApplication::translate("WriteCheck", "第%1行").arg(n);
            const QString colName =
                grid->fixedRows() > 0 ? heading(grid, col, 0, colNumber) : colNumber;
            // Joining the grid's object name, row and column gives every cell of one grid its own
            // key.
            const QString key = QStringLiteral("%1[%2,%3]").arg(keyOf(grid)).arg(row).arg(col);
            // simplified() squeezes out the extra space left by an empty grid label or heading.
            const QString label =
                QStringLiteral("%1 %2 %3").arg(gridLabel, rowName, colName).simplified();
            fields.append({key, label, [p, row, col, base, valueOf] {
                               // The cell is read at snapshot time; note that cell() takes the
                               // column first.
                               const QString text = p->cell(col, row);
                               return valueOf ? valueOf(col, text)
                                              : byteText(plainCellByte(text, base), base);
                           }});
        }
    return fields;
}

} // namespace console::writecheck
