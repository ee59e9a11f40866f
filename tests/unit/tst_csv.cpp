/*
 * Tests platform::csv. field quotes only the texts that need it. parse reads records and the line
 * each starts on, and reports the line of an error. A line written with utf8WithBom reads back
 * field for field.
 */
#include "platform/csv.h"

#include <QtTest>

// CSV as spreadsheets write and read it.
class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    // Only a comma, a quote, a line break or a leading blank makes field() quote a text, and
    // quotes inside are doubled: say "hi" becomes "say ""hi""" in quotes.
    void quotesOnlyWhatNeedsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "影碟机"
                               << "影碟机";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("leading blank") << " a"
                                       << "\" a\"";
    }
    void quotesOnlyWhatNeedsIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(platform::csv::field(text), field);
    }

    void parses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<int>>("lines");
        // The BOM is not part of the first field, and each record's number is the line it starts
        // on.
        QTest::newRow("bom, crlf")
            << QByteArray("\xEF\xBB\xBF"
                          "a,b\r\n1,2\r\n")
            << QList<QStringList>{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
        QTest::newRow("lf, no final end")
            << QByteArray("a,b\n1,2") << QList<QStringList>{{"a", "b"}, {"1", "2"}}
            << QList<int>{1, 2};
        QTest::newRow("quoted comma, quote, break")
            << QByteArray("\"x,y\",\"he said \"\"no\"\"\",\"l1\nl2\"\nz,,\n")
            << QList<QStringList>{{"x,y", "he said \"no\"", "l1\nl2"}, {"z", "", ""}}
            << QList<int>{1, 3};
        QTest::newRow("blank lines skipped")
            << QByteArray("a\n\n\nb\n") << QList<QStringList>{{"a"}, {"b"}} << QList<int>{1, 4};
        QTest::newRow("chinese") << QByteArray("名称\n影碟机\n")
                                 << QList<QStringList>{{"名称"}, {"影碟机"}} << QList<int>{1, 2};
    }
    void parses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<int>, lines);
        const platform::csv::Parsed p = platform::csv::parse(bytes);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(p.records, records);
        QCOMPARE(p.lineNumbers, lines);
    }

    void namesTheLineOfAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("unclosed quote") << QByteArray("a\nb\n\"open,\n") << 3;
        // A closing quote followed by more text in the same field is an error on the line where
        // that happens.
        QTest::newRow("text after quote") << QByteArray("a\n\"x\"y\n") << 2;
    }
    void namesTheLineOfAnError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const platform::csv::Parsed p = platform::csv::parse(bytes);
        QVERIFY(!p.error.isEmpty());
        QCOMPARE(p.errorLine, line);
    }

    // Covers a CR LF inside a field, doubled quotes, a comma, an empty last field and non-ASCII
    // text together.
    void writtenLinesReadBack()
    {
        const QStringList fields = {"卡号", "a,b", "\"q\"", "x\r\ny", ""};
        const QByteArray bytes = platform::csv::utf8WithBom(platform::csv::line(fields));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(platform::csv::parse(bytes).records, QList<QStringList>{fields});
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
