// The card tool's receive parser: one input is the state the chunk meets
// (three bytes) and the chunk; the pacing timers' ticks follow it.
#include "cardtool/link/cardstate.h"
#include "cardtool/link/receiveparser.h"
#include "fuzzsupport.h"

#include <QTemporaryDir>

namespace
{
QTemporaryDir* dir = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    cardtool::CardState state;
    state.ExeDir = dir->path() + QLatin1Char('/');
    state.BackupFile = std::make_unique<platform::IniFile>(dir->filePath("backup.ini"));
    state.ReadMode = static_cast<cardtool::StoredList>(data[0] % 3);
    state.Transfer = static_cast<cardtool::CardTransfer>((data[0] >> 2) % 3);
    state.HandshakePending = data[0] & 0x10;
    state.ReadTotal = data[1];
    state.ReadIndex = data[2];
    cardtool::ReceiveParser parser(state);
    const cardtool::ReaderEffects fx = parser.parse(fuzzsupport::bytes(data + 3, size - 3));
    // Whatever an answer says, the grid never grows beyond what a reader holds.
    for (const auto& cell : fx.cells)
        fuzzsupport::check(cell.row >= 0 && cell.row <= 65536, "grid row within range");
    (void)parser.recordTick();
    (void)parser.restoreTick();
    return 0;
}
