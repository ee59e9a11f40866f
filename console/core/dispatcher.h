#pragma once

#include "busframe/frame.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace console
{

// One answer the console knows: module and command, an optional condition on
// the answer, and the handler that fills the window that asked.
struct DispatchRow {
    static constexpr int kAnyModule = -1;

    int module = kAnyModule;
    int command = 0;
    QString condition; // readable form of `when`, empty when there is none
    std::function<bool(const busframe::AnswerView&)> when; // null: always
    std::function<void(const busframe::AnswerView&)> handler;
    QString owner;                     // the window that registered the row
    const void* ownerObject = nullptr; // its object, for removing its rows
    // A row of a parameter editor read: the frame bytes its answer needs.
    // 0 for every other row.
    int readLength = 0;
    // The answer also goes on to the rows after this one (a row that only
    // takes a copy, such as a backup's, must not starve the window that asked).
    bool passOn = false;
};

// Routes each received chunk to one row of the answer table.
//
// 1. A chunk that does not start with FE, or whose byte 2 is neither 0 nor 1,
//    is no answer: only the not-an-answer hook sees it.
// 2. Command 7 goes to the command-7 rows, matched on the real module code.
// 3. Everything else is matched by module group, 20 (which module 28 joins), 2,
//    17, 21, 16, then by command and condition; the first matching row wins,
//    after every matching row before it that passes answers on.
// Anything without a row is ignored. Windows add their own rows; the table
// keeps the groups in that order and the rows of a group in the order added.
class Dispatcher
{
public:
    enum class Outcome { NotAnswer, Ignored, Handled };

    void addRow(DispatchRow row);
    // Removes every row registered for `ownerObject`.
    void removeRowsOf(const void* ownerObject);
    [[nodiscard]] const std::vector<DispatchRow>& rows() const { return m_rows; }

    void setNotAnswerHook(std::function<void(const busframe::AnswerView&)> hook)
    {
        m_notAnswer = std::move(hook);
    }

    Outcome receive(const QByteArray& chunk);

    // The fewest frame bytes an editor read row of this module and command
    // needs (over all its conditions), or 0 when no such row is registered.
    [[nodiscard]] int leastReadLength(int module, int command) const;

    // Module code the rows of a chunk's module are looked up under, or -1 for a
    // module outside every group.
    [[nodiscard]] static int groupOf(int module);

private:
    [[nodiscard]] static int rankOf(int module);

    std::vector<DispatchRow> m_rows;
    std::function<void(const busframe::AnswerView&)> m_notAnswer;
};

} // namespace console
