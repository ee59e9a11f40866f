#include "consolefixture.h"

#include "console/core/consolelink.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using testsupport::hex;

namespace
{

const QByteArray kHandshakeAnswer = hex("FE 14 01 07 07 02 01");
const QByteArray kModel9 = hex("FE 14 01 1C 00 00 00 09 00 00 00");
const QByteArray kPanelInfo = hex("FE 02 01 B5 30 00 4C 74 00");
const QByteArray kProbe = hex("FE 01 14 07 00 1C FF");
const QByteArray kModelRequest = hex("FE 01 14 1C 00 31 FF");
const QString kPanelRequest = QStringLiteral("FE 01 02 B5 00 B8 FF");

} // namespace

class TestConsoleLink : public QObject
{
    Q_OBJECT
private slots:
    // What a window sees of the line through the link's signals.
    void signalsOfTheStartConversation()
    {
        ConsoleFixture f;
        QSignalSpy sent(&f.link, &console::ConsoleLink::frameSent);
        QSignalSpy connected(&f.link, &console::ConsoleLink::connected);
        QSignalSpy model(&f.link, &console::ConsoleLink::modelReported);
        QSignalSpy adapted(&f.link, &console::ConsoleLink::modelAdapted);
        QSignalSpy panel(&f.link, &console::ConsoleLink::panelInfoReported);
        QVERIFY(sent.isValid() && connected.isValid() && model.isValid() && adapted.isValid() &&
                panel.isValid());

        f.useCom(1);
        f.answerProbes(kHandshakeAnswer, {1});
        f.start();
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected[0][0].toString(), QStringLiteral("电脑与中控连接成功！"));
        // Probe, "PC here", model request: each reported with its frame and text.
        QCOMPARE(sent.count(), 3);
        QCOMPARE(sent[2][0].toByteArray(), hex("FE 01 14 1C 00 31 FF"));
        QCOMPARE(sent[2][1].toString(), QStringLiteral("发出指令：FE 01 14 1C 00 31 FF "));

        f.receive(kModel9);
        QCOMPARE(model.count(), 1);
        QCOMPARE(model[0][0].value<console::ModelAnswer>().modelCode, 9);
        QCOMPARE(adapted.count(), 1);

        f.receive(kPanelInfo);
        f.receive(kPanelInfo);
        QCOMPARE(panel.count(), 2);
        QCOMPARE(panel[0][0].toByteArray(), kPanelInfo);
        QCOMPARE(panel[0][1].toBool(), true);
        QCOMPARE(panel[1][1].toBool(), false);
        // The first panel answer adapts the console a second time.
        QCOMPARE(adapted.count(), 2);
    }

    // The model request goes out again 500 ms after each one left without an
    // answer, three requests in all; the first answer ends the repeats.
    void modelRequestRepeated_data()
    {
        QTest::addColumn<int>("answered");         // the request answered, 0 for none
        QTest::addColumn<QList<qint64>>("sentAt"); // ms after the first request
        QTest::newRow("first answered") << 1 << QList<qint64>{0};
        QTest::newRow("second answered") << 2 << QList<qint64>{0, 500};
        QTest::newRow("third answered") << 3 << QList<qint64>{0, 500, 1000};
        QTest::newRow("none answered") << 0 << QList<qint64>{0, 500, 1000};
    }

    void modelRequestRepeated()
    {
        QFETCH(int, answered);
        QFETCH(QList<qint64>, sentAt);
        ConsoleFixture f;
        f.useCom(1);
        int modelRequests = 0;
        f.port.setPeer([&](const QByteArray& frame) {
            QList<QByteArray> out;
            if (frame == kProbe)
                out << kHandshakeAnswer;
            if (frame == kModelRequest && ++modelRequests == answered)
                out << kModel9;
            return out;
        });
        f.start();
        f.clock.advance(5000);

        QList<qint64> modelTimes;
        for (const auto& e : f.port.written())
            if (e.bytes == kModelRequest)
                modelTimes << e.at;
        QVERIFY(!modelTimes.isEmpty());
        const qint64 first = modelTimes[0];
        for (qint64& t : modelTimes)
            t -= first;
        QCOMPARE(modelTimes, sentAt);
        QCOMPARE(f.state.modelCode, answered ? 9 : 0);
        // The panel information is asked for only after a model answer.
        QCOMPARE(f.port.writtenHex().contains(kPanelRequest), answered != 0);
    }

    // Answers to requests sent again come late: once a model answer was
    // taken, they change nothing and ask for nothing. A later round takes a
    // model answer again.
    void lateModelAnswersIgnored()
    {
        ConsoleFixture f;
        f.useCom(1);
        f.port.setPeer([&](const QByteArray& frame) {
            return frame == kProbe ? QList<QByteArray>{kHandshakeAnswer} : QList<QByteArray>{};
        });
        QSignalSpy reported(&f.link, &console::ConsoleLink::modelReported);
        f.start();
        f.clock.advance(5000); // three requests sent, none answered
        f.receive(kModel9);
        const int panelRequests = f.port.writtenHex().count(kPanelRequest);
        f.receive(kModel9);
        f.receive(kModel9);
        QCOMPARE(reported.count(), 1);
        QCOMPARE(f.port.writtenHex().count(kPanelRequest), panelRequests);
        f.receive(kModel9); // more answers than requests: taken as before
        QCOMPARE(reported.count(), 2);
    }

    // A line that goes away is reported once, shown in the main window, and
    // later frames are dropped as for a closed port.
    void lostLineReportedOnce()
    {
        ConsoleFixture f;
        f.startConnected();
        QSignalSpy lost(&f.link, &console::ConsoleLink::lineLost);
        f.port.loseLine();
        f.port.loseLine();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(f.form->Label1->text(), QStringLiteral("与中控的连接已断开"));
        f.form->SpeedButton24->click();
        QVERIFY(f.port.written().isEmpty());
    }

    // While lost, the port is tried again at each tick of the reopen timer;
    // once it opens, the handshake and the start-up conversation run again.
    void lostLineIsReopened()
    {
        ConsoleFixture f;
        f.startConnected();
        f.receive(kModel9);
        f.receive(kPanelInfo);
        QSignalSpy reopened(&f.link, &console::ConsoleLink::lineReopened);
        auto* timer = f.link.findChild<QTimer*>(QStringLiteral("reopenTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive());

        f.port.loseLine();
        QVERIFY(!f.state.Connected);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2000);

        f.port.failAll = true; // still unplugged
        f.port.clearWritten();
        f.link.reopenTick();
        QVERIFY(f.link.lineIsLost());
        QVERIFY(timer->isActive());
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(reopened.count(), 0);

        f.port.failAll = false; // plugged in again, the controller answers
        f.answerProbes(kHandshakeAnswer, {1});
        f.link.reopenTick();
        QCOMPARE(reopened.count(), 1);
        QVERIFY(!f.link.lineIsLost());
        QVERIFY(!timer->isActive());
        QCOMPARE(f.port.openedDevice(), QStringLiteral("fake1"));
        QVERIFY(f.state.Connected);
        QVERIFY(!f.state.HandshakePending);
        QCOMPARE(f.form->Label1->text(), QStringLiteral("电脑与中控连接成功！"));
        QCOMPARE(f.port.writtenHex(), (QStringList{"FE 01 14 07 00 1C FF", "FE 01 14 1B 01 31 FF",
                                                   "FE 01 14 1C 00 31 FF"}));
        // The conversation goes on as at start: model, panel, then the volumes.
        f.port.clearWritten();
        f.receive(kModel9);
        f.receive(kPanelInfo);
        QCOMPARE(f.port.writtenHex(), (QStringList{"FE 01 02 B5 00 B8 FF", "FE 01 15 61 00 77 FF",
                                                   "FE 01 15 65 00 7B FF"}));
    }

    // A window destroyed while the link runs: its answer rows go with it and
    // no signal reaches it.
    void destroyedWindowIsNeverCalled()
    {
        ConsoleFixture f;
        f.startConnected();
        const auto rowsOf = [&f](const QString& owner) {
            int n = 0;
            for (const console::DispatchRow& r : f.link.dispatcher().rows())
                n += r.owner == owner;
            return n;
        };
        QCOMPARE(rowsOf(QStringLiteral("TVer")), 1);
        delete f.form->windows().Ver.data();
        QVERIFY(f.form->windows().Ver.isNull());
        QCOMPARE(rowsOf(QStringLiteral("TVer")), 0);

        // A version answer and a model answer after the window went: handled
        // by nobody, and by the main window alone.
        f.receive(hex("FE 10 01 07 01 02 03"));
        f.receive(kModel9);
        f.receive(kPanelInfo);
        QCOMPARE(f.state.modelCode, 9);
    }

    // The rows of a window go when the window does, even when other windows
    // registered rows in the same group afterwards.
    void rowsOfOneOwnerOnly()
    {
        ConsoleFixture f;
        f.create();
        auto owner = std::make_unique<QObject>();
        int calls = 0;
        f.link.addRow(owner.get(), {16,
                                    7,
                                    {},
                                    {},
                                    [&](const busframe::AnswerView&) { ++calls; },
                                    QStringLiteral("probe")});
        const size_t withProbe = f.link.dispatcher().rows().size();
        owner.reset();
        QCOMPARE(f.link.dispatcher().rows().size(), withProbe - 1);
        f.state.HandshakePending = true; // the version dialog's row stays out of it
        f.receive(hex("FE 10 01 07 01 02 03"));
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestConsoleLink)
#include "tst_consolelink.moc"
