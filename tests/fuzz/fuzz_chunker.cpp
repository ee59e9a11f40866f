// Cuts the input into chunks the way the line does; every byte comes out once,
// in order, in chunks of at most 2048 bytes. The first byte sets the pieces'
// size, as bytes arrive from a driver in pieces. One chunker serves every
// input (reset between them, as the line's close does), and the pieces are
// views of the input, so that an input costs what the chunker does with it.
#include "busframe/chunker.h"
#include "fuzzsupport.h"

namespace
{
busframe::Chunker* chunker = nullptr;
QByteArray* out = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    chunker = new busframe::Chunker;
    out = new QByteArray;
    chunker->setHandler([](const QByteArray& chunk) {
        fuzzsupport::check(!chunk.isEmpty() && chunk.size() <= busframe::kMaxChunkBytes,
                           "chunk size");
        out->append(chunk);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 97;
    const char* input = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = static_cast<qsizetype>(size - 1);
    chunker->reset();
    out->clear();
    for (qsizetype at = 0; at < length; at += piece)
        chunker->feed(QByteArray::fromRawData(input + at, std::min(piece, length - at)));
    chunker->flushPending();
    fuzzsupport::check(*out == QByteArrayView(input, length), "every byte once, in order");
    return 0;
}
