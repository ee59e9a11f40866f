// TForm10, the video monitor showing the switched source.
#pragma once

#include <QDialog>

class QLabel;

namespace console
{

struct ConsoleContext;

// The video monitor: a small stay-on-top window previewing the capture card.
// Created once at start and shown from the video page of the main window.
class TForm10 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 448;
    static constexpr int kHeight = 357;

    explicit TForm10(ConsoleContext& ctx, QWidget* parent = nullptr);

    // Shows the window; the capture preview is started by the video module.
    void showMonitor();
    // Stops a running capture; nothing when none runs.
    void stopCapture();
    [[nodiscard]] bool capturing() const { return m_capturing; }
    // Names the source on show: its button's caption + "信号".
    void showSource(const QString& caption);

    // The source on show: the chosen source button's caption + "信号".
    QLabel* Label1 = nullptr;

private:
    ConsoleContext& m_ctx;
    bool m_capturing = false;
};

} // namespace console
