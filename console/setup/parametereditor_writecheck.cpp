// The parameter editor's check after a write: for each write, its page, its
// read and the fields that read fills back. A field the write sends but the
// read does not fill (or fills from elsewhere) is left out, with the reason;
// a field neither written nor read keeps its value and cannot differ.
#include "console/core/consolecontext.h"
#include "console/setup/codetable.h"
#include "console/setup/paneltables.h"
#include "console/setup/parametereditor.h"
#include "console/setup/prioritytable.h"
#include "console/setup/securityflags.h"
#include "console/setup/tvtable.h"
#include "console/setup/writecheckfields.h"
#include "platform/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace console
{

using namespace writecheck;

namespace
{
// Page index of each tab, from 0.
enum Page {
    PanelPage = 5,
    TwoStatePage = 6,
    DeviceSwitchPage = 7,
    PanelProjectorPage = 8,
    EnvironmentPage = 9,
    TvPage = 10,
    PriorityPage = 15,
    SecurityPage = 16,
};
// A channel's frequency as the grid shows a read one; a text that is no
// frequency stays as typed (the write refuses it before anything is sent).
QString tvFrequencyText(const QString& typed)
{
    const std::optional<quint16> code = tvtable::channelCode(typed);
    return code ? tvtable::answerCellText(*code).trimmed() : typed;
}
} // namespace

TSetup::WriteCheckPlan TSetup::panelOptionsCheck()
{
    const bool alu = m_ctx.state.AluPanel;
    WriteCheckPlan plan{PageControl1->tabText(PanelPage), [this] { Button10Click(); }, {}};
    plan.fields << boxField(CheckBox3, QCoreApplication::translate("WriteCheck", "面板按键声"))
                << boxField(CheckBox4, QCoreApplication::translate("WriteCheck", "面板可切换监视"))
                << comboField(ComboBox3, QCoreApplication::translate("WriteCheck", "设备切换"))
                << comboField(ComboBox4, QCoreApplication::translate("WriteCheck", "环境控制"))
                << comboField(ComboBox5, QCoreApplication::translate("WriteCheck", "投影机"));
    // The aluminium panel's read ends with the beep at system off; the standard
    // panel's with the panel information, which carries the start-up device.
    if (alu)
        plan.fields << boxField(CheckBox50,
                                QCoreApplication::translate("WriteCheck", "系统关鸣叫"));
    else
        plan.fields << comboField(ComboBox11,
                                  QCoreApplication::translate("WriteCheck", "开机设备号"));
    return plan;
}

TSetup::WriteCheckPlan TSetup::twoStateCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(TwoStatePage), [this] { Button28Click(); }, {}};
    // Each box's tooltip names its device and key in full.
    for (QCheckBox* box : twoStateBoxes)
        plan.fields << boxField(box, box->toolTip());
    return plan;
}

TSetup::WriteCheckPlan TSetup::deviceSwitchCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(DeviceSwitchPage), [this] { Button21Click(); }, {}};
    // Rows the panel does not have are not written.
    plan.fields << gridFields(StringGrid2, QString(), 1, shownRows(StringGrid2), 1,
                              panel::kDeviceCols, CellBase::Decimal);
    for (int r = 0; r < shownRows(StringGrid2) && r < int(deviceLabels.size()); ++r)
        for (int c = 0; c < panel::kDeviceCols; ++c) {
            Field& f = plan.fields[r * panel::kDeviceCols + c];
            f.label = QCoreApplication::translate("WriteCheck", "%1 指令%2 第%3字节")
                          .arg(deviceLabels[r]->text().trimmed())
                          .arg(c / 3 + 1)
                          .arg(c % 3 + 1);
        }
    return plan;
}

TSetup::WriteCheckPlan TSetup::panelProjectorCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(PanelProjectorPage), [this] { Button7Click(); }, {}};
    if (m_ctx.state.AluPanel)
        plan.fields << gridFields(SG6, QCoreApplication::translate("WriteCheck", "投影机"), 1,
                                  panel::kAluProjectorRows, 0, panel::kAluProjectorCols - 1,
                                  CellBase::Decimal);
    else
        plan.fields << gridFields(SG3, QString(), 1, panel::kProjectorRows, 1,
                                  panel::kProjectorCols, CellBase::Decimal);
    return plan;
}

TSetup::WriteCheckPlan TSetup::environmentCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(EnvironmentPage), [this] { Button12Click(); }, {}};
    // Both tables are written and read whole, rows the model hides included.
    plan.fields << gridFields(SG4, QStringLiteral("SG4"), 1, panel::kEnvironmentRows, 1, 3,
                              CellBase::Decimal)
                << gridFields(SG5, QStringLiteral("SG5"), 1, panel::kEnvironmentRows, 1, 3,
                              CellBase::Decimal);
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

TSetup::WriteCheckPlan TSetup::selectorCheck()
{
    return {PageControl1->tabText(PriorityPage),
            [this] { Button45Click(); },
            {comboField(ComboBox12, QCoreApplication::translate("WriteCheck", "信号切换优先表"))}};
}

TSetup::WriteCheckPlan TSetup::priorityTableCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(PriorityPage), [this] { Button43Click(); }, {}};
    // Each cell as the byte its column's rule sends, shown as the read shows it.
    plan.fields << gridFields(
        SgSingerAuto, QCoreApplication::translate("WriteCheck", "优先级"), 1, priority::kRows, 1,
        priority::kCols, CellBase::Hex, [](int col, const QString& text) {
            const quint8 b = priority::columnRule(col, quint8(priority::HexCellToByte(text, col)));
            return col == priority::Detection ? priority::detectionText(b) : priority::hexText(b);
        });
    return plan;
}

TSetup::WriteCheckPlan TSetup::securityFlagsCheck()
{
    static const QString rows[] = {QCoreApplication::translate("WriteCheck", "状态反向"),
                                   QCoreApplication::translate("WriteCheck", "防区有效"),
                                   QCoreApplication::translate("WriteCheck", "24小时布防"),
                                   QCoreApplication::translate("WriteCheck", "初始状态")};
    WriteCheckPlan plan{PageControl1->tabText(SecurityPage), [this] { Button50Click(); }, {}};
    for (int r = 0; r < 4; ++r)
        for (int bit = 0; bit < 8; ++bit)
            plan.fields << boxField(securityFlagBoxes[r][bit],
                                    rows[r] + QLatin1Char(' ') +
                                        securityInputLabels[bit]->text().trimmed());
    return plan;
}

TSetup::WriteCheckPlan TSetup::linkageCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(SecurityPage) +
                            QCoreApplication::translate("WriteCheck", " · 联动指令"),
                        [this] { Button52Click(); },
                        {}};
    plan.fields << gridFields(afsg, QString(), 1, security::kLinkageRows, 1, security::kLinkageCols,
                              CellBase::Decimal);
    return plan;
}

TSetup::WriteCheckPlan TSetup::tvChannelCheck()
{
    // The read asks for the channel in SpinEdit19, the one written.
    const QLineEdit* frequency = Edit7;
    return {PageControl1->tabText(TvPage),
            [this] { Button30Click(); },
            {spinField(SpinEdit19, QCoreApplication::translate("WriteCheck", "频道")),
             {QStringLiteral("Edit7"), QCoreApplication::translate("WriteCheck", "频率(MHZ)"),
              [frequency] { return tvFrequencyText(frequency->text()); }}}};
}

TSetup::WriteCheckPlan TSetup::tvRangeCheck(const RowRange& range)
{
    WriteCheckPlan plan{
        PageControl1->tabText(TvPage), [this, range] { readTvChannels(range); }, {}};
    const platform::StringGrid* grid = StringGrid3;
    for (int channel = range.first; channel <= range.last; ++channel) {
        if (channel + 1 >= grid->rowCount())
            break;
        plan.fields << Field{
            QStringLiteral("StringGrid3[%1]").arg(channel + 1),
            QCoreApplication::translate("WriteCheck", "频道%1 频率(MHZ)").arg(channel),
            [grid, channel] { return tvFrequencyText(grid->cell(1, channel + 1)); }};
    }
    return plan;
}

} // namespace console
