#pragma once

#include "platform/uitext.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

namespace cardtool
{

// The stored list the record timer reads, one item per tick.
enum class StoredList { BasicCards, SwipeRecords, ScheduleCards };

// Payloads of the reader module (module 6) and the texts shared by the
// reader's answers. Widget-free; every payload starts with 6.
namespace reader
{

constexpr int kModule = 6;
constexpr int kBaudRate = 2400;
constexpr int kFirstComPort = 1;
constexpr int kLastComPort = 24;

using CardBytes = std::array<quint8, 4>;

// Command codes the tool sends; the reader answers most of them with the
// same code.
enum Command : int {
    Initialise = 1,
    WriteByPresenting = 2,
    AddCard = 4,
    DeleteCard = 5,
    ClearCards = 6,
    Version = 7,
    ClearRecords = 10,
    ReadTime = 12,
    SetTime = 13,
    AddSchedule = 16,
    EditSchedule = 17,
    DeleteSchedule = 18,
    ClearSchedules = 19,
    QueryRecords = 20,
    QuerySchedules = 21,
    CardCount = 23,
    CardItem = 24,
    RecordCount = 25,
    RecordItem = 26,
    ScheduleCount = 27,
    ScheduleItem = 28,
    // Read and write of the commands bound to a permission: administrator,
    // teacher, spare, in steps of two.
    ReadAdminCommands = 29,
    WriteAdminCommands = 30,
    ReadTeacherCommands = 31,
    WriteTeacherCommands = 32,
    ReadSpareCommands = 33,
    WriteSpareCommands = 34,
    ModuleBlockRead = 35,
    ModuleBlockWrite = 36,
};

// Answer codes the reader sends on its own or in place of the request's code.
enum Answer : int {
    CardPresented = 0, // a card held to the reader: its number
    CardListed = 3,    // a card number and permission for the grid's last row
    LiveSwipe = 9,     // a card swiped at the reader, with its time
    CardAdded = 0xE0,
    ClockSet = 0xE1,
    CardsCleared = 0xE4,
    RecordsCleared = 0xE5,
    CardNotFound = 0xE8,
    CardDeleted = 0xE9,
    ReaderInitialised = 0xF2,
};

// Status byte of answer 2 (a card written by presenting it, or added).
enum PresentStatus : int {
    WaitingForCard = 1,
    CardWritten = 2,
    CardExists = 3,
    CardsFull = 4,
};

// Permission byte of a card; a combo box's index plus kPermissionBase.
enum Permission : quint8 {
    Administrator = 0xA0,
    Teacher = 0xA1,
    Spare = 0xA2,
};
constexpr quint8 kPermissionBase = Administrator;

// [6, command, 0]: the single-parameter requests.
[[nodiscard]] QByteArray simple(int command);
// Second, minute, hour, day, month, weekday (1 = Sunday), two-digit year.
[[nodiscard]] QByteArray clockBlock(const QDateTime& at);
[[nodiscard]] QByteArray withClock(int command, const QDateTime& at);
[[nodiscard]] QByteArray addCard(const CardBytes& card, quint8 permission);
[[nodiscard]] QByteArray deleteCard(const CardBytes& card);
[[nodiscard]] QByteArray writeByPresenting(quint8 permission);
// Item request of the record timer: command 24, 26 or 28 by read mode.
[[nodiscard]] QByteArray itemRequest(StoredList list, int index);

// Schedule card record of commands 16, 17 and 18.
struct ScheduleRecord {
    CardBytes card{};
    quint8 permission = kPermissionBase;
    int month = 1;
    int day = 1;
    int startHour = 0;
    int startMinute = 0;
    int endHour = 0;
    int endMinute = 0;
};
[[nodiscard]] QByteArray schedule(int command, const ScheduleRecord& r);
// An end before the start is refused; equal times are accepted.
[[nodiscard]] bool scheduleTimesValid(const ScheduleRecord& r);
inline const platform::UiText kScheduleTimeText{
    "Readercommands",
    QT_TRANSLATE_NOOP("Readercommands", "时间设置错误！\r\n结束时间要比开始时间晚。")};

// Date-range queries: swipe records carry two-digit years, schedule cards
// only months and days. Callers check that `to` is not before `from`.
[[nodiscard]] QByteArray recordQuery(const QDate& from, const QDate& to);
[[nodiscard]] QByteArray scheduleQuery(const QDate& from, const QDate& to);
inline const platform::UiText kDateRangeText{
    "Readercommands",
    QT_TRANSLATE_NOOP("Readercommands", "日期选择错误！\r\n结束日期要比开始日期晚。")};

// Commands bound to a permission (combo index 0 to 2): read 29/31/33 and
// write 30/32/34 with nine command bytes.
[[nodiscard]] QByteArray permissionRead(int permissionIndex);
[[nodiscard]] QByteArray permissionWrite(int permissionIndex, const std::array<quint8, 9>& bytes);
// A command cell: a whole integer (decimal with optional sign, or hex after
// '$'), sent as its low 8 bits; false when the text is not an integer.
[[nodiscard]] bool commandByte(const QString& text, quint8* byte);

[[nodiscard]] QByteArray moduleBlockRequest(int block);

// True for a payload that changes what the reader holds or does (cards,
// clock, schedule cards, permission commands, module memory, clearing and
// initialising); false for reads and probes.
[[nodiscard]] bool changesReader(const QByteArray& payload);
// What such a command on a closed or lost line shows instead of being sent.
inline const platform::UiText kWriteLineLost{
    "Readercommands",
    QT_TRANSLATE_NOOP("Readercommands", "与读卡器的连接已断开，命令没有送到读卡器！")};

// Permission byte → "管理员", "教师", "备用" or "未知".
[[nodiscard]] QString permissionName(quint8 permission);
// Card number as eight upper-case hex digits.
[[nodiscard]] QString cardHex(quint8 b0, quint8 b1, quint8 b2, quint8 b3);
// 26年12月11日  8时5分9秒
[[nodiscard]] QString swipeTimeText(int year, int month, int day, int hour, int minute, int second);
// 9月1日 8时0分  至  9时40分
[[nodiscard]] QString scheduleWindowText(int month, int day, int startHour, int startMinute,
                                         int endHour, int endMinute);

// The card-number field check shared by every card window.
enum class CardCheck { Ok, TooShort, TooLong, NotHex };
[[nodiscard]] CardCheck checkCardNumber(const QString& text, CardBytes* out);
[[nodiscard]] QString cardCheckMessage(CardCheck result);

inline const platform::UiText kTooShortText{
    "Readercommands",
    QT_TRANSLATE_NOOP(
        "Readercommands",
        "卡号长度必须是8字节。\r\n若卡号本身字节长度不够8个字节，请在卡号前面补0 。")};
inline const platform::UiText kTooLongText{
    "Readercommands", QT_TRANSLATE_NOOP("Readercommands", "卡号长度必须是8字节 。")};
inline const platform::UiText kNotHexText{
    "Readercommands", QT_TRANSLATE_NOOP("Readercommands", "卡号错误！\r\n非十六进制数。")};

// The decimal-to-hex converter: a signed 32-bit number (decimal with an
// optional sign, or hex after '$') as eight hex digits; false when the text
// is not such a number.
[[nodiscard]] bool decimalToCardHex(const QString& text, QString* hex);

} // namespace reader
} // namespace cardtool
