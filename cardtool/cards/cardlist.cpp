#include "cardtool/cards/cardlist.h"

#include "cardtool/link/readercommands.h"

#include <QFile>
#include <QHash>
#include <QTextCodec>

#include <algorithm>
#include <climits>

namespace cardtool::cardlist
{

namespace
{

const QString kSection = QStringLiteral("CardData");
const QString kCountKey = QStringLiteral("TotalCardInt");
const QString kSeparator = QStringLiteral(" / ");

QTextCodec* ansiCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec;
}

// Keys (lower case) and values of one section, read the way the INI file
// object reads them (first section and first key win, values trimmed and
// unquoted), in one pass so that long lists load quickly.
QHash<QString, QString> readSectionValues(const QString& path, const QString& section)
{
    QHash<QString, QString> values;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return values;
    const QByteArray raw = f.readAll();
    static const QByteArray bom("\xEF\xBB\xBF");
    const QString text =
        raw.startsWith(bom) ? QString::fromUtf8(raw.mid(bom.size())) : ansiCodec()->toUnicode(raw);
    bool inSection = false;
    bool seenSection = false;
    QString key, value;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed().toString();
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            if (close < 0)
                continue;
            if (inSection)
                break;
            if (!seenSection &&
                t.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0)
                inSection = seenSection = true;
            continue;
        }
        if (!inSection || !platform::splitIniEntry(t, &key, &value))
            continue;
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const QString lower = key.toLower();
        if (!values.contains(lower))
            values.insert(lower, value);
    }
    return values;
}

} // namespace

int Findc(const QString& text, QChar ch)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const qsizetype at = t.indexOf(ch);
    return at < 0 ? static_cast<int>(t.size()) + 1 : static_cast<int>(at) + 1;
}

int ansiBytes(const QString& text)
{
    return static_cast<int>(ansiCodec()->fromUnicode(text).size());
}

QString padToBytes(const QString& text, int bytes)
{
    const int have = ansiBytes(text);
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
        return {Field::Name, QStringLiteral("请输入姓名")};
    if (unit.trimmed().isEmpty())
        return {Field::Unit, QStringLiteral("请输入单位")};
    if (number.trimmed().isEmpty())
        return {Field::Number, QStringLiteral("请输入编号")};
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
        if (k <= 0)
            break;
        field = s.left(k - 1).trimmed();
        s = s.mid(k).trimmed();
    }
    return {fields[0], fields[1], fields[2], fields[3]};
}

bool appendEntry(platform::IniFile& file, const QString& value)
{
    const int n = std::max(file.readInteger(kSection, kCountKey, 0), 0);
    if (n == INT_MAX)
        return false;
    return file.writeString(kSection, QStringLiteral("Card%1").arg(n + 1), value) &&
           file.writeInteger(kSection, kCountKey, n + 1);
}

QList<CardHolder> readAll(const QString& path)
{
    const QHash<QString, QString> values = readSectionValues(path, kSection);
    int total = 0;
    if (!platform::IniFile::parseLeadingInt(values.value(kCountKey.toLower()), &total) ||
        total <= 0)
        return {};
    // The highest entry actually stored bounds the list: a count typed by hand
    // (or damaged) never makes the tool list millions of empty rows.
    int last = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("card")))
            continue;
        bool ok = false;
        const int i = it.key().mid(4).toInt(&ok);
        if (ok && i > last && i <= total && it.key().mid(4) == QString::number(i))
            last = i;
    }
    QList<CardHolder> list;
    list.reserve(last);
    for (int i = 1; i <= last; ++i)
        list.append(splitEntry(values.value(QStringLiteral("card%1").arg(i), QStringLiteral("0"))));
    return list;
}

} // namespace cardtool::cardlist
