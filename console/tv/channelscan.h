// TForm12, the TV channel scan.
#pragma once

#include "console/video/videomonitor.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace console
{

struct ConsoleContext;

// Starts the TV module's automatic channel search, quick or over the full band.
// The window stays open after either button; the progress text goes to the
// video monitor's caption.
class TForm12 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 160;

    explicit TForm12(ConsoleContext& ctx, QWidget* parent = nullptr);
    // The video monitor that shows what this window starts.
    void setMonitor(TForm10* monitor) { m_monitor = monitor; }

    void Button1Click(); // 快速搜台
    void Button2Click(); // 全频道搜台

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

private:
    ConsoleContext& m_ctx;
    QPointer<TForm10> m_monitor;
};

} // namespace console
