// busim's request reader over any byte stream: frames come out whole, junk is
// dropped, and the reader never holds more than it was fed.
#include "fuzzsupport.h"
#include "sim/framereader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 31;
    const char* input = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = static_cast<qsizetype>(size - 1);
    sim::FrameReader reader;
    qsizetype fed = 0;
    qsizetype out = 0;
    for (qsizetype at = 0; at < length; at += piece) {
        // A view of the input: the reader copies what it keeps.
        const QByteArray part = QByteArray::fromRawData(input + at, std::min(piece, length - at));
        reader.feed(part);
        fed += part.size();
        for (int guard = 0; guard < 10000; ++guard) {
            QByteArray payload, dropped;
            const auto verdict = reader.next(&payload, &dropped);
            out += dropped.size();
            if (verdict == sim::FrameReader::Verdict::Incomplete)
                break;
            if (verdict == sim::FrameReader::Verdict::Ok)
                out += payload.size() + 4; // FE 01 payload checksum FF
        }
        fuzzsupport::check(reader.buffered() + out == fed,
                           "every byte a frame, junk or still buffered");
    }
    return 0;
}
