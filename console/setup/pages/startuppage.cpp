/*
 * Builds the start-up tab with two independent parts, each with its own read and write buttons and
 * check plan. The first part holds the start-up channels, the VGA source, the volumes, the TV
 * channel and the power and alarm flags. The second part is the function lock, seven boxes packed
 * into one byte whose bit 7 is always set on writes. values() and showValues() map the first part
 * to power::StartupValues. Setbit_OpenStaus() and BbitTOint_open() map the lock boxes to a byte
 * and back. applyModel presets model defaults and disables the alarm flags when the security
 * firmware is present. startupCheck picks the fields to verify by model, matching what the write
 * can actually send.
 */
#include "console/setup/pages/startuppage.h"

#include "console/context/consolecontext.h"
#include "console/setup/conversions.h"
#include "console/setup/editormodel.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/writecheckfields.h"
#include "platform/numbers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace console
{

namespace
{
using pages::namedBox;
using pages::namedButton;
using pages::namedLabel;
using pages::namedSpin;
using platform::isOneOf;

const platform::UiText kStartupVgaItems[] = {
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "关闭\\RGB0")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "电脑")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "笔记本")},
    {"ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "展示台")}};
} // namespace

// buildState must run first because it installs the page's QVBoxLayout, which buildLock then
// fetches and extends.
StartupPage::StartupPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 3)
{
    buildState();
    buildLock();
    connect(Button5, &QPushButton::clicked, this, &StartupPage::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &StartupPage::Button6Click);
    connect(Button48, &QPushButton::clicked, this, &StartupPage::Button48Click);
    connect(Button49, &QPushButton::clicked, this, &StartupPage::Button49Click);

    // Defaults before any read; every function of the lock is allowed.
    SpinEdit4->setValue(0);
    // These preset values apply until a read or applyModel overwrites them. Checking every lock
    // box means a lock write before any read allows every function.
    SpinEdit5->setValue(2);
    SpinEdit6->setValue(0);
    SpinEdit7->setValue(16);
    SpinEdit8->setValue(8);
    CB1->setCurrentIndex(1);
    for (QCheckBox* box : lockBoxes)
        box->setChecked(true);
}

void StartupPage::buildState()
{
    auto* state = new QGroupBox(QCoreApplication::translate("ParameterEditor", "开机状态"), this);
    SpinEdit4 = namedSpin(QStringLiteral("SpinEdit4"), 7, state);
    SpinEdit5 = namedSpin(QStringLiteral("SpinEdit5"), 7, state);
    SpinEdit6 = namedSpin(QStringLiteral("SpinEdit6"), 7, state);
    CB1 = pages::namedCombo(QStringLiteral("CB1"), platform::translated(kStartupVgaItems), state);
    SpinEdit7 = namedSpin(QStringLiteral("SpinEdit7"), 31, state);
    SpinEdit8 = namedSpin(QStringLiteral("SpinEdit8"), 31, state);
    SpinEdit24 = namedSpin(QStringLiteral("SpinEdit24"), 31, state);
    SpinEdit25 = namedSpin(QStringLiteral("SpinEdit25"), 255, state);
    Label11 = namedLabel(QStringLiteral("Label11"),
                         QCoreApplication::translate("ParameterEditor", "主音量"), state);
    Label12 = namedLabel(QStringLiteral("Label12"),
                         QCoreApplication::translate("ParameterEditor", "话筒音量"), state);
    Label89 = namedLabel(QStringLiteral("Label89"),
                         QCoreApplication::translate("ParameterEditor", "混响音量"), state);
    Label90 = namedLabel(QStringLiteral("Label90"),
                         QCoreApplication::translate("ParameterEditor", "电视频道"), state);
    auto* grid = new QGridLayout(state);
    // The left column gets plain caption labels. The right column reuses the named Label11,
    // Label12, Label89 and Label90 members, so those captions stay reachable by name. Each of the
    // four rows lays out caption, editor, caption, editor.
    const std::pair<QString, QWidget*> left[] = {
        {QCoreApplication::translate("ParameterEditor", "视频通道"), SpinEdit4},
        {QCoreApplication::translate("ParameterEditor", "音频通道"), SpinEdit5},
        {QCoreApplication::translate("ParameterEditor", "监视通道"), SpinEdit6},
        {QCoreApplication::translate("ParameterEditor", "VGA通道"), CB1}};
    const std::pair<QLabel*, QWidget*> right[] = {
        {Label11, SpinEdit7}, {Label12, SpinEdit8}, {Label89, SpinEdit24}, {Label90, SpinEdit25}};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(left[row].first, state), row, 0);
        grid->addWidget(left[row].second, row, 1);
        grid->addWidget(right[row].first, row, 2);
        grid->addWidget(right[row].second, row, 3);
    }
    // Stretching an empty fifth column keeps the four used columns packed to the left.
    grid->setColumnStretch(4, 1);

    auto* powerMode =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "电源模式"), this);
    CheckBox46 = namedBox(QStringLiteral("CheckBox46"),
                          QCoreApplication::translate("ParameterEditor", "非ATX电源"), powerMode);
    (new QVBoxLayout(powerMode))->addWidget(CheckBox46);

    GroupBox15 = pages::named(
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "报警信号"), this),
        QStringLiteral("GroupBox15"));
    CheckBox47 = namedBox(QStringLiteral("CheckBox47"),
                          QCoreApplication::translate("ParameterEditor", "警号"), GroupBox15);
    CheckBox48 = namedBox(QStringLiteral("CheckBox48"),
                          QCoreApplication::translate("ParameterEditor", "警灯"), GroupBox15);
    auto* alarm = new QHBoxLayout(GroupBox15);
    alarm->addWidget(CheckBox47);
    alarm->addWidget(CheckBox48);

    Button5 = namedButton(QStringLiteral("Button5"), pages::kReadText, this);
    Button6 = namedButton(QStringLiteral("Button6"), pages::kWriteText, this);
    auto* stateButtons = new QHBoxLayout;
    stateButtons->addWidget(powerMode);
    stateButtons->addWidget(GroupBox15);
    stateButtons->addStretch();
    stateButtons->addWidget(Button5, 0, Qt::AlignBottom);
    stateButtons->addWidget(Button6, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(state);
    layout->addLayout(stateButtons);
}

void StartupPage::buildLock()
{
    GroupBox13 = pages::named(
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "中控部分功能锁定/解锁"),
                      this),
        QStringLiteral("GroupBox13"));
    const std::pair<const char*, QString> lock[] = {
        {"CheckBox36", QCoreApplication::translate("ParameterEditor", "允许开中控")},
        {"CheckBox37", QCoreApplication::translate("ParameterEditor", "面板可开投影机")},
        {"CheckBox38", QCoreApplication::translate("ParameterEditor", "面板可开计算机")},
        {"CheckBox39", QCoreApplication::translate("ParameterEditor", "面板可开电子锁")},
        {"CheckBox51", QCoreApplication::translate("ParameterEditor", "允许使用电视模块")},
        {"CheckBox52", QCoreApplication::translate("ParameterEditor", "允许面板开中控")},
        {"CheckBox53", QCoreApplication::translate("ParameterEditor", "允许按键开中控")},
    };
    auto* lockGrid = new QGridLayout(GroupBox13);
    // Four boxes per row: boxes 0 to 3 fill row 0 and boxes 4 to 6 fill row 1. The buttons take
    // column 4 of those two rows. lock has as many entries as lockBoxes, which the loop relies on.
    for (int i = 0; i < int(lockBoxes.size()); ++i) {
        lockBoxes[i] = namedBox(QString::fromLatin1(lock[i].first), lock[i].second, GroupBox13);
        lockGrid->addWidget(lockBoxes[i], i / 4, i % 4);
    }
    Button48 = namedButton(QStringLiteral("Button48"),
                           QCoreApplication::translate("ParameterEditor", "读     取"), GroupBox13);
    Button49 = namedButton(QStringLiteral("Button49"),
                           QCoreApplication::translate("ParameterEditor", "写     入"), GroupBox13);
    lockGrid->addWidget(Button48, 0, 4);
    lockGrid->addWidget(Button49, 1, 4);

    // This cast is valid only because buildState has already set a QVBoxLayout on this page.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(GroupBox13);
    layout->addStretch();
}

power::StartupValues StartupPage::values() const
{
    power::StartupValues v;
    v.video = SpinEdit4->value();
    v.audio = SpinEdit5->value();
    v.monitor = SpinEdit6->value();
    // The VGA source is the combo's index, not its text, so the order of kStartupVgaItems is part
    // of the data.
    v.vga = CB1->currentIndex();
    v.master = SpinEdit7->value();
    v.mic = SpinEdit8->value();
    v.reverb = SpinEdit24->value();
    v.tvChannel = SpinEdit25->value();
    v.nonAtx = CheckBox46->isChecked();
    v.siren = CheckBox47->isChecked();
    v.lamp = CheckBox48->isChecked();
    return v;
}

void StartupPage::showValues(const power::StartupValues& v)
{
    SpinEdit4->setValue(v.video);
    SpinEdit5->setValue(v.audio);
    SpinEdit6->setValue(v.monitor);
    CB1->setCurrentIndex(v.vga);
    SpinEdit7->setValue(v.master);
    SpinEdit8->setValue(v.mic);
    SpinEdit24->setValue(v.reverb);
    SpinEdit25->setValue(v.tvChannel);
    CheckBox46->setChecked(v.nonAtx);
    CheckBox47->setChecked(v.siren);
    CheckBox48->setChecked(v.lamp);
}

void StartupPage::addReadRows()
{
    addReads<power::StartupValues>(
        power::startupReads(), [this] { return values(); },
        [this](const power::StartupValues& v) { showValues(v); });
    // The function lock is read as one byte. The current value is packed with bit 7 set, the same
    // way the write packs it, and a read result only updates the seven boxes.
    addReads<power::FunctionLock>(
        power::functionLockReads(), [this] { return power::FunctionLock{Setbit_OpenStaus(1)}; },
        [this](const power::FunctionLock& lock) { BbitTOint_open(quint8(lock.lockByte)); });
}

void StartupPage::applyModel(const EditorModelSettings& s)
{
    // Each setting is optional; anything the model leaves unset keeps the widget's current value.
    if (s.startupChannels) {
        SpinEdit4->setValue((*s.startupChannels)[0]);
        SpinEdit5->setValue((*s.startupChannels)[1]);
        SpinEdit6->setValue((*s.startupChannels)[2]);
    }
    if (s.CB1)
        CB1->setCurrentIndex(*s.CB1);
    if (s.volumes) {
        SpinEdit7->setValue((*s.volumes)[0]);
        SpinEdit8->setValue((*s.volumes)[1]);
    }
    if (s.reverb)
        SpinEdit24->setValue(*s.reverb);
    if (s.tvChannel)
        SpinEdit25->setValue(*s.tvChannel);
    // With the security firmware, module 20 commands 19 to 22 carry security
    // settings: the alarm flags are neither read nor written here.
    GroupBox15->setEnabled(!state().SecurityFirmware);
}

void StartupPage::Button5Click()
{
    startRead(power::startupReadRequest());
}

void StartupPage::Button6Click()
{
    const ConsoleState& s = state();
    // The model code, variant and firmware flag go to power::startupWrite, which uses them to
    // decide what to send. startupCheck makes the same choices so it checks only what was sent.
    runWrite(power::startupWrite(s.modelCode, s.brenikVariant, s.SecurityFirmware, values()),
             pages::kWriteDone, startupCheck());
}

void StartupPage::Button48Click()
{
    startRead(power::functionLockReadRequest());
}

void StartupPage::Button49Click()
{
    // The lock byte always goes out with bit 7 set.
    runWrite(power::functionLockWrite(Setbit_OpenStaus(1)), pages::kWriteDoneBang,
             functionLockCheck());
}

int StartupPage::Setbit_OpenStaus(int v)
{
    // Bits 0 to 6 come from the seven lock boxes and bit 7 from v. For example, with every box
    // checked and v = 1, all eight bits are set and the result is 255.
    std::array<bool, 8> bits{};
    for (int k = 0; k < int(lockBoxes.size()); ++k)
        bits[k] = lockBoxes[k]->isChecked();
    bits[7] = v != 0;
    return BitsToByte(bits);
}

void StartupPage::BbitTOint_open(quint8 value)
{
    const std::array<bool, 8> bits = ByteToBits(value);
    // Only bits 0 to 6 reach the boxes; bit 7 of the read byte is dropped.
    for (int k = 0; k < int(lockBoxes.size()); ++k)
        lockBoxes[k]->setChecked(bits[k]);
}

WriteCheckPlan StartupPage::startupCheck()
{
    using writecheck::boxField;
    using writecheck::comboField;
    using writecheck::spinField;
    const ConsoleState& s = state();
    const int model = s.modelCode;
    WriteCheckPlan plan{tabName(), [this] { Button5Click(); }, {}};
    // The three channels and the VGA source are checked on every model; the other fields depend on
    // the model. For example, model 9 without the security firmware adds master and mic volume,
    // the non-ATX box, both alarm boxes and the TV channel, 10 fields in all. Model 1 without
    // brenikVariant gets no volume fields.
    plan.fields << spinField(SpinEdit4, QCoreApplication::translate("WriteCheck", "视频通道"))
                << spinField(SpinEdit5, QCoreApplication::translate("WriteCheck", "音频通道"))
                << spinField(SpinEdit6, QCoreApplication::translate("WriteCheck", "监视通道"))
                << comboField(CB1, QCoreApplication::translate("WriteCheck", "VGA通道"));
    // Volumes the write takes from the spins; the others go out as a fixed 4
    // and read back as that, so they are left out.
    if (isOneOf(model, {6, 8}) || (model == 1 && s.brenikVariant))
        plan.fields << spinField(SpinEdit7, QCoreApplication::translate("WriteCheck", "主音量"))
                    << spinField(SpinEdit8, QCoreApplication::translate("WriteCheck", "话筒音量"))
                    << spinField(SpinEdit24, QCoreApplication::translate("WriteCheck", "混响音量"));
    else if (isOneOf(model, {9, 10}))
        plan.fields << spinField(SpinEdit7, QCoreApplication::translate("WriteCheck", "主音量"))
                    << spinField(SpinEdit8, QCoreApplication::translate("WriteCheck", "话筒音量"));
    else if (isOneOf(model, {16, 18}))
        plan.fields << spinField(SpinEdit7, QCoreApplication::translate("WriteCheck", "主音量"));
    // The non-ATX flag is checked only on models whose write carries it.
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

WriteCheckPlan StartupPage::functionLockCheck()
{
    // The lock plan has its own title and re-reads through Button48Click, separately from the
    // start-up state.
    WriteCheckPlan plan{tabName() + QCoreApplication::translate("WriteCheck", " · 功能锁定"),
                        [this] { Button48Click(); },
                        {}};
    // Bit 7 is always written as 1 and ignored when read: no field of its own.
    for (QCheckBox* box : lockBoxes)
        plan.fields << writecheck::boxField(box);
    return plan;
}

} // namespace console
