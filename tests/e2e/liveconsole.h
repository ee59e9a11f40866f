#pragma once

// The console with all its windows on the real line and the real clock, in a
// folder of the test's own, for end-to-end tests.

#include "busframe/lineport.h"
#include "console/link/consolelink.h"
#include "console/main/consolecontext.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "fakecapture.h"
#include "platform/clock.h"
#include "scripteddialogs.h"

#include <QDialog>
#include <memory>

struct LiveConsole {
    explicit LiveConsole(const QString& exeDir) : ctx{state, clock, dialogs, shell, link, capture}
    {
        state.ExeDir = exeDir;
        form = console::createConsoleWindows(ctx);
    }

    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture;
    busframe::LinePort port;
    console::ConsoleState state;
    console::ConsoleLink link{state, port, clock};
    console::ConsoleContext ctx;
    std::unique_ptr<console::TForm1> form; // destroyed first
};
