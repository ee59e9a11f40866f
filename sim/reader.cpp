/*
 * Simulates a card reader on module 6. It keeps basic cards, swipe records, date-ordered schedule
 * cards, three permission blocks and the module memory blocks. Its clock is an offset from the
 * injected now function. answersFor dispatches each request payload by command to helpers that
 * change these lists and return zero, one or two answer frames; an empty list means no answer.
 * payloadLength gives each command's request length so a caller can cut frames before dispatch.
 * present and swipe build unsolicited frames, and swipe also appends a record at the reader's
 * clock.
 */
#include "sim/reader.h"

namespace sim
{

namespace
{
constexpr quint8 kModule = 6;

// Request command codes.
constexpr quint8 kInit = 1;
constexpr quint8 kPresentCard = 2;
constexpr quint8 kAddCard = 4;
constexpr quint8 kDeleteCard = 5;
constexpr quint8 kClearCards = 6;
constexpr quint8 kVersion = 7;
constexpr quint8 kClearRecords = 10;
constexpr quint8 kReadClock = 12;
constexpr quint8 kSetClock = 13;
constexpr quint8 kAddSchedule = 16;
constexpr quint8 kEditSchedule = 17;
constexpr quint8 kDeleteSchedule = 18;
constexpr quint8 kClearSchedules = 19;
constexpr quint8 kRecordRange = 20;
constexpr quint8 kScheduleRange = 21;
constexpr quint8 kCardCount = 23;
constexpr quint8 kCardItem = 24;
constexpr quint8 kRecordCount = 25;
constexpr quint8 kRecordItem = 26;
constexpr quint8 kScheduleCount = 27;
constexpr quint8 kScheduleItem = 28;
constexpr quint8 kPermFirst = 29; // 29/30, 31/32, 33/34: read/write per permission
constexpr quint8 kPermLast = 34;
constexpr quint8 kModuleRead = 35;
constexpr quint8 kModuleWrite = 36;
constexpr quint8 kLiveSwipe = 9;
constexpr quint8 kCardNotification = 0;

// Answer-only codes.
constexpr quint8 kAdded = 0xE0;
constexpr quint8 kClockSet = 0xE1;
constexpr quint8 kCardsCleared = 0xE4;
constexpr quint8 kRecordsCleared = 0xE5;
constexpr quint8 kNoSuchCard = 0xE8;
constexpr quint8 kDeleted = 0xE9;
constexpr quint8 kInitialised = 0xF2;

// Statuses of answer 2.
constexpr quint8 kWaitingForCard = 1;
constexpr quint8 kCardWritten = 2;
constexpr quint8 kCardExists = 3;
constexpr quint8 kCardsFull = 4;

constexpr int kPermissionBytes = 9;

QByteArray answer(quint8 command, std::initializer_list<int> data = {})
{
    return answerFrame(kModule, command, data);
}

// Reads five bytes from offset: the four number bytes, then the permission, the same order
// cardBytes writes.
Card cardAt(const QByteArray& payload, int offset)
{
    Card c;
    for (int i = 0; i < 4; ++i)
        c.number[i] = payloadByte(payload, offset + i);
    c.permission = payloadByte(payload, offset + 4);
    return c;
}

QByteArray cardBytes(const Card& c)
{
    QByteArray b;
    for (quint8 v : c.number)
        b.append(char(v));
    b.append(char(c.permission));
    return b;
}

// Two-byte big-endian number: 300 becomes 0x01, 0x2C, and values above 65535 lose their high bits.
QByteArray itemNumber(int n)
{
    QByteArray b;
    b.append(char((n >> 8) & 0xFF));
    b.append(char(n & 0xFF));
    return b;
}

int twoDigitYear(const QDate& d)
{
    // Only the last two digits travel on the line, so a year ending in 07 is sent as 7.
    return d.year() % 100;
}

int monthDayKey(int month, int day)
{
    // Packs month and day into one sortable number: December 20 gives 1220, which sorts after
    // 1105.
    return month * 100 + day;
}

// First and last 1-based positions whose key matches; 0, 0 when none.
template <typename List, typename MatchFn>
std::pair<int, int> matchingRange(const List& list, MatchFn matches)
{
    // Only the first and last matches are kept, so the range also spans any non-matching items
    // between them.
    int first = 0, last = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (!matches(list[i]))
            continue;
        if (first == 0)
            first = i + 1;
        last = i + 1;
    }
    return {first, last};
}

QByteArray rangeAnswer(quint8 command, std::pair<int, int> range)
{
    // The range answer is status 2, then the first and last positions as two-byte numbers; no
    // match answers 2, 0, 0, 0, 0.
    return answerFrame(kModule, command,
                       QByteArray(1, char(2)) + itemNumber(range.first) + itemNumber(range.second));
}
} // namespace

Reader::Reader(ReaderOptions options, Now now)
    : m_options(std::move(options)), m_now(std::move(now))
{
    for (auto& p : m_permCommands)
        p = QByteArray(kPermissionBytes, 0);
    // A recognisable pattern, so that a restore that went wrong shows.
    for (int b = 0; b < kModuleBlocks; ++b) {
        // Block b, byte i, holds (7b + i) mod 256, so block 1 starts 7, 8, 9.
        m_memory[b].resize(kModuleBlockSize);
        for (int i = 0; i < kModuleBlockSize; ++i)
            m_memory[b][i] = char((b * 7 + i) & 0xFF);
    }
    // seed calls addSchedule, which reads the clock through m_now, so it must run after the
    // initialiser list has set m_now.
    seed(m_options);
}

void Reader::seed(const ReaderOptions& options)
{
    static constexpr quint8 kPermissions[] = {0xA0, 0xA1, 0xA2};
    // Seeded card number n is 0x12, 0x34, then n in two bytes, and permissions cycle 0xA0, 0xA1,
    // 0xA2: the third card is 12 34 00 03 with 0xA2.
    for (int i = 0; i < options.seedCards; ++i) {
        const int n = i + 1;
        m_cards.append({{0x12, 0x34, quint8(n >> 8), quint8(n & 0xFF)}, kPermissions[i % 3]});
    }
    const QDateTime firstSwipe(QDate(2026, 3, 2), QTime(8, 0, 5));
    // Records reuse the seeded cards in turn, or one fixed card when there are none. They are
    // spaced 29587 seconds apart (8 h 13 min 7 s) from a fixed first swipe, in time order.
    for (int i = 0; i < options.seedRecords; ++i) {
        const Card card =
            m_cards.isEmpty() ? Card{{0x0A, 0x1B, 0x2C, 0x3D}, 0xA1} : m_cards[i % m_cards.size()];
        // Roughly three swipes a day, so that date-range queries find runs.
        m_records.append({card, firstSwipe.addSecs(qint64(i) * (8 * 3600 + 13 * 60 + 7))});
    }
    for (int i = 0; i < options.seedSchedules; ++i) {
        // Schedules fall every second day from a fixed start and run 08:00 to 09:40, with the
        // index in the card number's last two bytes.
        const QDate d = QDate(2026, 9, 1).addDays(i * 2);
        const Card card{{0x56, 0x78, quint8(i >> 8), quint8(i & 0xFF)}, 0xA1};
        addSchedule({card, quint8(d.month()), quint8(d.day()), 8, 0, 9, 40});
    }
}

bool Reader::handles(quint8 module) const
{
    return module == kModule;
}

int Reader::payloadLength(quint8 module, quint8 command) const
{
    if (module != kModule)
        return -1;
    // Lengths count the module and command bytes. Any command not listed, unknown ones included,
    // is taken as three bytes: module, command and one parameter. The permission writes 30, 32 and
    // 34 carry nine bytes.
    switch (command) {
    case kInit:
    case kSetClock:
        return 9;
    case kAddCard:
        return 7;
    case kDeleteCard:
    case kScheduleRange:
        return 6;
    case kAddSchedule:
    case kEditSchedule:
    case kDeleteSchedule:
        return 13;
    case kRecordRange:
        return 8;
    case kCardItem:
    case kRecordItem:
    case kScheduleItem:
        return 4;
    case 30:
    case 32:
    case 34:
        return 2 + kPermissionBytes;
    case kModuleWrite:
        return 3 + kModuleBlockSize;
    default:
        return 3;
    }
}

QDateTime Reader::clock() const
{
    // The clock is never stored: it is the injected now plus the offset from setClock, so it keeps
    // running with now.
    return m_now().addSecs(m_clockOffsetSecs);
}

QList<QByteArray> Reader::answersFor(const QByteArray& payload)
{
    // A payload shorter than two bytes, or one for another module, gets no answer.
    if (payload.size() < 2 || payloadByte(payload, 0) != kModule)
        return {};
    const quint8 command = payloadByte(payload, 1);
    switch (command) {
    case kVersion:
        return {versionAnswer()};
    case kInit:
        // Init and set-clock both set the clock. An invalid date or time gets no answer and leaves
        // the offset unchanged.
        if (!setClock(payload))
            return {};
        return {answer(kInitialised)};
    case kSetClock:
        if (!setClock(payload))
            return {};
        return {answer(kClockSet)};
    case kReadClock: {
        const QDateTime t = clock();
        // Clock fields go out second first and year last, as two digits.
        return {answer(kReadClock, {t.time().second(), t.time().minute(), t.time().hour(),
                                    t.date().day(), t.date().month(), twoDigitYear(t.date())})};
    }
    case kPresentCard:
        return presentCard(payloadByte(payload, 2));
    case kAddCard:
        return addBasic(cardAt(payload, 2));
    case kDeleteCard:
        return deleteBasic(cardAt(payload, 2));
    case kClearCards:
        m_cards.clear();
        return {answer(kCardsCleared)};
    case kClearRecords:
        m_records.clear();
        return {answer(kRecordsCleared)};
    case kAddSchedule:
    case kEditSchedule:
    case kDeleteSchedule: {
        // Schedule requests carry the five card bytes, then month, day, start hour and minute, and
        // end hour and minute at bytes 7 to 12; no year is sent.
        ScheduleCard s{cardAt(payload, 2),      payloadByte(payload, 7),  payloadByte(payload, 8),
                       payloadByte(payload, 9), payloadByte(payload, 10), payloadByte(payload, 11),
                       payloadByte(payload, 12)};
        return scheduleCommand(command, s);
    }
    case kClearSchedules:
        m_schedules.clear();
        return {answer(kClearSchedules, {1})};
    case kRecordRange:
        return recordRange(payload);
    case kScheduleRange:
        return scheduleRange(payload);
    case kCardCount:
        return {answerFrame(kModule, command, itemNumber(int(m_cards.size())))};
    case kRecordCount:
        return {answerFrame(kModule, command, itemNumber(int(m_records.size())))};
    case kScheduleCount:
        return {answerFrame(kModule, command, itemNumber(int(m_schedules.size())))};
    case kCardItem:
    case kRecordItem:
    case kScheduleItem:
        // The item number is big-endian in bytes 2 and 3.
        return item(command, payloadByte(payload, 2) << 8 | payloadByte(payload, 3));
    case kModuleRead:
        return moduleRead(payloadByte(payload, 2));
    case kModuleWrite:
        return moduleWrite(payload);
    default:
        break;
    }
    if (command >= kPermFirst && command <= kPermLast) {
        // Commands 29 to 34 pair up: 29 reads and 30 writes block 0, 31/32 block 1, 33/34 block 2.
        // For example, 32 gives index (32 - 29) / 2 = 1 and is a write.
        const int index = (command - kPermFirst) / 2;
        const bool write = (command - kPermFirst) % 2 == 1;
        if (!write)
            return {answerFrame(kModule, command, m_permCommands[index])};
        QByteArray bytes = payload.mid(2, kPermissionBytes);
        // A short write is padded with zeros, so a later read answers nine bytes.
        bytes.append(QByteArray(kPermissionBytes - bytes.size(), 0));
        m_permCommands[index] = bytes;
        return {answer(command)};
    }
    return {};
}

QByteArray Reader::versionAnswer() const
{
    const auto& v = m_options.version;
    QByteArray data;
    for (quint8 b : v)
        data.append(char(b));
    // A non-empty note follows the version bytes after a two-byte literal marker.
    if (!m_options.note.isEmpty())
        data += QByteArray("ps") + m_options.note;
    return answerFrame(kModule, kVersion, data);
}

bool Reader::setClock(const QByteArray& payload)
{
    // second, minute, hour, day, month, weekday, two-digit year
    const QDate date(2000 + payloadByte(payload, 8), payloadByte(payload, 6),
                     payloadByte(payload, 5));
    const QTime time(payloadByte(payload, 4), payloadByte(payload, 3), payloadByte(payload, 2));
    // The year is 2000 plus byte 8, and byte 7, the weekday, is skipped. A month of 13 or an hour
    // of 24 makes the date or time invalid.
    if (!date.isValid() || !time.isValid())
        return false;
    // Only the difference to now is kept, so the set time advances without a timer.
    m_clockOffsetSecs = m_now().secsTo(QDateTime(date, time));
    return true;
}

int Reader::findCard(const std::array<quint8, 4>& number) const
{
    for (int i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].number == number)
            return i;
    return -1;
}

QList<QByteArray> Reader::addBasic(const Card& card)
{
    // Duplicates are checked before capacity, so a full store still reports an existing card as
    // existing. Both refusals answer on command 2, with status 3 or 4.
    if (findCard(card.number) >= 0)
        return {answer(kPresentCard, {kCardExists})};
    if (m_cards.size() >= m_options.cardCapacity)
        return {answer(kPresentCard, {kCardsFull})};
    m_cards.append(card);
    return {answer(kAdded)};
}

QList<QByteArray> Reader::deleteBasic(const Card& card)
{
    // Delete answers the acknowledgement first, then either no-such-card or deleted.
    QList<QByteArray> out{answer(kDeleteCard, {1})};
    const int i = findCard(card.number);
    if (i < 0) {
        out.append(answer(kNoSuchCard));
        return out;
    }
    m_cards.removeAt(i);
    out.append(answer(kDeleted));
    return out;
}

QList<QByteArray> Reader::presentCard(quint8 permission)
{
    // The reader waits for a card; the simulation presents a new one at once.
    QList<QByteArray> out{answer(kPresentCard, {kWaitingForCard})};
    // A full store answers waiting, then full, and adds no card.
    if (m_cards.size() >= m_options.cardCapacity) {
        out.append(answer(kPresentCard, {kCardsFull}));
        return out;
    }
    Card card;
    // Generated numbers start with 0xC0 and carry a 24-bit counter. The loop skips any number
    // already held, such as one added by request.
    do {
        const quint32 n = ++m_nextPresented;
        card.number = {0xC0, quint8(n >> 16), quint8(n >> 8), quint8(n)};
    } while (findCard(card.number) >= 0);
    card.permission = permission;
    m_cards.append(card);
    out.append(answer(kPresentCard, {kCardWritten}));
    return out;
}

void Reader::addSchedule(ScheduleCard card)
{
    // Year 0 means the next occurrence. A month and day before today's goes into next year; today
    // or later stays in this year.
    if (card.year == 0) {
        const QDate today = clock().date();
        card.year = today.year();
        if (monthDayKey(card.month, card.day) < monthDayKey(today.month(), today.day()))
            ++card.year;
    }
    // In date order, so that a date-range query matches one run of items, also
    // one that runs over the new year.
    auto key = [](const ScheduleCard& s) {
        return std::tuple(s.year, s.month, s.day, s.startHour, s.startMinute);
    };
    // The scan moves back only past strictly larger keys, so items with equal keys keep their
    // arrival order.
    qsizetype at = m_schedules.size();
    while (at > 0 && key(m_schedules[at - 1]) > key(card))
        --at;
    m_schedules.insert(at, card);
}

int Reader::findSchedule(const ScheduleCard& s) const
{
    for (int i = 0; i < m_schedules.size(); ++i) {
        const ScheduleCard& c = m_schedules[i];
        if (c.card.number == s.card.number && c.month == s.month && c.day == s.day)
            return i;
    }
    return -1;
}

// Edit and delete find the card by its number and date; edit then takes the
// new permission and times.
QList<QByteArray> Reader::scheduleCommand(quint8 command, const ScheduleCard& s)
{
    constexpr quint8 kDone = 1, kFullOrMissing = 2, kComparing = 3;
    // Add checks capacity only, not duplicates, and answers one frame. Edit and delete answer
    // comparing first, then done or missing.
    if (command == kAddSchedule) {
        if (m_schedules.size() >= m_options.scheduleCapacity)
            return {answer(command, {kFullOrMissing})};
        addSchedule(s);
        return {answer(command, {kDone})};
    }
    QList<QByteArray> out{answer(command, {kComparing})};
    const int i = findSchedule(s);
    if (i < 0) {
        out.append(answer(command, {kFullOrMissing}));
        return out;
    }
    // The old year is kept so the edit is not placed in the year addSchedule would pick. Removing
    // and re-adding keeps the list in date order when the times change.
    const int year = m_schedules[i].year;
    m_schedules.removeAt(i);
    if (command == kEditSchedule) {
        ScheduleCard edited = s;
        edited.year = year;
        addSchedule(edited);
    }
    out.append(answer(command, {kDone}));
    return out;
}

QList<QByteArray> Reader::recordRange(const QByteArray& payload)
{
    // Record dates compare as yymmdd numbers: year 5, month 3, day 12 gives 50312.
    auto dateKey = [](int yy, int mm, int dd) { return yy * 10000 + mm * 100 + dd; };
    const int from =
        dateKey(payloadByte(payload, 2), payloadByte(payload, 3), payloadByte(payload, 4));
    const int to =
        dateKey(payloadByte(payload, 5), payloadByte(payload, 6), payloadByte(payload, 7));
    const auto range = matchingRange(m_records, [&](const SwipeRecord& r) {
        const QDate d = r.at.date();
        const int k = dateKey(twoDigitYear(d), d.month(), d.day());
        return k >= from && k <= to;
    });
    // Both range queries answer a 1, 0 frame first and then the range frame.
    return {answer(kRecordRange, {1, 0}), rangeAnswer(kRecordRange, range)};
}

// The query carries months and days only. An end before the start is a range
// over the new year: 12-20 to 01-05 is 20 December to 5 January, which the
// date order of the store keeps together.
QList<QByteArray> Reader::scheduleRange(const QByteArray& payload)
{
    const int from = monthDayKey(payloadByte(payload, 2), payloadByte(payload, 3));
    const int to = monthDayKey(payloadByte(payload, 4), payloadByte(payload, 5));
    const auto range = matchingRange(m_schedules, [&](const ScheduleCard& s) {
        const int k = monthDayKey(s.month, s.day);
        // With from 1220 and to 105, keys 1225 and 103 match but 601 does not. Schedule years play
        // no part.
        return from <= to ? (k >= from && k <= to) : (k >= from || k <= to);
    });
    return {answer(kScheduleRange, {1, 0}), rangeAnswer(kScheduleRange, range)};
}

// Items are numbered from 1; a number outside the list gets no answer.
QList<QByteArray> Reader::item(quint8 command, int n) const
{
    // n 1 is index 0, and n 0 falls outside the list like any number past the end.
    const int i = n - 1;
    QByteArray data = itemNumber(n);
    if (command == kCardItem) {
        if (i < 0 || i >= m_cards.size())
            return {};
        data += cardBytes(m_cards[i]);
    } else if (command == kRecordItem) {
        if (i < 0 || i >= m_records.size())
            return {};
        const SwipeRecord& r = m_records[i];
        const QDate d = r.at.date();
        const QTime t = r.at.time();
        data += cardBytes(r.card);
        // Record items list the date year first, unlike live swipes and clock answers, which start
        // with the second.
        for (int v : {twoDigitYear(d), d.month(), d.day(), t.hour(), t.minute(), t.second()})
            data.append(char(v));
    } else {
        if (i < 0 || i >= m_schedules.size())
            return {};
        const ScheduleCard& s = m_schedules[i];
        data += cardBytes(s.card);
        // Schedule items carry month and day but not the stored year.
        for (quint8 v : {s.month, s.day, s.startHour, s.startMinute, s.endHour, s.endMinute})
            data.append(char(v));
    }
    return {answerFrame(kModule, command, data)};
}

QList<QByteArray> Reader::moduleRead(int block) const
{
    // A block past the last gets no answer. The answer is the block number followed by that
    // block's bytes.
    if (block >= kModuleBlocks)
        return {};
    return {answerFrame(kModule, kModuleRead, QByteArray(1, char(block)) + m_memory[block])};
}

QList<QByteArray> Reader::moduleWrite(const QByteArray& payload)
{
    const int block = payloadByte(payload, 2);
    // A write must carry the whole block. A shorter one gets no answer and leaves the block
    // unchanged.
    if (block >= kModuleBlocks || payload.size() < 3 + kModuleBlockSize)
        return {};
    m_memory[block] = payload.mid(3, kModuleBlockSize);
    return {answer(kModuleWrite, {block})};
}

QByteArray Reader::present(const std::array<quint8, 4>& number) const
{
    QByteArray data;
    for (quint8 v : number)
        data.append(char(v));
    // The card notification carries only the number, on command 0, and changes no state.
    return answerFrame(kModule, kCardNotification, data);
}

QByteArray Reader::swipe(const Card& card)
{
    const QDateTime t = clock();
    // The swipe is recorded at the reader's clock before the frame is built, so later record
    // counts and queries include it.
    m_records.append({card, t});
    const QDate d = t.date();
    QByteArray data = cardBytes(card);
    for (int v : {t.time().second(), t.time().minute(), t.time().hour(), d.day(), d.month(),
                  twoDigitYear(d)})
        data.append(char(v));
    return answerFrame(kModule, kLiveSwipe, data);
}

} // namespace sim
