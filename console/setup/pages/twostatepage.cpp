/*
 * A settings tab of check boxes that mark which panel keys act as two-state keys, read from and
 * written to the panel. The constructor builds the boxes: the first 21 go in a devices group as
 * seven rows of three keys, and the rest go in a two-column environment group. It then ticks box
 * 23 and every box after it. shown() and show() convert between the boxes and panel::TwoStateKeys.
 * addReadRows uses both to show read answers. Button29Click uses shown() for the write payload,
 * and its write check re-reads through Button28Click.
 */
#include "console/setup/pages/twostatepage.h"

#include "console/core/commands.h"
#include "console/setup/pages/pagewidgets.h"
#include "console/setup/pages/panelgrids.h"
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
// Boxes below this index are device keys. Box k sits in device row k / 3 and grid column k % 3 +
// 1, so box 13 (CheckBox19) is the second key of device row 4.
constexpr int kDeviceKeys = 21; // seven devices, three keys each
} // namespace

TwoStatePage::TwoStatePage(TSetup& editor, ConsoleContext& ctx) : EditorPage(editor, ctx, 7)
{
    // This must run first, because the default ticks and the connects below dereference the
    // widgets it creates.
    build();
    // The curtain and light keys (CheckBox29 .. CheckBox34) start as two-state keys.
    for (int k = 23; k < panel::kTwoStateKeys; ++k)
        twoStateBoxes[k]->setChecked(true);
    connect(Button28, &QPushButton::clicked, this, &TwoStatePage::Button28Click);
    connect(Button29, &QPushButton::clicked, this, &TwoStatePage::Button29Click);
}

void TwoStatePage::build()
{
    auto* devices = new QGroupBox(QCoreApplication::translate("ParameterEditor", "设备"), this);
    auto* grid = new QGridLayout(devices);
    const QStringList names = panel::twoStateKeyNames();
    const QStringList deviceNames = panel::bigPanelLabels();
    const QStringList keys = panel::twoStateDeviceKeyNames();
    for (int k = 0; k < panel::kTwoStateKeys; ++k) {
        const bool deviceKey = k < kDeviceKeys;
        QWidget* parent = deviceKey ? static_cast<QWidget*>(devices) : this;
        // Box k is named CheckBox(6 + k). A device key shows only its short key name from keys[k %
        // 3], so the tooltip carries the full name from names[k].
        twoStateBoxes[k] = namedBox(QStringLiteral("CheckBox%1").arg(6 + k),
                                    deviceKey ? keys[k % 3] : names[k], parent);
        twoStateBoxes[k]->setToolTip(names[k]);
    }
    for (int d = 0; d < 7; ++d) {
        grid->addWidget(new QLabel(deviceNames[d], devices), d, 0);
        for (int j = 0; j < 3; ++j)
            grid->addWidget(twoStateBoxes[d * 3 + j], d, j + 1);
    }
    auto* environment = new QGroupBox(QCoreApplication::translate("ParameterEditor", "环境"), this);
    auto* envGrid = new QGridLayout(environment);
    for (int k = kDeviceKeys; k < panel::kTwoStateKeys; ++k) {
        // The environment boxes are laid out two per row. Box 21 goes to row 0, column 0; box 22
        // to row 0, column 1; box 23 to row 1, column 0.
        twoStateBoxes[k]->setParent(environment);
        envGrid->addWidget(twoStateBoxes[k], (k - kDeviceKeys) / 2, (k - kDeviceKeys) % 2);
    }
    Button28 = namedButton(QStringLiteral("Button28"), kReadText, this);
    Button29 = namedButton(QStringLiteral("Button29"), kWriteText, this);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(devices);
    boxes->addWidget(environment, 0, Qt::AlignTop);
    boxes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("ParameterEditor",
                                               "打勾的按键为双态键（按一下开，再按一下关）。"),
                   this));
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(readWriteRow(Button28, Button29));
}

void TwoStatePage::addReadRows()
{
    // Registers the read rows of panel::twoStateReads(). shown() supplies the current key states,
    // and show() puts keys read back into the boxes.
    addReads<panel::TwoStateKeys>(
        panel::twoStateReads(), [this] { return shown(); },
        [this](const panel::TwoStateKeys& keys) { show(keys); });
}

panel::TwoStateKeys TwoStatePage::shown() const
{
    panel::TwoStateKeys keys{};
    for (int k = 0; k < panel::kTwoStateKeys; ++k)
        keys[k] = twoStateBoxes[k]->isChecked();
    return keys;
}

void TwoStatePage::show(const panel::TwoStateKeys& keys)
{
    for (int k = 0; k < panel::kTwoStateKeys; ++k)
        twoStateBoxes[k]->setChecked(keys[k]);
}

void TwoStatePage::Button28Click()
{
    // A panel read with parameter 0. The answer reaches the boxes through the show() callback that
    // addReadRows registered.
    startRead({module::Panel, command::PanelReadTwoState, 0});
}

void TwoStatePage::Button29Click()
{
    // The payload is built from the current ticks, and the write check lists every box so it can
    // be compared after the write.
    runWrite(panel::twoStateWrite(shown()), kWriteDone, writeCheck());
}

WriteCheckPlan TwoStatePage::writeCheck()
{
    // The plan starts with no fields and re-reads through Button28Click. The loop below adds one
    // field per box, in index order.
    WriteCheckPlan plan{tabName(), [this] { Button28Click(); }, {}};
    // Each box's tooltip names its device and key in full.
    for (QCheckBox* box : twoStateBoxes)
        plan.fields << writecheck::boxField(box, box->toolTip());
    return plan;
}

} // namespace console
