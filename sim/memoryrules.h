// busim's parameter memory: 32 KiB per controller, read and written in blocks
// of 128 bytes (module 20, commands 18 and 17).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

namespace sim
{

struct MemoryOptions {
    // Blocks the controller's memory has (0: no block transfer at all; -1:
    // as the controller's model has).
    int blocks = -1;
    // Seed of the memory's start contents (not all zeros, so a backup shows).
    quint32 seed = 1;
    // When set, the memory's blocks are written to this file at start and
    // after every block write (for tests that compare two controllers).
    QString dumpFile;
};

// The blocks of the memory of a model's controller: 255 on 9 and 10, 62 on 1
// and 16 (model bytes as answered), 0 on the others.
[[nodiscard]] int memoryBlocksForModel(const std::array<quint8, 3>& modelBytes);

class MemoryRules
{
public:
    static constexpr quint8 kModule = 20;
    static constexpr quint8 kWriteBlock = 17;
    static constexpr quint8 kReadBlock = 18;
    static constexpr quint8 kAcknowledge = 0;
    static constexpr quint8 kBlockMarker = 129;
    static constexpr int kBlockBytes = 128;
    static constexpr int kImageBytes = 32768;

    explicit MemoryRules(MemoryOptions options);

    // A block read is answered with the block, a block write stored and
    // acknowledged; blocks past the memory get no answer. False when the
    // request is neither.
    bool handle(const QByteArray& payload, QList<QByteArray>* answers);
    [[nodiscard]] int payloadLength(quint8 module, quint8 command) const;

    [[nodiscard]] const QByteArray& memory() const { return m_memory; }
    [[nodiscard]] int blocksWritten() const { return m_blocksWritten; }

    // The start contents of a memory with this seed.
    [[nodiscard]] static QByteArray seeded(quint32 seed);

private:
    void dump() const;

    MemoryOptions m_options;
    QByteArray m_memory;
    int m_blocksWritten = 0;
};

} // namespace sim
