// Soak run: the console against busim at 2400 baud with lost answers, split
// answers and junk on the line, pressing room buttons and running editor reads
// for a while. Reports resident memory at start and end, the longest time the
// event loop (and so the painting) stood still, and how every read ended.
//
//   bench_console_soak [SECONDS [BUSIM FAULT OPTIONS...]]
//     SECONDS default 600; e.g. 30 for a short run. The fault options replace
//     the default "--lose-every 13 --split-answers --garbage", e.g.
//     bench_console_soak 180 --split-answers
//
// The reads are of the command lists, whose read chain is the same on every
// model (split answers leave the console without its model): written once at
// start, each completed read is compared with what was written.
#include "../tests/e2e/liveconsole.h"
#include "console/buttons/windows/buttonpanels.h"
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "console/setup/pages/commandlistpage.h"
#include "console/setup/parametereditor.h"
#include "platform/widgets/stringgrid.h"
#include "support/busimprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace
{

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 600;
    QStringList faults = {"--lose-every", "13", "--split-answers", "--garbage"};
    if (argc > 2) {
        faults.clear();
        for (int i = 2; i < argc; ++i)
            faults << QString::fromLocal8Bit(argv[i]);
    }

    testsupport::BusimProcess busim(
        QStringList{"--model", "9", "--digital", "--tv", "--baud", "2400"} + faults);
    if (!busim.ok()) {
        std::printf("busim did not start: %s\n", qPrintable(busim.error()));
        return 1;
    }
    QTemporaryDir dir;
    const QString exeDir = dir.path() + QLatin1Char('/');
    {
        QFile info(exeDir + "Info.ini");
        if (!info.open(QIODevice::WriteOnly))
            return 1;
        info.write("[Option]\r\nCOM=1\r\n");
        QFile ports(exeDir + "ports.ini");
        if (!ports.open(QIODevice::WriteOnly))
            return 1;
        ports.write("[Ports]\r\nCOM1=" + busim.device().toLocal8Bit() + "\r\n");
    }
    const QString seed = QStringLiteral(BUILD_BIN_DIR "/Data/Sysdata.db");
    QDir().mkpath(exeDir + "Data");
    QFile::copy(seed, exeDir + "Data/Sysdata.db");

    LiveConsole live(exeDir);
    live.form->startUp();
    live.form->show();
    const long rssStart = rssKb();

    // The event loop's pulse: the longest gap between ticks is the longest
    // time the window could not have been painted.
    QElapsedTimer pulseClock;
    pulseClock.start();
    qint64 lastPulse = 0, longestGap = 0;
    QTimer pulse;
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 now = pulseClock.elapsed();
        longestGap = std::max(longestGap, now - lastPulse);
        lastPulse = now;
    });
    pulse.start(20);

    console::TSetup& editor = *live.form->windows().Setup;
    auto& lists = editor.page<console::CommandListPage>();
    const auto listCells = [&lists] {
        QStringList cells{lists.Edit15->text()};
        for (platform::StringGrid* g : {lists.SG1, lists.SG2})
            for (int row = 1; row <= 10; ++row)
                for (int col = 1; col <= 3; ++col)
                    cells << g->cell(col, row);
        return cells;
    };
    // Values below 240: no half of a split answer starts with FE by chance.
    for (platform::StringGrid* g : {lists.SG1, lists.SG2})
        for (int row = 1; row <= 10; ++row)
            for (int col = 1; col <= 3; ++col)
                g->setCell(col, row,
                           QString::number((row * 23 + col * 7 + (g == lists.SG2)) % 240));
    lists.Edit15->setText(QStringLiteral("193"));
    editor.show();
    lists.Button4->click();
    editor.hide();
    const QStringList written = listCells();

    int presses = 0, reads = 0, readsDone = 0, readsTimedOut = 0, valuesRight = 0;
    bool reading = false;
    QElapsedTimer readClock;
    qint64 readMsTotal = 0, readMsLongest = 0;
    QObject::connect(&live.link, &console::ConsoleLink::editorStatus, [&](const QString& t) {
        if (!reading)
            return;
        if (t == QStringLiteral("读完成！")) {
            reading = false;
            ++readsDone;
            valuesRight += listCells() == written;
            const qint64 ms = readClock.elapsed();
            readMsTotal += ms;
            readMsLongest = std::max(readMsLongest, ms);
        } else if (t == QStringLiteral("超时！")) {
            reading = false;
            ++readsTimedOut;
        }
    });

    QRandomGenerator rng(7);
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (editor.isVisible())
            return;
        const int device = 1 + static_cast<int>(rng.bounded(11));
        // Pressed whether shown or not: a lost model answer leaves them hidden.
        if (QToolButton* b = live.form->panels()->mainButton(device)) {
            b->click();
            ++presses;
        }
    });
    press.start(700);
    QTimer read;
    QObject::connect(&read, &QTimer::timeout, [&] {
        editor.show();
        for (platform::StringGrid* g : {lists.SG1, lists.SG2})
            g->clearCells();
        lists.Edit15->clear();
        reading = true;
        readClock.start();
        lists.Button3Click();
        ++reads;
        // The read runs on; the window closes after its time-out would have passed.
        QTimer::singleShot(7000, &editor, [&editor] { editor.hide(); });
    });
    read.start(9000);

    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();

    const long rssEnd = rssKb();
    std::printf("model %d, connected %d\n", live.state.modelCode, live.state.Connected);
    std::printf("busim faults: %s\n", qPrintable(faults.join(QLatin1Char(' '))));
    std::printf("soak %d s: %d button presses, %d editor reads (%d done, %d timed out)\n", seconds,
                presses, reads, readsDone, readsTimedOut);
    std::printf("reads with the written values: %d of %d done; read time mean %lld ms, "
                "longest %lld ms\n",
                valuesRight, readsDone,
                static_cast<long long>(readsDone ? readMsTotal / readsDone : 0),
                static_cast<long long>(readMsLongest));
    std::printf("resident memory: start %ld KiB, end %ld KiB\n", rssStart, rssEnd);
    std::printf("longest event-loop gap: %lld ms\n", static_cast<long long>(longestGap));
    live.form.reset();
    return 0;
}
