/*
 * Builds the byte payloads for reader module 6 with payloadOf, parses typed card numbers and
 * integers, and formats the reader's answers as text. Every request payload starts with kModule
 * and a command code, followed by its fields in fixed order. Multi-byte fields are sent high byte
 * first. commandByte and decimalToCardHex share one integer parser that accepts decimal or
 * '$'-prefixed hex.
 */
#include "cardtool/link/readercommands.h"

#include "busframe/frame.h"
#include "platform/numbers.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <optional>

namespace cardtool::reader
{

namespace
{

using busframe::payloadOf;

// Appends the four card bytes in array order.
void appendCard(QByteArray& p, const CardBytes& card)
{
    for (quint8 b : card)
        p.append(static_cast<char>(b));
}

} // namespace

QByteArray simple(int command)
{
    return payloadOf({kModule, command, 0});
}

QByteArray clockBlock(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    // Qt counts Monday = 1 … Sunday = 7; the reader counts Sunday = 1 … Saturday = 7.
    const int weekday = d.dayOfWeek() % 7 + 1;
    // Adding 100 keeps the year in 0 to 99 even for a negative year, whose C++ remainder is
    // negative. For example, 2026 gives 26 and −5 gives 95.
    return payloadOf({t.second(), t.minute(), t.hour(), d.day(), d.month(), weekday,
                      ((d.year() % 100) + 100) % 100});
}

QByteArray withClock(int command, const QDateTime& at)
{
    return payloadOf({kModule, command}) + clockBlock(at);
}

// Seven bytes: 6, 4, the four card bytes and the permission byte.
QByteArray addCard(const CardBytes& card, quint8 permission)
{
    QByteArray p = payloadOf({kModule, AddCard});
    appendCard(p, card);
    p.append(static_cast<char>(permission));
    return p;
}

QByteArray deleteCard(const CardBytes& card)
{
    QByteArray p = payloadOf({kModule, DeleteCard});
    appendCard(p, card);
    return p;
}

QByteArray writeByPresenting(quint8 permission)
{
    return payloadOf({kModule, WriteByPresenting, permission});
}

// BasicCards and any other mode fall through to CardItem. The index is split high byte first, so
// 300 becomes 0x01, 0x2C. Bits above 16 are dropped.
QByteArray itemRequest(StoredList list, int index)
{
    const int command = list == StoredList::SwipeRecords    ? RecordItem
                        : list == StoredList::ScheduleCards ? ScheduleItem
                                                            : CardItem;
    return payloadOf({kModule, command, (index >> 8) & 0xFF, index & 0xFF});
}

// Thirteen bytes: module, command, four card bytes, permission, month, day, start hour and minute,
// end hour and minute.
QByteArray schedule(int command, const ScheduleRecord& r)
{
    QByteArray p = payloadOf({kModule, command});
    appendCard(p, r.card);
    p += payloadOf(
        {r.permission, r.month, r.day, r.startHour, r.startMinute, r.endHour, r.endMinute});
    return p;
}

// Compares minutes since midnight. For example, 8:00 to 9:40 gives 480 ≤ 580, which is valid.
bool scheduleTimesValid(const ScheduleRecord& r)
{
    return r.endHour * 60 + r.endMinute >= r.startHour * 60 + r.startMinute;
}

namespace
{
int twoDigitYear(const QDate& d)
{
    return ((d.year() % 100) + 100) % 100;
}
} // namespace

// Eight bytes, each date as two-digit year, month, day.
QByteArray recordQuery(const QDate& from, const QDate& to)
{
    return payloadOf({kModule, QueryRecords, twoDigitYear(from), from.month(), from.day(),
                      twoDigitYear(to), to.month(), to.day()});
}

QByteArray scheduleQuery(const QDate& from, const QDate& to)
{
    return payloadOf({kModule, QuerySchedules, from.month(), from.day(), to.month(), to.day()});
}

// The clamp maps any index to 29, 31 or 33. For example, 1 gives 31, 5 gives 33 and −1 gives 29.
QByteArray permissionRead(int permissionIndex)
{
    return payloadOf({kModule, ReadAdminCommands + 2 * std::clamp(permissionIndex, 0, 2), 0});
}

// Eleven bytes: module, clamped write code 30, 32 or 34, then the nine bytes in order.
QByteArray permissionWrite(int permissionIndex, const std::array<quint8, 9>& bytes)
{
    QByteArray p = payloadOf({kModule, WriteAdminCommands + 2 * std::clamp(permissionIndex, 0, 2)});
    for (quint8 b : bytes)
        p.append(static_cast<char>(b));
    return p;
}

namespace
{

// A 32-bit whole number typed as decimal ("-5", "300") or as "$" and at most
// eight hex digits ("$FF", "$FFFFFFFF" = -1); nullopt for anything else.
std::optional<qint32> parseInt32(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        const QString digits = t.mid(1);
        // Eight hex digits fit 32 bits, so "$FFFFFFFF" reinterprets as −1.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        const qulonglong u = digits.toULongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        return static_cast<qint32>(static_cast<quint32>(u));
    }
    // The range check runs on the 64-bit value before narrowing. "3000000000" is refused and
    // "-2147483648" is accepted.
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(v);
}

} // namespace

bool commandByte(const QString& text, quint8* byte)
{
    const std::optional<qint32> v = parseInt32(text);
    if (!v)
        return false;
    *byte = static_cast<quint8>(*v & 0xFF);
    return true;
}

QByteArray moduleBlockRequest(int block)
{
    return payloadOf({kModule, ModuleBlockRead, block});
}

bool changesReader(const QByteArray& payload)
{
    // Short payloads and payloads for other modules are treated as reads.
    if (payload.size() < 2 || quint8(payload[0]) != kModule)
        return false;
    switch (quint8(payload[1])) {
    case Initialise:
    case WriteByPresenting:
    case AddCard:
    case DeleteCard:
    case ClearCards:
    case ClearRecords:
    case SetTime:
    case AddSchedule:
    case EditSchedule:
    case DeleteSchedule:
    case ClearSchedules:
    case WriteAdminCommands:
    case WriteTeacherCommands:
    case WriteSpareCommands:
    case ModuleBlockWrite:
        return true;
    default:
        return false;
    }
}

QString permissionName(quint8 permission)
{
    switch (permission) {
    case Administrator:
        return QCoreApplication::translate("Readercommands", "管理员");
    case Teacher:
        return QCoreApplication::translate("Readercommands", "教师");
    case Spare:
        return QCoreApplication::translate("Readercommands", "备用");
    default:
        // Any byte outside 0xA0 to 0xA2 falls here.
        return QCoreApplication::translate("Readercommands", "未知");
    }
}

QString cardHex(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    // Bytes keep argument order: 0x1A, 0x2B, 0x3C, 0x4D becomes "1A2B3C4D".
    const QByteArray bytes{
        reinterpret_cast<const char*>(std::array<quint8, 4>{b0, b1, b2, b3}.data()), 4};
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString swipeTimeText(int year, int month, int day, int hour, int minute, int second)
{
    // Numbers are not zero-padded.
    return QCoreApplication::translate("Readercommands", "%1年%2月%3日  %4时%5分%6秒")
        .arg(year)
        .arg(month)
        .arg(day)
        .arg(hour)
        .arg(minute)
        .arg(second);
}

QString scheduleWindowText(int month, int day, int startHour, int startMinute, int endHour,
                           int endMinute)
{
    return QCoreApplication::translate("Readercommands", "%1月%2日 %3时%4分  至  %5时%6分")
        .arg(month)
        .arg(day)
        .arg(startHour)
        .arg(startMinute)
        .arg(endHour)
        .arg(endMinute);
}

CardCheck checkCardNumber(const QString& text, CardBytes* out)
{
    const QString t = text.trimmed();
    // Length is checked on the trimmed text before any digit is examined. A 7-character string
    // reports TooShort even if it is not hex.
    if (t.size() < 8)
        return CardCheck::TooShort;
    if (t.size() > 8)
        return CardCheck::TooLong;
    CardBytes bytes{};
    // Characters are read in pairs, high nibble first: "0A1B2C3D" becomes {0x0A, 0x1B, 0x2C,
    // 0x3D}.
    for (int i = 0; i < 4; ++i) {
        const int hi = platform::hexDigitValue(t[2 * i]);
        const int lo = platform::hexDigitValue(t[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return CardCheck::NotHex;
        bytes[static_cast<size_t>(i)] = static_cast<quint8>(hi * 16 + lo);
    }
    // A null out lets callers only check the text. *out is written only on success.
    if (out)
        *out = bytes;
    return CardCheck::Ok;
}

QString cardCheckMessage(CardCheck result)
{
    switch (result) {
    case CardCheck::TooShort:
        return kTooShortText;
    case CardCheck::TooLong:
        return kTooLongText;
    case CardCheck::NotHex:
        return kNotHexText;
    case CardCheck::Ok:
        break;
    }
    // Ok yields an empty message.
    return {};
}

bool decimalToCardHex(const QString& text, QString* hex)
{
    const std::optional<qint32> v = parseInt32(text);
    if (!v)
        return false;
    *hex = QStringLiteral("%1").arg(static_cast<quint32>(*v), 8, 16, QLatin1Char('0')).toUpper();
    return true;
}

} // namespace cardtool::reader
