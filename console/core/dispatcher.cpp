/*
 * Keeps the answer table sorted by module rank and routes each chunk. Non-answers go only to the
 * hook, command 7 is matched on the chunk's own module or on any-module rows, and other commands
 * are matched on the module's group. Handlers are collected before any of them runs, so rows added
 * by a handler play no part in the current chunk.
 */
#include "console/core/dispatcher.h"

#include <algorithm>
#include <array>

namespace console
{

namespace
{
constexpr int kVersionCommand = 7;
// Module groups in the order they are tested.
constexpr std::array<int, 5> kGroups = {20, 2, 17, 21, 16};
} // namespace

int Dispatcher::groupOf(int module)
{
    if (module == 28)
        return 20;
    return std::find(kGroups.begin(), kGroups.end(), module) != kGroups.end() ? module : -1;
}

// Any-module rows rank 0, groups rank 1 to 5 in kGroups order, and any other module ranks 6;
// module 17, at index 2, ranks 3.
int Dispatcher::rankOf(int module)
{
    if (module == DispatchRow::kAnyModule)
        return 0;
    const auto it = std::find(kGroups.begin(), kGroups.end(), module);
    return it == kGroups.end() ? static_cast<int>(kGroups.size()) + 1
                               : static_cast<int>(it - kGroups.begin()) + 1;
}

void Dispatcher::addRow(DispatchRow row)
{
    const int rank = rankOf(row.module);
    // Inserting before the first row of higher rank puts a row after every row of its own rank:
    // with ranks [0, 1, 3], a new rank-1 row lands before the 3.
    const auto after = std::find_if(m_rows.begin(), m_rows.end(), [rank](const DispatchRow& r) {
        return rankOf(r.module) > rank;
    });
    m_rows.insert(after, std::move(row));
}

void Dispatcher::removeRowsOf(const void* ownerObject)
{
    std::erase_if(m_rows,
                  [ownerObject](const DispatchRow& r) { return r.ownerObject == ownerObject; });
}

Dispatcher::Outcome Dispatcher::receive(const QByteArray& chunk)
{
    // The view owns its copy of the chunk, so a handler that runs a nested
    // event loop (and with it another receive) cannot disturb this one.
    const busframe::AnswerView view(chunk);
    // A byte 2 above 1, the panel's marker 2 included, makes a non-answer.
    if (view.start() != busframe::kStartByte || view.marker() > 1) {
        if (m_notAnswer)
            m_notAnswer(view);
        return Outcome::NotAnswer;
    }

    const int command = view.command();
    const int module = view.module();
    const bool version = command == kVersionCommand;
    // Command 7 uses the raw module and needs no group; any other command from a module outside
    // every group is ignored before rows are tested.
    const int key = version ? module : groupOf(module);
    if (key < 0 && !version)
        return Outcome::Ignored;

    // Copies of the matching rows' handlers, taken first: a handler may add
    // rows while it runs.
    std::vector<std::function<void(const busframe::AnswerView&)>> handlers;
    for (const DispatchRow& row : m_rows) {
        if (row.command != command)
            continue;
        const bool moduleMatches =
            version ? (row.module == DispatchRow::kAnyModule || row.module == key)
                    : row.module == key;
        if (!moduleMatches || (row.when && !row.when(view)))
            continue;
        handlers.push_back(row.handler);
        // The first matching row without passOn ends the search; earlier passOn rows still get the
        // chunk, in table order.
        if (!row.passOn)
            break;
    }
    for (const auto& handler : handlers)
        if (handler)
            handler(view);
    return handlers.empty() ? Outcome::Ignored : Outcome::Handled;
}

int Dispatcher::leastReadLength(int module, int command) const
{
    const int group = groupOf(module);
    if (group < 0)
        return 0;
    // Rows with readLength 0 are skipped; for rows needing 12 and 8 bytes the result is 8, and
    // module 28 finds the rows of group 20.
    int least = 0;
    for (const DispatchRow& row : m_rows)
        if (row.readLength > 0 && row.module == group && row.command == command &&
            (least == 0 || row.readLength < least))
            least = row.readLength;
    return least;
}

} // namespace console
