// Parameter editor: a full backup and a full restore of a model 9 controller
// (255 blocks) against busim at 2400 and 9600 baud, beside the floor: the
// wire time of every byte both ways (busim paces requests too), the sleeps
// between blocks (10 ms after an answer, 50 ms after an acknowledgement) and
// the line port's 100 ms of quiet that ends each answer. Run by hand, offscreen:
//   QT_QPA_PLATFORM=offscreen ./bench_console_backup [baud...]
#include "busimprocess.h"
#include "console/context/consolecontext.h"
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/core/memorybackup.h"
#include "console/setup/pages/backuppage.h"
#include "console/setup/parametereditor.h"
#include "console/video/systemcapture.h"
#include "liveconsole.h"
#include "platform/clock.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace
{

constexpr double kBitsPerByte = 10.0; // 8-N-1
constexpr int kQuietMs = 100;         // a chunk ends after this much quiet

using Console = bench::LiveConsole;

qsizetype tracedBytes(const testsupport::BusimProcess& busim, char mark)
{
    qsizetype n = 0;
    for (const QString& line : busim.traced(mark))
        n += line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    return n;
}

// Runs one transfer to its message; prints wall time beside the floor.
void measure(const char* name, int baud, Console& c, const testsupport::BusimProcess& busim,
             QPushButton* button, const QString& done, int gapMs)
{
    const qsizetype in0 = tracedBytes(busim, '<'), out0 = tracedBytes(busim, '>');
    const qsizetype answers0 = busim.traced('>').size();
    const qsizetype requests0 = busim.traced('<').size();
    c.dialogs.clear();
    QElapsedTimer t;
    t.start();
    button->click();
    while (!c.dialogs.messages().contains(done) && c.dialogs.messages().isEmpty() &&
           t.elapsed() < 900000)
        QTest::qWait(5);
    const double wall = double(t.elapsed());
    if (!c.dialogs.messages().contains(done)) {
        std::printf("%-8s did not complete: %s\n", name,
                    qPrintable(c.dialogs.messages().join(QLatin1Char('|'))));
        return;
    }
    const qsizetype bytes = tracedBytes(busim, '<') - in0 + tracedBytes(busim, '>') - out0;
    const int answers = int(busim.traced('>').size() - answers0);
    const int requests = int(busim.traced('<').size() - requests0);
    const double wire = bytes * kBitsPerByte * 1000.0 / baud;
    const double waits = double(gapMs) * (requests - 1) + double(kQuietMs) * answers +
                         double(c.state.CmdDelay) * requests;
    const double floor = wire + waits;
    std::printf("%-8s %5d baud: %3d requests, %3d answers, %6lld bytes | wall %8.0f ms | "
                "wire %8.0f + waits %6.0f = %8.0f ms | ratio %.3f\n",
                name, baud, requests, answers, qlonglong(bytes), wall, wire, waits, floor,
                wall / floor);
    std::fflush(stdout);
}

void run(int baud)
{
    QTemporaryDir files;
    const QString bak = files.filePath("bench.bak");
    testsupport::BusimProcess busim(
        {"--trace", "--model", "9", "--baud", QString::number(baud), "--pace-requests"});
    if (!busim.ok()) {
        std::printf("busim did not start: %s\n", qPrintable(busim.error()));
        return;
    }
    Console c(busim.device(), baud);
    if (!c.state.Connected) {
        std::printf("console did not connect to busim\n");
        return;
    }
    // Let the start-up conversation end (model, panel, volumes).
    QTest::qWait(baud < 9600 ? 4000 : 2000);
    console::TSetup& e = *c.form->windows().Setup;
    c.dialogs.files = {bak};
    measure("backup", baud, c, busim, e.page<console::BackupPage>().Button34,
            QStringLiteral("数据备份完成！"), console::backup::kBackupGapMs);
    c.dialogs.files = {bak};
    measure("restore", baud, c, busim, e.page<console::BackupPage>().Button35,
            QStringLiteral("数据恢复完成！"), console::backup::kRestoreGapMs);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QList<int> bauds;
    for (int i = 1; i < argc; ++i)
        bauds << QString::fromLocal8Bit(argv[i]).toInt();
    if (bauds.isEmpty())
        bauds = {2400, 9600};
    for (int baud : bauds)
        run(baud);
    return 0;
}
