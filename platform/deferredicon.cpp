/*
 * Wraps an icon file name in an icon engine that builds a real QIcon from the file on the first
 * paint, size or pixmap request and forwards every such request to it. Until then the engine holds
 * only the name. clone copies both the name and the optional icon, so a copy made after first use
 * starts with the icon already built.
 */
#include "platform/deferredicon.h"

#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace platform
{

namespace
{

class DeferredFileEngine : public QIconEngine
{
public:
    explicit DeferredFileEngine(QString fileName) : m_fileName(std::move(fileName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Not read to answer: an icon is asked whether it is null long before it is drawn.
    bool isNull() override { return m_fileName.isEmpty(); }
    QString key() const override { return QStringLiteral("DeferredFileEngine"); }
    // The copy constructor carries over an icon already built, so the clone does not construct it
    // again.
    QIconEngine* clone() const override { return new DeferredFileEngine(*this); }

private:
    // Builds the QIcon on first use from the stored name; every override above except isNull, key
    // and clone goes through here.
    QIcon& icon()
    {
        if (!m_icon)
            m_icon.emplace(m_fileName);
        return *m_icon;
    }

    QString m_fileName;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon deferredIcon(const QString& fileName)
{
    return QIcon(new DeferredFileEngine(fileName));
}

} // namespace platform
