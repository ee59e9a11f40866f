// The parameter editor's side files of any content: a 232 code table (*.dat),
// a TV channel table (*.tv), a memory backup (*.bak) and a panel backup (INI).
// The first byte picks the kind; for the three images it also says whether the
// bytes are taken as they are or cut and zero-padded to the image's size, so
// that short inputs reach what follows the size check. A file is either
// refused with a message or loaded, and what the grids show of a loaded table
// survives being stored back.
#include "console/setup/codetable.h"
#include "console/core/memorybackup.h"
#include "console/setup/panelbackup.h"
#include "console/setup/tvtable.h"
#include "fuzzsupport.h"
#include "platform/inifile.h"

namespace
{

using namespace console;

// Returns the bytes unchanged unless exact is set. Then it keeps the first size bytes and pads
// with zeros, so 10 bytes for a size of 16 become those 10 and six zero bytes, and any input
// reaches past the loaders' size check.
QByteArray sized(const QByteArray& bytes, qsizetype size, bool exact)
{
    if (!exact)
        return bytes;
    QByteArray out = bytes.left(size);
    out.resize(size, '\0');
    return out;
}

void codeFile(const QByteArray& bytes)
{
    const codes::LoadResult loaded = codes::codeImageFromFile(bytes, QStringLiteral("fuzz.dat"));
    fuzzsupport::check(loaded.error.isEmpty() == (bytes.size() == codes::kImageBytes),
                       "a code table is exactly one image");
    if (!loaded.error.isEmpty())
        return;
    // Each row size reads the same image differently. For each, the rows as shown are stored back,
    // and setFromText is expected to return false then. They must show the same length and command
    // again and leave the image at full size.
    for (const int rowSize : {16, 32, 64}) {
        codes::CodeTable table;
        table.setRowSize(rowSize);
        fuzzsupport::check(table.setImage(loaded.image), "image taken");
        QList<codes::RowText> shown;
        for (int r = 0; r < table.rowsInImage(); ++r)
            shown.append(table.rowText(r));
        fuzzsupport::check(!table.setFromText(shown), "shown rows store back");
        for (int r = 0; r < table.rowsInImage(); ++r) {
            const codes::RowText again = table.rowText(r);
            fuzzsupport::check(again.length == shown[r].length && again.command == shown[r].command,
                               "stored rows show as before");
        }
        fuzzsupport::check(table.image().size() == codes::kImageBytes, "image size");
    }
}

void tvFile(const QByteArray& bytes)
{
    // As with the code table, an input is taken exactly when it is one image long.
    const tvtable::FileResult loaded = tvtable::imageFromFile(bytes);
    fuzzsupport::check(loaded.ok() == (bytes.size() == tvtable::kImageBytes),
                       "a TV table is exactly one image");
    if (!loaded.ok())
        return;
    fuzzsupport::check(loaded.image.size() == tvtable::kImageBytes, "TV image size");
    QStringList shown;
    for (int c = 0; c < tvtable::kChannels; ++c)
        shown.append(tvtable::fileCellText(tvtable::codeAt(loaded.image, c)));
    // Each channel's code is turned into its cell text, and the cells are stored back with the
    // loaded image given as well; this must give the same bytes. The range write that follows
    // covers channels 0 to kChannels - 1, and its result is not checked.
    const tvtable::TableResult back = tvtable::GridToTvTable(shown, loaded.image);
    fuzzsupport::check(back.ok(), "shown channels store back");
    fuzzsupport::check(back.image == loaded.image, "channels keep their codes");
    (void)tvtable::rangeWrite(shown, 0, tvtable::kChannels - 1);
}

void backupFile(const QByteArray& bytes)
{
    const backup::ImageResult loaded = backup::imageFromFile(bytes);
    fuzzsupport::check(loaded.ok() == (bytes.size() == backup::kImageBytes),
                       "a backup is exactly one image");
    if (!loaded.ok())
        return;
    // Each block that blockOrder lists for these arguments must be sent as four leading bytes and
    // then the file's bytes at block times kBlockBytes. For example, block 3 carries the
    // kBlockBytes bytes from offset 3 × kBlockBytes.
    for (const int block : backup::blockOrder(254, false)) {
        const QByteArray request = backup::writeRequest(loaded.image, block);
        fuzzsupport::check(request.size() == 4 + backup::kBlockBytes &&
                               request.mid(4) == loaded.image.mid(block * backup::kBlockBytes,
                                                                  backup::kBlockBytes),
                           "each block sent as it is in the file");
    }
}

void panelFile(const QByteArray& bytes, bool aluminium)
{
    const platform::IniFile ini = platform::IniFile::fromBytes(bytes);
    const panelbackup::ReadResult r = panelbackup::readTables(ini, aluminium);
    // A refused panel file is not checked further. An accepted one must match the kind asked for
    // and hold tables whose projector size depends on that kind. It must read back equal after
    // being written as INI text and give three restore payloads.
    if (!r.ok())
        return;
    fuzzsupport::check(r.tables.aluminium == aluminium, "panel kind");
    fuzzsupport::check(r.tables.projector.size() == (aluminium ? panelbackup::kAluProjectorValues
                                                               : panelbackup::kProjectorValues) &&
                           r.tables.deviceSwitch.size() == panelbackup::kSwitchValues &&
                           r.tables.environment.size() == panelbackup::kEnvironmentValues,
                       "table sizes");
    const panelbackup::ReadResult again = panelbackup::readTables(
        platform::IniFile::fromBytes(panelbackup::iniText(r.tables)), aluminium);
    fuzzsupport::check(again.ok() && again.tables == r.tables, "tables written read back");
    fuzzsupport::check(panelbackup::restorePayloads(r.tables).size() == 3, "three payloads");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const quint8 kind = data[0];
    // Bit 0x10 asks for the sized image and bits 0 to 2 pick the kind. Kinds 5 to 7 test nothing,
    // and the two panel kinds ignore the sized bit. For example, first byte 0x12 gives a backup
    // cut or padded to kImageBytes.
    const bool exact = kind & 0x10;
    const QByteArray bytes = fuzzsupport::bytes(data + 1, size - 1);
    switch (kind & 0x07) {
    case 0:
        codeFile(sized(bytes, codes::kImageBytes, exact));
        break;
    case 1:
        tvFile(sized(bytes, tvtable::kImageBytes, exact));
        break;
    case 2:
        backupFile(sized(bytes, backup::kImageBytes, exact));
        break;
    case 3:
        panelFile(bytes, false);
        break;
    case 4:
        panelFile(bytes, true);
        break;
    default:
        break;
    }
    return 0;
}
