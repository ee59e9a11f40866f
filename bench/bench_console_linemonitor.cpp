// Line monitor costs: 100,000 frames into the history alone (decode, bound),
// the same through the open window (table rows, scrolling), and the files
// written from a full history. Prints figures; asserts nothing.
#include "busframe/frame.h"
#include "console/core/commandnames.h"
#include "platform/widgets/linemonitorwindow.h"
#include "support/scripteddialogs.h"
#include "support/virtualclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace platform::linemonitor;

namespace
{

// Used both as the number of adds in each timed loop and as the divisor for the per-entry figure.
constexpr int kFrames = 100000;

// 256 frames, 64 rounds of four kinds, which the loops below cycle through with i % 256.
QList<QByteArray> traffic()
{
    QList<QByteArray> frames;
    for (int i = 0; i < 64; ++i) {
        // i % 8 varies the last byte over 8 values.
        frames << busframe::buildFrame({20, 75, i % 8});
        frames << QByteArray::fromHex("FE14014B0205");
        frames << busframe::buildFrame({21, 97});
        frames << QByteArray::fromHex("FE1401C8"); // unknown
    }
    return frames;
}

// Total ns / 1e6 gives ms and ns / 1e3 / n gives µs per entry; 50,000,000 ns over 100,000 entries
// prints 50.0 ms and 0.50 us.
void report(const char* what, qint64 ns, int n)
{
    std::printf("%-44s %8.1f ms total, %7.2f us per entry\n", what, ns / 1e6, ns / 1e3 / n);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QList<QByteArray> frames = traffic();
    const Decoder decoder(console::consoleCommandNames());

    {
        Model model(decoder);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kFrames; ++i)
            model.add(i % 2 ? Direction::Received : Direction::Sent, frames[i % frames.size()], i);
        report("history only, 100,000 entries", t.nsecsElapsed(), kFrames);
        // Past the bound: every add also drops the oldest.
        t.restart();
        for (int i = 0; i < kFrames; ++i)
            model.add(Direction::Sent, frames[i % frames.size()], i);
        report("history full, 100,000 more (oldest dropped)", t.nsecsElapsed(), kFrames);

        // The unfiltered list is taken before the timer restarts, so only toCsv is timed.
        const QList<const Entry*> all = model.filtered(std::nullopt);
        t.restart();
        const QString csv = toCsv(all);
        report("CSV of 100,000 entries", t.nsecsElapsed(), kFrames);
        t.restart();
        const QList<const Entry*> main = model.filtered(20);
        report("filter by module over 100,000", t.nsecsElapsed(), kFrames);
        std::printf("  (CSV %lld characters, %lld entries of module 20)\n",
                    static_cast<long long>(csv.size()), static_cast<long long>(main.size()));
    }
    {
        testsupport::VirtualClock clock;
        testsupport::ScriptedDialogs dialogs;
        TLineMonitor window(decoder, clock, dialogs, {});
        window.show();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kFrames; ++i) {
            window.frameSent(frames[i % frames.size()]);
            // The event loop runs once every 1000 frames, so the window's queued work is spread
            // through the loop; the call after the loop runs what is left before the time is read.
            if (i % 1000 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        report("open window, 100,000 entries", t.nsecsElapsed(), kFrames);
    }
    return 0;
}
