#pragma once

#include "sim/device.h"

#include <QDateTime>
#include <array>
#include <functional>

namespace sim
{

struct Card {
    std::array<quint8, 4> number{};
    quint8 permission = 0xA0;
    bool operator==(const Card&) const = default;
};

struct SwipeRecord {
    Card card;
    QDateTime at;
};

struct ScheduleCard {
    Card card;
    quint8 month = 1, day = 1;
    quint8 startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
    // The year the card is for; the line carries none. 0: the next time its
    // day comes round on the reader's clock (today included).
    int year = 0;
};

struct ReaderOptions {
    std::array<quint8, 3> version{1, 2, 3};
    QByteArray note; // sent after the version as 'p' 's' note, when not empty
    int cardCapacity = 1000;
    int scheduleCapacity = 500;
    // Generated contents at start, so that list reads have something to show.
    int seedCards = 0;
    int seedRecords = 0;
    int seedSchedules = 0;
};

constexpr int kModuleBlocks = 42;
constexpr int kModuleBlockSize = 128;

// The card reader, module 6: basic cards, swipe records, schedule cards, the
// commands bound to each permission, its clock and its raw module memory.
class Reader : public Device
{
public:
    using Now = std::function<QDateTime()>;

    explicit Reader(ReaderOptions options = {}, Now now = &QDateTime::currentDateTime);

    [[nodiscard]] bool handles(quint8 module) const override;
    [[nodiscard]] QList<QByteArray> answersFor(const QByteArray& payload) override;
    [[nodiscard]] int payloadLength(quint8 module, quint8 command) const override;

    // A card swiped at the reader: logged, and the live notification to send.
    QByteArray swipe(const Card& card);
    // A card held to the reader that it does not store: the notification
    // (answer 0) carrying its number.
    [[nodiscard]] QByteArray present(const std::array<quint8, 4>& number) const;

    [[nodiscard]] QDateTime clock() const;
    [[nodiscard]] const QList<Card>& cards() const { return m_cards; }
    [[nodiscard]] const QList<SwipeRecord>& records() const { return m_records; }
    [[nodiscard]] const QList<ScheduleCard>& schedules() const { return m_schedules; }
    // Empty for an index outside the three permissions or the 42 blocks.
    [[nodiscard]] QByteArray permissionCommands(int index) const
    {
        return index >= 0 && index < int(m_permCommands.size()) ? m_permCommands[index]
                                                                : QByteArray();
    }
    [[nodiscard]] QByteArray moduleBlock(int block) const
    {
        return block >= 0 && block < kModuleBlocks ? m_memory[block] : QByteArray();
    }

    void addCard(const Card& card) { m_cards.append(card); }
    void addRecord(const SwipeRecord& record) { m_records.append(record); }
    // Kept in date order, year included.
    void addSchedule(ScheduleCard card);

private:
    void seed(const ReaderOptions& options);
    bool setClock(const QByteArray& payload);
    QList<QByteArray> addBasic(const Card& card);
    QList<QByteArray> deleteBasic(const Card& card);
    QList<QByteArray> presentCard(quint8 permission);
    QList<QByteArray> scheduleCommand(quint8 command, const ScheduleCard& s);
    QList<QByteArray> recordRange(const QByteArray& payload);
    QList<QByteArray> scheduleRange(const QByteArray& payload);
    QList<QByteArray> item(quint8 command, int n) const;
    QList<QByteArray> moduleRead(int block) const;
    QList<QByteArray> moduleWrite(const QByteArray& payload);
    [[nodiscard]] QByteArray versionAnswer() const;
    [[nodiscard]] int findCard(const std::array<quint8, 4>& number) const;
    [[nodiscard]] int findSchedule(const ScheduleCard& s) const;

    ReaderOptions m_options;
    Now m_now;
    qint64 m_clockOffsetSecs = 0;
    QList<Card> m_cards;
    QList<SwipeRecord> m_records;
    QList<ScheduleCard> m_schedules;
    std::array<QByteArray, 3> m_permCommands;
    std::array<QByteArray, kModuleBlocks> m_memory;
    quint32 m_nextPresented = 0;
};

} // namespace sim
