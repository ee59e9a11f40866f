/*
 * Builds the infrared learning tab from a column of device radio buttons, made from
 * kDeviceButtons, and a grid of key radio buttons, one for each number in ir::allKeyButtons and
 * shared by every device that uses it. Choosing a device hides and unchecks all keys, resets the
 * chosen code in IrLearnCmd[2] and lays out only that device's keys. Choosing a key stores its
 * code and enables learning and testing. Button16Click sends the learn payload and marks a read
 * pending, so the answer rows from addReadRows stop the wait and show the controller's status.
 * Button47Click sends a test command for the chosen device.
 */
#include "console/setup/pages/irlearnpage.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/setup/irlearn.h"
#include "console/setup/pages/pagewidgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
const platform::UiText kNoKeyChosen{
    "ParameterEditor", QT_TRANSLATE_NOOP("ParameterEditor", "你还没选择要红外学习的按键！")};

struct DeviceButton {
    // Only forms the object name "RadioButton<number>"; `device` is what indexes irDevices and is
    // passed to selectIrDevice.
    int number; // RadioButton<number>
    int device;
    const char* caption;
};
const DeviceButton kDeviceButtons[] = {
    {3, ir::Dvd, QT_TRANSLATE_NOOP("ParameterEditor", "影碟机\\DVD")},
    {4, ir::VcrTv, QT_TRANSLATE_NOOP("ParameterEditor", "录像机\\电视")},
    {5, ir::Presenter, QT_TRANSLATE_NOOP("ParameterEditor", "展示台")},
    {6, ir::Tape, QT_TRANSLATE_NOOP("ParameterEditor", "录音机")},
    {7, ir::Projector, QT_TRANSLATE_NOOP("ParameterEditor", "投影机")},
    {8, ir::Curtain1, QT_TRANSLATE_NOOP("ParameterEditor", "窗帘1")},
    {9, ir::Curtain2, QT_TRANSLATE_NOOP("ParameterEditor", "窗帘2")},
    {52, ir::Amplifier, QT_TRANSLATE_NOOP("ParameterEditor", "功放")},
    {53, ir::ChannelStep, QT_TRANSLATE_NOOP("ParameterEditor", "频道加减")},
};

// The device whose key set shows a key button first: its caption at creation.
int firstDeviceOf(int button)
{
    // Devices are scanned upward from ir::Dvd to ir::ChannelStep, so a key that several devices
    // share takes the caption of the lowest-numbered one. The result is ir::None when no device
    // lists the key. selectIrDevice sets the caption again for the device actually chosen.
    for (int device = ir::Dvd; device <= ir::ChannelStep; ++device)
        if (ir::keysOf(device).contains(button))
            return device;
    return ir::None;
}
} // namespace

IrLearnPage::IrLearnPage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 13)
{
    auto* devices = new QGroupBox(QCoreApplication::translate("ParameterEditor", "设备选择"), this);
    auto* deviceLayout = new QVBoxLayout(devices);
    auto* deviceGroup = new QButtonGroup(this);
    for (const DeviceButton& d : kDeviceButtons) {
        auto* b = pages::named(
            new QRadioButton(QCoreApplication::translate("ParameterEditor", d.caption), devices),
            QStringLiteral("RadioButton%1").arg(d.number));
        deviceGroup->addButton(b);
        deviceLayout->addWidget(b);
        irDevices[d.device] = b;
        // The device value is captured by copy, so each button selects its own device rather than
        // the loop's last one.
        connect(b, &QRadioButton::clicked, this,
                [this, device = d.device] { selectIrDevice(device); });
    }
    deviceLayout->addStretch();

    auto* keys = new QGroupBox(QCoreApplication::translate("ParameterEditor", "按键选择"), this);
    auto* keyGrid = new QGridLayout(keys);
    irKeyGroup = new QButtonGroup(this);
    // Each device's keys take the first cells of the grid, so the grid is
    // filled anew on every device change (selectIrDevice).
    for (int number : ir::allKeyButtons()) {
        // The key is parented to the keys box but not added to keyGrid here. selectIrDevice places
        // the visible keys, and it finds the grid through the first key's parent widget, so every
        // key must stay a child of that box.
        auto* b =
            pages::named(new QRadioButton(ir::keyCaption(firstDeviceOf(number), number), keys),
                         QStringLiteral("RadioButton%1").arg(number));
        irKeyGroup->addButton(b);
        irKeys.insert(number, b);
        connect(b, &QRadioButton::clicked, this, [this, number] { selectIrKey(number); });
    }
    // Stretch in row 6 and column 4 packs the cells that selectIrDevice fills (six rows, columns
    // from 0) into the top-left corner.
    keyGrid->setRowStretch(6, 1);
    keyGrid->setColumnStretch(4, 1);

    Button16 = pages::namedButton(QStringLiteral("Button16"),
                                  QCoreApplication::translate("ParameterEditor", "红外学习"), this);
    Button47 = pages::namedButton(QStringLiteral("Button47"),
                                  QCoreApplication::translate("ParameterEditor", "红外测试"), this);
    CheckBox5 = pages::namedBox(QStringLiteral("CheckBox5"),
                                QCoreApplication::translate("ParameterEditor", "特殊码"), this);
    IrHint = pages::namedLabel(QStringLiteral("IrHint"), {}, this);
    IrHint->setStyleSheet(QStringLiteral("color: red;"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(IrHint, 1);
    actions->addWidget(CheckBox5);
    actions->addWidget(Button16);
    actions->addWidget(Button47);

    auto* choice = new QHBoxLayout;
    choice->addWidget(devices);
    choice->addWidget(keys, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice, 1);
    layout->addLayout(actions);

    connect(Button16, &QPushButton::clicked, this, &IrLearnPage::Button16Click);
    connect(Button47, &QPushButton::clicked, this, &IrLearnPage::Button47Click);

    // The projector's keys show first.
    IrBtnInv();
    // setChecked does not emit clicked, so the projector is selected by calling selectIrDevice
    // directly.
    irDevices[ir::Projector]->setChecked(true);
    selectIrDevice(ir::Projector);
}

void IrLearnPage::IrBtnInv()
{
    for (QRadioButton* key : std::as_const(irKeys))
        key->hide();
    IrDevice = ir::None;
}

void IrLearnPage::selectIrDevice(int device)
{
    IrBtnInv();
    // Set after IrBtnInv, which resets IrDevice to ir::None.
    IrDevice = device;
    // The old key's code would otherwise stay armed under the new device.
    irKeyGroup->setExclusive(false);
    for (QRadioButton* key : std::as_const(irKeys))
        key->setChecked(false);
    irKeyGroup->setExclusive(true);
    // With the code at 0 and both buttons disabled, nothing can be learned or tested until
    // selectIrKey accepts a key.
    IrLearnCmd[2] = 0;
    Button16->setEnabled(false);
    Button47->setEnabled(false);
    IrHint->setText(kNoKeyChosen);

    auto* grid = static_cast<QGridLayout*>(irKeys.first()->parentWidget()->layout());
    // Every key leaves the grid first, so keys of the previous device cannot hold cells the new
    // layout needs.
    for (QRadioButton* key : std::as_const(irKeys))
        grid->removeWidget(key);
    int cell = 0;
    for (int number : ir::keysOf(device)) {
        QRadioButton* key = irKeys.value(number);
        key->setText(ir::keyCaption(device, number));
        // Fills columns of six in the device's key order. For example, cell 6, the seventh key,
        // goes to row 0 of column 1.
        grid->addWidget(key, cell % 6, cell / 6);
        key->show();
        ++cell;
    }
}

void IrLearnPage::selectIrKey(int button)
{
    // keyCode gives nothing for a key the current device lacks, and the click then leaves the code
    // and the buttons as they were.
    const std::optional<int> code = ir::keyCode(IrDevice, button);
    if (!code)
        return;
    IrLearnCmd[2] = *code;
    Button16->setEnabled(true);
    Button47->setEnabled(true);
    IrHint->clear();
}

void IrLearnPage::Button16Click()
{
    // The learn command is watched like a read: no answer ends in "超时！".
    state().ReadPending = true;
    // A pending flag with the tick count at 0 starts the same timeout a read gets.
    state().ReadTicks = 0;
    const QByteArray payload = ir::learnPayload(IrLearnCmd[2], CheckBox5->isChecked());
    // Reads payload[1], so learnPayload has to return at least two bytes.
    IrLearnCmd[1] = quint8(payload[1]);
    link().send(busframe::bytesOf(payload), int(payload.size()));
    showStatus(QCoreApplication::translate("ParameterEditor", "与主机通信中..."));
}

void IrLearnPage::Button47Click()
{
    // When no test command exists for this model and device, nothing is sent.
    const std::optional<int> command = ir::testCommand(state().modelCode, IrDevice);
    if (!command)
        return;
    // Addressed to module::Projector whatever device is chosen, carrying the key code kept in
    // IrLearnCmd[2].
    link().send({module::Projector, *command, IrLearnCmd[2]});
}

void IrLearnPage::addReadRows()
{
    addReads<ir::LearnAnswer>(
        ir::learnReads(), [] { return ir::LearnAnswer{}; },
        [this](const ir::LearnAnswer& answer) {
            // The answer clears the pending flag and the tick count, which ends the timeout, and
            // then shows the status the answer carries.
            state().ReadPending = false;
            state().ReadTicks = 0;
            showStatus(answer.status);
        });
}

} // namespace console
