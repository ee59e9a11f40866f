// The engine (frame, platform files, console core, rooms, command store) runs
// without a window system: this test binary links only the engine, and what it
// has loaded is read back from the process's own memory map.
#include "console/buttons/commandstore.h"
#include "console/core/consolecore.h"
#include "console/rooms/headlessbackup.h"
#include "console/rooms/roomrunner.h"
#include "support/fakeport.h"
#include "support/virtualclock.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The Qt libraries mapped into this process, by short name ("Core", "Gui"…).
QSet<QString> loadedQtLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression qtLibrary(QStringLiteral("/libQt6(\\w+)\\.so"));
    QSet<QString> names;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch m = qtLibrary.match(QString::fromLocal8Bit(line));
        if (m.hasMatch())
            names.insert(m.captured(1));
    }
    return names;
}

} // namespace

class TestEngineLibraries : public QObject
{
    Q_OBJECT
private slots:
    void engineWorksWithoutWindowSystem()
    {
        // Some engine work first, so that nothing is loaded only later.
        QTemporaryDir dir;
        testsupport::VirtualClock clock;
        testsupport::FakePort port{clock};
        std::unique_ptr<console::ConsoleCore> core =
            console::createConsoleCore(port, clock, dir.path() + QLatin1Char('/'));
        console::CommandStore commands(core->state, core->link);
        QVERIFY(commands.library());

        const QSet<QString> loaded = loadedQtLibraries();
        QVERIFY2(loaded.contains(QStringLiteral("Core")), "the memory map was not read");
        QVERIFY2(loaded.contains(QStringLiteral("Sql")), "the command store needs Qt Sql");
        for (const char* gui : {"Gui", "Widgets", "OpenGL", "Svg", "Multimedia"})
            QVERIFY2(!loaded.contains(QString::fromLatin1(gui)),
                     qPrintable(QStringLiteral("the engine loaded Qt %1").arg(QLatin1String(gui))));
    }
};

QTEST_GUILESS_MAIN(TestEngineLibraries)
#include "tst_enginelibraries.moc"
