#pragma once

// A console started in a temporary ExeDir on the fake port and virtual clock,
// with scripted dialogs and a recording shell.

#include "cmddbseed.h"
#include "console/access/passwordwindow.h"
#include "console/access/readfirsthint.h"
#include "console/access/settingschoice.h"
#include "console/buttons/windows/buttoneditor.h"
#include "console/buttons/windows/buttonpanels.h"
#include "console/buttons/commandlibrary.h"
#include "console/context/consolecontext.h"
#include "console/core/consolecore.h"
#include "console/main/mainwindow.h"
#include "console/main/versiondialog.h"
#include "console/main/windowfactory.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/tv/channelpicker.h"
#include "console/tv/channelscan.h"
#include "console/tv/frequencyentry.h"
#include "console/video/capturesettings.h"
#include "console/video/videomonitor.h"
#include "console/wizards/codewizard.h"
#include "console/wizards/customwizard.h"
#include "console/wizards/templatewizard.h"
#include "support/fakecapture.h"
#include "support/fakeport.h"
#include "support/scripteddialogs.h"
#include "support/virtualclock.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using CmdSlot = testsupport::CmdSlot;

struct ConsoleFixture {
    QTemporaryDir dir;
    testsupport::VirtualClock clock;
    testsupport::FakePort port{clock};
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingShell shell;
    testsupport::FakeCaptureDevices capture; // no device unless a test adds some
    std::unique_ptr<console::ConsoleCore> core =
        console::createConsoleCore(port, clock, dir.path() + QLatin1Char('/'));
    console::ConsoleState& state = core->state;
    console::ConsoleLink& link = core->link;
    std::unique_ptr<console::ConsoleContext> ctx;
    QList<QDialog*>& modals = dialogs.modals; // windows shown modally, in order
    std::unique_ptr<console::TForm1> form;
    // The main window from the moment the factory made it, before start()
    // has returned it: peers of the start-up look at the windows through it.
    console::TForm1* made = nullptr;

    ConsoleFixture() { ctx.reset(new console::ConsoleContext(*core, dialogs, shell, capture)); }
    ~ConsoleFixture() { form.reset(); }

    QString path(const QString& name) const { return state.ExeDir + name; }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // COM n bound to a device name of the fake port.
    void useCom(int n, int baud = 0)
    {
        QByteArray info = "[Option]\r\nCOM=" + QByteArray::number(n) + "\r\n";
        if (baud)
            info += "BaudRate=" + QByteArray::number(baud) + "\r\n";
        writeFile(QStringLiteral("Info.ini"), info);
        writeFile(QStringLiteral("ports.ini"), "[Ports]\r\nCOM" + QByteArray::number(n) + "=fake" +
                                                   QByteArray::number(n) + "\r\n");
    }

    // The controller answers the probe (and only the probes numbered in
    // `answered`, counting from 1) with `answer`.
    void answerProbes(const QByteArray& answer, QList<int> answered = {1, 2})
    {
        auto count = std::make_shared<int>(0);
        port.setPeer([=](const QByteArray& frame) {
            QList<QByteArray> out;
            if (frame == testsupport::hex("FE 01 14 07 00 1C FF") && answered.contains(++*count))
                out << answer;
            return out;
        });
    }

    // Data/Sysdata.db in ExeDir from the shipped schema.
    void makeDatabase()
    {
        QDir().mkpath(path(QStringLiteral("Data")));
        withDb([](QSqlDatabase& db) { testsupport::createCmdDataSchema(db); });
    }

    void addRow(int conxh, int zhu, int id, int shuma, int tv, const QString& name, int kejian,
                const QList<CmdSlot>& cmdSlots = {})
    {
        withDb([&](QSqlDatabase& db) {
            testsupport::insertCmdRow(db, conxh, zhu, id, shuma, tv, name, kejian, cmdSlots);
        });
    }

    // Every window in creation order (null where one is missing).
    QList<QWidget*> allWindows() const
    {
        if (!made)
            return QList<QWidget*>(16, nullptr);
        const auto& w = made->windows();
        return {w.Form1,  w.fullscr, w.Setup,         w.FormDlg, w.PinDao, w.SetPinDao,
                w.Ver,    w.Form8,   w.ScreenC,       w.Form10,  w.Chose,  w.Form12,
                w.Form13, w.MoyBtNa, w.frmChoseSetup, w.frmTishi};
    }

    void create()
    {
        form = console::createConsoleWindows(*ctx);
        made = form.get();
    }
    // As the console starts: the windows are made before the probe, or after
    // the failure box when no port opens.
    void start()
    {
        form = console::startConsole(*ctx, [this](console::TForm1& main) { made = &main; });
    }

    // Started on COM1 with a controller that answers the first probe; the
    // frames and dialogs of the start are cleared.
    void startConnected()
    {
        useCom(1);
        answerProbes(testsupport::hex("FE 14 01 07 07 02 01"), {1});
        start();
        if (!state.Connected)
            qFatal("the handshake did not complete");
        port.clearWritten();
        clock.clearWaits();
        dialogs.clear();
    }

    // Chunk from the line, handled as an idle event loop would.
    void receive(const QByteArray& chunk)
    {
        port.inject(chunk);
        port.deliverDue();
    }

private:
    template <typename Fn> void withDb(Fn fn)
    {
        const QString name = QStringLiteral("fixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path(QStringLiteral("Data/Sysdata.db")));
            if (!db.open())
                qFatal("cannot open the test database");
            fn(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};
