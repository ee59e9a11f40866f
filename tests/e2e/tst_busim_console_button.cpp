#include "console/core/consolelink.h"
// A main-button press of the console reaching busim, in real time: the frames
// on the line are those stored for the button in the shipped database.
#include "busframe/frame.h"
#include "busframe/hexformat.h"
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/context/consolecontext.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "liveconsole.h"
#include "platform/clock.h"
#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::BusimProcess;

namespace
{

struct Stored {
    QString frame; // "FE 01 ..."
    int delayMs;
};

// The command list of one button as the database holds it, up to the first
// empty slot.
QList<Stored> storedCommands(const QString& db, int conxh, int main, int button, int shuma, int tv)
{
    QList<Stored> out;
    {
        auto conn =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expected"));
        conn.setDatabaseName(db);
        if (!conn.open())
            return out;
        QSqlQuery q(conn);
        q.prepare(QStringLiteral("SELECT * FROM CmdData WHERE ConXH=? AND ZhuButtonID=? AND "
                                 "ButtonID=? AND Shuma=? AND TV=?"));
        for (int v : {conxh, main, button, shuma, tv})
            q.addBindValue(v);
        if (q.exec() && q.next()) {
            for (int n = 1; n <= 10; ++n) {
                auto cell = [&](const QString& col) { return q.value(col).toInt(); };
                const int m = cell(QStringLiteral("cmd%1%2").arg(n).arg(1));
                if (m == 0)
                    break;
                const QByteArray frame =
                    busframe::buildFrame({m, cell(QStringLiteral("cmd%1%2").arg(n).arg(2)),
                                          cell(QStringLiteral("cmd%1%2").arg(n).arg(3))});
                out.append(
                    {busframe::hexSpaced(frame).trimmed(), cell(QStringLiteral("delay%1").arg(n))});
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("expected"));
    return out;
}

using Heard = BusimProcess::TracedFrame;

QList<Heard> heard(const BusimProcess& busim)
{
    return busim.receivedFrames();
}

} // namespace

class TestBusimConsoleButton : public QObject
{
    Q_OBJECT
private slots:
    void dvdButtonSendsItsStoredCommands();
};

void TestBusimConsoleButton::dvdButtonSendsItsStoredCommands()
{
    const QString binDir = QFileInfo(BusimProcess::executable()).absolutePath();
    const QString seedDb = binDir + QStringLiteral("/Data/Sysdata.db");
    QVERIFY2(QFile::exists(seedDb), qPrintable(seedDb));
    // Model 9, digital edition with TV module, main button 1 (DVD).
    const QList<Stored> expected = storedCommands(seedDb, 9, 0, 1, 1, 1);
    QVERIFY2(!expected.isEmpty(), "no stored commands for the DVD button");

    BusimProcess busim({"--trace", "--model", "9", "--digital", "--tv", "--keys", "48"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    QTemporaryDir dir;
    const QString exeDir = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(exeDir + "Data"));
    QVERIFY(QFile::copy(seedDb, exeDir + "Data/Sysdata.db"));
    QVERIFY(LiveConsole::writeSettings(exeDir, busim.device(), 1));

    LiveConsole live(exeDir);
    console::TForm1* form = live.form.get();
    form->startUp();
    form->show();

    // The start-up conversation ends with the microphone read; the main buttons
    // of the model are shown by then.
    const QString micRead = QStringLiteral("FE 01 15 65 00 7B FF");
    QTRY_VERIFY_WITH_TIMEOUT(!busim.traced('<').filter(micRead).isEmpty(), 5000);
    auto* dvd = form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
    QVERIFY(dvd);
    QTRY_VERIFY_WITH_TIMEOUT(dvd->isVisible(), 2000);
    QVERIFY(live.startupSettled(busim));
    const qsizetype before = heard(busim).size();
    const qsizetype sleepsBefore = live.clock.sleeps.size();

    QTest::mouseClick(dvd, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(heard(busim).size() >= before + expected.size(), 5000);
    const QList<Heard> after = heard(busim).mid(before);
    QStringList frames;
    for (const Heard& h : after)
        frames << h.hex;
    QStringList want;
    for (const Stored& s : expected)
        want << s.frame;
    QCOMPARE(frames.mid(0, want.size()), want);
    // Each frame is followed by its own delay before the next leaves: the
    // console's plain sleeps, not the times busim read the frames at, which a
    // busy machine may bunch together.
    QList<int> wantSleeps;
    for (const Stored& s : expected)
        wantSleeps << s.delayMs;
    QCOMPARE(live.clock.sleeps.mid(sleepsBefore, wantSleeps.size()), wantSleeps);
    live.form.reset();
}

QTEST_MAIN(TestBusimConsoleButton)
#include "tst_busim_console_button.moc"
