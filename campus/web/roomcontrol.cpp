/*
 * Maps between web words and RoomControl's types: whichOf reads a volume name, and answerJson
 * writes an answer's result as a lower-case word beside its text.
 */
#include "campus/web/roomcontrol.h"

namespace campus
{

std::optional<RoomControl::Which> whichOf(const QString& word)
{
    if (word == QLatin1String("master"))
        return RoomControl::Which::Master;
    if (word == QLatin1String("mic"))
        return RoomControl::Which::Mic;
    return std::nullopt;
}

QJsonObject answerJson(const RoomControl::Answer& answer)
{
    QString result;
    switch (answer.result) {
    case RoomControl::Answer::Sent:
        result = QStringLiteral("sent");
        break;
    case RoomControl::Answer::InUse:
        result = QStringLiteral("in-use");
        break;
    case RoomControl::Answer::Failed:
        result = QStringLiteral("failed");
        break;
    }
    return {{QStringLiteral("result"), result}, {QStringLiteral("text"), answer.text}};
}

} // namespace campus
