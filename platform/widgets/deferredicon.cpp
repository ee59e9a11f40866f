#include "platform/widgets/deferredicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform
{

namespace
{

class DeferredEngine : public QIconEngine
{
public:
    explicit DeferredEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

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
    // Not made to answer: an icon is asked whether it is null long before it
    // is drawn. Only pictures that exist are deferred.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredEngine"); }
    QIconEngine* clone() const override { return new DeferredEngine(*this); }

private:
    QIcon& icon()
    {
        if (!m_icon)
            m_icon.emplace(m_make());
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

// Fusion, except that the menu bar's and tool bars' overflow arrows (made
// with every menu bar, shown only when its menus do not fit) are read from
// their pictures when first drawn.
class DeferredArrowsStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        if (option || (icon != SP_ToolBarHorizontalExtensionButton &&
                       icon != SP_ToolBarVerticalExtensionButton))
            return QProxyStyle::standardIcon(icon, option, widget);
        const QPointer<QStyle> base = baseStyle();
        const Qt::LayoutDirection direction =
            widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
        return QIcon(new DeferredEngine([base, icon, direction] {
            if (!base)
                return QIcon();
            // The arrow points the way of the widget's layout.
            QWidget probe;
            probe.setLayoutDirection(direction);
            return base->standardIcon(icon, nullptr, &probe);
        }));
    }
};

} // namespace

QIcon deferredIcon(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    return QIcon(new DeferredEngine([fileName] { return QIcon(fileName); }));
}

void useDeferredArrowsStyle()
{
    QApplication::setStyle(new DeferredArrowsStyle);
}

} // namespace platform
