#pragma once

#include "busframe/lineport.h"
#include "cardtool/link/cardcontext.h"
#include "cardtool/main/windowfactory.h"
#include "platform/clock.h"
#include "support/scripteddialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The card tool with its real line implementation and real time, in a folder
// of its own whose ports.ini binds COM names to devices.
struct LiveTool {
    QTemporaryDir dir;
    platform::RealClock clock;
    testsupport::ScriptedDialogs dialogs;
    busframe::LinePort port;
    cardtool::CardState state;
    std::unique_ptr<cardtool::CardLink> link;
    std::unique_ptr<cardtool::CardContext> ctx;
    // Every window, as the window factory lists them; null once destroyed.
    cardtool::CardWindows windows;
    // Destroyed first: the windows use the context and the seams above.
    std::unique_ptr<cardtool::TfrmMain> mainWindow;

    explicit LiveTool(const QByteArray& portsIni = {})
    {
        state.ExeDir = dir.path() + QStringLiteral("/");
        QFile f(dir.filePath(QStringLiteral("ports.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write("[Ports]\r\n" + portsIni);
        link = std::make_unique<cardtool::CardLink>(state, port, clock);
        ctx = std::make_unique<cardtool::CardContext>(*link, dialogs);
        mainWindow = cardtool::createCardWindows(*ctx, windows);
    }
    cardtool::TfrmMain* main() const { return mainWindow.get(); }
};
