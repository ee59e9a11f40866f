/*
 * Reads and writes the card-holder list kept in an INI file. checkEntry vets the four typed
 * fields, entryValue joins them into one stored line, appendEntry adds that line under the next
 * number, and readAll reads every line back through splitEntry. Findc and padToBytes keep the
 * line's layout: splitting happens at '/', and padding counts encoded bytes rather than
 * characters.
 */
#include "cardtool/cards/cardlist.h"

#include "cardtool/link/readercommands.h"
#include "cardtool/link/settingskeys.h"
#include "platform/ansitext.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace cardtool::cardlist
{

namespace
{

const QString kSeparator = QStringLiteral(" / ");

} // namespace

int Findc(const QString& text, QChar ch)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const qsizetype at = t.indexOf(ch);
    // The result is 1-based so that 0 can mean empty: in "12AB / Li" the '/' is at index 5 and 6
    // is returned; "Li", with no '/', gives 3.
    return at < 0 ? static_cast<int>(t.size()) + 1 : static_cast<int>(at) + 1;
}

int ansiBytes(const QString& text)
{
    return static_cast<int>(platform::toAnsi(text).size());
}

QString padToBytes(const QString& text, int bytes)
{
    const int have = ansiBytes(text);
    // Counts bytes as toAnsi encodes them: if a two-character name takes 4 bytes, 10 spaces are
    // added to reach 14.
    return have >= bytes ? text : text + QString(bytes - have, QLatin1Char(' '));
}

EntryCheck checkEntry(const QString& card, const QString& name, const QString& unit,
                      const QString& number)
{
    const QString c = card.trimmed();
    if (c.size() < 8)
        return {Field::Card, reader::kTooShortText};
    if (c.size() > 8)
        return {Field::Card, reader::kTooLongText};
    if (name.trimmed().isEmpty())
        return {Field::Name, QCoreApplication::translate("Cardlist", "请输入姓名")};
    if (unit.trimmed().isEmpty())
        return {Field::Unit, QCoreApplication::translate("Cardlist", "请输入单位")};
    if (number.trimmed().isEmpty())
        return {Field::Number, QCoreApplication::translate("Cardlist", "请输入编号")};
    return {};
}

QString entryValue(const QString& card, const QString& name, const QString& unit,
                   const QString& number)
{
    return card.trimmed() + kSeparator + padToBytes(name.trimmed(), kNameBytes) + kSeparator +
           padToBytes(unit.trimmed(), kUnitBytes) + kSeparator + number.trimmed();
}

CardHolder splitEntry(const QString& value)
{
    QString s = value.trimmed();
    QString fields[4];
    for (QString& field : fields) {
        const int k = Findc(s, QLatin1Char('/'));
        // An empty remainder stops the loop and leaves the later fields empty. A last field
        // without '/' is taken whole, since Findc then returns its length + 1.
        if (k <= 0)
            break;
        field = s.left(k - 1).trimmed();
        s = s.mid(k).trimmed();
    }
    return {fields[0], fields[1], fields[2], fields[3]};
}

bool appendEntry(platform::IniFile& file, const QString& value)
{
    const int n = std::max(file.readInteger(keys::kCardSection, keys::kCardCount, 0), 0);
    // Keeps n + 1 from overflowing; a negative count is treated as 0.
    if (n == INT_MAX)
        return false;
    return file.writeString(keys::kCardSection, keys::cardKey(n + 1), value) &&
           file.writeInteger(keys::kCardSection, keys::kCardCount, n + 1);
}

QList<CardHolder> readAll(const QString& path)
{
    const platform::IniFile file(path);
    const int total = file.readInteger(keys::kCardSection, keys::kCardCount, 0);
    if (total <= 0)
        return {};
    // The highest entry actually stored bounds the list: a count typed by hand
    // (or damaged) never makes the tool list millions of empty rows.
    int last = 0;
    for (const QString& key : file.readSection(keys::kCardSection)) {
        if (!key.startsWith(keys::kCardPrefix, Qt::CaseInsensitive))
            continue;
        const QString digits = key.mid(keys::kCardPrefix.size());
        bool ok = false;
        const int i = digits.toInt(&ok);
        // Only plain numbers within the count raise `last`: "Card01" fails the round trip through
        // QString::number, and "Card7" with a count of 5 is ignored.
        if (ok && i > last && i <= total && digits == QString::number(i))
            last = i;
    }
    QList<CardHolder> list;
    list.reserve(last);
    for (int i = 1; i <= last; ++i)
        list.append(
            splitEntry(file.readString(keys::kCardSection, keys::cardKey(i), QStringLiteral("0"))));
    return list;
}

} // namespace cardtool::cardlist
