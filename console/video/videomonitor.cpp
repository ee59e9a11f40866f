/*
 * Runs the video monitor window. IncCaptureDev checks the configured device and sets
 * VideoDeviceOK. StartToCapture then starts the capture with this window as observer, and
 * captureFrame paints each frame into the PreviewView while m_capturing is set. Failures from
 * checking, starting or running all end in a message over the preview. The window also sets its
 * caption from the TV channel answer and offers a pop-up menu for full screen.
 */
#include "console/video/videomonitor.h"

#include "console/context/consolecontext.h"
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/video/previewview.h"
#include "platform/uitext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

namespace console
{

namespace
{
// The caption once the TV module reports its channel.
QString channelCaption(int channel)
{
    // Replaces the whole caption, so any scan progress added by appendCaption is dropped at the
    // next channel answer.
    return QCoreApplication::translate("Tvtuning", "频道  ") + QString::number(channel);
}

const platform::UiText kSetupFailed{"Videomonitor",
                                    QT_TRANSLATE_NOOP("Videomonitor", "初始化视频卡失败！")};
const platform::UiText kSetupOk{"Videomonitor",
                                QT_TRANSLATE_NOOP("Videomonitor", "初始化视频卡成功！")};
// Shown in the dialog, while the preview shows a more exact text.
const platform::UiText kNoCardMessage{
    "Videomonitor",
    QT_TRANSLATE_NOOP("Videomonitor",
                      "未找到视频卡设备！\r\n请确认你的计算机是否已安装好视频设备。")};
const platform::UiText kNoDeviceAtAll{
    "Videomonitor",
    QT_TRANSLATE_NOOP("Videomonitor",
                      "未找到视频捕捉设备。\n请确认计算机已安装视频捕捉卡或摄像头。")};
// Label1 sits at y 8 and Label2 at y 30, each 432 px wide, leaving 8 px at both sides of the 448
// px window.
constexpr int kLabelLeft = 8, kLabelTop = 8, kLabelHeight = 22;

QFont labelFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}
} // namespace

TForm10::TForm10(ConsoleContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QCoreApplication::translate("Videomonitor", "视频监视窗口"));
    setFixedSize(kWidth, kHeight);

    // Created before the labels, so the later-created labels stack above it. Their mouse
    // transparency lets right-clicks reach its context menu.
    VideoWindow = new PreviewView(this);
    VideoWindow->setObjectName(QStringLiteral("VideoWindow"));
    VideoWindow->setGeometry(rect());
    VideoWindow->setContextMenuPolicy(Qt::CustomContextMenu);

    const QFont font = labelFont();
    QLabel** labels[] = {&Label1, &Label2};
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setFont(font);
        l->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setGeometry(kLabelLeft, kLabelTop + i * kLabelHeight, kWidth - 2 * kLabelLeft,
                       kLabelHeight);
        *labels[i] = l;
    }
    // Shown before any device check; IncCaptureDev or StartToCapture replaces it.
    Label1->setText(kSetupOk);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QCoreApplication::translate("Videomonitor", "全 屏"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QCoreApplication::translate("Videomonitor", "退出全屏"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TForm10::N1Click);
    connect(N2, &QAction::triggered, this, &TForm10::N2Click);
    connect(VideoWindow, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(VideoWindow->mapToGlobal(at)); });

    addDispatchRows();
}

TForm10::~TForm10()
{
    // Ends the capture so no frame or failure reaches this observer after it is gone.
    StopCapture();
}

void TForm10::addDispatchRows()
{
    // The answer's first data value is taken as the channel number.
    m_ctx.link.addRow(this, {module::Projector,
                             command::TvChannel,
                             {},
                             {},
                             [this](const busframe::AnswerView& a) { channelAnswer(a.data(0)); },
                             QStringLiteral("TForm10")});
}

void TForm10::channelAnswer(int channel)
{
    setWindowTitle(channelCaption(channel));
}

void TForm10::appendCaption(const QString& text)
{
    setWindowTitle(windowTitle() + text);
}

void TForm10::showMonitor()
{
    show();
    raise();
}

void TForm10::showSource(const QString& caption)
{
    Label1->setText(caption + QCoreApplication::translate("Videomonitor", "信号"));
}

void TForm10::IncCaptureDev()
{
    const int dev = m_ctx.state.VideoDev;
    // Nothing comes back for an index outside the device list, or when the module did not load.
    VideoDeviceOK = m_ctx.capture.formats(dev).has_value();
    if (VideoDeviceOK)
        return;
    Label1->setText(kSetupFailed);
    // Without its capture module the console cannot look for a device at all.
    const QString unavailable = m_ctx.capture.unavailable();
    if (!unavailable.isEmpty()) {
        VideoWindow->showMessage(unavailable);
        m_ctx.dialogs.message(this, unavailable);
        return;
    }
    // Example: VideoDev 2 with two devices present gives "没有第 2 号视频设备（本机有 2 个…）", because devices
    // are numbered from 0.
    const int count = int(m_ctx.capture.devices().size());
    VideoWindow->showMessage(
        count == 0 ? kNoDeviceAtAll
                   : QCoreApplication::translate("Videomonitor",
                                                 "没有第 %1 号视频设备（本机有 %2 个，从 0 "
                                                 "起编号）。\n请在“视频卡设置”中重新选择。")
                         .arg(dev)
                         .arg(count));
    // Only one dialog text, whichever case the preview describes.
    m_ctx.dialogs.message(this, kNoCardMessage);
}

bool TForm10::StartToCapture()
{
    // VideoDeviceOK comes from the last IncCaptureDev, so it stays false until that has found the
    // device.
    StopCapture();
    if (!VideoDeviceOK)
        return false;
    const ConsoleState& s = m_ctx.state;
    const CaptureStart started =
        m_ctx.capture.start({s.VideoDev, s.VideoFormat, s.MixDevF == 1}, *this);
    // The device's own error text follows the fixed prefix.
    if (!started.started) {
        Label1->setText(kSetupFailed);
        VideoWindow->showMessage(QCoreApplication::translate("Videomonitor", "视频设备无法启动：") +
                                 started.error);
        return false;
    }
    m_capturing = true;
    // An empty message hides the label and clears any old frame, so the preview stays black until
    // the first frame arrives.
    VideoWindow->showMessage({});
    Label1->setText(kSetupOk);
    return true;
}

void TForm10::StopCapture()
{
    if (!m_capturing)
        return;
    // Cleared before stopping, so captureFrame drops any frame that still arrives.
    m_capturing = false;
    m_ctx.capture.stop();
}

void TForm10::captureFrame(const QImage& frame)
{
    if (m_capturing)
        VideoWindow->showFrame(frame);
}

void TForm10::captureFailed(const QString& error)
{
    // The capture devices stop themselves before reporting, so only the flag is cleared here.
    m_capturing = false;
    VideoWindow->showMessage(QCoreApplication::translate("Videomonitor", "视频捕捉已停止：") +
                             error);
}

void TForm10::N1Click()
{
    // Lifts the fixed size set in the constructor; otherwise showMaximized could not grow the
    // window.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showMaximized();
}

void TForm10::N2Click()
{
    showNormal();
    // From here on the user may size the window.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Back to the starting size, but the size stays free from here on.
    resize(kWidth, kHeight);
}

void TForm10::closeEvent(QCloseEvent* event)
{
    StopCapture();
    QDialog::closeEvent(event);
}

void TForm10::reject()
{
    // Escape takes this path rather than closeEvent, so it must stop the capture itself.
    StopCapture();
    QDialog::reject();
}

void TForm10::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The preview follows every window size, so the picture rescales in full screen.
    VideoWindow->setGeometry(rect());
}

} // namespace console
