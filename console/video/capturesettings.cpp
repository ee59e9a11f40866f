/*
 * Lets the user choose the video capture device, its format and the capture card kind. Each show
 * started by the program reloads the device list and the card kind, and leaves the format list and
 * both buttons disabled. Picking a device fills the format list, and picking a format enables the
 * buttons. 使用 stores the choice in the console state and 使用并保存 also writes it to Info.ini; both
 * then restart the video monitor's capture and close the window. List rows serve directly as
 * device and format numbers.
 */
#include "console/video/capturesettings.h"

#include "console/context/consolecontext.h"
#include "console/core/infokeys.h"
#include "console/video/capturedevices.h"
#include "console/video/videomonitor.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace console
{

namespace ik = infokeys;

namespace
{
// The MixDevF values that stand for the two radio buttons.
constexpr int kOrdinaryCard = 0, kSpecialCard = 1;

// Returns the row of the first selected item, or -1 when nothing is selected. Rows equal device
// and format numbers because the lists are filled in the order the capture devices return them.
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

QLabel* caption(const QString& text, const QRect& at, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}
} // namespace

TScreenC::TScreenC(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("ScreenC"));
    setWindowTitle(QCoreApplication::translate("Capturesettings", "视频卡设置"));
    setFixedSize(kWidth, kHeight);

    caption(QCoreApplication::translate("Capturesettings", "视频设备"), {8, 4, 120, 18}, this);
    VideoCapFilters = new QListWidget(this);
    VideoCapFilters->setObjectName(QStringLiteral("VideoCapFilters"));
    VideoCapFilters->setGeometry(8, 22, 196, 100);
    caption(QCoreApplication::translate("Capturesettings", "格式"), {212, 4, 120, 18}, this);
    VideoFormats = new QListWidget(this);
    VideoFormats->setObjectName(QStringLiteral("VideoFormats"));
    VideoFormats->setGeometry(212, 22, 254, 100);

    RadioButton1 =
        new QRadioButton(QCoreApplication::translate("Capturesettings", "普通捕捉卡"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(8, 128, 100, 24);
    RadioButton2 =
        new QRadioButton(QCoreApplication::translate("Capturesettings", "特殊捕捉卡"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(112, 128, 100, 24);
    auto* kinds = new QButtonGroup(this);
    kinds->setObjectName(QStringLiteral("CardKinds"));
    kinds->addButton(RadioButton1);
    kinds->addButton(RadioButton2);

    Button1 = new QPushButton(QCoreApplication::translate("Capturesettings", "使用"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(282, 127, 84, 26);
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QCoreApplication::translate("Capturesettings", "使用并保存"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(374, 127, 92, 26);
    Button2->setAutoDefault(false);

    LabelNote = new QLabel(this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setGeometry(8, 155, kWidth - 16, 20);
    LabelNote->setStyleSheet(QStringLiteral("color: #a00000;"));

    connect(VideoCapFilters, &QListWidget::itemSelectionChanged, this,
            &TScreenC::VideoCapFiltersClick);
    connect(VideoFormats, &QListWidget::itemSelectionChanged, this, &TScreenC::VideoFormatsClick);
    connect(Button1, &QPushButton::clicked, this, &TScreenC::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TScreenC::Button2Click);
    // Nothing can be used until a device and then a format have been picked.
    setButtonsEnabled(false);
    VideoFormats->setEnabled(false);
}

void TScreenC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window.
    // Skipping them keeps the user's current picks.
    if (!event->spontaneous())
        FormShow();
}

void TScreenC::FormShow()
{
    // With an Info.ini the stored kind is shown, not a kind used this run without saving.
    const int kind = m_ctx.InfoIni
                         ? m_ctx.InfoIni->readInteger(ik::Video, ik::MixDevF, ik::MixDevFDefault)
                         : m_ctx.state.MixDevF;
    const QStringList devices = m_ctx.capture.devices();
    {
        // Signals are blocked so that refilling the list does not run VideoCapFiltersClick, which
        // would enable the format list and query a device.
        const QSignalBlocker block(VideoCapFilters);
        VideoCapFilters->clear();
        VideoCapFilters->addItems(devices);
    }
    {
        const QSignalBlocker block(VideoFormats);
        VideoFormats->clear();
    }
    VideoFormats->setEnabled(false);
    // Other values select neither kind.
    RadioButton1->group()->setExclusive(false);
    RadioButton1->setChecked(kind == kOrdinaryCard);
    RadioButton2->setChecked(kind == kSpecialCard);
    RadioButton1->group()->setExclusive(true);
    setButtonsEnabled(false);
    LabelNote->setText(devices.isEmpty() ? noDeviceNote() : storedFormatNote());
}

QString TScreenC::noDeviceNote() const
{
    // A non-empty reason means the capture support itself failed, not merely that no device is
    // plugged in.
    if (!m_ctx.capture.unavailable().isEmpty())
        return QCoreApplication::translate("Capturesettings",
                                           "视频捕捉模块不可用，请重新安装本程序。");
    return QCoreApplication::translate("Capturesettings", "未找到视频捕捉设备。");
}

// The stored format number is only a number in the device's list; a device
// with a shorter list previews in its own default format instead.
QString TScreenC::storedFormatNote() const
{
    const ConsoleState& s = m_ctx.state;
    const std::optional<QList<CaptureFormat>> formats = m_ctx.capture.formats(s.VideoDev);
    // Gives no note when the device's formats cannot be read or the stored number is in range. A
    // stored format 5 on device 0 with 3 formats gives the note with 5, 0 and 3, and a stored -1
    // gives a note as well.
    if (!formats || (s.VideoFormat >= 0 && s.VideoFormat < formats->size()))
        return {};
    return QCoreApplication::translate(
               "Capturesettings",
               "设置的格式 %1 不在设备 %2 的 %3 种格式中，预览使用设备的默认格式。")
        .arg(s.VideoFormat)
        .arg(s.VideoDev)
        .arg(formats->size());
}

void TScreenC::VideoCapFiltersClick()
{
    VideoFormats->setEnabled(true);
    // A format of the previous device no longer counts.
    setButtonsEnabled(false);
    const int device = selectedRow(VideoCapFilters);
    // If the selection was cleared, the format list keeps its old entries but the buttons stay
    // off.
    if (device < 0)
        return;
    const std::optional<QList<CaptureFormat>> formats = m_ctx.capture.formats(device);
    {
        const QSignalBlocker block(VideoFormats);
        VideoFormats->clear();
        if (formats)
            for (const CaptureFormat& f : *formats)
                VideoFormats->addItem(describeFormat(f));
    }
    // An empty optional means formats() found no such device, for example because it was unplugged
    // after the list was filled.
    if (!formats)
        LabelNote->setText(QCoreApplication::translate("Capturesettings",
                                                       "无法读取这个设备的格式，它可能已被拔出。"));
    else if (formats->isEmpty())
        LabelNote->setText(
            QCoreApplication::translate("Capturesettings", "这个设备没有列出可选的格式。"));
    else
        LabelNote->clear();
}

void TScreenC::VideoFormatsClick()
{
    // Both lists need a selection, since a format row only has meaning together with its device.
    setButtonsEnabled(selectedRow(VideoCapFilters) >= 0 && selectedRow(VideoFormats) >= 0);
}

void TScreenC::Button1Click()
{
    useSelection(false);
}

void TScreenC::Button2Click()
{
    useSelection(true);
}

void TScreenC::useSelection(bool save)
{
    const int device = selectedRow(VideoCapFilters);
    const int format = selectedRow(VideoFormats);
    if (device < 0 || format < 0) {
        m_ctx.dialogs.message(this,
                              QCoreApplication::translate("Capturesettings", "请选择视频设备!"));
        return;
    }
    ConsoleState& s = m_ctx.state;
    // With neither radio button checked, the card kind is left as it was.
    if (RadioButton1->isChecked())
        s.MixDevF = kOrdinaryCard;
    else if (RadioButton2->isChecked())
        s.MixDevF = kSpecialCard;
    s.VideoDev = device;
    s.VideoFormat = format;
    // Without an Info.ini, 使用并保存 acts like 使用.
    if (save && m_ctx.InfoIni) {
        platform::IniFile& info = *m_ctx.InfoIni;
        // The && stops at the first failed write, so the later keys keep their old values in the
        // file.
        const bool written = info.writeInteger(ik::Video, ik::VideoDev, s.VideoDev) &&
                             info.writeInteger(ik::Video, ik::VideoFormat, s.VideoFormat) &&
                             info.writeInteger(ik::Video, ik::MixDevF, s.MixDevF);
        // The state above already holds the choice, so this run keeps using it even when the write
        // fails.
        if (!written)
            m_ctx.dialogs.message(this, QCoreApplication::translate(
                                            "Capturesettings", "视频设置无法写入 Info.ini，"
                                                               "本次运行仍使用所选的设备和格式。"));
    }
    TForm10* monitor = m_monitor;
    if (monitor) {
        monitor->IncCaptureDev();
        monitor->StartToCapture();
    }
    accept();
    // The dialog is closed first and the monitor shown afterwards.
    if (monitor)
        monitor->showMonitor();
}

void TScreenC::setButtonsEnabled(bool on)
{
    // Both buttons always switch together, as each needs the same two selections.
    Button1->setEnabled(on);
    Button2->setEnabled(on);
}

} // namespace console
