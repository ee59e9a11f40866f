/*
 * Checks that resolveComPort turns a COM number into a device string, using a ports.ini written
 * into a temporary folder with CRLF lines. Bound numbers return their ports.ini value, and key
 * case is ignored (com2 still binds COM2). Unbound numbers fall back to /dev/ttyS(n-1): COM4 gives
 * /dev/ttyS3 and COM24 gives /dev/ttyS23. Zero gives an empty string.
 */
#include "platform/paths.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void resolvesComNumbers_data();
    void resolvesComNumbers();
};

void TestPaths::resolvesComNumbers_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("device");
    QTest::newRow("bound in ports.ini") << 1 << QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("key case ignored") << 2 << QStringLiteral("/dev/pts/7");
    QTest::newRow("device server") << 3 << QStringLiteral("tcp:127.0.0.1:4001");
    QTest::newRow("unbound: legacy device") << 4 << QStringLiteral("/dev/ttyS3");
    QTest::newRow("COM24 unbound") << 24 << QStringLiteral("/dev/ttyS23");
    QTest::newRow("zero: none") << 0 << QString();
}

void TestPaths::resolvesComNumbers()
{
    QFETCH(int, n);
    QFETCH(QString, device);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("ports.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Ports]\r\nCOM1=/dev/ttyUSB0\r\ncom2=/dev/pts/7\r\nCOM3=tcp:127.0.0.1:4001\r\n");
    f.close();
    // The folder is passed with a trailing slash, so resolveComPort receives a folder prefix
    // rather than a bare path.
    QCOMPARE(platform::resolveComPort(dir.path() + QLatin1Char('/'), n), device);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
