#include "platform/deferredicon.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
const QByteArray kSquare = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                           "<rect x='2' y='2' width='12' height='12' fill='#c00000'/></svg>";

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
    copy.detach();
    QCOMPARE(picture(copy), first);
}

QTEST_MAIN(TestDeferredIcon)
#include "tst_deferredicon.moc"
