/*
 * Holds the translatable labels of the panel tables and converts between the editor's values and
 * Panel-module frames in both directions. It derives the panel kind from the material, two info
 * bytes and the model, and it decodes flag, selection and start-up bytes and encodes them back. It
 * builds the write plans for the options, the two-state keys and the three tables. Table cells
 * pass through appendCells, which stops at the first cell cellByte rejects; the plan then carries
 * only the error message and no steps. A table write is followed by a write selecting its user set
 * (tableThenSet), and the read helpers give answer lengths and pull cells from answers starting at
 * kTableFirstByte.
 */
#include "console/setup/paneltables.h"

#include "console/core/commands.h"
#include "console/setup/conversions.h"
#include "console/setup/powerparams.h"
#include "platform/uitext.h"
#include <QCoreApplication>

namespace console::panel
{

namespace
{
// Table names, marked for translation here and translated where used, so that cellName messages
// can name the table.
const platform::UiText kDeviceTable{"Paneltables",
                                    QT_TRANSLATE_NOOP("Paneltables", "设备切换定义")};
const platform::UiText kProjectorTable{"Paneltables",
                                       QT_TRANSLATE_NOOP("Paneltables", "投影机定义")};
const platform::UiText kEnvironmentFirst{"Paneltables",
                                         QT_TRANSLATE_NOOP("Paneltables", "环境定义指令1")};
const platform::UiText kEnvironmentSecond{"Paneltables",
                                          QT_TRANSLATE_NOOP("Paneltables", "环境定义指令2")};

// Seven row labels of the big standard panel, also used as prefixes in twoStateKeyNames.
const platform::UiText kBigPanelLabels[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "影碟机")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "录像机")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "展示台")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "录音机")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "外接AV")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电脑")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "笔记本")}};
const platform::UiText kAluminiumDeviceLabels[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "手动")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "自动")}};
const platform::UiText kAluminiumEnvironmentLabels[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电动幕上")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电动幕下")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "声音加")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "声音减")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "话筒音加")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "话筒音减")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电脑开\\关")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电子锁开\\关")}};
const platform::UiText kFormEnvironmentLabels[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电动幕上")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电动幕下")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "窗帘1开")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "窗帘1关")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "灯光1")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "灯光2")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电脑开")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电脑关")}};
const platform::UiText kTwoStateDeviceKeys[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电源")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "出盒")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "播放")}};
const platform::UiText kTwoStateOtherKeys[] = {
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电动幕上")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "电动幕下")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "窗帘1开")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "窗帘1关")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "窗帘2开")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "窗帘2关")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "灯光1")},
    {"Paneltables", QT_TRANSLATE_NOOP("Paneltables", "灯光2")}};

// Frame payload carrying `command` with `count` as its argument; table writers append their cell
// bytes after it.
QByteArray header(int command, int count)
{
    return busframe::payloadOf({module::Panel, command, count});
}

// Appends rows × cols cells to `payload`; rows from `shownRows` on count as 0.
// Cells are named in messages by row and column counted from 1.
// False, with the message in `error`, at the first cell that does not fit.
bool appendCells(QByteArray& payload, const CellRows& rows, int rowCount, int cols, int shownRows,
                 const QString& table, QString* error)
{
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Rows past the shown ones are sent as zero bytes, so the payload always holds
            // rowCount × cols cells whatever the grid contains.
            if (r >= shownRows) {
                payload.append('\0');
                continue;
            }
            // A missing row or column gives an empty string, which cellByte judges like any other
            // text.
            const QString text = rows.value(r).value(c);
            const std::optional<quint8> b = cellByte(text);
            if (!b) {
                *error = power::outOfRangeMessage(cellName(table, r + 1, c + 1), text.trimmed());
                return false;
            }
            payload.append(char(*b));
        }
    }
    return true;
}

// Two steps: the table followed by a settleMs wait, then the selection of set `set` followed by
// kSetSelectFinalMs; the error text is empty.
WritePlan tableThenSet(const QByteArray& table, int settleMs, int setCommand, int set)
{
    return {{{table, settleMs},
             {busframe::payloadOf({module::Panel, setCommand, set}), kSetSelectFinalMs}},
            {}};
}

} // namespace

QString cellName(const QString& table, int row, int col)
{
    // Table name, then row, then column, filled in that order.
    return QCoreApplication::translate("Paneltables", "%1第%2行第%3列")
        .arg(table)
        .arg(row)
        .arg(col);
}

// ---- panel kind -----------------------------------------------------------

QStringList bigPanelLabels()
{
    return platform::translated(kBigPanelLabels);
}

QStringList aluminiumDeviceLabels()
{
    return platform::translated(kAluminiumDeviceLabels);
}

QStringList aluminiumEnvironmentLabels()
{
    return platform::translated(kAluminiumEnvironmentLabels);
}

QStringList formEnvironmentLabels()
{
    return platform::translated(kFormEnvironmentLabels);
}

// An aluminium panel is big with kAluDeviceRows and the aluminium labels whatever the model or the
// bytes. A standard panel is big only when tens is 4 and ones is 7 or 8. Otherwise it is small,
// with labels chosen by model, and its row count equals the label count: 4 for model 16, 5 for the
// others.
PanelKind panelKindFor(int model, bool aluminium, int tens, int ones)
{
    PanelKind k;
    k.aluminium = aluminium;
    if (aluminium) {
        k.big = true;
        k.deviceRows = kAluDeviceRows;
        k.labels = aluminiumDeviceLabels();
        return k;
    }
    if (tens == 4 && (ones == 7 || ones == 8)) {
        k.big = true;
        k.deviceRows = kDeviceRows;
        k.labels = bigPanelLabels();
        return k;
    }
    k.big = false;
    if (model == 16)
        k.labels = {QStringLiteral("AV1"), QStringLiteral("AV2"),
                    QCoreApplication::translate("Paneltables", "电脑"),
                    QCoreApplication::translate("Paneltables", "笔记本")};
    else if (model == 1)
        k.labels = {QStringLiteral("DVD"), QCoreApplication::translate("Paneltables", "视频展台"),
                    QCoreApplication::translate("Paneltables", "数码展台"),
                    QCoreApplication::translate("Paneltables", "电脑"),
                    QCoreApplication::translate("Paneltables", "笔记本")};
    else
        k.labels = {QStringLiteral("AV1"), QStringLiteral("AV2"),
                    QCoreApplication::translate("Paneltables", "自动"),
                    QCoreApplication::translate("Paneltables", "电脑"),
                    QCoreApplication::translate("Paneltables", "笔记本")};
    k.deviceRows = static_cast<int>(k.labels.size());
    return k;
}

std::optional<int> startupDeviceItem(int byte5, bool brenik, int itemCount)
{
    // For brenik the byte is the item itself; otherwise it counts from 1, so byte 3 gives item 2
    // and byte 0 gives -1, which returns nothing.
    const int item = brenik ? byte5 : byte5 - 1;
    if (item < 0 || item >= itemCount)
        return std::nullopt;
    return item;
}

int startupDeviceByte(int item, bool brenik)
{
    // Inverse of startupDeviceItem, so reading a byte back gives the same item.
    return brenik ? item : item + 1;
}

// ---- options --------------------------------------------------------------

std::optional<bool> flagFromByte(int value, std::initializer_list<int> offValues)
{
    // 0 always means on; a listed off value means off; any other value decodes to nothing.
    if (value == 0)
        return true;
    for (int off : offValues)
        if (value == off)
            return false;
    return std::nullopt;
}

std::optional<int> setItem(int value, int itemCount)
{
    // Only indices 0 to itemCount − 1 are valid; an itemCount of 0 rejects every value.
    if (value < 0 || value >= itemCount)
        return std::nullopt;
    return value;
}

WritePlan optionsWrite(const OptionValues& v)
{
    QList<QByteArray> payloads;
    // Beep and monitor are always written; set selections and the start-up device are written only
    // when they are 0 or more, so the -1 a rejected read leaves is skipped.
    payloads << busframe::payloadOf({module::Panel, command::PanelWriteBeep, flagByte(v.beep)})
             << busframe::payloadOf(
                    {module::Panel, command::PanelWriteMonitorSwitch, flagByte(v.monitor)});
    const std::pair<int, int> sets[] = {{command::PanelWriteDeviceSet, v.deviceSet},
                                        {command::PanelWriteEnvironmentSet, v.environmentSet},
                                        {command::PanelWriteProjectorSet, v.projectorSet}};
    for (const auto& [cmd, item] : sets)
        if (item >= 0)
            payloads << busframe::payloadOf({module::Panel, cmd, item});
    if (v.startupDevice >= 0)
        payloads << busframe::payloadOf({module::Panel, command::PanelWriteStartupDevice,
                                         startupDeviceByte(v.startupDevice, v.brenik)});
    // The collected payloads are spaced by spacedSequence; the system-off beep is appended last in
    // every case, followed by a kOptionsFinalMs wait.
    WriteSequence steps = spacedSequence(payloads, kOptionGapMs, kBeforeSystemOffBeepMs);
    steps.append({busframe::payloadOf(
                      {module::Panel, command::PanelWriteSystemOffBeep, flagByte(v.systemOffBeep)}),
                  kOptionsFinalMs});
    return {steps, {}};
}

// ---- two-state keys -------------------------------------------------------

QStringList twoStateDeviceKeyNames()
{
    return platform::translated(kTwoStateDeviceKeys);
}

QStringList twoStateKeyNames()
{
    QStringList names;
    const QStringList keys = twoStateDeviceKeyNames();
    // Each big-panel label is joined with each device key: 7 × 3 = 21 names, followed by the eight
    // other keys.
    for (const QString& device : bigPanelLabels())
        for (const QString& key : keys)
            names << device + key;
    return names + platform::translated(kTwoStateOtherKeys);
}

WritePlan twoStateWrite(const std::array<bool, kTwoStateKeys>& checked)
{
    // The count argument is kTwoStateKeys, followed by one flag byte per key in array order.
    QByteArray payload = header(command::PanelWriteTwoState, kTwoStateKeys);
    for (bool c : checked)
        payload.append(char(flagByte(c)));
    return {{{payload, kTwoStateFinalMs}}, {}};
}

std::array<std::optional<bool>, kTwoStateKeys> twoStateFromAnswer(const busframe::AnswerView& a)
{
    std::array<std::optional<bool>, kTwoStateKeys> out;
    // Same coding as the beep read: 0 is checked, 1 or 255 unchecked, and anything else gives no
    // value.
    for (int k = 0; k < kTwoStateKeys; ++k)
        out[k] = flagFromByte(a.at(kTableFirstByte + k), {1, 255});
    return out;
}

// ---- tables ---------------------------------------------------------------

QByteArray deviceSwitchPayload(const QByteArray& cells)
{
    // The header's count is the number of cell bytes appended after it.
    return header(command::PanelWriteDeviceSwitch, int(cells.size())) + cells;
}

WritePlan deviceSwitchWrite(bool aluminium, const CellRows& rows, int shownRows)
{
    // The row count is set by the material; shownRows only decides which of those rows carry the
    // grid's values instead of zeros.
    const int rowCount = aluminium ? kAluDeviceRows : kDeviceRows;
    QByteArray cells;
    QString error;
    // A rejected cell returns only the error, so no frame is sent.
    if (!appendCells(cells, rows, rowCount, kDeviceCols, shownRows, kDeviceTable, &error))
        return {{}, error};
    return tableThenSet(deviceSwitchPayload(cells), kDeviceSwitchSettleMs,
                        command::PanelWriteDeviceSet, kUserDeviceSet);
}

std::optional<QByteArray> projectorPayload(bool aluminium, const CellRows& rows, QString* error)
{
    const int rowCount = aluminium ? kAluProjectorRows : kProjectorRows;
    const int cols = aluminium ? kAluProjectorCols : kProjectorCols;
    QByteArray payload = header(command::PanelWriteProjector, rowCount * cols);
    // shownRows equals rowCount, so every projector cell is checked and none is zeroed.
    if (!appendCells(payload, rows, rowCount, cols, rowCount, kProjectorTable, error))
        return std::nullopt;
    return payload;
}

WritePlan projectorWrite(bool aluminium, const CellRows& rows)
{
    QString error;
    const std::optional<QByteArray> payload = projectorPayload(aluminium, rows, &error);
    if (!payload)
        return {{}, error};
    return tableThenSet(*payload, kTableSettleMs, command::PanelWriteProjectorSet,
                        kUserProjectorSet);
}

WritePlan environmentWrite(const CellRows& first, const CellRows& second)
{
    // Both grids have three columns; the || stops at the first failing grid, so its message is the
    // one returned.
    QByteArray payload = header(command::PanelWriteEnvironment, 2 * kEnvironmentRows * 3);
    QString error;
    if (!appendCells(payload, first, kEnvironmentRows, 3, kEnvironmentRows, kEnvironmentFirst,
                     &error) ||
        !appendCells(payload, second, kEnvironmentRows, 3, kEnvironmentRows, kEnvironmentSecond,
                     &error))
        return {{}, error};
    return tableThenSet(payload, kTableSettleMs, command::PanelWriteEnvironmentSet,
                        kUserEnvironmentSet);
}

int deviceSwitchAnswerLength(bool aluminium)
{
    // Expected answer length: the table's cells follow kTableFirstByte.
    return kTableFirstByte + (aluminium ? kAluDeviceRows : kDeviceRows) * kDeviceCols;
}

int projectorAnswerLength(bool aluminium)
{
    return kTableFirstByte +
           (aluminium ? kAluProjectorRows * kAluProjectorCols : kProjectorRows * kProjectorCols);
}

// Reads `rows` × `cols` bytes in row-major order starting at byte `first`.
QList<QList<int>> tableFromAnswer(const busframe::AnswerView& a, int first, int rows, int cols)
{
    QList<QList<int>> out;
    for (int r = 0; r < rows; ++r) {
        QList<int> cells;
        for (int c = 0; c < cols; ++c)
            cells << a.at(first + r * cols + c);
        out << cells;
    }
    return out;
}

} // namespace console::panel
