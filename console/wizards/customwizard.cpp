/*
 * Builds the custom setup dialog: one grid row per device, with a check box and up to four combo
 * boxes for its video, audio and VGA inputs and its output format, hidden until the device is
 * ticked. deviceBoxClick keeps m_ticked in step with the boxes and refuses a tick beyond the
 * panel's device keys; FormShow recounts it at each showing. Button1Click reads the controls into
 * DeviceChoices, gets a plan from customSetupPlan and runs it on the dialog's WriteSequencer. Only
 * after a Sent result does it store the per-device values in Info.ini.
 */
#include "console/wizards/customwizard.h"

#include "console/context/consolecontext.h"
#include "console/core/infokeys.h"
#include "console/wizards/wizardparts.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace console
{

namespace
{
using wizard::kDeviceCount;
using wizard::kTapeRecorder;

const platform::UiText kCaption{"Customwizard",
                                QT_TRANSLATE_NOOP("Customwizard", "自定义设置向导")};
const platform::UiText kConfiguring{"Customwizard",
                                    QT_TRANSLATE_NOOP("Customwizard", "系统正在配置...")};
const platform::UiText kCustomSetupDone{"Customwizard",
                                        QT_TRANSLATE_NOOP("Customwizard", "自定义设置完成")};
const platform::UiText kDevicesNotStored{
    "Customwizard",
    QT_TRANSLATE_NOOP("Customwizard", "设备选择未能保存到Info.ini，请检查该文件是否可写！")};

// Headings for grid columns 0 to 4; their count sets how many heading labels buildControls adds to
// row 0.
const platform::UiText kChoiceHeadings[] = {
    {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "设备")},
    {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "视频口")},
    {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "音频口")},
    {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "VGA口")},
    {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "输出格式")}};
// Indexed by device 0..6 in DeviceChoices order; used as check box text and inside each list's
// hint.
const std::array<platform::UiText, kDeviceCount> kDeviceNames = {
    {{"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "影碟机")},
     {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "录像机")},
     {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "展示台")},
     {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "录音机")},
     {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "外接AV")},
     {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "电脑")},
     {"Customwizard", QT_TRANSLATE_NOOP("Customwizard", "笔记本")}}};
// Object names of each device's video, audio, VGA and format lists; 0 for none.
const std::array<std::array<int, 4>, kDeviceCount> kListNumbers = {{{1, 2, 3, 4},
                                                                    {5, 6, 7, 8},
                                                                    {9, 10, 11, 12},
                                                                    {0, 14, 0, 0},
                                                                    {17, 18, 19, 20},
                                                                    {21, 22, 23, 24},
                                                                    {25, 26, 27, 28}}};
// Column index into the rows of kListNumbers and ComboBox; in choices(), FormatList index 1 means
// RGB.
enum ListColumn { VideoList, AudioList, VgaList, FormatList };

// Items "0" to count - 1, so an item's index equals its number; choices() relies on this when it
// reads currentIndex as the input number.
QStringList numberItems(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::number(i);
    return items;
}

// Any column other than video, audio or VGA gets the format hint.
QString listHint(int device, int column)
{
    const QString name = kDeviceNames[device];
    switch (column) {
    case VideoList:
        return QCoreApplication::translate("Customwizard",
                                           "选择您的%1的视频信号接在中控第几个视频口！！")
            .arg(name);
    case AudioList:
        return QCoreApplication::translate("Customwizard",
                                           "选择您的%1的音频信号接在中控第几个音频口！！")
            .arg(name);
    case VgaList:
        return QCoreApplication::translate("Customwizard",
                                           "选择您的%1的VGA信号接在中控第几个VGA口（0为不接）！！")
            .arg(name);
    default:
        return QCoreApplication::translate("Customwizard",
                                           "选择您的%1送到投影机的是视频信号还是RGB信号！！")
            .arg(name);
    }
}
} // namespace

TChose::TChose(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_writer(new WriteSequencer(ctx.link, ctx.clock, this))
{
    setObjectName(QStringLiteral("Chose"));
    setWindowTitle(kCaption);
    setFixedSize(kWidth, kHeight);
    buildControls();
}

void TChose::buildControls()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    const QStringList headers = platform::translated(kChoiceHeadings);
    for (int c = 0; c < headers.size(); ++c)
        grid->addWidget(new QLabel(headers[c], this), 0, c);

    // Defaults set only the lists' starting indices; the check boxes start unticked.
    const wizard::DeviceChoices defaults = wizard::defaultDeviceChoices();
    for (int d = 0; d < kDeviceCount; ++d) {
        auto* box = new QCheckBox(kDeviceNames[d], this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(d + 1));
        CheckBox[d] = box;
        grid->addWidget(box, d + 1, 0);
        // d is captured by value, so each box reports its own device. toggled also fires on
        // setChecked from code, and deviceBoxClick relies on that when it refuses a tick.
        connect(box, &QCheckBox::toggled, this, [this, d] { deviceBoxClick(d); });

        const std::array<QStringList, 4> items = {
            numberItems(8), numberItems(8), numberItems(4),
            QStringList{QCoreApplication::translate("Customwizard", "视频"),
                        QStringLiteral("RGB")}};
        // The format list starts at index 1 (RGB) only for devices whose default rgb is set.
        const std::array<int, 4> start = {defaults[d].video, defaults[d].audio, defaults[d].vga,
                                          defaults[d].rgb ? 1 : 0};
        for (int c = 0; c < 4; ++c) {
            // A 0 in kListNumbers means no list: the tape recorder gets only its audio list, and
            // its other ComboBox slots stay null.
            if (kListNumbers[d][c] == 0)
                continue;
            auto* list = new QComboBox(this);
            list->setObjectName(QStringLiteral("ComboBox%1").arg(kListNumbers[d][c]));
            list->addItems(items[c]);
            list->setCurrentIndex(start[c]);
            list->setToolTip(listHint(d, c));
            // Lists start hidden; deviceBoxClick shows a device's lists when it is ticked.
            list->setVisible(false);
            ComboBox[d][c] = list;
            grid->addWidget(list, d + 1, c + 1);
        }
    }

    Button1 = wizard::wizardButton(QStringLiteral("Button1"),
                                   QCoreApplication::translate("Customwizard", "确定"), this);
    Button2 = wizard::wizardButton(QStringLiteral("Button2"),
                                   QCoreApplication::translate("Customwizard", "退出"), this);
    connect(Button1, &QPushButton::clicked, this, &TChose::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TChose::Button2Click);

    auto* hint = new QLabel(
        QCoreApplication::translate("Customwizard",
                                    "请勾选接在中控上的设备，并选择各设备信号接在中控的哪个接口。"),
        this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(wizard::buttonRow(Button1, Button2));
}

void TChose::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TChose::FormShow()
{
    // Ticks persist between showings, so the count is rebuilt from the boxes rather than only
    // reset.
    m_ticked = 0;
    for (QCheckBox* box : CheckBox)
        m_ticked += box->isChecked() ? 1 : 0;
}

void TChose::deviceBoxClick(int device)
{
    if (!CheckBox[device]->isChecked()) {
        --m_ticked;
        showDeviceLists(device, false);
        return;
    }
    ++m_ticked;
    // The limit is read from state at each tick, so it is 0 while the panel kind is unknown and
    // every tick is refused. Example: on a five-key panel a sixth tick makes m_ticked 6 > 5; the
    // box is unticked, the re-entrant call brings m_ticked back to 5, and the message is shown.
    if (m_ticked > wizard::panelDeviceRows(m_ctx.state)) {
        CheckBox[device]->setChecked(false); // runs this handler again, which counts it off
        m_ctx.dialogs.message(this, wizard::kTooManyDevices);
        return;
    }
    showDeviceLists(device, true);
}

void TChose::showDeviceLists(int device, bool on)
{
    // Null slots, the tape recorder's missing lists, are skipped.
    for (QComboBox* list : ComboBox[device])
        if (list)
            list->setVisible(on);
}

wizard::DeviceChoices TChose::choices() const
{
    wizard::DeviceChoices out;
    for (int d = 0; d < kDeviceCount; ++d) {
        // A missing list or a list with no current index (-1) reads as 0.
        auto index = [&](int column) {
            const QComboBox* list = ComboBox[d][column];
            return list ? std::max(0, list->currentIndex()) : 0;
        };
        // The format flag is true only for index 1, the RGB item.
        out[d] = {CheckBox[d]->isChecked(), index(VideoList), index(AudioList), index(VgaList),
                  index(FormatList) == 1};
    }
    return out;
}

void TChose::Button1Click()
{
    const wizard::DeviceChoices chosen = choices();
    // The plan is refused before anything is sent when the panel kind is unknown or more devices
    // are ticked than the panel allows.
    const WritePlan plan = wizard::customSetupPlan(chosen, wizard::panelDeviceRows(m_ctx.state));
    if (!plan.ok()) {
        m_ctx.dialogs.message(this, plan.error);
        return;
    }
    // The title shows the configuring text while run works and is put back on every outcome below.
    setWindowTitle(kConfiguring);
    const WriteResult result = m_writer->run(plan.steps);
    if (result != WriteResult::Sent) {
        // Info.ini keeps its devices: the controller did not get their table.
        setWindowTitle(kCaption);
        if (result != WriteResult::Busy)
            m_ctx.dialogs.message(this, writeFailureText(result));
        return;
    }

    const auto values = wizard::systemDeviceValues(chosen);
    // With no Info.ini object nothing is stored; the loop stops at the first failed write, so the
    // later devices are not attempted.
    bool stored = m_ctx.InfoIni != nullptr;
    for (int d = 0; d < kDeviceCount && stored; ++d)
        stored =
            m_ctx.InfoIni->writeInteger(infokeys::System, infokeys::SystemDevices[d], values[d]);
    // Completion is reported either way; a storage failure adds the Info.ini warning on its own
    // line.
    m_ctx.dialogs.message(this,
                          stored ? kCustomSetupDone
                                 : kCustomSetupDone + QStringLiteral("\r\n") + kDevicesNotStored);
    setWindowTitle(kCaption);
}

void TChose::Button2Click()
{
    close();
}

} // namespace console
