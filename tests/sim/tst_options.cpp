/*
 * Checks sim::parseOptions, which turns a busim command line into one Options value. That value
 * holds the controller settings, the reader settings, the session's fault and transport settings,
 * and which devices run. Every test goes through parse(), which supplies the program name, and
 * then checks the ParseResult. Ok fills the structure, Error leaves a message naming the bad
 * option or argument, and Help leaves usage text in the message.
 */
#include "sim/options.h"

#include <QTest>

using sim::Options;
using sim::ParseResult;

class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void demoConsoleLine();
    void faultsAndTransport();
    void rejected_data();
    void rejected();
    void help_data();
    void help();
};

// Puts busim in front, in the place where a process's own name comes, so each test passes only the
// options.
static ParseResult parse(QStringList args, Options* o, QString* message)
{
    args.prepend(QStringLiteral("busim"));
    return sim::parseOptions(args, o, message);
}

void TestOptions::demoConsoleLine()
{
    Options o;
    QString msg;
    QCOMPARE(parse({"--model", "16", "--digital", "--tv", "--panel", "aluminium", "--keys", "7",
                    "--firmware", "6.1.0", "--module-version", "30=2.0.1", "--write-protect", "0",
                    "--lamp-seconds", "7200000", "--lamp-step", "300"},
                   &o, &msg),
             ParseResult::Ok);
    const auto& c = o.controllerOptions;
    // Model code 16 maps to the model bytes 0, 6, 0.
    QCOMPARE(c.modelBytes, (std::array<quint8, 3>{0, 6, 0}));
    // --digital and --tv together give edition 0x05.
    QCOMPARE(c.edition, quint8(0x05));
    QCOMPARE(c.panelMaterial, quint8(1));
    QCOMPARE(c.panelKeys, 7);
    QCOMPARE(c.firmware, (sim::Version{6, 1, 0}));
    // --module-version takes module=version and also puts the module into the module set.
    QCOMPARE(c.moduleVersions.value(30), (sim::Version{2, 0, 1}));
    QVERIFY(c.modules.contains(30));
    QCOMPARE(c.writeProtect, quint8(0));
    // 7200000 fits the 24-bit lamp counter, whose limit the rejected rows test at 16777216.
    QCOMPARE(c.lampSeconds, quint32(7200000));
    QCOMPARE(c.lampStepSeconds, quint32(300));
    // Controller and reader run unless turned off, and TCP stays off unless --tcp is given.
    QVERIFY(o.controller && o.reader && !o.tcp);
}

void TestOptions::faultsAndTransport()
{
    Options o;
    QString msg;
    // Turns on the fault and transport options together; --no-answer is given twice to show that
    // it collects.
    QCOMPARE(parse({"--tcp",
                    "0",
                    "--baud",
                    "2400",
                    "--answer-probe",
                    "2",
                    "--lose-every",
                    "3",
                    "--split-answers",
                    "--garbage",
                    "--close-after",
                    "5",
                    "--no-controller",
                    "--cards",
                    "12",
                    "--trace",
                    "--swipe-every",
                    "700",
                    "--present-every",
                    "900",
                    "--store-wrong",
                    "21,109,3",
                    "--no-answer",
                    "21,110",
                    "--no-answer",
                    "20,85"},
                   &o, &msg),
             ParseResult::Ok);
    QVERIFY(o.tcp);
    // Port 0 is accepted here, while 70000 is rejected below.
    QCOMPARE(o.tcpPort, quint16(0));
    QCOMPARE(o.session.baud, 2400);
    QCOMPARE(o.session.answerProbe, 2);
    QCOMPARE(o.session.loseEvery, 3);
    QVERIFY(o.session.splitAnswers && o.session.garbage && o.trace);
    QCOMPARE(o.session.closeAfter, 5);
    // --no-controller clears o.controller.
    QVERIFY(!o.controller);
    QCOMPARE(o.readerOptions.seedCards, 12);
    QCOMPARE(o.swipeEveryMs, 700);
    QCOMPARE(o.presentEveryMs, 900);
    // --store-wrong parses into an optional triple of module, command and byte.
    QVERIFY(o.controllerOptions.storeWrong);
    QCOMPARE(o.controllerOptions.storeWrong->module, quint8(21));
    QCOMPARE(o.controllerOptions.storeWrong->command, quint8(109));
    QCOMPARE(o.controllerOptions.storeWrong->byte, 3);
    // Repeated --no-answer pairs are kept in the order they were given.
    QCOMPARE(o.controllerOptions.unanswered, (QList<QPair<quint8, quint8>>{{21, 110}, {20, 85}}));
}

void TestOptions::rejected_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mentions");
    // Each row gives arguments that must fail and a text the error message must contain, mostly
    // the option's own name.
    QTest::newRow("unknown model") << QStringList{"--model", "3"} << "--model";
    QTest::newRow("model bytes") << QStringList{"--model-bytes", "1,2"} << "--model-bytes";
    QTest::newRow("keys over 99") << QStringList{"--keys", "100"} << "--keys";
    QTest::newRow("master volume over 31") << QStringList{"--master", "32"} << "--master";
    QTest::newRow("microphone volume not a number") << QStringList{"--mic", "loud"} << "--mic";
    QTest::newRow("port") << QStringList{"--tcp", "70000"} << "--tcp";
    QTest::newRow("answer probe 0") << QStringList{"--answer-probe", "0"} << "--answer-probe";
    QTest::newRow("panel") << QStringList{"--panel", "wood"} << "--panel";
    // 16 has no =version part.
    QTest::newRow("module version") << QStringList{"--module-version", "16"} << "--module-version";
    QTest::newRow("module version of the reader")
        << QStringList{"--module-version", "6=1.0.0"} << "--module-version";
    QTest::newRow("module version past 50")
        << QStringList{"--module-version", "51=1.0.0"} << "--module-version";
    // Turning off both devices leaves nothing to run, and the message has to say so.
    QTest::newRow("nothing on the line")
        << QStringList{"--no-controller", "--no-reader"} << "nothing";
    QTest::newRow("store wrong: two numbers")
        << QStringList{"--store-wrong", "21,109"} << "--store-wrong";
    // Byte index 1 is the command byte of the payload, so it is rejected.
    QTest::newRow("store wrong: the command byte")
        << QStringList{"--store-wrong", "21,109,1"} << "--store-wrong";
    QTest::newRow("no answer: module past a byte")
        << QStringList{"--no-answer", "300,1"} << "--no-answer";
    QTest::newRow("no answer: one number") << QStringList{"--no-answer", "21"} << "--no-answer";
    // 16777216 is 2^24, one past the largest 24-bit value.
    QTest::newRow("lamp past 24 bits")
        << QStringList{"--lamp-seconds", "16777216"} << "--lamp-seconds";
    QTest::newRow("lamp step negative") << QStringList{"--lamp-step", "-1"} << "--lamp-step";
    // An unknown option and a stray argument are each named in the message.
    QTest::newRow("unknown option") << QStringList{"--fast"} << "fast";
    QTest::newRow("stray argument") << QStringList{"COM1"} << "COM1";
}

void TestOptions::rejected()
{
    QFETCH(QStringList, args);
    QFETCH(QString, mentions);
    Options o;
    QString msg;
    QCOMPARE(parse(args, &o, &msg), ParseResult::Error);
    // On failure the message is printed, so the log shows what was reported.
    QVERIFY2(msg.contains(mentions), qPrintable(msg));
}

void TestOptions::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("-h") << QStringList{"-h"};
    QTest::newRow("--help-all") << QStringList{"--help-all"};
    // --help still wins after other valid options.
    QTest::newRow("with other options") << QStringList{"--model", "9", "--help"};
}

void TestOptions::help()
{
    QFETCH(QStringList, args);
    Options o;
    QString msg;
    QCOMPARE(parse(args, &o, &msg), ParseResult::Help);
    // Every help form, not only --help-all, must list these fault and transport options.
    for (const char* name : {"--answer-probe", "--lose-every", "--split-answers", "--garbage",
                             "--close-after", "--trace", "--baud", "--tcp"})
        QVERIFY2(msg.contains(QLatin1String(name)), name);
}

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
