#pragma once

// A connected console whose controller reported a model, with the parameter
// editor ready for its tabs, and a scripted controller that answers the reads
// of the power tabs (powercontroller.h).

#include "busframe/frame.h"
#include "console/core/commands.h"
#include "consolefixture.h"
#include "platform/widgets/stringgrid.h"
#include "powercontroller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>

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

struct EditorFixture : ConsoleFixture {
    PowerValues controller;
    qint64 t0 = 0;        // virtual time when the model was known
    QStringList statuses; // every text the editor's status label was given

    console::TSetup& editor() const { return *form->windows().Setup; }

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
