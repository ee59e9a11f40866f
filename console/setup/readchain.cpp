/*
 * Wraps each read row in a dispatch row on the link. After each answer, the row's NextRequest
 * becomes either the next send or the end of the editor read.
 */
#include "console/setup/readchain.h"

#include "console/core/consolelink.h"

namespace console
{

NextRequest NextRequest::request(std::initializer_list<int> payload)
{
    return {Kind::Request, busframe::payloadOf(payload)};
}

ReadChainTable::ReadChainTable(ConsoleLink& link, QObject* owner, QString ownerName)
    : m_link(link), m_owner(owner), m_ownerName(std::move(ownerName))
{
}

void ReadChainTable::add(ReadRow row)
{
    DispatchRow d;
    d.module = row.module;
    d.command = row.command;
    d.condition = row.condition;
    d.when = row.when;
    d.owner = m_ownerName;
    d.readLength = row.length;
    // The row keeps the link, not this table: rows live as long as the owner.
    d.handler = [&link = m_link, row = std::move(row)](const busframe::AnswerView& answer) {
        if (answer.size() < row.length)
            return;
        if (row.decode)
            row.decode(answer);
        // decode runs before next, so the controls already hold the decoded values when the
        // follow-up request is sent or the read is ended.
        if (row.next)
            follow(link, row.next(answer));
    };
    m_link.addRow(m_owner, std::move(d));
}

void ReadChainTable::follow(ConsoleLink& link, const NextRequest& next)
{
    switch (next.kind) {
    case NextRequest::Kind::Request:
        link.send(busframe::bytesOf(next.payload), static_cast<int>(next.payload.size()));
        break;
    case NextRequest::Kind::Complete:
        // Only a Complete result ends the editor read; a Nothing result leaves it open until its
        // time-out.
        link.endEditorRead();
        break;
    case NextRequest::Kind::Nothing:
        break;
    }
}

} // namespace console
