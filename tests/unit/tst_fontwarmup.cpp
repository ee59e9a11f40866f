// Fontconfig loaded on a second thread at start, then used by Qt's font
// database on the main thread.
#include "platform/widgets/fontwarmup.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

class TestFontWarmup : public QObject
{
    Q_OBJECT
private slots:
    // Qt may ask for fonts while the warm-up still runs (its own load then
    // races the thread's): either way it lists the fonts and finds a Chinese
    // one for Chinese text.
    void qtFindsTheFontsDuringAndAfterTheWarmUp()
    {
        platform::FontconfigWarmup fonts;
        const QStringList during = QFontDatabase::families();
        fonts.wait();
        QVERIFY(!during.isEmpty());
        QCOMPARE(QFontDatabase::families(), during);
        QVERIFY(!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
        QLabel label(QStringLiteral("软件与中控连接失败！"));
        QVERIFY(label.sizeHint().width() > 0);
    }

    // A start that ends early (no display, a folder that cannot be used)
    // never waits: the thread still ends with its owner.
    void endsWithItsOwnerWhetherWaitedOrNot()
    {
        {
            platform::FontconfigWarmup unwaited;
        }
        platform::FontconfigWarmup twice;
        twice.wait();
        twice.wait();
        QVERIFY(!QFontDatabase::families().isEmpty());
    }
};

QTEST_MAIN(TestFontWarmup)
#include "tst_fontwarmup.moc"
