// TForm10, the video monitor showing the switched source.
#pragma once

#include "console/video/capturedevices.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;

namespace console
{

struct ConsoleContext;
class PreviewView;

// The video monitor: a small stay-on-top window previewing the capture device
// chosen in the capture settings. Its caption shows the TV channel the TV
// module reports and the progress of a channel scan.
class TForm10 : public QDialog, public CaptureObserver
{
    Q_OBJECT
public:
    static constexpr int kWidth = 448;
    static constexpr int kHeight = 357;

    explicit TForm10(ConsoleContext& ctx, QWidget* parent = nullptr);
    ~TForm10() override;

    // Shows the window.
    void showMonitor();
    // Checks that the configured device is there and sets VideoDeviceOK; says
    // so when it is not.
    void IncCaptureDev();
    // Starts the preview of the configured device and format, after stopping a
    // running one. Nothing when the last device set-up failed. True when started.
    bool StartToCapture();
    // Stops a running capture; nothing when none runs.
    void StopCapture();
    [[nodiscard]] bool capturing() const { return m_capturing; }

    // Names the source on show: its button's caption + "信号".
    void showSource(const QString& caption);
    // Appends to the caption (the TV scan's progress).
    void appendCaption(const QString& text);

    // Pop-up menu: 全 屏 / 退出全屏.
    void N1Click();
    void N2Click();

    // The last device set-up found the device.
    bool VideoDeviceOK = false;

    PreviewView* VideoWindow = nullptr;
    // Device state and the source on show, over the picture.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;

    // CaptureObserver
    void captureFrame(const QImage& frame) override;
    void captureFailed(const QString& error) override;

    // Escape hides the window like closing it: the capture stops with it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addDispatchRows();
    // The TV module's channel answer.
    void channelAnswer(int channel);

    ConsoleContext& m_ctx;
    bool m_capturing = false;
};

} // namespace console
