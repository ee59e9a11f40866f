// The end of the console's start-up conversation as the end-to-end tests judge
// it from busim's trace, on traces recorded from real runs: a test must not
// start its own exchange while the answer to the sliders' last echo is still
// to come, or that answer shares a chunk with the test's first answer.
#include "startupsettle.h"

#include <QtTest>

using testsupport::StartupSeen;

namespace
{
// Busim's trace of a model 9 start-up, as far as the console's echo of the
// microphone level: probe, model, panel, both volume reads, both echoes.
const QStringList kHeard{
    "FE 01 14 07 00 1C FF", "FE 01 14 1B 01 31 FF", "FE 01 14 1C 00 31 FF", "FE 01 02 B5 00 B8 FF",
    "FE 01 15 61 00 77 FF", "FE 01 15 65 00 7B FF", "FE 01 15 60 10 86 FF", "FE 01 15 64 08 82 FF",
};
// What busim wrote before it answered the microphone echo (14 1B has no answer).
const QStringList kAnsweredBeforeEcho{
    "FE 14 01 07 07 02 01 26 FF",
    "FE 14 01 1C FF 00 00 09 00 00 05 3E FF",
    "FE 02 01 B5 00 01 4C 74 00 04 08 85 FF",
    "FE 15 01 61 10 87 FF",
    "FE 15 01 65 08 83 FF",
    "FE 15 01 61 10 87 FF",
};
const QString kEchoAnswer = QStringLiteral("FE 15 01 65 08 83 FF");
constexpr qsizetype kBytesBeforeEcho = 9 + 13 + 13 + 7 + 7 + 7;
} // namespace

class TestStartupSettle : public QObject
{
    Q_OBJECT
private slots:
    void over_data()
    {
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<int>("framesSent");
        QTest::addColumn<int>("bytesHandled");
        QTest::addColumn<bool>("volumeSetPending");
        QTest::addColumn<bool>("over");
        const int sent = int(kHeard.size());
        const int before = int(kBytesBeforeEcho);
        const QStringList all = kAnsweredBeforeEcho + QStringList{kEchoAnswer};

        QTest::newRow("echo answered and handled")
            << kHeard << all << sent << before + 7 << false << true;
        // Every frame heard, every byte written handled: yet busim has still
        // to answer the echo it heard last.
        QTest::newRow("echo heard, its answer not written yet")
            << kHeard << kAnsweredBeforeEcho << sent << before << false << false;
        QTest::newRow("echo answered, the answer not handled yet")
            << kHeard << all << sent << before << false << false;
        QTest::newRow("echo not heard yet")
            << kHeard.first(sent - 1) << kAnsweredBeforeEcho << sent << before << false << false;
        QTest::newRow("a slider move waits for its echo")
            << kHeard << all << sent << before + 7 << true << false;
        QTest::newRow("microphone not read yet")
            << kHeard.first(5) << kAnsweredBeforeEcho.first(4) << 5 << 42 << false << false;
        // busim --split-answers: the first part of the echo's answer has gone
        // out and been handled as a chunk of its own, the rest is due.
        QTest::newRow("first part of a split answer out")
            << kHeard << kAnsweredBeforeEcho + QStringList{"FE 15 01"} << sent << before + 3
            << false << false;
        QTest::newRow("both parts of a split answer out")
            << kHeard << kAnsweredBeforeEcho + QStringList{"FE 15 01", "65 08 83 FF"} << sent
            << before + 7 << false << true;
    }
    void over()
    {
        QFETCH(QStringList, heard);
        QFETCH(QStringList, answered);
        QFETCH(int, framesSent);
        QFETCH(int, bytesHandled);
        QFETCH(bool, volumeSetPending);
        QTEST(
            testsupport::startupOver({heard, answered, framesSent, bytesHandled, volumeSetPending}),
            "over");
    }

    void volumeFramesCounted()
    {
        QCOMPARE(testsupport::volumeFramesHeard(kHeard), 4);
        // The start-up tab's volumes (command 110) are no slider's.
        QCOMPARE(testsupport::volumeFramesHeard({"FE 01 15 6E 00 84 FF"}), 0);
        QCOMPARE(testsupport::volumeAnswersWritten(kAnsweredBeforeEcho), 3);
        QCOMPARE(testsupport::volumeAnswersWritten({"FE 15 01 61", "10 87 FF"}), 1);
        QCOMPARE(testsupport::volumeAnswersWritten({"FE 15 01 6F 10 8B FF"}), 0);
    }
};

QTEST_MAIN(TestStartupSettle)
#include "tst_startupsettle.moc"
