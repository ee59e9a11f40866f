// Command execution cost: the time from exec_button_cmds to the first frame on
// the line (database lookup included) and, for a ten-command button, the time
// spent beyond the sum of its delays. Real clock, real SQLite file, a port
// double that only records write times.
#include "busframe/serialport.h"
#include "console/buttons/buttondb.h"
#include "console/buttons/commandlibrary.h"
#include "console/core/consolecore.h"
#include "console/core/consolestate.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace
{

// Builds a temporary SQLite CmdData table of 7084 rows: 7 models, 4 Shuma/TV pairs, 11 rows for
// ZhuButtonID 0 and 22 for each of 1 to 11. Each row holds ten commands with a 2 ms delay. It then
// runs console::CommandLibrary::runButtonCommands 200 times against that table. TimedPort stamps
// each written frame on the same QElapsedTimer the loop reads, so each run yields the delay to the
// first write and the time spent beyond the 20 ms of delays. The medians of both are printed. The
// setup connection is closed and removed before ButtonDb opens the file itself.
class TimedPort : public busframe::SerialPort
{
public:
    explicit TimedPort(const QElapsedTimer& t) : m_t(t) {}
    busframe::OpenResult open(const QString&, int) override { return {}; }
    void close() override {}
    bool isOpen() const override { return true; }
    void write(const QByteArray&) override { writes.append(m_t.nsecsElapsed()); }
    void setChunkHandler(ChunkHandler) override {}
    QList<qint64> writes;

private:
    // Held by reference: the timer must outlive the port, and it is started before the first run
    // so that every write time shares the loop's origin.
    const QElapsedTimer& m_t;
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // Upper median for an even count: with 200 runs this is element 100 of the sorted list; 0 on
    // an empty list.
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + "/Sysdata.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-setup");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        QString cols = "ConXH INTEGER, ZhuButtonID INTEGER, ButtonID INTEGER, Shuma INTEGER, TV "
                       "INTEGER, Buttonname TEXT, KeJian INTEGER";
        for (int n = 1; n <= 10; ++n)
            cols += QString(", cmd%1 INTEGER, cmd%2 INTEGER, cmd%3 INTEGER, delay%4 INTEGER")
                        .arg(n * 10 + 1)
                        .arg(n * 10 + 2)
                        .arg(n * 10 + 3)
                        .arg(n);
        q.exec("CREATE TABLE CmdData (" + cols + ")");
        // With this unique index, inserting a second row with the same five key values fails, so
        // each key combination has at most one row.
        q.exec("CREATE UNIQUE INDEX k ON CmdData (ConXH, ZhuButtonID, ButtonID, Shuma, TV)");
        // One transaction around all inserts keeps the setup to a single commit instead of one per
        // row.
        db.transaction();
        // A realistic table size: every model, edition and page.
        for (int model : {1, 6, 8, 9, 10, 16, 18})
            for (int f = 0; f < 4; ++f)
                for (int zhu = 0; zhu <= 11; ++zhu)
                    for (int id = zhu ? 21 : 1; id <= (zhu ? 42 : 11); ++id) {
                        QString vals = QString("%1, %2, %3, %4, %5, 'b', 1")
                                           .arg(model)
                                           .arg(zhu)
                                           .arg(id)
                                           .arg(f & 1)
                                           .arg(f >> 1);
                        QString names =
                            "ConXH, ZhuButtonID, ButtonID, Shuma, TV, Buttonname, KeJian";
                        for (int n = 1; n <= 10; ++n) {
                            names += QString(", cmd%1, cmd%2, cmd%3, delay%4")
                                         .arg(n * 10 + 1)
                                         .arg(n * 10 + 2)
                                         .arg(n * 10 + 3)
                                         .arg(n);
                            // Every row gets the same ten triples 20, 80 + n, 1, each with delay
                            // 2, so all rows cost the same to run whichever one is looked up.
                            vals += QString(", 20, %1, 1, 2").arg(80 + n);
                        }
                        q.exec(QString("INSERT INTO CmdData (%1) VALUES (%2)").arg(names, vals));
                    }
        db.commit();
    }
    QSqlDatabase::removeDatabase("bench-setup");

    QElapsedTimer t;
    t.start();
    TimedPort port(t);
    platform::RealClock clock;
    console::ConsoleCore core(port, clock, QFileInfo(path).path());
    console::ButtonDb db(path);
    console::CommandLibrary lib(db, core.state, core.link);

    const int runs = 200;
    QList<double> firstFrameUs, overheadMs;
    for (int i = 0; i < runs; ++i) {
        port.writes.clear();
        const qint64 start = t.nsecsElapsed();
        // The third value runs through 21 to 42 over 22 runs, the same range the setup wrote for
        // ButtonID under every nonzero ZhuButtonID.
        lib.runButtonCommands({9, 1, 21 + i % 22, 0, 0});
        const qint64 end = t.nsecsElapsed();
        // value(0) gives 0 when nothing was written, which would show up as a negative time here.
        firstFrameUs.append((port.writes.value(0) - start) / 1000.0);
        // Ten commands with 2 ms each: 20 ms of required waiting.
        overheadMs.append((end - start) / 1e6 - 20.0);
    }
    std::printf("buttons: %d runs, ten-command button, 2 ms delay per command\n", runs);
    std::printf("  click to first frame written (median): %.1f us\n", median(firstFrameUs));
    std::printf("  overhead beyond the sum of delays (median): %.2f ms (%.3f ms per command)\n",
                median(overheadMs), median(overheadMs) / 10);
    return 0;
}
