/*
 * Edits the panel's projector key commands in one of two grids: SG3 for a standard panel and SG6
 * for an aluminium one. Only the grid that matches the reported panel kind is visible. The
 * constructor builds the widgets, fills both grids with their defaults and wires the read and
 * write buttons. It also listens for panel-information answers from the link so it can switch
 * grids. Reads go through startRead and the getter/setter pair in addReadRows. Writes take their
 * cells from the grid that state().AluPanel selects and carry a check plan that re-reads through
 * Button7Click.
 */
#include "console/setup/pages/panelprojectorpage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/pages/panelgrids.h"
#include "console/setup/paneldefaults.h"
#include "console/setup/panelreads.h"
#include "console/setup/writecheckfields.h"
#include "platform/widgets/stringgrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

namespace
{
// These are the row captions for SG3. build reads names[r] for every r below kProjectorRows, so
// this list needs at least that many entries.
const platform::UiText kProjectorKeyNames[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "投影机开")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "投影机关")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "投影机视频")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "投影机RGB")}};
// Each hint line becomes its own QLabel, stacked under the grids.
const platform::UiText kDoubleOffHint[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "提示：有些投影机的遥控器")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "关   要连续按两下才可关。这时，")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "可把此栏的  投影机关  的指令1和")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "指令2 都改为：16   16   1 即可。")}};
} // namespace

PanelProjectorPage::PanelProjectorPage(TSetup& editor, ConsoleContext& ctx)
    : EditorPage(editor, ctx, 9)
{
    build();
    InvProData();
    lv14ProjectorDefaults();
    connect(Button7, &QPushButton::clicked, this, &PanelProjectorPage::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &PanelProjectorPage::Button8Click);
    // If panelKindOf cannot tell the kind from an answer, nothing is changed and the grid already
    // shown stays.
    connect(&link(), &ConsoleLink::panelInfoReported, this, [this](const QByteArray& answer) {
        if (const auto kind = panel::panelKindOf(answer, state().modelCode))
            applyPanelKind(*kind);
    });
}

void PanelProjectorPage::build()
{
    // SG3 keeps its data from column 1 and SG6 from column 0. The first-column arguments that
    // fillGrid, cellsOf and showCells receive below match these offsets.
    SG3 =
        panelGrid(QStringLiteral("SG3"), panel::kProjectorRows, panel::kProjectorCols, 1, 50, this);
    commandHeadings(SG3, 2, 1, QCoreApplication::translate("ParameterEditor", "指      令     %1"));
    SG6 = panelGrid(QStringLiteral("SG6"), panel::kAluProjectorRows, panel::kAluProjectorCols, 0,
                    42, this);
    commandHeadings(SG6, 5, 0);
    // SG6 starts hidden, so the standard layout shows until an answer reports an aluminium panel.
    SG6->hide();
    const QStringList names = platform::translated(kProjectorKeyNames);
    QList<QLabel*> labels;
    for (int r = 0; r < panel::kProjectorRows; ++r) {
        projectorLabels[r] =
            namedLabel(QStringLiteral("projectorLabel%1").arg(r + 1), names[r], this);
        labels << projectorLabels[r];
    }
    Button7 = namedButton(QStringLiteral("Button7"), kReadText, this);
    Button8 = namedButton(QStringLiteral("Button8"), kWriteText, this);
    auto* table = new QHBoxLayout;
    table->addLayout(rowLabelColumn(labels));
    table->addWidget(SG3, 0, Qt::AlignTop);
    table->addWidget(SG6, 0, Qt::AlignTop);
    table->addStretch();
    auto* hint = new QVBoxLayout;
    for (const QString& line : platform::translated(kDoubleOffHint))
        hint->addWidget(new QLabel(line, this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(table);
    layout->addLayout(hint);
    layout->addStretch();
    layout->addLayout(readWriteRow(Button7, Button8));
}

void PanelProjectorPage::InvProData()
{
    fillGrid(SG3, panel::InvProData(), 1);
}

void PanelProjectorPage::lv14ProjectorDefaults()
{
    fillGrid(SG6, panel::lv14ProjectorDefaults(), 0);
}

void PanelProjectorPage::addReadRows()
{
    addReads<panel::ProjectorTables>(
        panel::projectorReads(),
        [this] {
            // Both grids are captured together, so a read answer refreshes the standard and the
            // aluminium tables at once.
            return panel::ProjectorTables{
                cellsOf(SG3, panel::kProjectorRows, 1, panel::kProjectorCols),
                cellsOf(SG6, panel::kAluProjectorRows, 0, panel::kAluProjectorCols)};
        },
        [this](const panel::ProjectorTables& t) {
            showCells(SG3, t.standard, 1);
            showCells(SG6, t.aluminium, 0);
        });
}

// Rows 0 and 1 keep their captions on both kinds. Captions from row 2 up are hidden on an
// aluminium panel, whose table has fewer key rows.
void PanelProjectorPage::applyPanelKind(const panel::PanelKind& kind)
{
    const bool alu = kind.aluminium;
    SG3->setVisible(!alu);
    SG6->setVisible(alu);
    for (int r = 2; r < panel::kProjectorRows; ++r)
        projectorLabels[r]->setVisible(!alu);
}

void PanelProjectorPage::Button7Click()
{
    startRead({module::Panel, command::PanelReadProjector, 0});
}

void PanelProjectorPage::Button8Click()
{
    // The grid to write is chosen by state().AluPanel, not by which grid is currently visible.
    const bool alu = state().AluPanel;
    const panel::CellRows rows =
        alu ? cellsOf(SG6, panel::kAluProjectorRows, 0, panel::kAluProjectorCols)
            : cellsOf(SG3, panel::kProjectorRows, 1, panel::kProjectorCols);
    runWrite(panel::projectorWrite(alu, rows), kWriteDone, writeCheck());
}

WriteCheckPlan PanelProjectorPage::writeCheck()
{
    using writecheck::CellBase;
    WriteCheckPlan plan{tabName(), [this] { Button7Click(); }, {}};
    // Each range lines up with the cells that the matching cellsOf call in Button8Click takes. SG6
    // uses rows 1..kAluProjectorRows and columns 0..kAluProjectorCols-1. SG3 uses rows
    // 1..kProjectorRows and columns 1..kProjectorCols.
    if (state().AluPanel)
        plan.fields << writecheck::gridFields(
            SG6, QCoreApplication::translate("WriteCheck", "投影机"), 1, panel::kAluProjectorRows,
            0, panel::kAluProjectorCols - 1, CellBase::Decimal);
    else
        plan.fields << writecheck::gridFields(SG3, QString(), 1, panel::kProjectorRows, 1,
                                              panel::kProjectorCols, CellBase::Decimal);
    return plan;
}

} // namespace console
