/*
 * Reads and sends the stored command slots of one button, and reads and writes that button's whole
 * row for the editor, all through ButtonDb queries keyed by a ButtonKey. loadCommand fills a
 * three-byte buffer, the shared CmdDelay and a no-command flag for one slot. runButtonCommands
 * calls it slot by slot and sends each buffer over the link until the flag is not 0.
 * loadButtonRecord and saveButtonRecord move whole rows between the database and a ButtonRecord.
 */
#include "console/buttons/commandlibrary.h"

#include "console/buttons/buttondb.h"
#include "console/core/consolelink.h"
#include "console/core/consolestate.h"

#include <algorithm>

namespace console
{

namespace
{

QString cmdColumn(int slot, int part)
{
    // Slot then part, with no separator: slot 3 part 2 gives "Cmd32", and slot 10 part 1 gives
    // "Cmd101".
    return QStringLiteral("Cmd%1%2").arg(slot).arg(part);
}

QString delayColumn(int slot)
{
    return QStringLiteral("delay%1").arg(slot);
}

} // namespace

int boundedDelay(qint64 ms)
{
    // Clamps in 64 bits before narrowing, so 90000 becomes 60000 and -5 becomes 0 without
    // overflowing int.
    return static_cast<int>(std::clamp<qint64>(ms, 0, kMaxCmdDelayMs));
}

CommandLibrary::CommandLibrary(ButtonDb& db, ConsoleState& state, ConsoleLink& link)
    : m_db(db), m_state(state), m_link(link)
{
}

void CommandLibrary::loadCommand(const ButtonKey& key, int n)
{
    // Stays -1 unless a readable row with a nonzero first byte is found.
    m_noCommand = -1;
    const QList<QSqlRecord> rows = m_db.select(
        ButtonDb::kOneButtonSql, {key.modelCode, key.ZhuButtonID, key.ButtonID, key.Shuma, key.TV});
    // With several rows for one key the last one read wins, as the walk leaves it.
    for (const QSqlRecord& row : rows) {
        const auto b0 = ButtonDb::intField(row, cmdColumn(n, 1));
        const auto b1 = ButtonDb::intField(row, cmdColumn(n, 2));
        const auto b2 = ButtonDb::intField(row, cmdColumn(n, 3));
        const auto d = ButtonDb::intField(row, delayColumn(n));
        if (!b0 || !b1 || !b2 || !d)
            continue; // an unreadable row is skipped
        // Only the low byte of each stored value is kept, so 300 is sent as 44.
        m_cmd = {static_cast<quint8>(*b0 & 0xFF), static_cast<quint8>(*b1 & 0xFF),
                 static_cast<quint8>(*b2 & 0xFF)};
        m_state.CmdDelay = boundedDelay(*d);
        // A zero first byte marks the slot as empty for runButtonCommands.
        if (m_cmd[0] != 0)
            m_noCommand = 0;
    }
}

void CommandLibrary::runButtonCommands(const ButtonKey& key)
{
    for (int n = 1; n <= kSlotCount; ++n) {
        loadCommand(key, n);
        // Stops at the first slot that has no readable row or has a zero first byte; later slots
        // are not sent even if they are filled.
        if (m_noCommand != 0)
            return;
        m_link.send(std::span<const quint8>(m_cmd), static_cast<int>(m_cmd.size()));
    }
}

ButtonRecord loadButtonRecord(ButtonDb& db, const ButtonKey& key)
{
    ButtonRecord rec;
    rec.ZhuButtonID = key.ZhuButtonID;
    rec.ButtonID = key.ButtonID;
    const QList<QSqlRecord> rows = db.select(
        ButtonDb::kOneButtonSql, {key.modelCode, key.ZhuButtonID, key.ButtonID, key.Shuma, key.TV});
    for (const QSqlRecord& row : rows) {
        // Works on a copy, so a row that fails part way leaves rec as the last complete row read.
        ButtonRecord r = rec;
        const auto name = ButtonDb::textField(row, QStringLiteral("Buttonname"));
        const auto kejian = ButtonDb::intField(row, QStringLiteral("Kejian"));
        if (!name || !kejian)
            continue;
        r.Buttonname = name->trimmed();
        // Any nonzero value, such as 5, is stored in the record as 1.
        r.KeJian = *kejian != 0 ? 1 : 0;
        bool ok = true;
        for (int n = 1; n <= kSlotCount && ok; ++n) {
            for (int part = 1; part <= 3 && ok; ++part) {
                const auto v = ButtonDb::intField(row, cmdColumn(n, part));
                ok = v.has_value();
                if (ok)
                    r.cmd[n - 1][part - 1] = *v;
            }
            const auto d = ButtonDb::intField(row, delayColumn(n));
            ok = ok && d.has_value();
            if (ok)
                r.delay[n - 1] = *d;
        }
        if (ok)
            rec = r;
    }
    return rec;
}

CommandLibrary::SaveResult CommandLibrary::saveButtonRecord(const ButtonKey& key,
                                                            const ButtonRecord& record)
{
    QList<QPair<QString, QVariant>> fields;
    fields.append({QStringLiteral("Buttonname"), record.Buttonname.trimmed()});
    for (int n = 1; n <= kSlotCount; ++n) {
        fields.append({delayColumn(n), record.delay[n - 1]});
        for (int part = 1; part <= 3; ++part)
            fields.append({cmdColumn(n, part), record.cmd[n - 1][part - 1]});
    }
    fields.append({QStringLiteral("kejian"), record.KeJian != 0 ? 1 : 0});
    // Maps the store outcome; Failed leaves the switch and reaches the Failed return below.
    switch (m_db.storeButton(key, fields)) {
    case ButtonDb::Stored::Updated:
        return SaveResult::Modified;
    case ButtonDb::Stored::Added:
        return SaveResult::Added;
    case ButtonDb::Stored::Failed:
        break;
    }
    return SaveResult::Failed;
}

} // namespace console
