// The parameter editor's power tabs: switch-on and switch-off delays of the
// power ports, the start-up state with the function lock, and the switch-on
// and switch-off command lists with the power-on mode.
#include "console/core/commands.h"
#include "console/core/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/setup/conversions.h"
#include "console/setup/editormodel.h"
#include "console/setup/parametereditor.h"
#include "console/setup/powerparams.h"
#include "platform/stringgrid.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace console
{

namespace
{
using busframe::AnswerView;

// Shown by runWrite after the delay, start-up state and command-list writes finish; the
// function-lock write uses kLockWriteDone instead.
const platform::UiText kWriteDone{"ParameterEditor",
                                  QT_TRANSLATE_NOOP("ParameterEditor", "写入完成")};
const platform::UiText kLockWriteDone{"ParameterEditor",
                                      QT_TRANSLATE_NOOP("ParameterEditor", "写入完成！")};
// Frame bytes a one-byte answer uses: FE module flag command value.
constexpr int kOneByteAnswer = 5;

// Every spin box made here has a lower bound of 0, so only the upper limit varies between callers.
QSpinBox* namedSpin(const QString& name, int max, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, max);
    return s;
}

QCheckBox* namedBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(name);
    return b;
}

QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Turning off autoDefault keeps a focused button from becoming the default button that Enter
    // would press while the user types in a neighbouring field.
    b->setAutoDefault(false);
    return b;
}

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// 0 checks the box, 255 unchecks it, any other value leaves it.
void applyFlag(QCheckBox* box, quint8 value)
{
    if (value == 0)
        box->setChecked(true);
    else if (value == 255)
        box->setChecked(false);
}

// Column 0 holds only the row numbers and row 0 holds the headings, so the command cells the read
// handler, applyPowerSettings and Button4Click address run from column 1 to 3 and from row 1 to
// kCommandRows.
platform::StringGrid* commandGrid(const QString& name, QWidget* parent)
{
    platform::GridShape shape;
    shape.name = name;
    shape.cols = 4;
    shape.rows = power::kCommandRows + 1;
    shape.editable = true;
    shape.widths = {40, 60, 60, 60};
    shape.headings = {QString(), QCoreApplication::translate("ParameterEditor", "模块"),
                      QCoreApplication::translate("ParameterEditor", "命令"),
                      QCoreApplication::translate("ParameterEditor", "参数")};
    shape.numberRows = true;
    shape.scroll = platform::GridShape::Scroll::None;
    return platform::makeGrid(shape, parent);
}
} // namespace

void TSetup::buildDelayTab()
{
    // Each Column binds a member pointer to its object name and to the port number shown above it.
    // The labels skip 6 because one column stands for port 6 or 7, which is how delaysOfPort maps
    // them.
    QWidget* tab = TabSheet[1];
    auto* note =
        new QLabel(QCoreApplication::translate(
                       "ParameterEditor", "设置中控开关机时对各个电源口供电的延时断开或闭合。"),
                   tab);

    struct Column {
        QLineEdit** number;
        const char* numberName;
        const char* text;
        QSpinBox** on;
        const char* onName;
        QSpinBox** off;
        const char* offName;
    };
    const Column columns[] = {
        {&Edit2, "Edit2", "0", &SpinEdit9, "SpinEdit9", &SpinEdit13, "SpinEdit13"},
        {&Edit3, "Edit3", "1", &SpinEdit10, "SpinEdit10", &SpinEdit14, "SpinEdit14"},
        {&Edit4, "Edit4", "2", &SpinEdit11, "SpinEdit11", &SpinEdit15, "SpinEdit15"},
        {&Edit14, "Edit14", "3", &SpinEdit22, "SpinEdit22", &SpinEdit23, "SpinEdit23"},
        {&Edit5, "Edit5", "4", &SpinEdit12, "SpinEdit12", &SpinEdit16, "SpinEdit16"},
        {&Edit6, "Edit6", "5", &SpinEdit17, "SpinEdit17", &SpinEdit18, "SpinEdit18"},
        {&Edit8, "Edit8", "7", &SpinEdit20, "SpinEdit20", &SpinEdit21, "SpinEdit21"},
        {&Edit16, "Edit16", "8", &SpinEdit3, "SpinEdit3", &SpinEdit28, "SpinEdit28"},
        {&Edit17, "Edit17", "9", &SpinEdit29, "SpinEdit29", &SpinEdit30, "SpinEdit30"},
        {&Edit18, "Edit18", "10", &SpinEdit31, "SpinEdit31", &SpinEdit32, "SpinEdit32"},
    };

    auto* box =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "供电延时（秒）"), tab);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "电源口"), box), 0,
                    0);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "开机延时"), box), 1,
                    0);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "关机延时"), box), 2,
                    0);
    int col = 1;
    // Each port becomes one grid column: row 0 is the read-only port number, row 1 the switch-on
    // delay and row 2 the switch-off delay. The member pointers are assigned here, so delaysOfPort
    // only works after this tab is built.
    for (const Column& c : columns) {
        auto* number = new QLineEdit(QString::fromLatin1(c.text), box);
        number->setObjectName(QString::fromLatin1(c.numberName));
        number->setEnabled(false);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedWidth(56);
        *c.number = number;
        // One byte on the wire: 0..255 seconds.
        *c.on = namedSpin(QString::fromLatin1(c.onName), 255, box);
        *c.off = namedSpin(QString::fromLatin1(c.offName), 255, box);
        (*c.on)->setFixedWidth(56);
        (*c.off)->setFixedWidth(56);
        grid->addWidget(number, 0, col);
        grid->addWidget(*c.on, 1, col);
        grid->addWidget(*c.off, 2, col);
        ++col;
    }
    // After ten ports col is 11; stretching that empty column keeps the port columns packed to the
    // left.
    grid->setColumnStretch(col, 1);

    // Label54 starts empty; applyPowerSettings fills it when the settings carry a text for it.
    Label54 = namedLabel(QStringLiteral("Label54"), {}, tab);
    Label54->setWordWrap(true);
    Button14 = namedButton(QStringLiteral("Button14"),
                           QCoreApplication::translate("ParameterEditor", "读取"), tab);
    Button15 = namedButton(QStringLiteral("Button15"),
                           QCoreApplication::translate("ParameterEditor", "写入"), tab);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button14);
    buttons->addWidget(Button15);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(note);
    layout->addWidget(box);
    layout->addWidget(Label54);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Button14, &QPushButton::clicked, this, &TSetup::Button14Click);
    connect(Button15, &QPushButton::clicked, this, &TSetup::Button15Click);
}

void TSetup::buildStartupTab()
{
    QWidget* tab = TabSheet[2];

    auto* state = new QGroupBox(QCoreApplication::translate("ParameterEditor", "开机状态"), tab);
    // The channel spins stop at 7 and the volume spins at 31, while the TV channel spin allows a
    // full byte up to 255.
    SpinEdit4 = namedSpin(QStringLiteral("SpinEdit4"), 7, state);
    SpinEdit5 = namedSpin(QStringLiteral("SpinEdit5"), 7, state);
    SpinEdit6 = namedSpin(QStringLiteral("SpinEdit6"), 7, state);
    CB1 = new QComboBox(state);
    CB1->setObjectName(QStringLiteral("CB1"));
    // The item index is what Button6Click sends as the VGA value, so these four entries must keep
    // their order. The read handler only selects an answer byte below count(), which is 4 here.
    CB1->addItems({QCoreApplication::translate("ParameterEditor", "关闭\\RGB0"),
                   QCoreApplication::translate("ParameterEditor", "电脑"),
                   QCoreApplication::translate("ParameterEditor", "笔记本"),
                   QCoreApplication::translate("ParameterEditor", "展示台")});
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
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "视频通道"), state),
                    0, 0);
    grid->addWidget(SpinEdit4, 0, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "音频通道"), state),
                    1, 0);
    grid->addWidget(SpinEdit5, 1, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "监视通道"), state),
                    2, 0);
    grid->addWidget(SpinEdit6, 2, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "VGA通道"), state), 3,
                    0);
    grid->addWidget(CB1, 3, 1);
    grid->addWidget(Label11, 0, 2);
    grid->addWidget(SpinEdit7, 0, 3);
    grid->addWidget(Label12, 1, 2);
    grid->addWidget(SpinEdit8, 1, 3);
    grid->addWidget(Label89, 2, 2);
    grid->addWidget(SpinEdit24, 2, 3);
    grid->addWidget(Label90, 3, 2);
    grid->addWidget(SpinEdit25, 3, 3);
    grid->setColumnStretch(4, 1);

    auto* powerMode =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "电源模式"), tab);
    // Sent as a boolean flag by Button6Click and loaded from a one-byte answer through applyFlag.
    CheckBox46 = namedBox(QStringLiteral("CheckBox46"),
                          QCoreApplication::translate("ParameterEditor", "非ATX电源"), powerMode);
    (new QVBoxLayout(powerMode))->addWidget(CheckBox46);

    // Kept as a member so applyPowerSettings can disable the alarm boxes when the security
    // firmware is in use.
    GroupBox15 = new QGroupBox(QCoreApplication::translate("ParameterEditor", "报警信号"), tab);
    GroupBox15->setObjectName(QStringLiteral("GroupBox15"));
    CheckBox47 = namedBox(QStringLiteral("CheckBox47"),
                          QCoreApplication::translate("ParameterEditor", "警号"), GroupBox15);
    CheckBox48 = namedBox(QStringLiteral("CheckBox48"),
                          QCoreApplication::translate("ParameterEditor", "警灯"), GroupBox15);
    auto* alarm = new QHBoxLayout(GroupBox15);
    alarm->addWidget(CheckBox47);
    alarm->addWidget(CheckBox48);

    Button5 = namedButton(QStringLiteral("Button5"),
                          QCoreApplication::translate("ParameterEditor", "读取"), tab);
    Button6 = namedButton(QStringLiteral("Button6"),
                          QCoreApplication::translate("ParameterEditor", "写入"), tab);
    auto* stateButtons = new QHBoxLayout;
    stateButtons->addWidget(powerMode);
    stateButtons->addWidget(GroupBox15);
    stateButtons->addStretch();
    stateButtons->addWidget(Button5, 0, Qt::AlignBottom);
    stateButtons->addWidget(Button6, 0, Qt::AlignBottom);

    GroupBox13 =
        new QGroupBox(QCoreApplication::translate("ParameterEditor", "中控部分功能锁定/解锁"), tab);
    GroupBox13->setObjectName(QStringLiteral("GroupBox13"));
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
    // The array index is the bit position in the function-lock byte built by Setbit_OpenStaus and
    // split by BbitTOint_open. The i / 4 and i % 4 placement fills rows 0 and 1 with four boxes
    // per row, so box 6 sits at row 1, column 2.
    for (int i = 0; i < 7; ++i) {
        lockBoxes[i] = namedBox(QString::fromLatin1(lock[i].first), lock[i].second, GroupBox13);
        lockGrid->addWidget(lockBoxes[i], i / 4, i % 4);
    }
    Button48 = namedButton(QStringLiteral("Button48"),
                           QCoreApplication::translate("ParameterEditor", "读     取"), GroupBox13);
    Button49 = namedButton(QStringLiteral("Button49"),
                           QCoreApplication::translate("ParameterEditor", "写     入"), GroupBox13);
    // Column 4 is free, since the lock boxes use columns 0 to 3.
    lockGrid->addWidget(Button48, 0, 4);
    lockGrid->addWidget(Button49, 1, 4);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(state);
    layout->addLayout(stateButtons);
    layout->addWidget(GroupBox13);
    layout->addStretch();

    connect(Button5, &QPushButton::clicked, this, &TSetup::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TSetup::Button6Click);
    connect(Button48, &QPushButton::clicked, this, &TSetup::Button48Click);
    connect(Button49, &QPushButton::clicked, this, &TSetup::Button49Click);
}

void TSetup::buildCommandListTab()
{
    QWidget* tab = TabSheet[3];
    SG1 = commandGrid(QStringLiteral("SG1"), tab);
    SG2 = commandGrid(QStringLiteral("SG2"), tab);
    auto* onBox = new QGroupBox(QCoreApplication::translate("ParameterEditor", "开机指令"), tab);
    auto* onLayout = new QVBoxLayout(onBox);
    onLayout->addWidget(SG1);
    onLayout->addStretch();
    auto* offBox = new QGroupBox(QCoreApplication::translate("ParameterEditor", "关机指令"), tab);
    auto* offLayout = new QVBoxLayout(offBox);
    offLayout->addWidget(SG2);
    offLayout->addStretch();

    auto* ports = new QGroupBox(
        QCoreApplication::translate("ParameterEditor", "选择系统开时要打开的电源口"), tab);
    const std::pair<const char*, QString> bits[] = {
        {"CheckBox40", QCoreApplication::translate("ParameterEditor", "功放口")},
        {"CheckBox41", QCoreApplication::translate("ParameterEditor", "设备口")},
        {"CheckBox42", QCoreApplication::translate("ParameterEditor", "投影机口")},
        {"CheckBox43", QCoreApplication::translate("ParameterEditor", "电子锁口")},
        {"CheckBox44", QCoreApplication::translate("ParameterEditor", "K1 口")},
        {"CheckBox45", QCoreApplication::translate("ParameterEditor", "K2 口")},
        {"CheckBox49", QCoreApplication::translate("ParameterEditor", "K3 口")},
    };
    auto* portGrid = new QGridLayout(ports);
    // powerOnBoxes[bit] maps to bit number bit of the power-on mode. The port boxes fill a
    // two-column grid, so bit 6 lands at row 3, column 0.
    for (int bit = 0; bit < 7; ++bit) {
        powerOnBoxes[bit] = namedBox(QString::fromLatin1(bits[bit].first), bits[bit].second, ports);
        portGrid->addWidget(powerOnBoxes[bit], bit / 2, bit % 2);
    }
    // The eighth flag sits outside the port group but still feeds bit 7 of the same byte.
    powerOnBoxes[7] =
        namedBox(QStringLiteral("CheckBox35"),
                 QCoreApplication::translate("ParameterEditor", "不执行开关机指令"), tab);
    Edit15 = new QLineEdit(tab);
    Edit15->setObjectName(QStringLiteral("Edit15"));
    Edit15->setFixedWidth(60);
    auto* mode = new QHBoxLayout;
    mode->addWidget(new QLabel(QCoreApplication::translate("ParameterEditor", "开电模式"), tab));
    mode->addWidget(Edit15);
    mode->addStretch();

    Button3 = namedButton(QStringLiteral("Button3"),
                          QCoreApplication::translate("ParameterEditor", "读取"), tab);
    Button4 = namedButton(QStringLiteral("Button4"),
                          QCoreApplication::translate("ParameterEditor", "写入"), tab);
    auto* right = new QVBoxLayout;
    right->addLayout(mode);
    right->addWidget(ports);
    right->addWidget(powerOnBoxes[7]);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(tab);
    layout->addWidget(onBox);
    layout->addWidget(offBox);
    layout->addLayout(right, 1);

    // Any toggle, whether from a click or from setChecked in BbitTOint or applyPowerSettings,
    // recomputes Edit15 from all eight boxes. Text typed into Edit15 is not pushed back to the
    // boxes; Button4Click sends the text as it stands.
    for (QCheckBox* box : powerOnBoxes)
        connect(box, &QCheckBox::toggled, this, [this] { Setbit(); });
    connect(Button3, &QPushButton::clicked, this, &TSetup::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TSetup::Button4Click);
}

// Ports 6 and 7 return the same widgets. Any other port, including negatives, gets a default
// PortDelays, so callers must keep port inside 0..kMaxPort. The delay read filter and
// Button15Click both stay inside that range.
TSetup::PortDelays TSetup::delaysOfPort(int port) const
{
    switch (port) {
    case 0:
        return {Edit2, SpinEdit9, SpinEdit13};
    case 1:
        return {Edit3, SpinEdit10, SpinEdit14};
    case 2:
        return {Edit4, SpinEdit11, SpinEdit15};
    case 3:
        return {Edit14, SpinEdit22, SpinEdit23};
    case 4:
        return {Edit5, SpinEdit12, SpinEdit16};
    case 5:
        return {Edit6, SpinEdit17, SpinEdit18};
    case 6:
    case 7: // one column, port 6 or 7 by model
        return {Edit8, SpinEdit20, SpinEdit21};
    case 8:
        return {Edit16, SpinEdit3, SpinEdit28};
    case 9:
        return {Edit17, SpinEdit29, SpinEdit30};
    case 10:
        return {Edit18, SpinEdit31, SpinEdit32};
    default:
        return {};
    }
}

void TSetup::addPowerReadRows()
{
    // The lambdas below capture this state by reference and read ConXH, IsBrenik and
    // SecurityFirmware when an answer arrives, not when the rows are added. A model change made
    // later therefore still steers the chain, but the state must outlive m_reads.
    ConsoleState& s = m_ctx.state;
    const auto always = [](const AnswerView&) { return true; };
    // A delay answer is accepted only when its first data byte names a known port, so the handler
    // never reaches delaysOfPort's default case.
    const auto knownPort = [](const AnswerView& a) { return a.data(0) <= power::kMaxPort; };

    // One row each for the switch-on and switch-off delay reads. Each answer carries a port byte
    // and a delay byte, six frame bytes in all, one more than kOneByteAnswer. on picks the
    // switch-on or switch-off spin box of that port.
    for (const int cmd : {command::ReadOnDelay, command::ReadOffDelay}) {
        const bool on = cmd == command::ReadOnDelay;
        m_reads.add({module::Main, cmd, QStringLiteral("data byte 0 (port) <= 10"), knownPort, 6,
                     [this, on](const AnswerView& a) {
                         const PortDelays p = delaysOfPort(a.data(0));
                         (on ? p.on : p.off)->setValue(a.data(1));
                     },
                     [&s, cmd](const AnswerView& a) {
                         // The next request depends on the model and on the port just answered, so
                         // the chain walks the ports one answer at a time.
                         return power::nextAfterDelay(s.ConXH, cmd, a.data(0));
                     }});
    }

    // The start-up read chain starts here: the answer carries four data bytes (video, audio,
    // monitor, VGA index), so the frame is 8 bytes. An out-of-range VGA index leaves CB1
    // unchanged.
    m_reads.add(
        {module::Switching,
         command::ReadStartupChannels,
         {},
         always,
         8,
         [this](const AnswerView& a) {
             SpinEdit4->setValue(a.data(0));
             SpinEdit5->setValue(a.data(1));
             SpinEdit6->setValue(a.data(2));
             if (a.data(3) < CB1->count())
                 CB1->setCurrentIndex(a.data(3));
         },
         [&s](const AnswerView&) { return power::nextAfterStartupChannels(s.ConXH, s.IsBrenik); }});
    // Three volume bytes give a 7-byte frame. The row always continues with the non-ATX power
    // flag, whatever the model.
    m_reads.add({module::Audio,
                 command::ReadStartupVolumes,
                 {},
                 always,
                 7,
                 [this](const AnswerView& a) {
                     SpinEdit7->setValue(a.data(0));
                     SpinEdit8->setValue(a.data(1));
                     SpinEdit24->setValue(a.data(2));
                 },
                 [](const AnswerView&) {
                     return NextRequest::request({module::Main, command::ReadNonAtxPower, 0});
                 }});
    // After the power-mode flag, nextAfterPowerMode uses the model and the firmware kind to choose
    // the next read, for example the alarm reads or the TV channel.
    m_reads.add({module::Main,
                 command::ReadNonAtxPower,
                 {},
                 always,
                 kOneByteAnswer,
                 [this](const AnswerView& a) { applyFlag(CheckBox46, a.data(0)); },
                 [&s](const AnswerView&) {
                     return power::nextAfterPowerMode(s.ConXH, s.SecurityFirmware);
                 }});
    // The alarm answers are accepted only while the plain firmware is in use, matching the
    // disabled alarm group in applyPowerSettings.
    const auto plainFirmware = [&s](const AnswerView&) { return !s.SecurityFirmware; };
    // Siren then lamp: the siren row always asks for the lamp next, and the lamp row lets the
    // model decide what follows.
    m_reads.add({module::Main, command::ReadAlarmSiren, QStringLiteral("not SecurityFirmware"),
                 plainFirmware, kOneByteAnswer,
                 [this](const AnswerView& a) { applyFlag(CheckBox47, a.data(0)); },
                 [](const AnswerView&) {
                     return NextRequest::request({module::Main, command::ReadAlarmLamp, 0});
                 }});
    m_reads.add({module::Main, command::ReadAlarmLamp, QStringLiteral("not SecurityFirmware"),
                 plainFirmware, kOneByteAnswer,
                 [this](const AnswerView& a) { applyFlag(CheckBox48, a.data(0)); },
                 [&s](const AnswerView&) { return power::nextAfterAlarmLamp(s.ConXH); }});
    // The TV channel is the last step of the start-up chain, and the function-lock read is a
    // separate one-step chain started by Button48Click.
    m_reads.add({module::Projector,
                 command::ReadStartupTvChannel,
                 {},
                 always,
                 kOneByteAnswer,
                 [this](const AnswerView& a) { SpinEdit25->setValue(a.data(0)); },
                 [](const AnswerView&) { return NextRequest::complete(); }});
    m_reads.add({module::Projector,
                 command::ReadFunctionLock,
                 {},
                 always,
                 kOneByteAnswer,
                 [this](const AnswerView& a) { BbitTOint_open(a.data(0)); },
                 [](const AnswerView&) { return NextRequest::complete(); }});

    // Setting Edit15 first does not decide the final text. BbitTOint toggles the boxes, each
    // toggle runs Setbit, and Edit15 ends up showing the byte packed from the boxes' final states.
    m_reads.add({module::Main,
                 command::ReadPowerOnMode,
                 {},
                 always,
                 kOneByteAnswer,
                 [this](const AnswerView& a) {
                     Edit15->setText(QString::number(a.data(0)));
                     BbitTOint(a.data(0));
                 },
                 [](const AnswerView&) {
                     return NextRequest::request({module::Main, command::ReadCommandLists, 0});
                 }});
    // Data byte 0 is the block length; SG1 follows from data byte 1, SG2 from 31.
    m_reads.add({module::Main,
                 command::ReadCommandLists,
                 {},
                 always,
                 5 + power::kCommandBlock,
                 [this](const AnswerView& a) {
                     // The block is split in half: the first half fills SG1 and the second half
                     // fills SG2, each three cells per row. For example, i = 7 gives inGrid 7, so
                     // column 7 % 3 + 1 = 2 (command) and row 7 / 3 + 1 = 3. The first byte of the
                     // second half lands in SG2 at column 1, row 1.
                     for (int i = 0; i < power::kCommandBlock; ++i) {
                         platform::StringGrid* grid = i < power::kCommandBlock / 2 ? SG1 : SG2;
                         const int inGrid = i % (power::kCommandBlock / 2);
                         grid->setCell(inGrid % 3 + 1, inGrid / 3 + 1,
                                       QString::number(a.data(1 + i)));
                     }
                 },
                 [](const AnswerView&) { return NextRequest::complete(); }});
}

// Each setting is optional, and only the ones present change a widget; absent ones leave the
// current value as it is.
void TSetup::applyPowerSettings(const EditorModelSettings& s)
{
    if (s.Edit8)
        Edit8->setText(*s.Edit8);
    if (s.Label54)
        Label54->setText(*s.Label54);
    if (s.startupChannels) {
        SpinEdit4->setValue((*s.startupChannels)[0]);
        SpinEdit5->setValue((*s.startupChannels)[1]);
        SpinEdit6->setValue((*s.startupChannels)[2]);
    }
    if (s.CB1)
        CB1->setCurrentIndex(*s.CB1);
    // Only master and microphone volume come from volumes; the reverb volume has its own optional
    // field.
    if (s.volumes) {
        SpinEdit7->setValue((*s.volumes)[0]);
        SpinEdit8->setValue((*s.volumes)[1]);
    }
    if (s.reverb)
        SpinEdit24->setValue(*s.reverb);
    if (s.tvChannel)
        SpinEdit25->setValue(*s.tvChannel);
    // The preset clears bit 7 and bit 0 and sets bits 1 and 2, leaving bits 3 to 6 as they were.
    // Each change fires Setbit, so Edit15 follows at once.
    if (s.presetPowerPorts) {
        powerOnBoxes[7]->setChecked(false);
        powerOnBoxes[0]->setChecked(false);
        powerOnBoxes[1]->setChecked(true);
        powerOnBoxes[2]->setChecked(true);
    }
    // Applied after the preset, so an explicit Edit15 text replaces the value Setbit just wrote.
    if (s.Edit15)
        Edit15->setText(*s.Edit15);
    const std::pair<platform::StringGrid*, const std::optional<CommandRows>*> lists[] = {
        {SG1, &s.SG1}, {SG2, &s.SG2}};
    // Each list present fills rows 1 to kCommandRows and columns 1 to 3 of its grid; a missing
    // list leaves that grid untouched.
    for (const auto& [grid, rows] : lists) {
        if (!*rows)
            continue;
        for (int r = 0; r < power::kCommandRows; ++r)
            for (int c = 0; c < 3; ++c)
                grid->setCell(c + 1, r + 1, QString::number((**rows)[r][c]));
    }
    // With the security firmware, module 20 commands 19 to 22 carry security
    // settings: the alarm flags are neither read nor written here.
    GroupBox15->setEnabled(!m_ctx.state.SecurityFirmware);
}

void TSetup::Button14Click()
{
    // Starts the delay read chain; after each answer nextAfterDelay picks the next port.
    startRead({module::Main, command::ReadOnDelay, 0});
}

void TSetup::Button15Click()
{
    power::DelayValues v;
    // Ports 6 and 7 both take the values of the single shared column, so v holds the same delays
    // at both indexes.
    for (int port = 0; port <= power::kMaxPort; ++port) {
        const PortDelays p = delaysOfPort(port);
        v.on[port] = p.on->value();
        v.off[port] = p.off->value();
    }
    // delayWrite gets the model so it can build the frames for that hardware; runWrite also
    // receives the completion text and the delayCheck() result.
    runWrite(power::delayWrite(m_ctx.state.ConXH, v), kWriteDone, delayCheck());
}

void TSetup::Button5Click()
{
    // Starts the start-up chain that runs from channels through volumes, power mode and, depending
    // on model and firmware, the alarm flags and the TV channel.
    startRead({module::Switching, command::ReadStartupChannels, 0});
}

void TSetup::Button6Click()
{
    power::StartupValues v;
    v.video = SpinEdit4->value();
    v.audio = SpinEdit5->value();
    v.monitor = SpinEdit6->value();
    // The VGA value is the combo index 0..3, not the item text.
    v.vga = CB1->currentIndex();
    v.master = SpinEdit7->value();
    v.mic = SpinEdit8->value();
    v.reverb = SpinEdit24->value();
    v.tvChannel = SpinEdit25->value();
    v.nonAtx = CheckBox46->isChecked();
    v.siren = CheckBox47->isChecked();
    v.lamp = CheckBox48->isChecked();
    const ConsoleState& s = m_ctx.state;
    // The alarm flags are gathered even with the security firmware; startupWrite receives
    // SecurityFirmware and decides what to send.
    runWrite(power::startupWrite(s.ConXH, s.IsBrenik, s.SecurityFirmware, v), kWriteDone,
             startupCheck());
}

void TSetup::Button48Click()
{
    startRead({module::Projector, command::ReadFunctionLock, 0});
}

void TSetup::Button49Click()
{
    // Passing 1 always sets the eighth flag of the lock byte, whatever the boxes show; bits 0 to 6
    // come from the lock boxes.
    runWrite(power::functionLockWrite(Setbit_OpenStaus(1)), kLockWriteDone, functionLockCheck());
}

void TSetup::Button3Click()
{
    // One read chain: the power-on mode answer always asks for the command lists next.
    startRead({module::Main, command::ReadPowerOnMode, 0});
}

void TSetup::Button4Click()
{
    // Cells are gathered as all SG1 rows and then all SG2 rows, three per row, in the same order
    // the read handler lays them out. The text is passed unchanged and commandListWrite does any
    // conversion.
    QStringList cells;
    for (platform::StringGrid* grid : {SG1, SG2})
        for (int row = 1; row <= power::kCommandRows; ++row)
            for (int col = 1; col <= 3; ++col)
                cells << grid->cell(col, row);
    runWrite(power::commandListWrite(Edit15->text(), cells), kWriteDone, commandListCheck());
}

// Packs the eight power-on boxes into one value with BitsToByte, shows it in Edit15 and returns
// it. It runs on every toggle, including each step of BbitTOint.
int TSetup::Setbit()
{
    std::array<bool, 8> bits{};
    for (int k = 0; k < 8; ++k)
        bits[k] = powerOnBoxes[k]->isChecked();
    const int value = BitsToByte(bits);
    Edit15->setText(QString::number(value));
    return value;
}

// Spreads a power-on mode byte over all eight boxes, bit k to powerOnBoxes[k]. Every box that
// changes state fires Setbit again.
void TSetup::BbitTOint(quint8 value)
{
    const std::array<bool, 8> bits = ByteToBits(value);
    for (int k = 0; k < 8; ++k)
        powerOnBoxes[k]->setChecked(bits[k]);
}

// Packs the seven lock boxes plus v as the eighth flag; any nonzero v sets that flag.
int TSetup::Setbit_OpenStaus(int v)
{
    std::array<bool, 8> bits{};
    for (int k = 0; k < 7; ++k)
        bits[k] = lockBoxes[k]->isChecked();
    bits[7] = v != 0;
    return BitsToByte(bits);
}

// Only the first seven flags are shown; the eighth flag of the answer has no box and is ignored.
void TSetup::BbitTOint_open(quint8 value)
{
    const std::array<bool, 8> bits = ByteToBits(value);
    for (int k = 0; k < 7; ++k)
        lockBoxes[k]->setChecked(bits[k]);
}

} // namespace console
