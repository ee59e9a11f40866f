/*
 * Builds the panel device-switch tab: StringGrid2 has one row per device key and
 * panel::kDeviceCols command-byte columns, with row labels starting at Label41 and read and write
 * buttons below. The number of rows and their labels follow the panel. panelInfoReported sets them
 * from the controller's answer and stores BigPanel in the shared state. Model defaults, whether
 * from the editor's panelDefaultsDue signal or from applyModel, go through
 * applyDeviceSwitchDefaults. Reads decode into the grid cells, writes send only the rows shown,
 * and the write check labels each cell by key, command and byte.
 */
#include "console/setup/pages/deviceswitchpage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/pages/panelgrids.h"
#include "console/setup/panelreads.h"
#include "console/setup/parametereditor.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

DeviceSwitchPage::DeviceSwitchPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 8)
{
    build();
    connect(Button21, &QPushButton::clicked, this, &DeviceSwitchPage::Button21Click);
    connect(Button22, &QPushButton::clicked, this, &DeviceSwitchPage::Button22Click);
    connect(&link(), &ConsoleLink::panelInfoReported, this,
            [this](const QByteArray& answer) { panelInfoReported(answer); });
    // When firstShowDefaults returns nothing for the model and edition, the page is left as it is.
    connect(&editor, &TSetup::panelDefaultsDue, this, [this](int model) {
        if (const auto d = panel::firstShowDefaults(model, state().digitalEdition != 0))
            applyDeviceSwitchDefaults(*d);
    });
}

void DeviceSwitchPage::build()
{
    StringGrid2 = panelGrid(QStringLiteral("StringGrid2"), panel::kDeviceRows, panel::kDeviceCols,
                            1, 42, this);
    commandHeadings(StringGrid2, 5, 1);
    QList<QLabel*> labels;
    const QStringList big = panel::bigPanelLabels();
    for (int r = 0; r < panel::kDeviceRows; ++r) {
        // The labels start with the big panel's captions until a panel answer or a set of defaults
        // replaces them; big must hold at least panel::kDeviceRows entries.
        deviceLabels[r] = namedLabel(QStringLiteral("Label%1").arg(41 + r), big[r], this);
        labels << deviceLabels[r];
    }
    Button21 = namedButton(QStringLiteral("Button21"), kReadText, this);
    Button22 = namedButton(QStringLiteral("Button22"), kWriteText, this);
    auto* table = new QHBoxLayout;
    table->addLayout(rowLabelColumn(labels));
    table->addWidget(StringGrid2, 0, Qt::AlignTop);
    table->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QCoreApplication::translate("ParameterEditor",
                                    "每个设备键最多5条指令，每条指令为：模块号  命令号  参数。"),
        this));
    layout->addLayout(table);
    layout->addStretch();
    layout->addLayout(readWriteRow(Button21, Button22));
}

void DeviceSwitchPage::addReadRows()
{
    // Cells are taken from row 1 and columns 1..kDeviceCols, past the heading row and column.
    addReads<panel::CellRows>(
        panel::deviceSwitchReads(),
        [this] { return cellsOf(StringGrid2, panel::kDeviceRows, 1, panel::kDeviceCols); },
        [this](const panel::CellRows& rows) { showCells(StringGrid2, rows, 1); });
}

void DeviceSwitchPage::panelInfoReported(const QByteArray& answer)
{
    // An answer that yields no panel kind for this model changes nothing.
    const auto kind = panel::panelKindOf(answer, state().modelCode);
    if (!kind)
        return;
    // Storing BigPanel in the shared state lets later panelDefaultsFor calls in applyModel pick
    // this panel's defaults.
    state().BigPanel = kind->big;
    showRows(StringGrid2, kind->deviceRows);
    for (int r = 0; r < panel::kDeviceRows; ++r) {
        // QStringList::value gives an empty string past the end of the list, so rows without a
        // caption are blanked; rows past deviceRows are also hidden.
        deviceLabels[r]->setText(kind->labels.value(r));
        deviceLabels[r]->setVisible(r < kind->deviceRows);
    }
}

void DeviceSwitchPage::applyDeviceSwitchDefaults(const panel::DeviceSwitchDefaults& d)
{
    // Without a row count, the row and label visibility stays as it was; labels of rows that drop
    // out are cleared as well as hidden.
    if (d.rows) {
        showRows(StringGrid2, *d.rows);
        for (int r = 0; r < panel::kDeviceRows; ++r) {
            deviceLabels[r]->setVisible(r < *d.rows);
            if (r >= *d.rows)
                deviceLabels[r]->clear();
        }
    }
    // A shorter label list leaves the remaining labels as they were, and a longer one is cut at
    // kDeviceRows.
    if (d.labels)
        for (int r = 0; r < d.labels->size() && r < panel::kDeviceRows; ++r)
            deviceLabels[r]->setText(d.labels->at(r));
    // Each cell is optional, and an empty one keeps the grid's text. The +1 offsets skip the
    // headings: cells[0][2] = 5 puts "5" in column 3 of row 1.
    for (int r = 0; r < d.cells.size(); ++r)
        for (int c = 0; c < panel::kDeviceCols; ++c)
            if (d.cells[r][c])
                StringGrid2->setCell(c + 1, r + 1, QString::number(*d.cells[r][c]));
}

// The settings are not used; the defaults come from the model code, the edition and the panel
// flags in the state.
void DeviceSwitchPage::applyModel(const EditorModelSettings&)
{
    const ConsoleState& st = state();
    const panel::PanelDefaults d =
        panel::panelDefaultsFor(st.modelCode, st.digitalEdition != 0, st.AluPanel, st.BigPanel);
    if (d.deviceSwitch)
        applyDeviceSwitchDefaults(*d.deviceSwitch);
}

void DeviceSwitchPage::Button21Click()
{
    startRead({module::Panel, command::PanelReadDeviceSwitch, 0});
}

void DeviceSwitchPage::Button22Click()
{
    // All rows are collected, but shownRows limits the write to the rows the panel has; AluPanel
    // selects the write's form.
    const panel::CellRows rows = cellsOf(StringGrid2, panel::kDeviceRows, 1, panel::kDeviceCols);
    runWrite(panel::deviceSwitchWrite(state().AluPanel, rows, shownRows(StringGrid2)), kWriteDone,
             writeCheck());
}

WriteCheckPlan DeviceSwitchPage::writeCheck()
{
    WriteCheckPlan plan{tabName(), [this] { Button21Click(); }, {}};
    // Rows the panel does not have are not written.
    const int rows = shownRows(StringGrid2);
    // The fields come row by row, kDeviceCols per row, which the r * kDeviceCols + c indexing
    // below depends on.
    plan.fields << writecheck::gridFields(StringGrid2, QString(), 1, rows, 1, panel::kDeviceCols,
                                          writecheck::CellBase::Decimal);
    for (int r = 0; r < rows && r < int(deviceLabels.size()); ++r)
        for (int c = 0; c < panel::kDeviceCols; ++c) {
            writecheck::Field& f = plan.fields[r * panel::kDeviceCols + c];
            // Columns come in threes per command: c = 4 is labelled 指令2 第2字节.
            f.label = QCoreApplication::translate("WriteCheck", "%1 指令%2 第%3字节")
                          .arg(deviceLabels[r]->text().trimmed())
                          .arg(c / 3 + 1)
                          .arg(c % 3 + 1);
        }
    return plan;
}

} // namespace console
