// RoomControl, a room's buttons and volumes for the web pages: what the
// console's main window offers in a room, through the service.
#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace campus
{

class RoomControl
{
public:
    // What became of a press, a level or a read.
    struct Answer {
        enum Result { Sent, InUse, Failed } result = Failed;
        // "已发送"; "在用：dovra（进程 1234）" when another program holds the
        // line; else why it failed.
        QString text;
    };
    enum class Which { Master, Mic };

    static constexpr int kLevelMax = 31;

    virtual ~RoomControl() = default;

    // {"pages":[{"title","buttons":[{"id","caption"}]}],"master":n|null,"mic":n|null}
    // for the controller model last seen on the room's line, with the levels
    // last read or set there. Before the room's line was first opened here no
    // model is known: no pages, both levels null. So a page that opens calls
    // readLevels first and this in its callback.
    [[nodiscard]] virtual QJsonObject buttons(const QString& roomId) = 0;
    // Opens the room's line (or uses it while open), which tells the model,
    // and reads both levels (21,97,0 and 21,101,0); then `done`: Sent
    // ("已读取") once both were reported, or at once for a model without
    // them. buttons() then holds what was read.
    virtual void readLevels(const QString& roomId, std::function<void(Answer)> done) = 0;
    // Sends the command list of a button of buttons(), then a handshake probe:
    // Sent when the probe was answered (a button command has none of its own).
    virtual void press(const QString& roomId, const QString& buttonId,
                       std::function<void(Answer)> done) = 0;
    // Sets the master or microphone volume to `level` (0…kLevelMax; any other
    // is refused and nothing is sent), then the same probe.
    virtual void level(const QString& roomId, Which which, int level,
                       std::function<void(Answer)> done) = 0;
};

// "master" or "mic"; nothing for any other word.
[[nodiscard]] std::optional<RoomControl::Which> whichOf(const QString& word);

// {"result":"sent"|"in-use"|"failed","text":…}
[[nodiscard]] QJsonObject answerJson(const RoomControl::Answer& answer);
[[nodiscard]] inline RoomControl::Answer failedAnswer(const QString& text)
{
    return {RoomControl::Answer::Failed, text};
}

} // namespace campus
