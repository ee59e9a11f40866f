/*
 * Builds the simulated bus from the command line and puts a controller, a card reader or both on
 * it. It then wraps the bus in a Session and serves that over a pty or TCP line. It prints the
 * line's name and runs the event loop until the line reports closed(). Optional timers inject
 * reader events as unsolicited output.
 */
#include "sim/bus.h"
#include "sim/controller.h"
#include "sim/lineserver.h"
#include "sim/options.h"
#include "sim/reader.h"
#include "sim/session.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace
{

void printLine(FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("busim"));

    sim::Options options;
    QString message;
    switch (sim::parseOptions(app.arguments(), &options, &message)) {
    case sim::ParseResult::Help:
        printLine(stdout, message);
        return 0;
    case sim::ParseResult::Error:
        printLine(stderr, QStringLiteral("busim: ") + message);
        printLine(stderr, QStringLiteral("Try busim --help."));
        // Exit codes: 0 for help, 2 for a bad command line, 1 when the line cannot start.
        return 2;
    case sim::ParseResult::Ok:
        break;
    }

    sim::Bus bus;
    sim::Reader* reader = nullptr;
    if (options.controller)
        bus.add(std::make_unique<sim::Controller>(options.controllerOptions));
    if (options.reader) {
        auto r = std::make_unique<sim::Reader>(options.readerOptions);
        // The raw pointer is kept before ownership moves into the bus; the bus outlives the timers
        // that use it, because locals are destroyed in reverse order.
        reader = r.get();
        bus.add(std::move(r));
    }

    sim::Session session(bus, options.session);
    // Declared after `session`, so it is destroyed first and never outlives the Session it
    // references.
    sim::LineServer line(session);
    if (options.trace) {
        const auto trace = [](const QString& l) { printLine(stderr, l); };
        session.setTrace(trace);
        line.setTrace(trace);
    }

    QString device, error;
    const bool started = options.tcp ? line.startTcp(options.tcpPort, &device, &error)
                                     : line.startPty(&device, &error);
    if (!started) {
        printLine(stderr, QStringLiteral("busim: ") + error);
        return 1;
    }
    // The first line of output names the line for ports.ini; scripts read it.
    printLine(stdout, device);

    // Ends app.exec(), and with it main, after the session has closed the line.
    QObject::connect(&line, &sim::LineServer::closed, &app, &QCoreApplication::quit);

    QTimer swipes;
    int nextSwipe = 0;
    if (reader && options.swipeEveryMs > 0) {
        QObject::connect(&swipes, &QTimer::timeout, [&] {
            const auto& cards = reader->cards();
            // With no stored cards, the same fixed card is swiped every time.
            const sim::Card card = cards.isEmpty() ? sim::Card{{0x0A, 0x1B, 0x2C, 0x3D}, 0xA1}
                                                   : cards[nextSwipe++ % cards.size()];
            line.send(session.unsolicited(reader->swipe(card), line.nowMs()));
        });
        swipes.start(options.swipeEveryMs);
    }
    QTimer presents;
    quint32 presented = 0;
    if (reader && options.presentEveryMs > 0) {
        QObject::connect(&presents, &QTimer::timeout, [&] {
            ++presented;
            // The low three counter bytes follow the fixed first byte, so each presentation
            // differs: presented 1 gives D0 00 00 01, and 256 gives D0 00 01 00.
            const std::array<quint8, 4> number{0xD0, quint8(presented >> 16),
                                               quint8(presented >> 8), quint8(presented)};
            line.send(session.unsolicited(reader->present(number), line.nowMs()));
        });
        presents.start(options.presentEveryMs);
    }
    return app.exec();
}
