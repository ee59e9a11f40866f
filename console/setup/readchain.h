// ReadChainTable, the answer rows of the parameter editor's read chains. No widgets.
#pragma once

#include "busframe/frame.h"

#include <QByteArray>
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

// Registers read rows of one window with the link's answer table and runs
// each matching answer through decode and next. A tab adds its rows; nothing
// else of the chain lives in the tab.
class ReadChainTable
{
public:
    ReadChainTable(ConsoleLink& link, QObject* owner, QString ownerName);

    void add(ReadRow row);

private:
    static void follow(ConsoleLink& link, const NextRequest& next);

    ConsoleLink& m_link;
    QObject* m_owner;
    QString m_ownerName;
};

} // namespace console
