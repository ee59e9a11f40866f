/*
 * Builds the environment tab: two grids, SG4 for the first command and SG5 for the second, each
 * with one row per environment key and panel::kCommandCols columns, with row labels starting at
 * Label26. Reads decode both grids together as panel::EnvironmentTables, starting from the cells
 * they show. Writes send both grids whole, and the write check covers three byte columns of every
 * row in each. A panel answer for an aluminium panel renames the keys, and model defaults set the
 * row count, the labels and every cell of both grids.
 */
#include "console/setup/pages/environmentpage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/pages/panelgrids.h"
#include "console/setup/panelreads.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

EnvironmentPage::EnvironmentPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 10)
{
    build();
    connect(Button12, &QPushButton::clicked, this, &EnvironmentPage::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &EnvironmentPage::Button13Click);
    // An aluminium panel names its environment keys otherwise.
    connect(&link(), &ConsoleLink::panelInfoReported, this, [this](const QByteArray& answer) {
        const auto kind = panel::panelKindOf(answer, state().modelCode);
        // A non-aluminium panel, or an answer with no panel kind, keeps the current labels.
        if (!kind || !kind->aluminium)
            return;
        const QStringList names = panel::aluminiumEnvironmentLabels();
        for (int r = 0; r < panel::kEnvironmentRows; ++r)
            environmentLabels[r]->setText(names[r]);
    });
}

void EnvironmentPage::build()
{
    SG4 =
        panelGrid(QStringLiteral("SG4"), panel::kEnvironmentRows, panel::kCommandCols, 1, 50, this);
    SG5 =
        panelGrid(QStringLiteral("SG5"), panel::kEnvironmentRows, panel::kCommandCols, 1, 50, this);
    commandHeadings(SG4, 1, 1);
    // SG5's only heading, 指令2, spans columns 1 to 3 of the heading row.
    SG5->setCell(1, 0, QCoreApplication::translate("ParameterEditor", "指令2"));
    SG5->setSpan(0, 1, 1, 3);
    QList<QLabel*> labels;
    const QStringList names = panel::formEnvironmentLabels();
    for (int r = 0; r < panel::kEnvironmentRows; ++r) {
        // The labels are Label26 onward, with the form's captions until the panel or the model
        // replaces them.
        environmentLabels[r] = namedLabel(QStringLiteral("Label%1").arg(26 + r), names[r], this);
        labels << environmentLabels[r];
    }
    Button12 = namedButton(QStringLiteral("Button12"), kReadText, this);
    Button13 = namedButton(QStringLiteral("Button13"), kWriteText, this);
    auto* table = new QHBoxLayout;
    table->addLayout(rowLabelColumn(labels));
    table->addWidget(SG4, 0, Qt::AlignTop);
    table->addSpacing(20);
    table->addWidget(SG5, 0, Qt::AlignTop);
    table->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(table);
    layout->addStretch();
    layout->addLayout(readWriteRow(Button12, Button13));
}

void EnvironmentPage::addReadRows()
{
    addReads<panel::EnvironmentTables>(
        panel::environmentReads(),
        [this] {
            // The decode starts from both grids' current cells, so bytes an answer does not cover
            // keep their values.
            return panel::EnvironmentTables{
                cellsOf(SG4, panel::kEnvironmentRows, 1, panel::kCommandCols),
                cellsOf(SG5, panel::kEnvironmentRows, 1, panel::kCommandCols)};
        },
        [this](const panel::EnvironmentTables& t) {
            showCells(SG4, t.first, 1);
            showCells(SG5, t.second, 1);
        });
}

void EnvironmentPage::applyEnvironmentDefaults(const panel::EnvironmentDefaults& d)
{
    // Both grids always show the same number of rows. d.first and d.second are read for every row
    // and column, so they must cover all of them, while a short label list only blanks the
    // remaining captions.
    showRows(SG4, d.rows);
    showRows(SG5, d.rows);
    for (int r = 0; r < panel::kEnvironmentRows; ++r) {
        environmentLabels[r]->setText(d.labels.value(r));
        for (int c = 0; c < panel::kCommandCols; ++c) {
            SG4->setCell(c + 1, r + 1, QString::number(d.first[r][c]));
            SG5->setCell(c + 1, r + 1, QString::number(d.second[r][c]));
        }
    }
}

void EnvironmentPage::applyModel(const EditorModelSettings& s)
{
    // The model's row count is set first, and defaults applied after it may set the rows again.
    if (s.environmentRows) {
        showRows(SG4, *s.environmentRows);
        showRows(SG5, *s.environmentRows);
    }
    const ConsoleState& st = state();
    const panel::PanelDefaults d =
        panel::panelDefaultsFor(st.modelCode, st.digitalEdition != 0, st.AluPanel, st.BigPanel);
    if (d.environment)
        applyEnvironmentDefaults(*d.environment);
}

void EnvironmentPage::Button12Click()
{
    startRead({module::Panel, command::PanelReadEnvironment, 0});
}

void EnvironmentPage::Button13Click()
{
    // Hidden rows are sent too, with whatever their cells hold.
    runWrite(panel::environmentWrite(cellsOf(SG4, panel::kEnvironmentRows, 1, panel::kCommandCols),
                                     cellsOf(SG5, panel::kEnvironmentRows, 1, panel::kCommandCols)),
             kWriteDone, writeCheck());
}

WriteCheckPlan EnvironmentPage::writeCheck()
{
    using writecheck::CellBase;
    WriteCheckPlan plan{tabName(), [this] { Button12Click(); }, {}};
    // Both tables are written and read whole, rows the model hides included.
    plan.fields << writecheck::gridFields(SG4, QStringLiteral("SG4"), 1, panel::kEnvironmentRows, 1,
                                          3, CellBase::Decimal)
                << writecheck::gridFields(SG5, QStringLiteral("SG5"), 1, panel::kEnvironmentRows, 1,
                                          3, CellBase::Decimal);
    // The first 3 * kEnvironmentRows fields come from SG4 and the rest from SG5, three per row.
    // Field i = 4 is table 1, row 1, byte 2, and the loop depends on that order.
    for (int i = 0; i < plan.fields.size(); ++i) {
        const int row = (i / 3) % panel::kEnvironmentRows;
        const QString table = i < 3 * panel::kEnvironmentRows
                                  ? QCoreApplication::translate("WriteCheck", "环境表1")
                                  : QCoreApplication::translate("WriteCheck", "环境表2");
        plan.fields[i].label = QCoreApplication::translate("WriteCheck", "%1 %2 第%3字节")
                                   .arg(table, environmentLabels[row]->text().trimmed())
                                   .arg(i % 3 + 1);
    }
    return plan;
}

} // namespace console
