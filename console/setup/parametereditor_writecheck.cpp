// The parameter editor's check after a write: for each write, its page, its
// read and the fields that read fills back. A field the write sends but the
// read does not fill (or fills from elsewhere) is left out, with the reason;
// a field neither written nor read keeps its value and cannot differ.
#include "console/core/consolecontext.h"
#include "console/setup/codetable.h"
#include "console/setup/parametereditor.h"
#include "console/setup/powerparams.h"
#include "console/setup/projectorparams.h"
#include "console/setup/writecheckfields.h"
#include "platform/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace console
{

using namespace writecheck;

namespace
{
bool isOneOf(int model, std::initializer_list<int> models)
{
    return std::find(models.begin(), models.end(), model) != models.end();
}

// Page index of each tab, from 0.
enum Page {
    DelayPage = 1,
    StartupPage = 2,
    CommandListPage = 3,
    ProjectorPage = 4,
    CodePage = 11,
};
} // namespace

TSetup::WriteCheckPlan TSetup::delayCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(DelayPage), [this] { Button14Click(); }, {}};
    // The ports the model's write sends; its read asks for them too.
    for (const int port : power::delayWritePorts(m_ctx.state.ConXH)) {
        const PortDelays p = delaysOfPort(port);
        plan.fields
            << spinField(p.on,
                         QCoreApplication::translate("WriteCheck", "端口%1 开机延时").arg(port))
            << spinField(p.off,
                         QCoreApplication::translate("WriteCheck", "端口%1 关机延时").arg(port));
    }
    return plan;
}

TSetup::WriteCheckPlan TSetup::startupCheck()
{
    const ConsoleState& s = m_ctx.state;
    const int model = s.ConXH;
    WriteCheckPlan plan{PageControl1->tabText(StartupPage), [this] { Button5Click(); }, {}};
    plan.fields << spinField(SpinEdit4, QCoreApplication::translate("WriteCheck", "视频通道"))
                << spinField(SpinEdit5, QCoreApplication::translate("WriteCheck", "音频通道"))
                << spinField(SpinEdit6, QCoreApplication::translate("WriteCheck", "监视通道"))
                << comboField(CB1, QCoreApplication::translate("WriteCheck", "VGA通道"));
    // Volumes the write takes from the spins; the others go out as a fixed 4
    // and read back as that, so they are left out.
    if (isOneOf(model, {6, 8}) || (model == 1 && s.IsBrenik))
        plan.fields << spinField(SpinEdit7, QCoreApplication::translate("WriteCheck", "主音量"))
                    << spinField(SpinEdit8, QCoreApplication::translate("WriteCheck", "话筒音量"))
                    << spinField(SpinEdit24, QCoreApplication::translate("WriteCheck", "混响音量"));
    else if (isOneOf(model, {9, 10}))
        plan.fields << spinField(SpinEdit7, QCoreApplication::translate("WriteCheck", "主音量"))
                    << spinField(SpinEdit8, QCoreApplication::translate("WriteCheck", "话筒音量"));
    else if (isOneOf(model, {16, 18}))
        plan.fields << spinField(SpinEdit7, QCoreApplication::translate("WriteCheck", "主音量"));
    if (isOneOf(model, {1, 6, 8, 9, 10, 16, 18}))
        plan.fields << boxField(CheckBox46, QCoreApplication::translate("WriteCheck", "非ATX电源"));
    // With the security firmware the alarm flags are neither written nor read.
    if (isOneOf(model, {1, 9, 10}) && !s.SecurityFirmware)
        plan.fields << boxField(CheckBox47, QCoreApplication::translate("WriteCheck", "警号"))
                    << boxField(CheckBox48, QCoreApplication::translate("WriteCheck", "警灯"));
    // Model 1 reads the TV channel but does not write it.
    if (isOneOf(model, {9, 10}))
        plan.fields << spinField(SpinEdit25, QCoreApplication::translate("WriteCheck", "电视频道"));
    return plan;
}

TSetup::WriteCheckPlan TSetup::functionLockCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(StartupPage) +
                            QCoreApplication::translate("WriteCheck", " · 功能锁定"),
                        [this] { Button48Click(); },
                        {}};
    // Bit 7 is always written as 1 and ignored when read: no field of its own.
    for (QCheckBox* box : lockBoxes)
        plan.fields << boxField(box);
    return plan;
}

TSetup::WriteCheckPlan TSetup::commandListCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(CommandListPage), [this] { Button3Click(); }, {}};
    // The eight power-port boxes follow Edit15 on the read; Edit15 stands for them.
    plan.fields << byteEditField(Edit15, QCoreApplication::translate("WriteCheck", "开电模式"));
    plan.fields << gridFields(SG1, QCoreApplication::translate("WriteCheck", "开机指令"), 1,
                              power::kCommandRows, 1, 3, CellBase::Decimal)
                << gridFields(SG2, QCoreApplication::translate("WriteCheck", "关机指令"), 1,
                              power::kCommandRows, 1, 3, CellBase::Decimal);
    return plan;
}

TSetup::WriteCheckPlan TSetup::keyModeCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(ProjectorPage), [this] { Button1Click(); }, {}};
    const QRadioButton* single = RadioButton2;
    plan.fields << Field{QStringLiteral("RadioButton2"),
                         QCoreApplication::translate("WriteCheck", "投影机单\\双键设置"), [single] {
                             return single->isChecked()
                                        ? QCoreApplication::translate("WriteCheck", "单键")
                                        : QCoreApplication::translate("WriteCheck", "双键");
                         }};
    // The key counts read back only with 单键; with 双键 the read leaves them.
    if (RadioButton2->isChecked())
        plan.fields << spinField(SpinEdit1,
                                 QCoreApplication::translate("WriteCheck", "视频转VGA键数"))
                    << spinField(SpinEdit2,
                                 QCoreApplication::translate("WriteCheck", "VGA转视频键数"));
    if (projector::hasScreenLink(m_ctx.state.ConXH))
        plan.fields << boxField(CheckBox1,
                                QCoreApplication::translate("WriteCheck", "电动幕与投影机连动"))
                    << boxField(CheckBox2,
                                QCoreApplication::translate("WriteCheck", "自动检测投影开关状态"));
    return plan;
}

TSetup::WriteCheckPlan TSetup::lampCheck()
{
    WriteCheckPlan plan{PageControl1->tabText(ProjectorPage) +
                            QCoreApplication::translate("WriteCheck", " · 灯泡计数器"),
                        [this] { Button36Click(); },
                        {}};
    // One field for the three edits: 1:60:00 is written as the 2:00:00 that reads back.
    const QLineEdit *h = Edit11, *m = Edit12, *sec = Edit13;
    plan.fields << Field{
        QStringLiteral("Edit11"), QCoreApplication::translate("WriteCheck", "投影机灯泡计数器时间"),
        [h, m, sec] {
            const projector::LampParse p = projector::lampTotal(h->text(), m->text(), sec->text());
            if (!p.ok())
                return p.error;
            const projector::LampTime t = projector::lampTimeOf(p.total);
            return QStringLiteral("%1:%2:%3")
                .arg(t.hours)
                .arg(t.minutes, 2, 10, QLatin1Char('0'))
                .arg(t.seconds, 2, 10, QLatin1Char('0'));
        }};
    return plan;
}

TSetup::WriteCheckPlan TSetup::codeRowsCheck(const RowRange& range)
{
    WriteCheckPlan plan{
        PageControl1->tabText(CodePage), [this, range] { readCodeRows(range); }, {}};
    // A row as the grid shows it. The grid is the view of CodeTable: the
    // write takes the grid into it first, and the read stores its rows there
    // before the grid is redrawn, so the image holds what was sent and then
    // what came back.
    for (int row = range.first; row <= range.last; ++row) {
        if (!CodeTable.rowInImage(row))
            continue;
        plan.fields << Field{
            QStringLiteral("StringGrid1[%1]").arg(row + 1),
            QCoreApplication::translate("WriteCheck", "第%1行 (长度:指令)").arg(row + 1),
            [this, row] {
                const codes::RowText t = CodeTable.rowText(row);
                return (t.length + QLatin1Char(':') + t.command).trimmed();
            }};
    }
    plan.fields << comboField(ComboBox1, QCoreApplication::translate("WriteCheck", "波特率1"))
                << comboField(ComboBox6, QCoreApplication::translate("WriteCheck", "校验位1"));
    if (codes::hasThreePorts(m_ctx.state.ConXH))
        plan.fields << comboField(ComboBox7, QCoreApplication::translate("WriteCheck", "波特率2"))
                    << comboField(ComboBox8, QCoreApplication::translate("WriteCheck", "校验位2"))
                    << comboField(ComboBox9, QCoreApplication::translate("WriteCheck", "波特率3"))
                    << comboField(ComboBox10, QCoreApplication::translate("WriteCheck", "校验位3"));
    return plan;
}

} // namespace console
