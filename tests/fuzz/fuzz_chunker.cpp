// Cuts the input into chunks the way the line does; every byte comes out once,
// in order, in chunks of at most 2048 bytes. The first byte sets the pieces'
// size, as bytes arrive from a driver in pieces.
#include "busframe/chunker.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 97;
    const QByteArray input = fuzzsupport::bytes(data + 1, size - 1);
    busframe::Chunker chunker;
    QByteArray out;
    chunker.setHandler([&out](const QByteArray& chunk) {
        fuzzsupport::check(!chunk.isEmpty() && chunk.size() <= busframe::kMaxChunkBytes,
                           "chunk size");
        out += chunk;
    });
    for (qsizetype at = 0; at < input.size(); at += piece)
        chunker.feed(input.mid(at, piece));
    chunker.flushPending();
    fuzzsupport::check(out == input, "every byte once, in order");
    return 0;
}
