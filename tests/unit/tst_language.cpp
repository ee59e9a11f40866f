// The choice of the UI language, and the English translation files.

#include "platform/language.h"
#include "uitexts.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

using platform::UiLanguage;

namespace
{

// One message of a .ts file: the context's name, the source text, its translation and the
// translation's type attribute.
struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// Reads a Qt Linguist .ts file; <byte value="xd"/> stands for a carriage return.
QList<Message> readTs(const QString& path, QString* error)
{
    QFile file(path);
    // A file that cannot be opened sets error and gives no messages.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> out;
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    // into points at the field now collecting text, or is null outside source and translation, so
    // text between other elements is dropped.
    QString* into = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            // readElementText consumes the whole name element, so its text never reaches the
            // character branch.
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // A new message takes the current context, and its source and translation fill in
                // as their elements are read.
                m = Message{context, {}, {}, {}};
            } else if (name == QLatin1String("source")) {
                into = &m.source;
            } else if (name == QLatin1String("translation")) {
                m.type = xml.attributes().value(QLatin1String("type")).toString();
                into = &m.translation;
            } else if (name == QLatin1String("byte") && into) {
                const QString v = xml.attributes().value(QLatin1String("value")).toString();
                bool ok = false;
                // A value that starts with x is hex, so xd gives 13, a carriage return; any other
                // value is decimal. An unparsable value is skipped.
                const int code =
                    v.startsWith(QLatin1Char('x')) ? v.mid(1).toInt(&ok, 16) : v.toInt(&ok);
                if (ok)
                    into->append(QChar(code));
            }
        } else if (xml.isCharacters() && into) {
            into->append(xml.text());
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            // Closing a source or translation stops the collecting. The message is stored only at
            // its end tag, when both texts are complete.
            if (name == QLatin1String("source") || name == QLatin1String("translation"))
                into = nullptr;
            else if (name == QLatin1String("message"))
                out.append(m);
        }
    }
    // A parse error is reported through error, but the messages read up to that point are still
    // returned.
    if (xml.hasError())
        *error = xml.errorString();
    return out;
}

QStringList placeholders(const QString& text)
{
    QStringList out;
    // The pattern takes one digit, so %10 counts as %1. Sorting lets the order differ between
    // source and translation, but each placeholder must appear as often in both.
    static const QRegularExpression re(QStringLiteral("%\\d"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    out.sort();
    return out;
}

} // namespace

class tst_Language : public QObject
{
    Q_OBJECT

private slots:
    // A setting of en or zh, trimmed and in any case, decides on its own. Any other setting leaves
    // the choice to the locale, which gives English only when its language part is exactly en:
    // eng_XX does not count, and C, POSIX, empty and other languages give Chinese.
    void choice_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("english");

        QTest::newRow("no setting, C locale") << ""
                                              << "C" << false;
        QTest::newRow("no setting, POSIX") << ""
                                           << "POSIX" << false;
        QTest::newRow("no setting, no locale") << ""
                                               << "" << false;
        QTest::newRow("no setting, C.UTF-8") << ""
                                             << "C.UTF-8" << false;
        QTest::newRow("no setting, Chinese") << ""
                                             << "zh_CN.UTF-8" << false;
        QTest::newRow("no setting, German") << ""
                                            << "de_DE.UTF-8" << false;
        QTest::newRow("no setting, US English") << ""
                                                << "en_US.UTF-8" << true;
        QTest::newRow("no setting, British modifier") << ""
                                                      << "en_GB.ISO-8859-1@euro" << true;
        QTest::newRow("no setting, bare en") << ""
                                             << "en" << true;
        QTest::newRow("no setting, language starting with en") << ""
                                                               << "eng_XX" << false;
        QTest::newRow("en wins over Chinese locale") << "en"
                                                     << "zh_CN.UTF-8" << true;
        QTest::newRow("en wins over C") << "en"
                                        << "C" << true;
        QTest::newRow("zh wins over English locale") << "zh"
                                                     << "en_US.UTF-8" << false;
        QTest::newRow("case and blanks") << " EN "
                                         << "C" << true;
        QTest::newRow("Zh upper case") << "ZH"
                                       << "en_US" << false;
        QTest::newRow("unknown value: locale decides") << "fr"
                                                       << "en_US.UTF-8" << true;
        QTest::newRow("unknown value, C locale") << "english"
                                                 << "C" << false;
    }
    void choice()
    {
        QFETCH(QString, setting);
        QFETCH(QString, locale);
        QFETCH(bool, english);
        QCOMPARE(platform::chooseLanguage(setting, locale) == UiLanguage::English, english);
    }

    // LC_ALL overrides LC_MESSAGES, which overrides LANG; empty ones are skipped.
    void messagesLocaleFollowsPosixOrder()
    {
        // The three variables are saved and put back so that later slots see the environment as it
        // was.
        const QByteArray saved[3] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
        qputenv("LC_ALL", "");
        qputenv("LC_MESSAGES", "");
        qputenv("LANG", "en_US.UTF-8");
        QCOMPARE(platform::messagesLocaleName(), QStringLiteral("en_US.UTF-8"));
        qputenv("LC_MESSAGES", "zh_CN.UTF-8");
        QCOMPARE(platform::messagesLocaleName(), QStringLiteral("zh_CN.UTF-8"));
        qputenv("LC_ALL", "C");
        QCOMPARE(platform::messagesLocaleName(), QStringLiteral("C"));
        qputenv("LC_ALL", saved[0]);
        qputenv("LC_MESSAGES", saved[1]);
        qputenv("LANG", saved[2]);
    }

    // The test run itself must never switch to English by accident.
    void testsRunInChinese()
    {
        // With no setting, the result depends only on the locale the tests run under.
        QCOMPARE(platform::chooseLanguage({}, platform::messagesLocaleName()), UiLanguage::Chinese);
    }

    // English asked for, but the program carries no translation: the source
    // texts stay, and nothing is installed.
    void missingTranslationKeepsChinese()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Info.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The setting asks for English, so Chinese can come back only because no translation was
        // found.
        f.write("[Option]\r\nLanguage=en\r\n");
        f.close();
        // A program name for which no translation exists.
        QCOMPARE(platform::installLanguage(*QCoreApplication::instance(), ini,
                                           QStringLiteral("no-such-program")),
                 UiLanguage::Chinese);
        // No QTranslator may be left under the application after the failed load.
        QVERIFY(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
    }

    void translationFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("console") << QStringLiteral("dovra_en.ts");
        QTest::newRow("card tool") << QStringLiteral("tagrel_en.ts");
    }
    // Every text has a finished English translation without CJK that keeps
    // the source's placeholders.
    void translationFile()
    {
        QFETCH(QString, file);
        QString error;
        const QList<Message> messages = readTs(
            qEnvironmentVariable("SOURCE_DIR") + QStringLiteral("/translations/") + file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Requiring more than 100 messages keeps an empty or wrong file from passing with no
        // faults.
        QVERIFY(messages.size() > 100);
        // All faults are gathered so that one run lists every bad message. Each message gets at
        // most one fault: the first check it fails, in the order written.
        QStringList faults;
        for (const Message& m : messages) {
            const QString where = m.context + QStringLiteral(": ") + m.source;
            if (!m.type.isEmpty())
                faults << where + QStringLiteral(" is ") + m.type;
            else if (m.translation.trimmed().isEmpty())
                faults << where + QStringLiteral(" has no translation");
            else if (testsupport::hasCjk(m.translation))
                faults << where + QStringLiteral(" -> ") + m.translation +
                              QStringLiteral(" holds CJK");
            else if (placeholders(m.source) != placeholders(m.translation))
                faults << where + QStringLiteral(" -> ") + m.translation +
                              QStringLiteral(" changes the placeholders");
            else if (m.source.count(QLatin1Char('\r')) != m.translation.count(QLatin1Char('\r')))
                faults << where + QStringLiteral(" -> line ends differ");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(tst_Language)
#include "tst_language.moc"
