/*
 * Builds the panel options tab: the beep and monitor switches, the three command-set lists, the
 * start-up device list with its notes, and the read and write buttons. shown() gathers the
 * controls into panel::OptionValues for writing and for the read rows, and show() puts a read
 * answer back. The start-up device and the panel kind come instead from panelInfoReported, which
 * switches the tab between the aluminium and standard layouts. Model changes and the editor's
 * panelDefaultsDue signal apply defaults through applyDeviceSwitchDefaults. writeCheck lists the
 * fields compared after a write and re-reads through Button10Click.
 */
#include "console/setup/pages/paneloptionspage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/pages/panelgrids.h"
#include "console/setup/panelreads.h"
#include "console/setup/parametereditor.h"
#include "console/setup/writecheckfields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

using namespace pages;

namespace
{
const platform::UiText kStandardDeviceSets[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "指令组1")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "指令组2")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "用户自定义")}};
const platform::UiText kAluminiumDeviceSets[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "默认")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "用户自定义")}};
const platform::UiText kDefaultOrUser[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "默认")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "用户自定义")}};
const platform::UiText kStartupDeviceNotes[] = {
    {"ParameterEditor",
     QT_TRANSLATE_NOOP("ParameterEditor", "开机设备号是指：每次开中控后，面板的设备选择指示")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "灯亮在哪一盏上。")},
    {"ParameterEditor",
     QT_TRANSLATE_NOOP("ParameterEditor", "例如：要开中控后，电脑的灯亮，则把开机设备号选为6。")},
    {"ParameterEditor",
     QT_TRANSLATE_NOOP("ParameterEditor", "5：外接AV       6：电脑             7：笔记本")},
    {"ParameterEditor",
     QT_TRANSLATE_NOOP("ParameterEditor",
                       "1 ：影碟机      2：录象机        3：展示台      4：录音机")},
};
} // namespace

PanelOptionsPage::PanelOptionsPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 6)
{
    build();
    InvPanelData();
    connect(Button10, &QPushButton::clicked, this, &PanelOptionsPage::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &PanelOptionsPage::Button11Click);
    connect(&link(), &ConsoleLink::panelInfoReported, this, &PanelOptionsPage::panelInfoReported);
    connect(&editor, &TSetup::panelDefaultsDue, this, [this](int model) {
        // When firstShowDefaults gives nothing for this model and edition, the tab keeps its
        // values.
        if (const auto d = panel::firstShowDefaults(model, state().digitalEdition != 0))
            applyDeviceSwitchDefaults(*d);
    });
}

void PanelOptionsPage::build()
{
    CheckBox3 = namedBox(QStringLiteral("CheckBox3"),
                         QCoreApplication::translate("ParameterEditor", "面板按键声"), this);
    CheckBox4 = namedBox(QStringLiteral("CheckBox4"),
                         QCoreApplication::translate("ParameterEditor", "面板可切换监视"), this);
    CheckBox50 = namedBox(QStringLiteral("CheckBox50"),
                          QCoreApplication::translate("ParameterEditor", "系统关鸣叫"), this);
    // Starts hidden. Only applyDeviceSwitchDefaults can show it, and applyPanelKind hides it again
    // for a standard panel.
    CheckBox50->hide();
    ComboBox3 =
        setCombo(QStringLiteral("ComboBox3"), platform::translated(kStandardDeviceSets), this);
    ComboBox4 = setCombo(QStringLiteral("ComboBox4"), platform::translated(kDefaultOrUser), this);
    ComboBox5 = setCombo(QStringLiteral("ComboBox5"), platform::translated(kDefaultOrUser), this);
    // The item at index i reads i+1, so InvPanelData's index 5 shows device 6.
    ComboBox11 = setCombo(QStringLiteral("ComboBox11"), {"1", "2", "3", "4", "5", "6", "7"}, this);
    ComboBox11->setMinimumWidth(60);
    Label91 = namedLabel(QStringLiteral("Label91"),
                         QCoreApplication::translate("ParameterEditor", "开机设备号"), this);

    auto* sets = new QGroupBox(QCoreApplication::translate("ParameterEditor", "面板指令组"), this);
    auto* grid = new QGridLayout(sets);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "设备切换"), sets), 0,
                    0);
    grid->addWidget(ComboBox3, 0, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "环境控制"), sets), 1,
                    0);
    grid->addWidget(ComboBox4, 1, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "投影机"), sets), 2,
                    0);
    grid->addWidget(ComboBox5, 2, 1);
    grid->setColumnStretch(2, 1);

    for (int i = 0; i < 5; ++i)
        startupNotes[i] =
            namedLabel(QStringLiteral("Label%1").arg(108 + i), kStartupDeviceNotes[i], this);
    auto* startup = new QHBoxLayout;
    startup->addWidget(Label91);
    startup->addWidget(ComboBox11);
    startup->addStretch();

    Button10 = namedButton(QStringLiteral("Button10"), kReadText, this);
    Button11 = namedButton(QStringLiteral("Button11"), kWriteText, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckBox3);
    layout->addWidget(CheckBox4);
    layout->addWidget(CheckBox50);
    layout->addWidget(sets);
    layout->addLayout(startup);
    // Label108, 109, 110, then the device numbers Label112 and Label111.
    for (int i : {0, 1, 2, 4, 3})
        layout->addWidget(startupNotes[i]);
    layout->addStretch();
    layout->addLayout(readWriteRow(Button10, Button11));
}

void PanelOptionsPage::InvPanelData()
{
    // Index 2 is the last of the three standard sets, 用户自定义.
    ComboBox3->setCurrentIndex(2);
    ComboBox4->setCurrentIndex(0);
    ComboBox5->setCurrentIndex(0);
    ComboBox11->setCurrentIndex(5);
    CheckBox3->setChecked(true);
    CheckBox4->setChecked(false);
}

void PanelOptionsPage::addReadRows()
{
    // Each read starts from shown(), the values the controls hold now, and its result is put back
    // through show().
    addReads<panel::OptionValues>(
        panel::optionReads(), [this] { return shown(); },
        [this](const panel::OptionValues& v) { show(v); });
}

panel::OptionValues PanelOptionsPage::shown() const
{
    panel::OptionValues v;
    v.beep = CheckBox3->isChecked();
    v.monitor = CheckBox4->isChecked();
    v.deviceSet = ComboBox3->currentIndex();
    v.environmentSet = ComboBox4->currentIndex();
    v.projectorSet = ComboBox5->currentIndex();
    v.startupDevice = ComboBox11->currentIndex();
    // These come from the console state and the list sizes, not from user input. The set counts
    // differ between panel kinds: 3 items on a standard panel and 2 on an aluminium one.
    v.brenik = state().brenikVariant;
    v.systemOffBeep = CheckBox50->isChecked();
    v.deviceSetItems = ComboBox3->count();
    v.environmentSetItems = ComboBox4->count();
    v.projectorSetItems = ComboBox5->count();
    return v;
}

void PanelOptionsPage::show(const panel::OptionValues& v)
{
    // ComboBox11 is left alone here; the start-up device is set only in panelInfoReported and from
    // defaults.
    CheckBox3->setChecked(v.beep);
    CheckBox4->setChecked(v.monitor);
    ComboBox3->setCurrentIndex(v.deviceSet);
    ComboBox4->setCurrentIndex(v.environmentSet);
    ComboBox5->setCurrentIndex(v.projectorSet);
    CheckBox50->setChecked(v.systemOffBeep);
}

void PanelOptionsPage::panelInfoReported(const QByteArray& answer, bool first)
{
    if (const auto kind = panel::panelKindOf(answer, state().modelCode))
        applyPanelKind(*kind);
    // The start-up device is taken only from reports not flagged as first. startupItemOf is given
    // the list's current item count, and when it returns nothing the selection stays.
    if (!first)
        if (const auto item = panel::startupItemOf(answer, state().brenikVariant, ComboBox11->count()))
            ComboBox11->setCurrentIndex(*item);
}

void PanelOptionsPage::applyPanelKind(const panel::PanelKind& kind)
{
    const bool alu = kind.aluminium;
    // The start-up device and the monitor switch show only on a standard panel.
    Label91->setVisible(!alu);
    ComboBox11->setVisible(!alu);
    CheckBox4->setVisible(!alu);
    const QStringList sets = alu ? platform::translated(kAluminiumDeviceSets)
                                 : platform::translated(kStandardDeviceSets);
    // The list is refilled only when its size differs from the new kind's list, so a repeated
    // report of the same kind keeps the user's choice. After a refill the selection is 0 on
    // aluminium and 2, 用户自定义, on standard.
    if (ComboBox3->count() != sets.size()) {
        ComboBox3->clear();
        ComboBox3->addItems(sets);
        ComboBox3->setCurrentIndex(alu ? 0 : 2);
    }
    // On aluminium the box's visibility is left to applyDeviceSwitchDefaults.
    if (!alu)
        CheckBox50->hide();
}

void PanelOptionsPage::applyDeviceSwitchDefaults(const panel::DeviceSwitchDefaults& d)
{
    // A start-up item past the end of the list is ignored instead of clearing the selection.
    if (d.startupItem && *d.startupItem < ComboBox11->count())
        ComboBox11->setCurrentIndex(*d.startupItem);
    if (d.systemOffBeepShown)
        CheckBox50->setVisible(*d.systemOffBeepShown);
}

void PanelOptionsPage::applyModel(const EditorModelSettings& s)
{
    if (s.ComboBox11Items) {
        // The chosen index survives the refill if the new list still has it. Otherwise -1 leaves
        // nothing selected, and the placeholder from setCombo, 读取数据错误, is shown.
        const int item = ComboBox11->currentIndex();
        ComboBox11->clear();
        ComboBox11->addItems(*s.ComboBox11Items);
        ComboBox11->setCurrentIndex(item < ComboBox11->count() ? item : -1);
    }
    if (s.startupDeviceNotes)
        for (int i = 0; i < 3; ++i)
            startupNotes[2 + i]->setText((*s.startupDeviceNotes)[i]);
    const ConsoleState& st = state();
    // Defaults depend on the model, the edition and the panel flags, and are applied only when
    // they include device-switch values.
    const panel::PanelDefaults d =
        panel::panelDefaultsFor(st.modelCode, st.digitalEdition != 0, st.AluPanel, st.BigPanel);
    if (d.deviceSwitch)
        applyDeviceSwitchDefaults(*d.deviceSwitch);
}

void PanelOptionsPage::Button10Click()
{
    // The read begins with the panel beep command, and the answers are taken up by the rows that
    // addReadRows registers.
    startRead({module::Panel, command::PanelReadBeep, 0});
}

void PanelOptionsPage::Button11Click()
{
    // The values written are those shown now, and writeCheck supplies the fields to compare once
    // the write is done.
    runWrite(panel::optionsWrite(shown()), kWriteDone, writeCheck());
}

WriteCheckPlan PanelOptionsPage::writeCheck()
{
    using writecheck::boxField;
    using writecheck::comboField;
    // The re-read is Button10Click, so checking a write repeats the same read that 读取 performs.
    WriteCheckPlan plan{tabName(), [this] { Button10Click(); }, {}};
    plan.fields << boxField(CheckBox3, QCoreApplication::translate("WriteCheck", "面板按键声"))
                << boxField(CheckBox4, QCoreApplication::translate("WriteCheck", "面板可切换监视"))
                << comboField(ComboBox3, QCoreApplication::translate("WriteCheck", "设备切换"))
                << comboField(ComboBox4, QCoreApplication::translate("WriteCheck", "环境控制"))
                << comboField(ComboBox5, QCoreApplication::translate("WriteCheck", "投影机"));
    // The aluminium panel's read ends with the beep at system off; the standard
    // panel's with the panel information, which carries the start-up device.
    if (state().AluPanel)
        plan.fields << boxField(CheckBox50,
                                QCoreApplication::translate("WriteCheck", "系统关鸣叫"));
    else
        plan.fields << comboField(ComboBox11,
                                  QCoreApplication::translate("WriteCheck", "开机设备号"));
    // The last field differs by panel kind, so the plan has to be built again after each panel
    // report rather than kept.
    return plan;
}

} // namespace console
