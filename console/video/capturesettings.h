// TScreenC, chooses the capture device and format of the video monitor.
#pragma once

#include "console/video/videomonitor.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace console
{

struct ConsoleContext;

// Capture card settings of the video monitor: the device, its format and the
// kind of card, for this run ("使用") or saved in Info.ini too ("使用并保存").
class TScreenC : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 474;
    static constexpr int kHeight = 178;

    explicit TScreenC(ConsoleContext& ctx, QWidget* parent = nullptr);
    // The video monitor that shows what this window starts.
    void setMonitor(TForm10* monitor) { m_monitor = monitor; }

    // Fills the device list afresh; nothing chosen, both buttons off.
    void FormShow();
    void VideoCapFiltersClick();
    void VideoFormatsClick();
    void Button1Click(); // 使用
    void Button2Click(); // 使用并保存

    QListWidget* VideoCapFilters = nullptr;
    QListWidget* VideoFormats = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // 普通捕捉卡
    QRadioButton* RadioButton2 = nullptr; // 特殊捕捉卡
    // What the lists cannot show: no device, a stored format the device lacks.
    QLabel* LabelNote = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void useSelection(bool save);
    void setButtonsEnabled(bool on);
    [[nodiscard]] QString storedFormatNote() const;
    // The note when no device is listed: none found, or no capture module.
    [[nodiscard]] QString noDeviceNote() const;

    ConsoleContext& m_ctx;
    QPointer<TForm10> m_monitor;
};

} // namespace console
