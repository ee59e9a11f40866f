/*
 * Builds the wall panel tabs' read tables and two panel-information decoders. Each row names a
 * Panel-module command, an optional condition in text and as a predicate on ConsoleState, the
 * answer length it expects, a filler that copies the answer into the tab's values, and a Next step
 * that either requests another command or ends the read. The option rows form a chain in which
 * each row names its successor, with one branch on ConsoleState::AluPanel after the projector-set
 * read. Each table read has two rows for the same command, one per panel material, and only the
 * one matching AluPanel applies.
 */
#include "console/setup/panelreads.h"

#include "console/core/commands.h"
#include "console/core/modelanswer.h"

namespace console::panel
{

namespace
{
using busframe::AnswerView;

// Answer length expected by every option read; each of them uses only data byte 0.
constexpr int kOneByteAnswer = 5;

// Ignores the answer and the state and requests `command` with argument 0, so the chain order
// comes only from the command each row passes here.
template <typename Values> typename ReadRowOf<Values>::Next ask(int command)
{
    return [command](const AnswerView&, const ConsoleState&) {
        return NextRequest::request({module::Panel, command, 0});
    };
}

// Ends the read whatever the answer holds.
template <typename Values> typename ReadRowOf<Values>::Next complete()
{
    return [](const AnswerView&, const ConsoleState&) { return NextRequest::complete(); };
}

// Row predicate that holds only when the console's AluPanel equals `aluminium`, so exactly one row
// of each aluminium/standard pair applies.
template <typename Values> typename ReadRowOf<Values>::When panelIs(bool aluminium)
{
    return
        [aluminium](const AnswerView&, const ConsoleState& s) { return s.AluPanel == aluminium; };
}

// Text form of the same condition, kept alongside the panelIs predicate in each paired row.
QString panelCondition(bool aluminium)
{
    return aluminium ? QStringLiteral("AluPanel") : QStringLiteral("!AluPanel");
}

// Writes only a decoded value: with an answer byte of 7 and off values {1, 255}, flagFromByte
// gives nothing and the flag keeps its previous state.
void take(bool& flag, std::optional<bool> read)
{
    if (read)
        flag = *read;
}

// `rows` × `cols` cells of a table answer from frame byte `first` into the
// first rows of `cells`, as the grids show them.
void putCells(CellRows& cells, const AnswerView& a, int first, int rows, int cols)
{
    // Indexed as numbers[r][c] for r < rows and c < cols, in the same row-major order as the
    // answer bytes.
    const QList<QList<int>> numbers = tableFromAnswer(a, first, rows, cols);
    // Adds missing rows so cells[r] exists; rows already past `rows` are kept as they are.
    while (cells.size() < rows)
        cells.append(QStringList());
    for (int r = 0; r < rows; ++r) {
        QStringList& row = cells[r];
        // Pads a short row with empty strings; columns past `cols` are left untouched.
        while (row.size() < cols)
            row.append(QString());
        for (int c = 0; c < cols; ++c)
            row[c] = QString::number(numbers[r][c]);
    }
}
} // namespace

ReadTableOf<OptionValues> optionReads()
{
    using Row = ReadRowOf<OptionValues>;
    // Row builder for a selection read: `item` receives the answer byte when it is a valid index
    // below the count held in `items`, otherwise -1, and the chain then asks for `next`.
    const auto setRow = [](int command, int next, int OptionValues::*item,
                           int OptionValues::*items) {
        return Row{module::Panel,
                   command,
                   {},
                   {},
                   kOneByteAnswer,
                   [item, items](const AnswerView& a, OptionValues& v) {
                       // With 3 items, an answer of 2 selects item 2 and an answer of 5 stores -1,
                       // which optionsWrite later treats as nothing to write.
                       v.*item = setItem(a.data(0), v.*items).value_or(-1);
                   },
                   ask<OptionValues>(next)};
    };
    return {
        {module::Panel,
         command::PanelReadBeep,
         {},
         {},
         kOneByteAnswer,
         [](const AnswerView& a, OptionValues& v) {
             // 0 checks the box, 1 or 255 clears it, and any other byte leaves it unchanged.
             take(v.beep, flagFromByte(a.data(0), {1, 255}));
         },
         ask<OptionValues>(command::PanelReadMonitorSwitch)},
        {module::Panel,
         command::PanelReadMonitorSwitch,
         {},
         {},
         kOneByteAnswer,
         [](const AnswerView& a, OptionValues& v) {
             take(v.monitor, flagFromByte(a.data(0), {1, 255}));
         },
         ask<OptionValues>(command::PanelReadDeviceSet)},
        setRow(command::PanelReadDeviceSet, command::PanelReadEnvironmentSet,
               &OptionValues::deviceSet, &OptionValues::deviceSetItems),
        setRow(command::PanelReadEnvironmentSet, command::PanelReadProjectorSet,
               &OptionValues::environmentSet, &OptionValues::environmentSetItems),
        {module::Panel,
         command::PanelReadProjectorSet,
         {},
         {},
         kOneByteAnswer,
         [](const AnswerView& a, OptionValues& v) {
             v.projectorSet = setItem(a.data(0), v.projectorSetItems).value_or(-1);
         },
         [](const AnswerView&, const ConsoleState& s) {
             // Only an aluminium panel goes on to the system-off beep read; a standard panel goes
             // to the panel information read instead.
             return NextRequest::request(
                 {module::Panel, s.AluPanel ? command::PanelReadSystemOffBeep : command::PanelInfo,
                  0});
         }},
        {module::Panel,
         command::PanelReadSystemOffBeep,
         {},
         {},
         kOneByteAnswer,
         [](const AnswerView& a, OptionValues& v) {
             // Here only 1 counts as off, so 255 leaves systemOffBeep unchanged, unlike the beep
             // and monitor reads.
             take(v.systemOffBeep, flagFromByte(a.data(0), {1}));
         },
         complete<OptionValues>()},
    };
}

ReadTableOf<TwoStateKeys> twoStateReads()
{
    return {{module::Panel,
             command::PanelReadTwoState,
             {},
             {},
             kTwoStateAnswerLength,
             [](const AnswerView& a, TwoStateKeys& keys) {
                 // One optional flag per key, decoded from kTableFirstByte on; undecoded keys keep
                 // their previous state.
                 const auto read = twoStateFromAnswer(a);
                 for (int k = 0; k < kTwoStateKeys; ++k)
                     take(keys[k], read[k]);
             },
             complete<TwoStateKeys>()}};
}

ReadTableOf<CellRows> deviceSwitchReads()
{
    ReadTableOf<CellRows> rows;
    // Both rows use the same command; their answer lengths and filled row counts differ by
    // material.
    for (const bool alu : {true, false})
        rows.append({module::Panel, command::PanelReadDeviceSwitch, panelCondition(alu),
                     panelIs<CellRows>(alu), deviceSwitchAnswerLength(alu),
                     [alu](const AnswerView& a, CellRows& cells) {
                         putCells(cells, a, kTableFirstByte, alu ? kAluDeviceRows : kDeviceRows,
                                  kDeviceCols);
                     },
                     complete<CellRows>()});
    return rows;
}

ReadTableOf<ProjectorTables> projectorReads()
{
    ReadTableOf<ProjectorTables> rows;
    for (const bool alu : {true, false})
        rows.append({module::Panel, command::PanelReadProjector, panelCondition(alu),
                     panelIs<ProjectorTables>(alu), projectorAnswerLength(alu),
                     [alu](const AnswerView& a, ProjectorTables& t) {
                         // Each row fills only its own material's grid, so the other grid keeps
                         // its previous cells.
                         if (alu)
                             putCells(t.aluminium, a, kTableFirstByte, kAluProjectorRows,
                                      kAluProjectorCols);
                         else
                             putCells(t.standard, a, kTableFirstByte, kProjectorRows,
                                      kProjectorCols);
                     },
                     complete<ProjectorTables>()});
    return rows;
}

ReadTableOf<EnvironmentTables> environmentReads()
{
    return {{module::Panel,
             command::PanelReadEnvironment,
             {},
             {},
             kEnvironmentAnswerLength,
             [](const AnswerView& a, EnvironmentTables& t) {
                 // The answer holds the two grids back to back, so the second one starts right
                 // after the first grid's rows × columns bytes.
                 putCells(t.first, a, kTableFirstByte, kEnvironmentRows, kCommandCols);
                 putCells(t.second, a, kTableFirstByte + kEnvironmentRows * kCommandCols,
                          kEnvironmentRows, kCommandCols);
             },
             complete<EnvironmentTables>()}};
}

std::optional<PanelKind> panelKindOf(const QByteArray& answer, int model)
{
    const AnswerView a(answer);
    // Parses the whole frame; an answer that is not valid or does not name the material gives no
    // kind.
    const PanelInfo info = parsePanelInfo(a);
    if (!info.valid || !info.materialKnown)
        return std::nullopt;
    // Data bytes 5 and 6 go to panelKindFor as its `tens` and `ones`.
    return panelKindFor(model, info.aluminium, a.data(5), a.data(6));
}

std::optional<int> startupItemOf(const QByteArray& answer, bool brenik, int itemCount)
{
    const AnswerView a(answer);
    if (!parsePanelInfo(a).valid)
        return std::nullopt;
    // The start-up item comes from data byte 1, and is nothing when startupDeviceItem finds it
    // outside the list.
    return startupDeviceItem(a.data(1), brenik, itemCount);
}

} // namespace console::panel
