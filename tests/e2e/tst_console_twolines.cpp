// Two console cores in one process, each on its own real line to its own
// busim, in real time: each core hears only its own controller.
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/core/consolecore.h"
#include "liveconsole.h"
#include "platform/clock.h"
#include "platform/inifile.h"

#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

namespace
{

// One line without windows: a folder with Info.ini and ports.ini binding COM
// `com` to busim's device, the real port and the core.
struct HeadlessLine {
    QTemporaryDir dir;
    busframe::LinePort port;
    std::unique_ptr<console::ConsoleCore> core;

    HeadlessLine(platform::Clock& clock, const BusimProcess& busim, int com)
    {
        if (!LiveConsole::writeSettings(dir.path() + QLatin1Char('/'), busim.device(), com))
            qFatal("cannot write the settings");
        core = console::createConsoleCore(port, clock, dir.path());
    }
    [[nodiscard]] int info(const char* section, const char* key) const
    {
        return core->InfoIni.readInteger(QString::fromLatin1(section), QString::fromLatin1(key),
                                         -1);
    }
};

} // namespace

class TestConsoleTwoLines : public QObject
{
    Q_OBJECT
private slots:
    void eachCoreHearsItsOwnController()
    {
        BusimProcess nine({"--trace", "--model", "9", "--panel", "aluminium"});
        BusimProcess brenik(
            {"--trace", "--model-bytes", "1,1,0", "--firmware", "6.0.0", "--panel", "standard"});
        QVERIFY2(nine.ok(), qPrintable(nine.error()));
        QVERIFY2(brenik.ok(), qPrintable(brenik.error()));
        platform::RealClock clock;
        HeadlessLine a(clock, nine, 1);
        HeadlessLine b(clock, brenik, 2);

        QVERIFY(a.core->link.open());
        QVERIFY(b.core->link.open());
        // The conversation ends with the microphone read after the panel answer.
        const auto settled = [](const BusimProcess& busim) {
            return !busim.traced('<').filter(QStringLiteral("FE 01 15 65 00 7B FF")).isEmpty();
        };
        QVERIFY(QTest::qWaitFor([&] { return settled(nine) && settled(brenik); }, 8000));
        QVERIFY(QTest::qWaitFor(
            [&] { return a.core->state.PanelInfoSeen && b.core->state.PanelInfoSeen; }, 3000));

        const console::ConsoleState& sa = a.core->state;
        const console::ConsoleState& sb = b.core->state;
        QVERIFY(sa.Connected && sb.Connected);
        QCOMPARE(sa.modelCode, 9);
        QCOMPARE(sb.modelCode, 1);
        QVERIFY(!sa.brenikVariant && sb.brenikVariant);
        QVERIFY(sa.SecurityFirmware && !sb.SecurityFirmware);
        QVERIFY(sa.AluPanel && !sb.AluPanel);
        QCOMPARE(a.info("Option", "COM"), 1);
        QCOMPARE(b.info("Option", "COM"), 2);
        QCOMPARE(a.info("Control", "ConXH"), 9);
        QCOMPARE(b.info("Control", "ConXH"), 1);
        // Each controller heard one conversation: one "PC here", one model request.
        for (const BusimProcess* busim : {&nine, &brenik}) {
            const QStringList heard = busim->traced('<');
            QCOMPARE(heard.count(QStringLiteral("FE 01 14 1B 01 31 FF")), 1);
            QCOMPARE(heard.count(QStringLiteral("FE 01 14 1C 00 31 FF")), 1);
        }
    }
};

QTEST_MAIN(TestConsoleTwoLines)
#include "tst_console_twolines.moc"
