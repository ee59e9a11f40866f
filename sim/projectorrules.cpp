/*
 * Simulates the projector-side commands of modules 16 and 20. addProjectorRules only registers
 * plain read/write pairs in a ParameterStore. ProjectorRules keeps the state that does not fit one
 * stored value per command: a code image written and read back one row at a time, a 24-bit lamp
 * counter, and the key codes of the last learn and test requests. handle routes on the module byte
 * to handleProjector or handleMain and returns false for anything it does not know, so a caller
 * can offer the request to other handlers.
 */
#include "sim/projectorrules.h"

#include "sim/device.h"

namespace sim
{

namespace
{
constexpr quint8 kProjector = 16;
constexpr quint8 kMain = 20;

// Module 16.
constexpr quint8 kLearnProgress = 0;
constexpr quint8 kTestFirst = 16; // test commands 16..23: the controller emits a code
constexpr quint8 kTestLast = 23;
constexpr quint8 kLearn = 36;
constexpr quint8 kLearnSpecial = 37;
constexpr quint8 kWriteCodeRow = 196;
constexpr quint8 kReadCodeRow = 197;
constexpr quint8 kSendCodeRow = 198;
// Module 20.
constexpr quint8 kReadLamp = 12;
constexpr quint8 kWriteLampHigh = 13;
constexpr quint8 kWriteLampMiddle = 14;
constexpr quint8 kWriteLampLow = 15;
// The counter is three bytes on the line.
constexpr quint32 kLampMask = 0xFFFFFF;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v & 0xFF));
    return out;
}
} // namespace

// Only the first two model bytes matter. A first byte of 6 gives 16. A first byte of 8, or 0
// followed by 8, gives 32. Anything else gives 64.
int codeRowSizeFor(const std::array<quint8, 3>& m)
{
    if (m[0] == 6)
        return 16;
    if (m[0] == 8 || (m[0] == 0 && m[1] == 8))
        return 32;
    return 64;
}

void addProjectorRules(ParameterStore& store)
{
    using Rule = ParameterStore::Rule;
    // Key mode: two-key, then the presses each way.
    store.addRule(Rule{kProjector, 39, 38, bytes({0, 1, 1}), false, 0, 5});
    // Projector detection and the screen following the projector (0 on, 255 off).
    store.addRule(Rule{kProjector, 41, 40, bytes({0}), false, 0, 3});
    store.addRule(Rule{kMain, 90, 89, bytes({0}), false, 0, 3});
    // Detect times at switch-on and switch-off, 0.1 s.
    store.addRule(Rule{kProjector, 43, 42, bytes({20, 80}), false, 0, 4});
    // Port modes 1 to 3: 4800 baud, no parity.
    store.addRule(Rule{kProjector, 193, 192, bytes({0x04}), false, 0, 3});
    store.addRule(Rule{kProjector, 200, 199, bytes({0x04}), false, 0, 3});
    store.addRule(Rule{kProjector, 203, 202, bytes({0x04}), false, 0, 3});
}

ProjectorRules::ProjectorRules(ProjectorOptions options)
    : m_options(options), m_lampSeconds(options.lampSeconds & kLampMask)
{
    // The row size must split the image exactly. A size of 1 or less, or one like 48 (2048 % 48 =
    // 32), falls back to 64, so rows = kImageBytes / rowSize is whole and at least 1.
    if (m_options.codeRowSize <= 1 || kImageBytes % m_options.codeRowSize != 0)
        m_options.codeRowSize = 64;
}

int ProjectorRules::payloadLength(quint8 module, quint8 command) const
{
    if (module == kProjector) {
        // A row write is module, command, length byte, row number, then codeRowSize bytes: 68 for
        // 64-byte rows.
        if (command == kWriteCodeRow)
            return 4 + m_options.codeRowSize;
        if (command == kReadCodeRow || command == kSendCodeRow || command == kLearn ||
            command == kLearnSpecial || (command >= kTestFirst && command <= kTestLast))
            return 3;
    }
    if (module == kMain && command >= kReadLamp && command <= kWriteLampLow)
        return 3;
    return -1;
}

bool ProjectorRules::handle(const QByteArray& payload, QList<QByteArray>* answers)
{
    const quint8 module = payloadByte(payload, 0);
    const quint8 command = payloadByte(payload, 1);
    if (module == kProjector)
        return handleProjector(command, payload, answers);
    if (module == kMain)
        return handleMain(command, payload, answers);
    return false;
}

bool ProjectorRules::handleProjector(quint8 command, const QByteArray& payload,
                                     QList<QByteArray>* answers)
{
    const int rowSize = m_options.codeRowSize;
    const int rows = kImageBytes / rowSize;
    switch (command) {
    case kWriteCodeRow: {
        // A row outside the image, or a write of another row size, is not stored.
        const int row = payloadByte(payload, 3);
        // The length byte is the row size plus one (65 for 64-byte rows), the same byte a read
        // answers. With 64-byte rows there are 32 rows, so row 32 or above is ignored but still
        // counts as handled.
        if (payloadByte(payload, 2) == rowSize + 1 && row < rows && payload.size() == 4 + rowSize)
            m_image.replace(qsizetype(row) * rowSize, rowSize, payload.mid(4, rowSize));
        return true;
    }
    case kReadCodeRow: {
        const int row = payloadByte(payload, 2);
        // A row outside the image is consumed without an answer.
        if (row < rows)
            answers->append(answerFrame(kProjector, kReadCodeRow,
                                        bytes({rowSize + 1, row}) +
                                            m_image.mid(qsizetype(row) * rowSize, rowSize)));
        return true;
    }
    // Sending a row is accepted with no answer and no state change.
    case kSendCodeRow:
        return true;
    case kLearn:
    case kLearnSpecial:
        // Both learn commands answer progress 0 and then the result, which is 1 when learnFails is
        // set and 0 otherwise.
        m_lastLearned = payloadByte(payload, 2);
        answers->append(answerFrame(kProjector, kLearnProgress, {0}));
        answers->append(answerFrame(kProjector, kLearn, {m_options.learnFails ? 1 : 0}));
        return true;
    default:
        if (command >= kTestFirst && command <= kTestLast) {
            m_lastTested = payloadByte(payload, 2);
            return true;
        }
        return false;
    }
}

bool ProjectorRules::handleMain(quint8 command, const QByteArray& payload,
                                QList<QByteArray>* answers)
{
    // One parameter byte replaces exactly one of the counter's three bytes, so the result stays
    // within 24 bits.
    const quint32 value = payloadByte(payload, 2);
    switch (command) {
    case kReadLamp:
        // The counter goes out high byte first, so 0x012345 is answered as 0x01, 0x23, 0x45.
        answers->append(answerFrame(
            kMain, kReadLamp,
            {int(m_lampSeconds >> 16), int(m_lampSeconds >> 8 & 0xFF), int(m_lampSeconds & 0xFF)}));
        // The counter advances only after the read is answered. The first read reports the
        // starting value, and each later read reports lampStepSeconds more, wrapping at 24 bits.
        m_lampSeconds = (m_lampSeconds + m_options.lampStepSeconds) & kLampMask;
        return true;
    case kWriteLampHigh:
        // Each write keeps the other two bytes: writing 0x12 as the high byte of 0x003456 gives
        // 0x123456.
        m_lampSeconds = (m_lampSeconds & 0x00FFFF) | value << 16;
        return true;
    case kWriteLampMiddle:
        m_lampSeconds = (m_lampSeconds & 0xFF00FF) | value << 8;
        return true;
    case kWriteLampLow:
        m_lampSeconds = (m_lampSeconds & 0xFFFF00) | value;
        return true;
    default:
        return false;
    }
}

} // namespace sim
