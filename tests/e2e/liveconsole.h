#pragma once

// The console with all its windows on the real line and the real clock, in a
// folder of the test's own, for end-to-end tests.

#include "busframe/lineport.h"
#include "busimprocess.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/core/consolelink.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "fakecapture.h"
#include "platform/clock.h"
#include "scripteddialogs.h"
#include "startupsettle.h"

#include <QDialog>
#include <QFile>
#include <QTest>
#include <memory>

// The real clock, noting every plain sleep: what the console waited after a
// frame, whatever the scheduler did to the bytes on their way to busim.
struct SleepRecordingClock : platform::RealClock {
    void sleep(int ms) override
    {
        sleeps.append(ms);
        platform::RealClock::sleep(ms);
    }
    QList<int> sleeps;
};

struct LiveConsole {
    // Info.ini and ports.ini in `exeDir` for a console on COM `com`, bound to
    // `device` (busim's pseudo-terminal or tcp:HOST:PORT). False when a file
    // cannot be written.
    static bool writeSettings(const QString& exeDir, const QString& device, int com = 1)
    {
        QFile info(exeDir + QStringLiteral("Info.ini"));
        QFile ports(exeDir + QStringLiteral("ports.ini"));
        const QByteArray n = QByteArray::number(com);
        return info.open(QIODevice::WriteOnly) && ports.open(QIODevice::WriteOnly) &&
               info.write("[Option]\r\nCOM=" + n + "\r\n") > 0 &&
               ports.write("[Ports]\r\nCOM" + n + "=" + device.toLocal8Bit() + "\r\n") > 0;
    }

    explicit LiveConsole(const QString& exeDir)
        : core(port, clock, exeDir), ctx(core, dialogs, shell, capture)
    {
        QObject::connect(&link, &console::ConsoleLink::frameSent, [this] { ++framesSent; });
        QObject::connect(&link, &console::ConsoleLink::chunkReceived,
                         [this](const QByteArray& chunk) { bytesHandled += chunk.size(); });
        form = console::createConsoleWindows(ctx);
    }

    // The start-up conversation has ended (testsupport::startupOver): busim
    // answered every volume frame, the sliders' echo of the levels read
    // included, the console handled every byte busim wrote and busim heard
    // every frame the console sent. A test that writes before this may have
    // start-up answers held back by its sleeps, or run into its own answers.
    bool startupSettled(const testsupport::BusimProcess& busim, int timeoutMs = 8000)
    {
        return QTest::qWaitFor(
            [&] {
                return testsupport::startupOver({busim.traced('<'), busim.traced('>'), framesSent,
                                                 bytesHandled, state.VolumeSetPending});
            },
            timeoutMs);
    }

    SleepRecordingClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture;
    busframe::LinePort port;
    console::ConsoleCore core;
    console::ConsoleState& state = core.state;
    console::ConsoleLink& link = core.link;
    console::ConsoleContext ctx;
    qsizetype framesSent = 0;
    qsizetype bytesHandled = 0;
    std::unique_ptr<console::TForm1> form; // destroyed first
};
