// The card tool in English: Language=en in its info.ini installs the
// translation, and no window then shows a Chinese text of its own.

#include "cardrig.h"
#include "cardtool/cards/addcard.h"
#include "cardtool/cards/cardmessage.h"
#include "cardtool/cards/classcardwindow.h"
#include "cardtool/cards/daterangewindow.h"
#include "cardtool/cards/deletecard.h"
#include "cardtool/cards/hexconverter.h"
#include "cardtool/cards/permissioncommands.h"
#include "cardtool/link/settingskeys.h"
#include "cardtool/main/mainwindow.h"
#include "platform/language.h"
#include "uitexts.h"

#include <QAbstractButton>
#include <QTest>
#include <QTranslator>

using platform::UiLanguage;

namespace
{

// Removes and deletes every translator that is a child of the application object, so each test
// starts again from the source texts.
void dropTranslators()
{
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// The language chosen in info.ini of a fresh folder, before any window exists.
UiLanguage chooseIn(QTemporaryDir& dir, const QByteArray& language)
{
    // The Language key goes under [Option] in the tool's settings file, with CRLF line ends.
    QFile f(dir.filePath(cardtool::keys::kCardFileName));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write info.ini");
    f.write("[Option]\r\nLanguage=" + language + "\r\n");
    f.close();
    // Installs the translation now, before CardRig builds any window, and returns the language it
    // picked, which the tests compare.
    return platform::installLanguage(*QCoreApplication::instance(), f.fileName(),
                                     QStringLiteral("tagrel"));
}

QList<testsupport::ShownText> everyWindowText(const CardRig& rig)
{
    const auto& w = rig.windows;
    // Windows that are null are skipped below, so a missing window does not stop the collection.
    const QList<QWidget*> windows = {w.frmMain.data(),
                                     w.frmADDNewCard.data(),
                                     w.frmDelCard.data(),
                                     w.frmQXCmd.data(),
                                     w.frmShiToShiLiu.data(),
                                     w.frmMessage.data(),
                                     w.frmAddClassCard.data(),
                                     w.frmEditClassCard.data(),
                                     w.frmDelClassCard.data(),
                                     w.frmRecord.data(),
                                     w.frmclass};
    QList<testsupport::ShownText> texts;
    for (QWidget* window : windows)
        if (window)
            texts += testsupport::shownTexts(window);
    return texts;
}

} // namespace

class tst_CardEnglish : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, so a translator installed by one test cannot leak into the next.
    void cleanup() { dropTranslators(); }

    void chineseStaysTheSource()
    {
        QTemporaryDir dir;
        QCOMPARE(chooseIn(dir, "zh"), UiLanguage::Chinese);
        CardRig rig(dir.path() + QStringLiteral("/"));
        // More than 30 Chinese texts show that the collection really reaches the windows' source
        // texts.
        QVERIFY(testsupport::cjkTexts(everyWindowText(rig)).size() > 30);
        auto* read = rig.main()->findChild<QAbstractButton*>(QStringLiteral("Button1"));
        QVERIFY(read);
        QCOMPARE(read->text(), QStringLiteral("读取时间"));
    }

    void englishWindowsShowNoChinese()
    {
        QTemporaryDir dir;
        QCOMPARE(chooseIn(dir, "en"), UiLanguage::English);
        CardRig rig(dir.path() + QStringLiteral("/"));
        // Fills the grid headings so that their texts are checked as well.
        rig.main()->showStartGrid();
        const QList<testsupport::ShownText> texts = everyWindowText(rig);
        // The lower bound on the text count keeps the test from passing by collecting nothing; any
        // Chinese text that is found is printed when it fails.
        QVERIFY(texts.size() > 60);
        const QStringList cjk = testsupport::cjkTexts(texts);
        QVERIFY2(cjk.isEmpty(), qPrintable(cjk.join(QLatin1Char('\n'))));
        auto* read = rig.main()->findChild<QAbstractButton*>(QStringLiteral("Button1"));
        QVERIFY(read);
        QCOMPARE(read->text(), QStringLiteral("Read clock"));
    }
};

QTEST_MAIN(tst_CardEnglish)
#include "tst_english.moc"
