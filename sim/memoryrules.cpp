/*
 * Simulates the controller's block memory. The memory starts as a seeded pseudo-random 32 KiB
 * image. payloadLength() tells the framer how long each block request is. handle() answers block
 * reads and stores block writes. dump() mirrors the reachable blocks to a file whenever they
 * change.
 */
#include "sim/memoryrules.h"

#include "busframe/frame.h"
#include "sim/device.h"

#include <QSaveFile>
#include <array>

namespace sim
{

int memoryBlocksForModel(const std::array<quint8, 3>& m)
{
    // Keyed on the model bytes: first byte 9 or 10 gives 255 blocks, first byte 1 or first two
    // bytes 0, 6 give 62, and anything else gives 0.
    if (m[0] == 9 || m[0] == 10)
        return 255;
    if (m[0] == 1 || (m[0] == 0 && m[1] == 6))
        return 62;
    return 0;
}

QByteArray MemoryRules::seeded(quint32 seed)
{
    // xorshift32: the same seed gives the same memory on every run.
    quint32 x = seed ? seed : 0x9E3779B9u;
    // The image is always full size; the block count only limits what is reachable (255 × 128 =
    // 32640 fits).
    QByteArray out(kImageBytes, '\0');
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Each output byte is the top byte of the next state.
        c = char(x >> 24);
    }
    return out;
}

MemoryRules::MemoryRules(MemoryOptions options)
    : m_options(std::move(options)), m_memory(seeded(m_options.seed))
{
    dump();
}

int MemoryRules::payloadLength(quint8 module, quint8 command) const
{
    if (module != kModule || m_options.blocks <= 0)
        return -1;
    // Read payload: module, command, block number.
    if (command == kReadBlock)
        return 3;
    // Write payload: module, command, marker, block number, then the 128 data bytes, which makes
    // 132.
    if (command == kWriteBlock)
        return 4 + kBlockBytes;
    return -1;
}

bool MemoryRules::handle(const QByteArray& payload, QList<QByteArray>* answers)
{
    if (m_options.blocks <= 0 || payloadByte(payload, 0) != kModule)
        return false;
    const quint8 command = payloadByte(payload, 1);
    if (command == kReadBlock) {
        const int block = payloadByte(payload, 2);
        // A block past the memory gets no answer but still counts as handled.
        if (block < m_options.blocks) {
            QByteArray data;
            data.append(char(kBlockMarker)).append(char(block));
            // Example: block 3 answers with bytes 384 to 511.
            data.append(m_memory.mid(block * kBlockBytes, kBlockBytes));
            answers->append(answerFrame(kModule, kReadBlock, data));
        }
        return true;
    }
    if (command == kWriteBlock) {
        const int block = payloadByte(payload, 3);
        if (payloadByte(payload, 2) != kBlockMarker || payload.size() != 4 + kBlockBytes ||
            block >= m_options.blocks)
            return true;
        m_memory.replace(block * kBlockBytes, kBlockBytes, payload.mid(4));
        ++m_blocksWritten;
        dump();
        answers->append(answerFrame(kModule, kAcknowledge, {0}));
        return true;
    }
    return false;
}

void MemoryRules::dump() const
{
    if (m_options.dumpFile.isEmpty())
        return;
    // Only the first blocks × 128 bytes are written. QSaveFile replaces the file only on commit,
    // so a failed write leaves the previous dump.
    const QByteArray blocks = m_memory.left(qsizetype(m_options.blocks) * kBlockBytes);
    QSaveFile f(m_options.dumpFile);
    if (f.open(QIODevice::WriteOnly) && f.write(blocks) == blocks.size())
        f.commit();
}

} // namespace sim
