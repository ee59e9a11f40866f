// The controller's signal priority table: the grid's texts, the rules that
// turn them into the 64 bytes of a write, the reading of an answer, the table
// selector and the device lookup list. No widgets.
#pragma once

#include "console/setup/readchain.h"
#include "console/setup/writesequence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace console::priority
{

inline constexpr int kRows = 8; // priorities 0..7, grid rows 1..8
inline constexpr int kCols = 8; // grid columns 1..8, one byte each
inline constexpr int kTableBytes = kRows * kCols;
inline constexpr int kInputs = 8; // detection inputs 1..8
inline constexpr int kSelectorSleepMs = 1000;
inline constexpr int kTableSleepMs = 500;
// Selector on the wire.
inline constexpr int kDefaultTable = 255;
inline constexpr int kUserTable = 0;
// Selector items of the editor.
inline constexpr int kDefaultItem = 0;
inline constexpr int kUserItem = 1;
// Frame bytes of the table answer: FE 17 flag 61, the count 64, then the table.
inline constexpr int kTableAnswerLength = 5 + kTableBytes;
inline constexpr int kFirstTableByte = 5;

// Grid columns.
enum Column {
    Device = 1,
    Detection = 2,
    Video = 3,
    Vga = 4,
    Audio = 5,
    Monitor = 6,
    Infrared = 7,
    Rs232 = 8,
};

using Cells = std::array<std::array<QString, kCols>, kRows>; // [row 0..7][column 1..8 − 1]
// Detection masks read from the controller that name no single input (two
// inputs, say): the grid shows them as raw hex, and a write sends them back
// as read unless the cell was changed.
using RawMasks = std::array<std::optional<quint8>, kRows>;

// Header of the grid, columns 0..8.
[[nodiscard]] QStringList headers();
// Contents the editor starts with.
[[nodiscard]] Cells defaultCells();

// The value for a cell of `column` when its text is not hexadecimal.
[[nodiscard]] int PriorityCellDefault(int column);
// The hexadecimal value of a cell, blanks around it ignored; the column's
// default when the text is empty or not hexadecimal. Values beyond a byte are
// returned as they are (at most 0x10000), for the caller to refuse.
[[nodiscard]] int HexCellToByte(const QString& text, int column);
// The column's rule applied to a byte: device numbers above 15 become 0,
// detection inputs become their bit mask, channels 9 and above become 255.
[[nodiscard]] quint8 columnRule(int column, quint8 value);

// Detection input 0..8 as its bit mask: 0 → 0, n → 1 << (n − 1), 9 and above → 0.
[[nodiscard]] quint8 detectionMask(int input);
// A mask as the grid shows it: "00".."08" for none or one input, else its two hex digits.
[[nodiscard]] QString detectionText(quint8 mask);
// True when the mask is none or a single input, so that its text reads back to it.
[[nodiscard]] bool maskNamesOneInput(quint8 mask);

// Byte text of the grid: two upper-case hex digits.
[[nodiscard]] QString hexText(quint8 value);

// The write of the table: [17, 60, 64, 64 bytes] and a 500 ms sleep, or a
// message naming the first cell whose value does not fit a byte.
[[nodiscard]] WritePlan tableWrite(const Cells& cells, const RawMasks& raw);
// Name of a cell in messages: "优先级0的设备号".
[[nodiscard]] QString cellName(int row, int column);

// The grid texts and raw masks of a table answer (the whole frame).
struct TableRead {
    Cells cells;
    RawMasks raw;
};
[[nodiscard]] TableRead tableFromAnswer(const QByteArray& frame);

// Selector write for the selected item (-1 when none): the byte and a 1 s
// sleep, or a message when no table is selected.
[[nodiscard]] WritePlan selectorWrite(int item);
// The selector item a read answer byte selects: 0 the user table, else the default.
[[nodiscard]] int selectorItem(quint8 value);

// What the priority tab's reads fill: the selector item, the grid's texts and
// the raw masks the last table read found.
struct PriorityValues {
    int selectorItem = kDefaultItem;
    Cells cells;
    RawMasks raw{};
};
// Frame bytes of the selector answer: FE 17 flag 59 value.
inline constexpr int kSelectorAnswerLength = 5;
// The selector (17/59) and the table (17/61): one answer each, which ends the read.
[[nodiscard]] ReadTableOf<PriorityValues> reads();

// One row of the device lookup list.
struct DeviceLookup {
    QString number;
    QString device;
    QString input;
    QString inputName;
};
[[nodiscard]] QStringList lookupHeaders();
// Rows for device numbers 00..0F.
[[nodiscard]] std::array<DeviceLookup, 16> deviceLookup();

} // namespace console::priority
