#pragma once

// A console with its main window started against a real line (busim on a
// pseudo-terminal), in a folder of its own, for the benches that time whole
// conversations on the wire.
#include "busframe/lineport.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/mainwindow.h"
#include "console/main/windowfactory.h"
#include "console/video/systemcapture.h"
#include "platform/clock.h"
#include "support/scripteddialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace bench
{

struct LiveConsole {
    QTemporaryDir dir;
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    busframe::LinePort port;
    std::unique_ptr<console::ConsoleCore> core =
        console::createConsoleCore(port, clock, dir.path() + QLatin1Char('/'));
    console::ConsoleState& state = core->state;
    console::ConsoleLink& link = core->link;
    std::unique_ptr<console::CaptureDevices> capture = console::createSystemCaptureDevices();
    std::unique_ptr<console::ConsoleContext> ctx;
    std::unique_ptr<console::TForm1> form;

    // baud 0: busim runs unpaced, the console's own port setting stays 9600.
    LiveConsole(const QString& device, int baud)
    {
        {
            QFile i(state.ExeDir + "Info.ini");
            if (i.open(QIODevice::WriteOnly))
                i.write("[Option]\r\nCOM=1\r\nBaudRate=" + QByteArray::number(baud ? baud : 9600) +
                        "\r\n");
            QFile p(state.ExeDir + "ports.ini");
            if (p.open(QIODevice::WriteOnly))
                p.write("[Ports]\r\nCOM1=" + device.toLocal8Bit() + "\r\n");
        }
        ctx.reset(new console::ConsoleContext(*core, dialogs, shell, *capture));
        form = console::createConsoleWindows(*ctx);
        form->startUp();
    }
    ~LiveConsole() { form.reset(); }
};

} // namespace bench
