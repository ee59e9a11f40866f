// Frame building, writing and chunk cutting. Prints nanoseconds per operation.
#include "busframe/chunker.h"
#include "busframe/frame.h"
#include "busframe/lineport.h"
#include "ptypair.h"
#include "sim/framereader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace
{

// Calls op with indices 0 to iterations − 1 and returns the mean ns per call, loop and lambda cost
// included; with 1 iteration it times one whole job.
template <typename F> double nsPerOp(int iterations, F&& op)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < iterations; ++i)
        op(i);
    return static_cast<double>(t.nsecsElapsed()) / iterations;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Results go into a volatile int so the timed calls are kept; main's return value reads it at
    // the end.
    volatile int sink = 0;

    // i & 0xFF keeps the last byte in 0..255.
    const double build = nsPerOp(1'000'000, [&](int i) {
        sink = sink + static_cast<int>(busframe::buildFrame({20, 82, i & 0xFF}).size());
    });
    std::printf("build 3-byte frame:              %8.1f ns\n", build);

    std::vector<quint8> block(132, 0x5A);
    const double buildLong = nsPerOp(200'000, [&](int) {
        sink = sink + static_cast<int>(busframe::buildFrame(block, 132).size());
    });
    std::printf("build 132-byte frame:            %8.1f ns\n", buildLong);

    testsupport::PtyPair pty;
    busframe::LinePort port;
    // The write timings run only when a pseudo-terminal exists and the port opens at 115200;
    // otherwise their two lines are not printed.
    if (pty.ok() && port.open(pty.slavePath(), 115200).ok) {
        const QByteArray frame = busframe::buildFrame({20, 82, 1});
        const double write = nsPerOp(20'000, [&](int i) {
            port.write(frame);
            // i & 63 is 0 once every 64 writes.
            if ((i & 63) == 0)
                pty.drainMaster(); // keep the terminal's buffer from filling
        });
        std::printf("write a prebuilt frame to a pty:  %8.1f ns\n", write);
        const double both = nsPerOp(20'000, [&](int i) {
            port.write(busframe::buildFrame({20, 82, i & 0xFF}));
            if ((i & 63) == 0)
                pty.drainMaster();
        });
        std::printf("build and write one frame:       %8.1f ns\n", both);
    }

    QByteArray stream;
    // 20,000 frames, whose last two bytes are the low and high bytes of i; i = 300 gives 44 and 1.
    for (int i = 0; i < 20000; ++i)
        stream += busframe::buildFrame({20, 75, i & 0xFF, (i >> 8) & 0xFF});
    busframe::Chunker chunker;
    qsizetype delivered = 0;
    chunker.setHandler([&](const QByteArray& c) { delivered += c.size(); });
    // The stream is fed in 64-byte slices, and flushPending hands over what is left; delivered
    // totals the bytes passed to the handler.
    const double cut = nsPerOp(1, [&](int) {
        for (qsizetype at = 0; at < stream.size(); at += 64)
            chunker.feed(stream.mid(at, 64));
        chunker.flushPending();
    });
    std::printf("cut %lld bytes into 2048-byte chunks: %.3f ms (%.2f ns/byte)\n",
                static_cast<long long>(delivered), cut / 1e6,
                cut / static_cast<double>(stream.size()));

    sim::FrameReader reader;
    int frames = 0;
    // The whole stream is fed at once, and next is called until it reports Incomplete; every other
    // verdict counts as a frame.
    const double parse = nsPerOp(1, [&](int) {
        reader.feed(stream);
        QByteArray payload;
        while (reader.next(&payload) != sim::FrameReader::Verdict::Incomplete)
            ++frames;
    });
    std::printf("find %d request frames in the stream: %.3f ms (%.1f ns/frame)\n", frames,
                parse / 1e6, parse / frames);
    // Returns 1 only if sink happens to equal 42; the comparison makes the final value of sink
    // used.
    return sink == 42 ? 1 : 0;
}
