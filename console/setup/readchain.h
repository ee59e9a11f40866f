// ReadChainTable, the answer rows of the parameter editor's read chains. No widgets.
#pragma once

#include "busframe/frame.h"
#include "console/core/consolestate.h"
#include "console/core/dispatcher.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QObject;

namespace console
{

class ConsoleLink;

// What an answer of a read chain leads to: the next request, the end of the
// read ("读完成！"), or nothing (the chain stops; the time-out reports it).
struct NextRequest {
    enum class Kind { Nothing, Request, Complete };
    Kind kind = Kind::Nothing;
    QByteArray payload;

    static NextRequest request(std::initializer_list<int> payload);
    static NextRequest complete() { return {Kind::Complete, {}}; }
    static NextRequest nothing() { return {}; }
    bool operator==(const NextRequest&) const = default;
};

// One answer of a read chain: which answer it is (module, command, condition),
// how many frame bytes its layout uses, how it fills the controls and what it
// asks for next.
struct ReadRow {
    int module = 0;
    int command = 0;
    QString condition; // readable form of `when`, empty when there is none
    std::function<bool(const busframe::AnswerView&)> when; // null: always
    // Frame bytes the decode reads (bytes 0 .. length-1). A shorter chunk is
    // not decoded and leads nowhere: the controls keep their values and the
    // read's time-out reports it.
    int length = 4;
    std::function<void(const busframe::AnswerView&)> decode;
    std::function<NextRequest(const busframe::AnswerView&)> next;
};

// A read row as data, for a page whose answers fill a values struct: the
// answer, its condition on the answer and the model, the frame bytes it
// reads, how it fills the values and what it asks for next.
template <typename Values> struct ReadRowOf {
    using When = std::function<bool(const busframe::AnswerView&, const ConsoleState&)>;
    using Decode = std::function<void(const busframe::AnswerView&, Values&)>;
    using Next = std::function<NextRequest(const busframe::AnswerView&, const ConsoleState&)>;

    int module = 0;
    int command = 0;
    QString condition; // readable form of `when`, empty when there is none
    When when;         // null: always
    int length = 4;
    Decode decode;
    Next next;
};
template <typename Values> using ReadTableOf = QList<ReadRowOf<Values>>;

// Registers read rows of one window with the link's answer table and runs
// each matching answer through decode and next. A tab adds its rows; nothing
// else of the chain lives in the tab.
class ReadChainTable
{
public:
    ReadChainTable(ConsoleLink& link, QObject* owner, QString ownerName);

    void add(ReadRow row);
    // Adds a values table: each answer decodes into the values `shown` gives
    // (what the controls hold) and `show` puts the result back.
    template <typename Values>
    void addTable(const ReadTableOf<Values>& rows, const ConsoleState& state,
                  std::function<Values()> shown, std::function<void(const Values&)> show)
    {
        for (const ReadRowOf<Values>& r : rows)
            add({r.module, r.command, r.condition,
                 [&state, when = r.when](const busframe::AnswerView& a) {
                     return !when || when(a, state);
                 },
                 r.length,
                 [decode = r.decode, shown, show](const busframe::AnswerView& a) {
                     Values v = shown();
                     if (decode)
                         decode(a, v);
                     show(v);
                 },
                 [&state, next = r.next](const busframe::AnswerView& a) {
                     return next ? next(a, state) : NextRequest::nothing();
                 }});
    }

private:
    static void follow(ConsoleLink& link, const NextRequest& next);

    ConsoleLink& m_link;
    QObject* m_owner;
    QString m_ownerName;
};

// A read chain played without a line: `controller` answers each request
// payload with its answer frames; each answer goes to the first row that takes
// it, as in the link's answer table, and the request it leads to is asked
// next. Ends when no request is left (or after `maxRequests`).
template <typename Values> struct ChainRun {
    QList<QByteArray> requests; // payloads, in the order asked
    Values values;
    bool complete = false; // a row ended the read
};

template <typename Values>
ChainRun<Values>
runReadChain(const ReadTableOf<Values>& rows, const ConsoleState& state, const QByteArray& first,
             const std::function<QList<QByteArray>(const QByteArray& payload)>& controller,
             Values start = {}, int maxRequests = 1000)
{
    ChainRun<Values> run{{}, std::move(start), false};
    QList<QByteArray> pending{first};
    Dispatcher table;
    for (const ReadRowOf<Values>& r : rows) {
        DispatchRow d;
        d.module = r.module;
        d.command = r.command;
        d.condition = r.condition;
        d.when = [&state, when = r.when](const busframe::AnswerView& a) {
            return !when || when(a, state);
        };
        d.handler = [&run, &pending, &state, r](const busframe::AnswerView& a) {
            if (a.size() < r.length)
                return;
            if (r.decode)
                r.decode(a, run.values);
            const NextRequest next = r.next ? r.next(a, state) : NextRequest::nothing();
            if (next.kind == NextRequest::Kind::Request)
                pending << next.payload;
            else if (next.kind == NextRequest::Kind::Complete)
                run.complete = true;
        };
        table.addRow(std::move(d));
    }
    while (!pending.isEmpty() && run.requests.size() < maxRequests) {
        const QByteArray request = pending.takeFirst();
        run.requests << request;
        for (const QByteArray& answer : controller(request))
            table.receive(answer);
    }
    return run;
}

} // namespace console
