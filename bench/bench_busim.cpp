// busim: cost of finding and answering frames, and answer round trips through
// the production line port against the real busim process. Prints numbers
// only; nothing here is a pass/fail check.
#include "busframe/frame.h"
#include "busframe/lineport.h"
#include "busimprocess.h"
#include "sim/controller.h"
#include "sim/reader.h"
#include "sim/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace
{

// Measures busim in two ways and prints the figures. sessionThroughput feeds an in-process
// sim::Session a prebuilt stream of 2000 request frames twenty times and reports microseconds per
// frame. lineRoundTrips starts a busim process through testsupport::BusimProcess and opens a
// busframe::LinePort on its device at 2400. It then times requests with roundTrip, which spins a
// local event loop until the expected number of answer chunks has arrived or five seconds pass.
// main runs the session figure once, then the line figures over an unpaced pty, a pty at 9600 baud
// and TCP. A busim that fails to start, or a device that cannot be opened, only prints its error.
void sessionThroughput()
{
    sim::Bus bus;
    bus.add(std::make_unique<sim::Controller>());
    sim::ReaderOptions reader;
    reader.seedCards = 200;
    bus.add(std::make_unique<sim::Reader>(reader));
    sim::Session session(bus, {});
    QByteArray stream;
    for (int i = 0; i < 1000; ++i) {
        stream += busframe::buildFrame({21, 96, i % 32});
        stream += busframe::buildFrame({6, 24, 0, 1 + i % 200});
    }
    QElapsedTimer t;
    t.start();
    qsizetype answers = 0;
    for (int round = 0; round < 20; ++round)
        answers += session.receive(stream, round).size();
    // Divides by 20 rounds of 2000 frames each (1000 loop passes, two frames a pass), so the
    // figure is per frame, not per pass.
    const double us = double(t.nsecsElapsed()) / 1000.0 / (20.0 * 2000.0);
    std::printf("session: %.2f us per request frame (%lld answers)\n", us, qlonglong(answers));
}

// Wall time from writing a request until its answers have arrived as chunks
// (the line port ends a chunk after 100 ms of quiet).
double roundTrip(busframe::LinePort& port, const QByteArray& request, int chunks)
{
    int got = 0;
    QEventLoop loop;
    port.setChunkHandler([&](const QByteArray&) {
        // Only the chunk that brings the count to the expected number ends the loop; chunks beyond
        // it are counted but change nothing.
        if (++got == chunks)
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    port.write(request);
    loop.exec();
    // Returns -1 instead of a time when the five-second guard quit the loop before all expected
    // chunks came.
    return got == chunks ? double(t.elapsed()) : -1.0;
}

void lineRoundTrips(const QStringList& args, const char* label)
{
    testsupport::BusimProcess busim(args);
    if (!busim.ok()) {
        std::printf("%s: %s\n", label, qPrintable(busim.error()));
        return;
    }
    busframe::LinePort port;
    if (!port.open(busim.device(), 2400).ok) {
        std::printf("%s: cannot open %s\n", label, qPrintable(busim.device()));
        return;
    }
    QList<double> probe;
    for (int i = 0; i < 10; ++i)
        probe << roundTrip(port, busframe::buildFrame({20, 7, 0}), 1);
    std::sort(probe.begin(), probe.end());
    std::printf("%s: probe round trip median %.0f ms, worst %.0f ms\n", label, probe[5],
                probe.last());

    QElapsedTimer whole;
    whole.start();
    for (int b = 0; b < sim::kModuleBlocks; ++b)
        roundTrip(port, busframe::buildFrame({6, 35, b}), 1);
    std::printf("%s: 42 module blocks read one after another in %lld ms\n", label,
                qlonglong(whole.elapsed()));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    sessionThroughput();
    lineRoundTrips({}, "pty, no pacing");
    lineRoundTrips({"--baud", "9600"}, "pty, 9600 baud");
    lineRoundTrips({"--tcp", "0"}, "tcp");
    return 0;
}
