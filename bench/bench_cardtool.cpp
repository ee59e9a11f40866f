// Card tool costs: parsing one answer chunk (the receive path of every reply),
// showing a long card-holder list, start-up of all windows, and the time from
// a click to the frame on the line. Prints figures; asserts nothing.
#include "cardtool/link/cardcontext.h"
#include "cardtool/link/receiveparser.h"
#include "cardtool/main/windowfactory.h"
#include "support/fakeport.h"
#include "support/scripteddialogs.h"
#include "support/virtualclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace
{

QByteArray answer(int code, const QByteArray& data)
{
    // Builds one reply frame: the three fixed leading bytes, the code byte, the data, then a zero
    // byte and 0xFF. For example, answer(7, two data bytes) gives 3 + 1 + 2 + 2 = 8 bytes.
    QByteArray f("\xFE\x06\x01", 3);
    f.append(char(code));
    f.append(data);
    // The zero byte is appended as a single char, so it stays in the frame.
    f.append('\0');
    f.append('\xFF');
    return f;
}

void benchParser()
{
    cardtool::CardState state;
    state.HandshakePending = false;
    // The parser works on this same state object, so changes made to state between parses are seen
    // by the parser.
    cardtool::ReceiveParser parser(state);
    const QList<QByteArray> chunks{
        answer(24, QByteArray::fromHex("00010A1B2C3DA1")),
        answer(26, QByteArray::fromHex("00020A1B2C3DA11A0C0B080509")),
        answer(12, QByteArray::fromHex("0905140B0C1A")),
        answer(7, QByteArray::fromHex("0102037073414243")),
    };
    // A fixed seed makes the 64 noise chunks identical on every run, so figures from different
    // runs can be compared.
    QRandomGenerator rng(7);
    QList<QByteArray> noise;
    for (int i = 0; i < 64; ++i) {
        // bounded(1, 2048) excludes its upper bound, so chunk lengths run from 1 to 2047 bytes.
        // The uninitialized bytes are all overwritten just below.
        QByteArray c(int(rng.bounded(1, 2048)), Qt::Uninitialized);
        for (char& b : c)
            b = char(rng.bounded(256));
        noise.append(c);
    }
    constexpr int kRounds = 200000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRounds; ++i) {
        // ReadTotal is set to 1000 before every typical answer, so each parse in this loop starts
        // from the same value. The noise loop below does not reset it.
        state.ReadTotal = 1000;
        (void)parser.parse(chunks[i % chunks.size()]);
    }
    // Gives the mean cost per chunk. For example, 40 ms over 200,000 rounds is 200 ns.
    const double answerNs = double(t.nsecsElapsed()) / kRounds;
    t.restart();
    for (int i = 0; i < kRounds; ++i)
        (void)parser.parse(noise[i % noise.size()]);
    const double noiseNs = double(t.nsecsElapsed()) / kRounds;
    std::printf("parse, typical answers:      %8.0f ns per chunk\n", answerNs);
    std::printf("parse, random chunks <2 KiB: %8.0f ns per chunk\n", noiseNs);
}

// Members are built in declaration order, so clock exists before port takes it. They are destroyed
// in reverse, so mainWindow goes before ctx and link, and ctx goes before link.
struct Tool {
    QTemporaryDir dir;
    testsupport::VirtualClock clock;
    testsupport::FakePort port{clock};
    testsupport::ScriptedDialogs dialogs;
    cardtool::CardState state;
    std::unique_ptr<cardtool::CardLink> link;
    std::unique_ptr<cardtool::CardContext> ctx;
    cardtool::CardWindows windows;
    std::unique_ptr<cardtool::TfrmMain> mainWindow;
    Tool()
    {
        // The trailing slash lets file names be appended directly. info.ini is later written into
        // this same directory.
        state.ExeDir = dir.path() + QStringLiteral("/");
        link = std::make_unique<cardtool::CardLink>(state, port, clock);
        ctx = std::make_unique<cardtool::CardContext>(*link, dialogs);
    }
};

void benchStartAndList()
{
    QElapsedTimer t;
    t.start();
    Tool tool;
    // Fills tool.windows and returns the main window, which Tool then owns.
    tool.mainWindow = cardtool::createCardWindows(*tool.ctx, tool.windows);
    tool.windows.frmMain->show();
    // Handles the events queued by show(), so their cost is counted in the start-up figure.
    QCoreApplication::processEvents();
    std::printf("create all windows and show: %8.1f ms\n", double(t.nsecsElapsed()) / 1e6);

    for (int n : {1000, 5000, 20000}) {
        // Writes TotalCardInt=n followed by Card1 to Cardn. For example, i = 12 gives
        // "Card12=00000012 / name12 ... / unit ... / 12".
        QByteArray ini = "[CardData]\r\nTotalCardInt=" + QByteArray::number(n) + "\r\n";
        for (int i = 1; i <= n; ++i)
            ini += "Card" + QByteArray::number(i) + "=" +
                   QByteArray::number(i).rightJustified(8, '0') + " / name" +
                   QByteArray::number(i) + "       / unit                          / " +
                   QByteArray::number(i) + "\r\n";
        QFile f(tool.dir.filePath(QStringLiteral("info.ini")));
        // If the file cannot be written, the function returns and the rest of the list sizes and
        // the click measurement are skipped.
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(ini);
        f.close();
        t.restart();
        tool.windows.frmMain->dissg();
        QCoreApplication::processEvents();
        std::printf("dissg with %5d entries:     %8.1f ms\n", n, double(t.nsecsElapsed()) / 1e6);
    }

    (void)tool.port.open(QStringLiteral("/dev/null"), 2400);
    constexpr int kClicks = 2000;
    t.restart();
    // The printed figure is the elapsed ns divided by 2000 clicks and by 1000, which gives µs per
    // click.
    for (int i = 0; i < kClicks; ++i)
        tool.windows.frmMain->Button1->click();
    std::printf("click 读取时间 to frame:       %8.1f us\n",
                double(t.nsecsElapsed()) / kClicks / 1e3);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    benchParser();
    benchStartAndList();
    return 0;
}
