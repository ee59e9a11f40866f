// The console in English: Language=en in Info.ini installs the translation,
// and no window of the console then shows a Chinese text of its own.

#include "editorfixture.h"
#include "platform/language.h"
#include "uitexts.h"

#include <QTabWidget>
#include <QTranslator>

using platform::UiLanguage;

namespace
{

// Removes every translator the language choice installed.
void dropTranslators()
{
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

UiLanguage chooseIn(ConsoleFixture& f, const QByteArray& language)
{
    f.writeFile(QStringLiteral("Info.ini"), "[Option]\r\nLanguage=" + language + "\r\n");
    return platform::installLanguage(*QCoreApplication::instance(),
                                     f.path(QStringLiteral("Info.ini")), QStringLiteral("dovra"));
}

// Every window of a console connected to a model-9 controller with a TV
// tuner, the editor showing its tabs.
QList<testsupport::ShownText> everyWindowText(EditorFixture& f)
{
    f.connectModel(9);
    QList<testsupport::ShownText> texts;
    for (QWidget* w : f.allWindows())
        if (w)
            texts += testsupport::shownTexts(w);
    return texts;
}

} // namespace

class tst_English : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { dropTranslators(); }

    void chineseStaysTheSource()
    {
        EditorFixture f;
        QCOMPARE(chooseIn(f, "zh"), UiLanguage::Chinese);
        const QStringList cjk = testsupport::cjkTexts(everyWindowText(f));
        QVERIFY(cjk.size() > 100);
        auto* on = f.form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton24"));
        QVERIFY(on);
        QCOMPARE(on->text(), QStringLiteral("开机"));
        auto* tabs = f.editor().findChild<QTabWidget*>();
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(0), QStringLiteral("常规"));
    }

    void englishWindowsShowNoChinese()
    {
        EditorFixture f;
        QCOMPARE(chooseIn(f, "en"), UiLanguage::English);
        const QList<testsupport::ShownText> texts = everyWindowText(f);
        QVERIFY(texts.size() > 300);
        const QStringList cjk = testsupport::cjkTexts(texts);
        QVERIFY2(cjk.isEmpty(), qPrintable(cjk.join(QLatin1Char('\n'))));

        auto* on = f.form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton24"));
        QVERIFY(on);
        QCOMPARE(on->text(), QStringLiteral("On"));
        auto* tabs = f.editor().findChild<QTabWidget*>();
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
    }

    // The line monitor's command names follow the language too.
    void commandNamesInEnglish()
    {
        EditorFixture f;
        QCOMPARE(chooseIn(f, "en"), UiLanguage::English);
        QCOMPARE(QCoreApplication::translate("LineMonitor", "读取开机延时，端口 %1").arg(2),
                 QStringLiteral("Read on delay, outlet 2"));
    }
};

QTEST_MAIN(tst_English)
#include "tst_english.moc"
