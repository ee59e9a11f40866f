// A card or module backup file of any content is read and checked without
// harm: either cards the reader can take, or a refusal. The file's bytes are
// read as the INI file on disk would be, from memory.
#include "cardtool/link/backupfiles.h"
#include "fuzzsupport.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const platform::IniFile file = platform::IniFile::fromBytes(fuzzsupport::bytes(data, size));
    const cardtool::backupfiles::CardBackup cards = cardtool::backupfiles::readCardBackup(file);
    fuzzsupport::check(cards.cards.size() <= 65535, "card count");
    if (const auto blocks = cardtool::backupfiles::readModuleBackup(file)) {
        fuzzsupport::check(blocks->size() == 42, "42 blocks");
        for (const QByteArray& b : *blocks)
            fuzzsupport::check(b.size() == 128, "block size");
    }
    return 0;
}
