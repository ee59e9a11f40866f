#pragma once

// A scripted controller for the power tabs' reads, and the frame helpers its
// answers are made with. No windows: the read tables' tests use it alone.

#include "busframe/frame.h"
#include "console/core/commands.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The payload of a request frame as "20 75 0" (decimal).
inline QString payloadText(const QByteArray& frame)
{
    QStringList parts;
    for (qsizetype i = 2; i + 2 < frame.size(); ++i)
        parts << QString::number(quint8(frame[i]));
    return parts.join(QLatin1Char(' '));
}

// An answer frame FE module 01 command data... (checksum and end byte added).
inline QByteArray answerFrame(int module, int command, const QByteArray& data)
{
    QByteArray f;
    f.append(char(0xFE)).append(char(module)).append(char(1)).append(char(command));
    f.append(data);
    f.append(char(0)).append(char(0xFF));
    return f;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    return busframe::payloadOf(values);
}

// What the scripted controller holds for the power tabs.
struct PowerValues {
    std::array<int, 11> on{};
    std::array<int, 11> off{};
    QByteArray channels = bytes({3, 4, 5, 2});
    QByteArray volumes = bytes({20, 21, 22});
    int nonAtx = 0;
    int siren = 0;
    int lamp = 255;
    int tv = 37;
    int lock = 0x85;
    int powerOnMode = 65;
    QByteArray lists; // 60 bytes

    PowerValues()
    {
        for (int p = 0; p < 11; ++p) {
            on[p] = 10 + p;
            off[p] = 100 + p;
        }
        for (int i = 0; i < 60; ++i)
            lists.append(char(i + 1));
    }

    // The answer to one read request, or nothing for anything else.
    QList<QByteArray> answer(const QByteArray& frame) const
    {
        using namespace console;
        const busframe::AnswerView v(frame); // any byte past the end reads 0
        const int m = v.at(2);
        const int c = v.at(3);
        const int p = v.at(4);
        auto one = [&](int v) { return QList<QByteArray>{answerFrame(m, c, bytes({v}))}; };
        if (m == module::Main && c == command::ReadOnDelay && p <= 10)
            return {answerFrame(m, c, bytes({p, on[p], 10}))};
        if (m == module::Main && c == command::ReadOffDelay && p <= 10)
            return {answerFrame(m, c, bytes({p, off[p], 10}))};
        if (m == module::Switching && c == command::ReadStartupChannels)
            return {answerFrame(m, c, channels)};
        if (m == module::Audio && c == command::ReadStartupVolumes)
            return {answerFrame(m, c, volumes)};
        if (m == module::Main && c == command::ReadNonAtxPower)
            return one(nonAtx);
        if (m == module::Main && c == command::ReadAlarmSiren)
            return one(siren);
        if (m == module::Main && c == command::ReadAlarmLamp)
            return one(lamp);
        if (m == module::Projector && c == command::ReadStartupTvChannel)
            return one(tv);
        if (m == module::Projector && c == command::ReadFunctionLock)
            return one(lock);
        if (m == module::Main && c == command::ReadPowerOnMode)
            return one(powerOnMode);
        if (m == module::Main && c == command::ReadCommandLists)
            return {answerFrame(m, c, QByteArray(1, char(60)) + lists)};
        return {};
    }
};
