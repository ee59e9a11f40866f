// PreviewView, the picture area of the video monitor.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace console
{

// Black until frames arrive; paints the latest frame scaled to fit. A message
// in its middle takes the place of the picture (no device, a failure).
class PreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);

    void showFrame(const QImage& frame);
    // Drops the picture and shows `text` instead; an empty text shows black.
    void showMessage(const QString& text);
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool hasPicture() const { return !m_frame.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_frame;
    QLabel* m_message = nullptr;
};

} // namespace console
