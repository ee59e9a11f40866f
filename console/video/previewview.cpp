/*
 * Draws the monitor's picture area. showFrame keeps the newest frame and repaints; showMessage
 * drops the frame and puts a centred white label in its place. paintEvent fills black first, then
 * draws any kept frame scaled to fit.
 */
#include "console/video/previewview.h"

#include <QLabel>
#include <QPainter>

namespace console
{

namespace
{
constexpr int kMessageMargin = 24;
}

PreviewView::PreviewView(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole rect black on every paint, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("PreviewMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: white;"));
    m_message->hide();
}

void PreviewView::showFrame(const QImage& frame)
{
    // A null frame is ignored, so the last picture stays up.
    if (frame.isNull())
        return;
    m_frame = frame;
    m_message->hide();
    update();
}

void PreviewView::showMessage(const QString& text)
{
    // Clearing the frame makes hasPicture() false, even when the text is empty and only black
    // shows.
    m_frame = QImage();
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
    update();
}

QString PreviewView::message() const
{
    // A hidden label counts as no message, even if it still holds old text.
    return m_message->isHidden() ? QString() : m_message->text();
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    QSize size = m_frame.size();
    // Example: a 640x480 frame in the 448x357 window scales to 448x336 and is centred, leaving
    // black bands about 10 px high above and below.
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(rect().center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_frame);
}

void PreviewView::resizeEvent(QResizeEvent*)
{
    // Keeps the message 24 px clear of every edge, so long texts wrap inside the picture.
    m_message->setGeometry(
        rect().adjusted(kMessageMargin, kMessageMargin, -kMessageMargin, -kMessageMargin));
}

} // namespace console
