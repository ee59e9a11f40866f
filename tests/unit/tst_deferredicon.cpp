/*
 * Tests platform::deferredIcon, an icon made from a file path, and
 * platform::useDeferredArrowsStyle. Each check renders icons at 30×30 and compares the images. A
 * deferred icon must draw exactly like QIcon(path). It must show a file written after the icon was
 * made, and a detached copy must draw the same. The style check compares toolbar extension arrows
 * and one other standard icon with the Fusion style's, in both layout directions.
 */
#include "platform/widgets/deferredicon.h"

#include <QFile>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace
{
// A 16×16 SVG with a red square from 2 to 14. Scaled to 30×30, the square covers about 3.75 to
// 26.25, so pixel (15, 15) is red.
const QByteArray kSquare = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                           "<rect x='2' y='2' width='12' height='12' fill='#c00000'/></svg>";

// QVERIFY and QCOMPARE here return only from this helper on failure; the test function then goes
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QImage picture(const QIcon& icon)
{
    return icon.pixmap(QSize(30, 30)).toImage();
}
} // namespace

class TestDeferredIcon : public QObject
{
    Q_OBJECT
private slots:
    void drawsTheFilesPicture();
    void readsTheFileWhenFirstDrawn();
    void copiesDrawTheSamePicture();
    void overflowArrowsDrawAsFusions_data();
    void overflowArrowsDrawAsFusions();
};

void TestDeferredIcon::drawsTheFilesPicture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("square.svg"));
    writeFile(path, kSquare);
    const QIcon icon = platform::deferredIcon(path);
    QVERIFY(!icon.isNull());
    const QImage drawn = picture(icon);
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, picture(QIcon(path)));
    QCOMPARE(icon.actualSize(QSize(30, 30)), QIcon(path).actualSize(QSize(30, 30)));
}

// Made before its file exists (as the buttons' pictures are made before
// anything is read), the icon still shows the file written afterwards.
void TestDeferredIcon::readsTheFileWhenFirstDrawn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.svg"));
    const QIcon icon = platform::deferredIcon(path);
    writeFile(path, kSquare);
    const QImage drawn = picture(icon);
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn.pixelColor(15, 15), QColor(0xc0, 0, 0));
}

void TestDeferredIcon::copiesDrawTheSamePicture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("square.svg"));
    writeFile(path, kSquare);
    const QIcon icon = platform::deferredIcon(path);
    const QImage first = picture(icon);
    QIcon copy = icon;
    // detach gives the copy its own data, so the copy cannot draw from state held by the original.
    copy.detach();
    QCOMPARE(picture(copy), first);
}

void TestDeferredIcon::overflowArrowsDrawAsFusions_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false;
    QTest::newRow("horizontal, right to left")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true;
    QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton) << false;
    QTest::newRow("another picture, made at once") << int(QStyle::SP_DialogOkButton) << false;
}

void TestDeferredIcon::overflowArrowsDrawAsFusions()
{
    QFETCH(int, icon);
    QFETCH(bool, rightToLeft);
    // A separate Fusion style is the reference, made before the application style is replaced.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget widget;
    widget.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const auto which = QStyle::StandardPixmap(icon);
    const QIcon expected = fusion->standardIcon(which, nullptr, &widget);

    // Replaces the application style; the icon is then asked for with the same widget, so the
    // layout direction applies to both.
    platform::useDeferredArrowsStyle();
    const QIcon deferred = QApplication::style()->standardIcon(which, nullptr, &widget);
    QCOMPARE(deferred.isNull(), expected.isNull());
    QCOMPARE(picture(deferred), picture(expected));
}

QTEST_MAIN(TestDeferredIcon)
#include "tst_deferredicon.moc"
