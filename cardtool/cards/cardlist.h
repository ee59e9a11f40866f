#pragma once

#include "platform/inifile.h"

#include <QList>
#include <QString>

namespace cardtool
{

// The local list of card holders kept in info.ini, section "CardData":
// "TotalCardInt" = N and "Card1" … "CardN" = "card / name / unit / number",
// name and unit padded with spaces to 14 and 30 bytes of ANSI text.
namespace cardlist
{

struct CardHolder {
    QString card;
    QString name;
    QString unit;
    QString number;
    bool operator==(const CardHolder&) const = default;
};

// Which entry field a failed check points at.
enum class Field { None, Card, Name, Unit, Number };

struct EntryCheck {
    Field field = Field::None;
    QString message;
    [[nodiscard]] bool ok() const { return field == Field::None; }
};

constexpr int kNameBytes = 14;
constexpr int kUnitBytes = 30;

// Findc ("find character"): 1-based position of the first `ch` in the trimmed
// text; when absent the trimmed length + 1, or 0 for empty text.
[[nodiscard]] int Findc(const QString& text, QChar ch);

// Number of bytes the text takes in the ANSI (GBK) file.
[[nodiscard]] int ansiBytes(const QString& text);
// `text` followed by spaces up to `bytes` ANSI bytes (nothing added when longer).
[[nodiscard]] QString padToBytes(const QString& text, int bytes);

[[nodiscard]] EntryCheck checkEntry(const QString& card, const QString& name, const QString& unit,
                                    const QString& number);
// The stored value of one entry; fields are trimmed first.
[[nodiscard]] QString entryValue(const QString& card, const QString& name, const QString& unit,
                                 const QString& number);
// Splits a stored value at its " / " separators; missing fields are empty.
[[nodiscard]] CardHolder splitEntry(const QString& value);

// Appends one entry: the entry is written before the raised count, so a
// failed write never leaves a count pointing at a missing entry.
[[nodiscard]] bool appendEntry(platform::IniFile& file, const QString& value);

// Every entry of the file, in order. A count beyond the last stored entry is
// cut to it; a missing entry in between shows as card "0".
[[nodiscard]] QList<CardHolder> readAll(const QString& path);

} // namespace cardlist
} // namespace cardtool
