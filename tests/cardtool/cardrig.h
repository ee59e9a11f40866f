#pragma once

#include "cardtool/link/cardcontext.h"
#include "cardtool/main/windowfactory.h"
#include "support/fakeport.h"
#include "support/scripteddialogs.h"
#include "support/virtualclock.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The card tool with all its windows on a fake line, virtual time and
// scripted dialogs, in a folder of its own.
struct CardRig {
    QTemporaryDir dir;
    testsupport::VirtualClock clock;
    testsupport::FakePort port{clock};
    testsupport::ScriptedDialogs dialogs;
    cardtool::CardState state;
    std::unique_ptr<cardtool::CardLink> link;
    std::unique_ptr<cardtool::CardContext> ctx;
    // Every window, as the window factory lists them; null once destroyed.
    cardtool::CardWindows windows;
    // Destroyed first: the windows use the context and the seams above.
    std::unique_ptr<cardtool::TfrmMain> mainWindow;

    explicit CardRig(const QString& exeDir = {})
    {
        state.ExeDir = exeDir.isEmpty() ? dir.path() + QStringLiteral("/") : exeDir;
        state.currentDateTime = [] { return QDateTime(QDate(2026, 12, 11), QTime(20, 5, 9)); };
        link = std::make_unique<cardtool::CardLink>(state, port, clock);
        ctx = std::make_unique<cardtool::CardContext>(*link, dialogs);
        mainWindow = cardtool::createCardWindows(*ctx, windows);
    }
    cardtool::TfrmMain* main() const { return mainWindow.get(); }

    // An open line with the handshake done, as after a successful search.
    void connect()
    {
        (void)port.open(QStringLiteral("/dev/ttyS0"), 2400);
        state.HandshakePending = false;
        state.Connected = true;
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// FE 06 01 code data… checksum FF, as the reader answers.
inline QByteArray readerAnswer(int code, const QByteArray& data = {})
{
    QByteArray f = testsupport::hex("FE 06 01");
    f.append(static_cast<char>(code));
    f.append(data);
    int sum = 0;
    for (qsizetype i = 1; i < f.size(); ++i)
        sum += static_cast<quint8>(f[i]);
    f.append(static_cast<char>(sum & 0xFF));
    f.append('\xFF');
    return f;
}
