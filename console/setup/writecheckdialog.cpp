/*
 * Builds a dialog listing a write check's differences in a read-only table, one row per Difference
 * in report order. A note above it gives their count, and a single OK button accepts the dialog.
 */
#include "console/setup/writecheckdialog.h"

#include "platform/uitext.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace console
{

namespace
{
// The column headings, in the same order as the cells filled below.
const platform::UiText kDifferenceHeadings[] = {
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "页")},
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "项目")},
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "写入值")},
    {"WriteCheck", QT_TRANSLATE_NOOP("WriteCheck", "读回值")}};
} // namespace

WriteCheckDialog::WriteCheckDialog(const writecheck::Report& report, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WriteCheckDialog"));
    setWindowTitle(QCoreApplication::translate("WriteCheck", "写入校验"));
    auto* note = new QLabel(
        QCoreApplication::translate("WriteCheck", "以下数据读回后与写入的不同（共 %1 项）：")
            .arg(report.differences.size()),
        this);

    // The row count comes from the report, so a report without differences gives a table with
    // headings only.
    differences = new QTableWidget(int(report.differences.size()), 4, this);
    differences->setObjectName(QStringLiteral("differences"));
    differences->setHorizontalHeaderLabels(platform::translated(kDifferenceHeadings));
    differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    differences->verticalHeader()->hide();
    for (int row = 0; row < report.differences.size(); ++row) {
        const writecheck::Difference& d = report.differences[row];
        // This cell order has to match kDifferenceHeadings, or values land under the wrong
        // heading.
        const QString cells[] = {d.tab, d.label, d.written, d.read};
        for (int col = 0; col < 4; ++col)
            differences->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    // Columns are first sized to their text, then the last one, the read value, takes whatever
    // width remains.
    differences->resizeColumnsToContents();
    differences->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    // Stretch factor 1 gives the table all the extra height when the dialog is enlarged.
    layout->addWidget(differences, 1);
    layout->addWidget(buttons);
    // Only the starting size; the layout still lets the user resize.
    resize(560, 320);
}

} // namespace console
