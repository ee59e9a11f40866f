// Console cores on their own: the link carries the start-up conversation with
// no window at all, and two cores in one process share nothing.
#include "console/buttons/buttondb.h"
#include "console/buttons/commandlibrary.h"
#include "console/buttons/commandstore.h"
#include "console/core/consolecore.h"
#include "console/main/versiondialog.h"
#include "consolefixture.h"
#include "platform/inifile.h"
#include "support/fakeport.h"
#include "support/virtualclock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::hex;

namespace
{

const QString kProbe = QStringLiteral("FE 01 14 07 00 1C FF");
const QString kPresence = QStringLiteral("FE 01 14 1B 01 31 FF");
const QString kModelRequest = QStringLiteral("FE 01 14 1C 00 31 FF");
const QString kPanelRequest = QStringLiteral("FE 01 02 B5 00 B8 FF");
const QString kVolumeRead = QStringLiteral("FE 01 15 61 00 77 FF");
const QString kMicRead = QStringLiteral("FE 01 15 65 00 7B FF");

// What one scripted controller answers: the probe, the model request and the
// panel-information request. An empty answer stays silent.
struct Controller {
    QByteArray handshake;
    QByteArray model;
    QByteArray panel;

    QList<QByteArray> answer(const QByteArray& frame) const
    {
        const QString request = QString::fromLatin1(frame.toHex(' ').toUpper());
        const QByteArray& a = request == kProbe          ? handshake
                              : request == kModelRequest ? model
                              : request == kPanelRequest ? panel
                                                         : QByteArray();
        return a.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{a};
    }
};

// Model 9 with the digital and TV flags, firmware 7, an aluminium 48-key panel.
const Controller kNine{hex("FE 14 01 07 07 02 01"), hex("FE 14 01 1C 00 00 00 09 00 00 05"),
                       hex("FE 02 01 B5 00 00 4C 74 01 04 08")};
// Model 1 (Brenik), firmware 6, a standard 16-key panel.
const Controller kBrenik{hex("FE 14 01 07 06 00 00"), hex("FE 14 01 1C FF 00 00 01 01 00"),
                         hex("FE 02 01 B5 00 00 4C 74 00 01 06")};

// One controller line: a folder of its own with Info.ini and ports.ini for
// COM `com`, a fake port and the core, and what the core told its observers.
struct Line {
    QTemporaryDir dir;
    testsupport::FakePort port;
    std::unique_ptr<console::ConsoleCore> core;
    console::ConsoleLink& link;
    console::ConsoleState& state;
    // The session's command database beside the core, as the console keeps it.
    console::CommandStore commands{core->state, core->link};
    QSignalSpy connected{&link, &console::ConsoleLink::connected};
    QSignalSpy models{&link, &console::ConsoleLink::modelReported};
    QSignalSpy panels{&link, &console::ConsoleLink::panelInfoReported};
    QSignalSpy adapted{&link, &console::ConsoleLink::modelAdapted};
    QSignalSpy readsDone{&link, &console::ConsoleLink::editorReadComplete};
    QSignalSpy lost{&link, &console::ConsoleLink::lineLost};

    Line(testsupport::VirtualClock& clock, int com, const Controller& controller)
        : port(clock), core(console::createConsoleCore(port, clock, dir.path())), link(core->link),
          state(core->state)
    {
        const QByteArray n = QByteArray::number(com);
        write("Info.ini", "[Option]\r\nCOM=" + n + "\r\n");
        write("ports.ini", "[Ports]\r\nCOM" + n + "=fake" + n + "\r\n");
        port.setPeer([controller](const QByteArray& frame) { return controller.answer(frame); });
    }

    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
    }
    int info(const char* section, const char* key) const
    {
        return platform::IniFile(dir.filePath(QStringLiteral("Info.ini")))
            .readInteger(QString::fromLatin1(section), QString::fromLatin1(key), -1);
    }
    int modelOfReport(qsizetype i) const
    {
        return models.at(i).at(0).value<console::ModelAnswer>().modelCode;
    }
};

int rowsOf(const console::ConsoleLink& link, const QString& owner)
{
    int n = 0;
    for (const console::DispatchRow& r : link.dispatcher().rows())
        n += r.owner == owner;
    return n;
}

} // namespace

class TestConsoleCores : public QObject
{
    Q_OBJECT
private slots:
    // With no window at all the link carries the conversation from the probe
    // to the volume reads, keeps what it learned in its state and Info.ini
    // and reports it.
    void startUpWithoutWindows()
    {
        testsupport::VirtualClock clock;
        Line line(clock, 1, kNine);
        QVERIFY(line.link.open());
        clock.advance(2000);

        QCOMPARE(line.port.writtenHex(), (QStringList{kProbe, kPresence, kModelRequest,
                                                      kPanelRequest, kVolumeRead, kMicRead}));
        // The volume reads 500 ms apart; the model request 200 ms after "PC here".
        const QList<qint64> t = line.port.writtenTimes();
        QCOMPARE(t[2] - t[1], 200);
        QCOMPARE(t[5] - t[4], 500);

        const console::ConsoleState& s = line.state;
        QVERIFY(s.Connected && !s.HandshakePending && s.SecurityFirmware);
        QCOMPARE(s.modelCode, 9);
        QCOMPARE(s.digitalEdition, 1);
        QCOMPARE(s.tvModule, 1);
        QVERIFY(s.AluPanel && s.BigPanel && s.PanelInfoSeen && !s.FirstPanelInfo);
        QVERIFY(!line.link.panelInfoTimer()->isActive());

        QCOMPARE(line.connected.count(), 1);
        QCOMPARE(line.connected[0][0].toString(), QStringLiteral("电脑与中控连接成功！"));
        QCOMPARE(line.models.count(), 1);
        QCOMPARE(line.modelOfReport(0), 9);
        QCOMPARE(line.panels.count(), 1);
        QCOMPARE(line.panels[0][0].toByteArray(), kNine.panel);
        QVERIFY(line.panels[0][1].toBool());
        QCOMPARE(line.adapted.count(), 2); // after the model and after the first panel answer
        QCOMPARE(line.readsDone.count(), 1);

        QCOMPARE(line.info("Option", "COM"), 1);
        QCOMPARE(line.info("Control", "ConXH"), 9);
        QCOMPARE(line.info("Control", "ShumaInt"), 1);
        QCOMPARE(line.info("Control", "TVInt"), 1);
    }

    // Two lines to two controllers in one process, on one clock: each core
    // has its own state, files, answer table and command database, and an
    // answer on one line never reaches the other core.
    void twoCoresShareNothing()
    {
        testsupport::VirtualClock clock;
        Line a(clock, 1, kNine);
        Line b(clock, 2, kBrenik);
        QVERIFY(a.link.open());
        QVERIFY(b.link.open());
        clock.advance(2000);

        QCOMPARE(a.port.openedDevice(), QStringLiteral("fake1"));
        QCOMPARE(b.port.openedDevice(), QStringLiteral("fake2"));
        for (const Line* line : {&a, &b}) {
            QCOMPARE(line->port.writtenHex(), (QStringList{kProbe, kPresence, kModelRequest,
                                                           kPanelRequest, kVolumeRead, kMicRead}));
            QCOMPARE(line->connected.count(), 1);
            QCOMPARE(line->models.count(), 1);
            QCOMPARE(line->panels.count(), 1);
        }
        QCOMPARE(a.modelOfReport(0), 9);
        QCOMPARE(b.modelOfReport(0), 1);
        QCOMPARE(a.panels[0][0].toByteArray(), kNine.panel);
        QCOMPARE(b.panels[0][0].toByteArray(), kBrenik.panel);

        QCOMPARE(a.state.ComNumber, 1);
        QCOMPARE(b.state.ComNumber, 2);
        QVERIFY(a.state.SecurityFirmware && !b.state.SecurityFirmware);
        QCOMPARE(a.state.modelCode, 9);
        QCOMPARE(b.state.modelCode, 1);
        QVERIFY(!a.state.brenikVariant && b.state.brenikVariant);
        QVERIFY(a.state.AluPanel && !b.state.AluPanel);
        QVERIFY(a.state.BigPanel && !b.state.BigPanel);

        QCOMPARE(a.info("Option", "COM"), 1);
        QCOMPARE(b.info("Option", "COM"), 2);
        QCOMPARE(a.info("Control", "ConXH"), 9);
        QCOMPARE(b.info("Control", "ConXH"), 1);
        QVERIFY(a.core->InfoIni.path() != b.core->InfoIni.path());

        // Each its own command database, from its own folder.
        QVERIFY(a.commands.library() && b.commands.library() &&
                a.commands.library() != b.commands.library());
        QCOMPARE(a.commands.database()->path(), a.dir.filePath(QStringLiteral("Data/Sysdata.db")));
        QCOMPARE(b.commands.database()->path(), b.dir.filePath(QStringLiteral("Data/Sysdata.db")));

        // A row a window adds to one table is not in the other, and is called
        // for answers on its own line only.
        QObject window;
        int calls = 0;
        a.link.addRow(&window, {16,
                                25,
                                {},
                                {},
                                [&](const busframe::AnswerView&) { ++calls; },
                                QStringLiteral("Window")});
        QCOMPARE(rowsOf(a.link, QStringLiteral("Window")), 1);
        QCOMPARE(rowsOf(b.link, QStringLiteral("Window")), 0);
        QCOMPARE(a.link.dispatcher().rows().size(), b.link.dispatcher().rows().size() + 1);
        b.port.inject(hex("FE 10 01 19 01"));
        clock.advance(10);
        QCOMPARE(calls, 0);
        a.port.inject(hex("FE 10 01 19 01"));
        clock.advance(10);
        QCOMPARE(calls, 1);

        // A later model answer on one line changes that core alone.
        a.port.inject(hex("FE 14 01 1C 00 00 00 0A 00 00 00"));
        clock.advance(10);
        QCOMPARE(a.state.modelCode, 10);
        QCOMPARE(b.state.modelCode, 1);
        QCOMPARE(a.models.count(), 2);
        QCOMPARE(b.models.count(), 1);
        QCOMPARE(b.info("Control", "ConXH"), 1);

        // One line lost: the other stays connected and hears nothing of it.
        a.port.loseLine();
        QCOMPARE(a.lost.count(), 1);
        QCOMPARE(b.lost.count(), 0);
        QVERIFY(!a.state.Connected && b.state.Connected);
        QVERIFY(a.link.lineIsLost() && !b.link.lineIsLost());
    }

    // An answer on one line that arrives while the other core waits for its
    // own probe answer is handled there and then, by its own core.
    void answerDuringTheOtherCoresWait()
    {
        testsupport::VirtualClock clock;
        Line a(clock, 1, kNine);
        Line b(clock, 2, {});
        QVERIFY(!b.link.open()); // silent: both probes unanswered
        b.port.clearWritten();
        b.port.setPeer([](const QByteArray& frame) { return kBrenik.answer(frame); });
        // B's controller wakes up: its answer falls due inside A's probe wait.
        b.port.inject(kBrenik.handshake, 200);

        QVERIFY(a.link.open());
        QCOMPARE(b.connected.count(), 1);
        QVERIFY(b.state.Connected && !b.state.SecurityFirmware);
        QVERIFY(a.state.SecurityFirmware);
        QCOMPARE(b.port.writtenHex().mid(0, 2), (QStringList{kPresence, kModelRequest}));

        clock.advance(2000);
        QCOMPARE(a.port.writtenHex(), (QStringList{kProbe, kPresence, kModelRequest, kPanelRequest,
                                                   kVolumeRead, kMicRead}));
        QCOMPARE(b.port.writtenHex(),
                 (QStringList{kPresence, kModelRequest, kPanelRequest, kVolumeRead, kMicRead}));
        QCOMPARE(a.state.modelCode, 9);
        QCOMPARE(b.state.modelCode, 1);
        QCOMPARE(a.connected.count(), 1);
        QCOMPARE(b.connected.count(), 1);
    }

    // Two whole consoles, windows included: one controller's answers show in
    // its own windows only.
    void twoConsolesWithWindows()
    {
        ConsoleFixture first;
        ConsoleFixture second;
        first.startConnected();
        second.startConnected();
        first.receive(hex("FE 14 01 1C 00 00 00 09 00 00 05"));
        QCOMPARE(first.form->windows().Ver->Label6->text(),
                 QStringLiteral("产品类别:数码电视中控"));
        QVERIFY(second.form->windows().Ver->Label6->text() !=
                first.form->windows().Ver->Label6->text());
        QCOMPARE(first.state.modelCode, 9);
        QCOMPARE(second.state.modelCode, 0);
        QCOMPARE(first.port.writtenHex(), QStringList{kPanelRequest});
        QVERIFY(second.port.written().isEmpty());
        QVERIFY(first.form->Timer1->isActive());
        QVERIFY(!second.form->Timer1->isActive());
        QCOMPARE(rowsOf(first.link, QStringLiteral("TSetup")),
                 rowsOf(second.link, QStringLiteral("TSetup")));
        QVERIFY(first.form->windows().Setup != second.form->windows().Setup);
    }
};

QTEST_MAIN(TestConsoleCores)
#include "tst_consolecores.moc"
