// The line monitor's history: every frame sent and every chunk received, with
// its time, direction, bytes and decoded name. Widget-free; shared by the
// console and the card tool, each giving its own table of command names.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <optional>
#include <span>

namespace platform::linemonitor
{

enum class Direction { Sent, Received };

// One known command: its module and command code, its name as a request and,
// for the answer that carries the same code, what the answer holds.
// `request` may hold "%1": the request's first parameter (payload byte 3).
// The texts are translation sources (context "LineMonitor").
struct CommandName {
    int module;
    int command;
    const char* request;    // null: a code only the other side sends
    const char* answer;     // null: the answer is named after the request
    int parameterBytes = 1; // bytes of the "%1" parameter, high byte first
};

// Why an entry is marked for the installer's attention.
enum class Mark {
    None,
    Malformed, // not a frame: wrong start, end or checksum, or too short
    Unknown,   // a well-formed frame whose module and command are not in the table
};

struct Entry {
    quint64 seq = 0; // 0, 1, 2, ... in arrival order, never reused
    qint64 ms = 0;   // milliseconds since the monitor's start
    Direction direction = Direction::Sent;
    QByteArray bytes;
    int module = -1; // -1 when the bytes do not name one
    int command = -1;
    QString name;
    Mark mark = Mark::None;
    QString line; // the line's name where the program has several open, else empty
};

// Decodes frames with a table of command names.
class Decoder
{
public:
    Decoder() = default;
    explicit Decoder(std::span<const CommandName> table) : m_table(table) {}

    // A sent frame is FE 01 module command parameters... checksum FF; a
    // received chunk FE module marker command data... (no end byte).
    void decode(Entry& e) const;

private:
    [[nodiscard]] const CommandName* find(int module, int command) const;
    std::span<const CommandName> m_table;
};

// Texts for the window and the files.
[[nodiscard]] QString directionText(Direction d); // "发送" / "接收"
[[nodiscard]] QString markText(Mark m);           // "" / "格式错误" / "未知命令"

class Model
{
public:
    static constexpr int kDefaultCapacity = 100000;

    explicit Model(Decoder decoder, int capacity = kDefaultCapacity);

    // Adds one entry at `ms` on `line` unless paused; the oldest goes when the
    // history is full. Returns the entry, or null when paused.
    const Entry* add(Direction direction, const QByteArray& bytes, qint64 ms,
                     const QString& line = {});
    void clear();

    void setPaused(bool paused) { m_paused = paused; }
    [[nodiscard]] bool paused() const { return m_paused; }

    [[nodiscard]] int capacity() const { return m_capacity; }
    [[nodiscard]] qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    [[nodiscard]] const Entry& at(qsizetype i) const { return m_entries[static_cast<size_t>(i)]; }
    // The entry with sequence number `seq`, or null when it was dropped or cleared.
    [[nodiscard]] const Entry* bySeq(quint64 seq) const;
    [[nodiscard]] quint64 firstSeq() const;

    // Entries decoded since the model was made: what the monitor has cost.
    [[nodiscard]] quint64 decodedCount() const { return m_decoded; }

    // Entries whose module is `module` (every entry when empty), oldest first.
    [[nodiscard]] QList<const Entry*> filtered(std::optional<int> module) const;
    // Modules seen in the history, ascending.
    [[nodiscard]] QList<int> modules() const;

private:
    Decoder m_decoder;
    int m_capacity;
    std::deque<Entry> m_entries;
    quint64 m_nextSeq = 0;
    quint64 m_decoded = 0;
    bool m_paused = false;
};

// Plain text: one line per entry, "time ms  direction  hex  name  [mark]",
// with "<line>  " before the direction where the entry names its line.
[[nodiscard]] QString toText(const QList<const Entry*>& entries);
// CSV with a heading row: 时间(ms), 方向, 模块, 命令, 数据, 名称, 标记, and
// 线路 after them when an entry names its line.
[[nodiscard]] QString toCsv(const QList<const Entry*>& entries);

} // namespace platform::linemonitor
