// The button database's CSV import (and the rows an old database's export
// gives) of any content: every row is taken or refused with its line, rows
// taken are written out and read back unchanged, and the import's plan
// accounts for every row.
#include "console/buttons/cmdcsv.h"
#include "fuzzsupport.h"

namespace
{

using namespace console;

// Rows the database holds before the import: two of model 1 and one of model 9.
QList<cmdcsv::CmdRow> currentRows()
{
    QList<cmdcsv::CmdRow> rows;
    for (const auto& [model, button] : {std::pair{1, 0}, std::pair{1, 2}, std::pair{9, 1}}) {
        cmdcsv::CmdRow row;
        row.numbers[0] = model;
        row.numbers[2] = button;
        row.name = QStringLiteral("按钮%1").arg(button);
        rows.append(row);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::ensureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QList<cmdcsv::CmdRow> current = currentRows();
    const cmdcsv::Checked checked = cmdcsv::parse(fuzzsupport::bytes(data, size));
    fuzzsupport::check(checked.fileError.isEmpty() || checked.rows.isEmpty(),
                       "no rows from a file that is not a table");
    (void)checked.report();
    if (checked.rows.isEmpty())
        return 0;
    const cmdcsv::Checked again =
        cmdcsv::parse("\xEF\xBB\xBF" + cmdcsv::toCsv(checked.rows).toUtf8());
    fuzzsupport::check(again.ok() && again.rows == checked.rows, "rows written read back");
    // Keys are unique on both sides: each current row is changed, unchanged or
    // (replacing) removed, and each incoming row added, changed or unchanged.
    const qsizetype n = checked.rows.size();
    const qsizetype c = current.size();
    const cmdcsv::Plan merge = cmdcsv::plan(current, checked.rows, cmdcsv::Mode::Merge);
    fuzzsupport::check(merge.removed.isEmpty() && merge.changed.size() + merge.unchanged == c,
                       "a merge keeps every current row");
    const cmdcsv::Plan replace = cmdcsv::plan(current, checked.rows, cmdcsv::Mode::Replace);
    fuzzsupport::check(replace.changed.size() + replace.unchanged + replace.removed.size() == c &&
                           replace.added.size() + replace.changed.size() + replace.unchanged == n,
                       "a replace accounts for every row");
    fuzzsupport::check(merge.added == replace.added && merge.changed == replace.changed,
                       "both modes add and change the same rows");
    (void)merge.describe();
    return 0;
}
