#pragma once

// A connected console whose controller reported a model, with the parameter
// editor ready for its tabs, and a scripted controller that answers the reads
// of the power tabs.

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "consolefixture.h"
#include "platform/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>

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

// Model answer bytes 3..5 of each model code.
inline QByteArray modelBytes(int model, bool brenik)
{
    switch (model) {
    case 1:
        return bytes({1, brenik ? 1 : 0, 0});
    case 16:
        return bytes({0, 6, 0});
    case 18:
        return bytes({0, 8, 0});
    default:
        return bytes({model, 0, 0});
    }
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

struct EditorFixture : ConsoleFixture {
    PowerValues controller;
    qint64 t0 = 0;        // virtual time when the model was known
    QStringList statuses; // every text the editor's status label was given

    console::TSetup& editor() const { return *ctx->windows.Setup; }

    // Started, connected, and the controller reported `model`.
    void connectModel(int model, bool brenik = false, bool securityFirmware = true)
    {
        startConnected();
        state.SecurityFirmware = securityFirmware;
        receive(answerFrame(console::module::Main, console::command::Model,
                            bytes({255, 0, 0}) + modelBytes(model, brenik) + bytes({0})));
        form->Timer1->stop();
        port.clearWritten();
        clock.clearWaits();
        dialogs.clear();
        t0 = clock.now();
        port.setPeer([this](const QByteArray& frame) { return controller.answer(frame); });
        QObject::connect(&editor(), &console::TSetup::statusShown,
                         [this](const QString& t) { statuses << t; });
    }

    // Presses a button of the editor by name and lets the answers come.
    void press(const char* name, int idleMs = 2000)
    {
        auto* b = editor().findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!b)
            qFatal("no button %s", name);
        b->click();
        clock.advance(idleMs);
    }

    QStringList sentPayloads() const
    {
        QStringList out;
        for (const auto& e : port.written())
            out << payloadText(e.bytes);
        return out;
    }

    // Times of the frames sent, from t0.
    QList<qint64> sentTimes() const
    {
        QList<qint64> out;
        for (qint64 t : port.writtenTimes())
            out << t - t0;
        return out;
    }
    qint64 elapsed() const { return clock.now() - t0; }

    template <typename T> T* control(const QString& name) const
    {
        T* w = editor().findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    int spin(const QString& name) const { return control<QSpinBox>(name)->value(); }
    bool checked(const QString& name) const { return control<QCheckBox>(name)->isChecked(); }
};
