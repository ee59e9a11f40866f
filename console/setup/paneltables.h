// The wall panel's tables and options: what each panel kind shows, the
// payloads of their writes and how their read answers are laid out (the
// default tables of every model are in paneldefaults.h). No widgets: the
// parameter editor and the setup wizards build the same tables from here.
#pragma once

#include "busframe/frame.h"
#include "console/setup/writesequence.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace console::panel
{

// Device-switch table: up to seven device keys, five commands of three bytes.
inline constexpr int kDeviceRows = 7;
inline constexpr int kDeviceCols = 15;
inline constexpr int kAluDeviceRows = 2;
// Projector table: standard panels four keys × two commands, aluminium panels
// two keys × five commands.
inline constexpr int kProjectorRows = 4;
inline constexpr int kProjectorCols = 6;
inline constexpr int kAluProjectorRows = 2;
inline constexpr int kAluProjectorCols = 15;
// Environment table: eight keys, one command in each of two grids.
inline constexpr int kEnvironmentRows = 8;
inline constexpr int kCommandCols = 3;
inline constexpr int kTwoStateKeys = 29;

// Sleeps of the writes (milliseconds).
inline constexpr int kOptionGapMs = 300;
inline constexpr int kBeforeSystemOffBeepMs = 350;
inline constexpr int kOptionsFinalMs = 700;
inline constexpr int kTwoStateFinalMs = 500;
inline constexpr int kDeviceSwitchSettleMs = 3000;
inline constexpr int kTableSettleMs = 1000;
inline constexpr int kSetSelectFinalMs = 600;

// Command set selected after a table write: user-defined.
inline constexpr int kUserDeviceSet = 2;
inline constexpr int kUserEnvironmentSet = 1;
inline constexpr int kUserProjectorSet = 1;

// Frame byte where a table answer's first cell lies (after FE, module, flag,
// command and the table's byte count).
inline constexpr int kTableFirstByte = 5;

// Rows of cell texts as the grids hold them (row 0 is the first table row).
using CellRows = QList<QStringList>;

// ---- panel kind -----------------------------------------------------------

// What the panel-information answer says about the panel.
struct PanelKind {
    bool aluminium = false;
    bool big = true;    // seven device keys
    int deviceRows = 7; // rows of the device-switch table
    QStringList labels; // one label per device row
};

[[nodiscard]] QStringList bigPanelLabels();
[[nodiscard]] QStringList aluminiumDeviceLabels();
// The environment labels of the aluminium panel and of its default tables.
[[nodiscard]] QStringList aluminiumEnvironmentLabels();
[[nodiscard]] QStringList formEnvironmentLabels();

// The panel kind of a standard or aluminium panel whose key count reads as
// the two digits `tens`, `ones`, on controller model `model`.
[[nodiscard]] PanelKind panelKindFor(int model, bool aluminium, int tens, int ones);

// Start-up device item shown for the panel-information answer's byte 5;
// nullopt when that item is not in a list of `itemCount` items.
[[nodiscard]] std::optional<int> startupDeviceItem(int byte5, bool brenik, int itemCount);
// The byte written for start-up device item `item`.
[[nodiscard]] int startupDeviceByte(int item, bool brenik);

// ---- options --------------------------------------------------------------

// A panel check box read back: 0 checks it, `offValues` uncheck it, any other
// value leaves it (nullopt).
[[nodiscard]] std::optional<bool> flagFromByte(int value, std::initializer_list<int> offValues);
// Flags written 0 = checked, 1 = unchecked.
[[nodiscard]] inline int flagByte(bool checked)
{
    return checked ? 0 : 1;
}
// The item a command-set answer selects; nullopt when the list of `itemCount`
// items cannot show it ("读取数据错误").
[[nodiscard]] std::optional<int> setItem(int value, int itemCount);

struct OptionValues {
    bool beep = true;
    bool monitor = false;
    // Selected items, -1 when a list shows none (that payload is left out).
    int deviceSet = -1;
    int environmentSet = -1;
    int projectorSet = -1;
    int startupDevice = -1;
    bool brenik = false;
    bool systemOffBeep = false;
    // Items each list offers: a read answer naming none of them selects none.
    int deviceSetItems = 3;
    int environmentSetItems = 2;
    int projectorSetItems = 2;
};
[[nodiscard]] WritePlan optionsWrite(const OptionValues& values);

// ---- two-state keys ---------------------------------------------------------

[[nodiscard]] QStringList twoStateKeyNames();
// The three two-state keys of each device (power, eject, play).
[[nodiscard]] QStringList twoStateDeviceKeyNames();
[[nodiscard]] WritePlan twoStateWrite(const std::array<bool, kTwoStateKeys>& checked);
// Key k from answer byte 5 + k: 0 checked, 1 or 255 unchecked, other nullopt.
[[nodiscard]] std::array<std::optional<bool>, kTwoStateKeys>
twoStateFromAnswer(const busframe::AnswerView& answer);
// Frame bytes a two-state answer uses.
inline constexpr int kTwoStateAnswerLength = kTableFirstByte + kTwoStateKeys;

// ---- tables ---------------------------------------------------------------

// Device-switch write of a panel: aluminium two rows, standard seven; rows
// from `shownRows` on are sent as 0. Refused, naming the cell, when a cell
// does not fit its byte.
[[nodiscard]] WritePlan deviceSwitchWrite(bool aluminium, const CellRows& rows, int shownRows);
[[nodiscard]] WritePlan projectorWrite(bool aluminium, const CellRows& rows);
// `first` and `second`: the eight rows of the first and second command.
[[nodiscard]] WritePlan environmentWrite(const CellRows& first, const CellRows& second);

// Table payloads alone (module, command, byte count, cells), for writers
// that send them in their own sequence; nullopt, with the message in `error`,
// when a cell does not fit.
[[nodiscard]] std::optional<QByteArray> projectorPayload(bool aluminium, const CellRows& rows,
                                                         QString* error);
// The device-switch table payload of cells already in bytes (three a
// command, fifteen a key), as the setup wizards build them.
[[nodiscard]] QByteArray deviceSwitchPayload(const QByteArray& cells);

// Frame bytes each table answer uses.
[[nodiscard]] int deviceSwitchAnswerLength(bool aluminium);
[[nodiscard]] int projectorAnswerLength(bool aluminium);
inline constexpr int kEnvironmentAnswerLength = kTableFirstByte + 2 * kEnvironmentRows * 3;

// `rows` × `cols` numbers from a table answer, starting at frame byte `first`.
[[nodiscard]] QList<QList<int>> tableFromAnswer(const busframe::AnswerView& answer, int first,
                                                int rows, int cols);

// Name of a table cell in messages: "设备切换定义第2行第4列".
[[nodiscard]] QString cellName(const QString& table, int row, int col);

} // namespace console::panel
