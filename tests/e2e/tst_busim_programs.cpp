// The real programs against busim, in real time: each runs from a folder of its
// own (its ExeDir) with ports.ini pointing at busim, and busim's trace shows
// what reached the line and when.
#include "busimprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::BusimProcess;

namespace
{

using Frame = BusimProcess::TracedFrame;

QList<Frame> received(const BusimProcess& busim)
{
    return busim.receivedFrames();
}

qint64 firstTime(const QList<Frame>& frames, const QString& hex)
{
    for (const Frame& f : frames)
        if (f.hex == hex)
            return f.ms;
    return -1;
}

// A folder with a copy of `program` and the data files beside it; the copy
// makes the folder its ExeDir.
bool prepareFolder(const QTemporaryDir& dir, const QString& program, const QByteArray& portsIni,
                   const QByteArray& infoIni)
{
    const QDir bin(QFileInfo(BusimProcess::executable()).absolutePath());
    for (const QFileInfo& f : bin.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name = f.fileName();
        if (name == QLatin1String("dovra") || name == QLatin1String("tagrel") ||
            name == QLatin1String("busim"))
            continue;
        if (f.isDir()) {
            QDir().mkpath(dir.filePath(name));
            for (const QFileInfo& g : QDir(f.filePath()).entryInfoList(QDir::Files))
                QFile::copy(g.filePath(), dir.filePath(name + QLatin1Char('/') + g.fileName()));
        } else {
            QFile::copy(f.filePath(), dir.filePath(name));
        }
    }
    if (!QFile::copy(bin.filePath(program), dir.filePath(program)))
        return false;
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    return write("ports.ini", portsIni) && (infoIni.isEmpty() || write("Info.ini", infoIni));
}

class Program
{
public:
    explicit Program(const QString& path)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setWorkingDirectory(QFileInfo(path).absolutePath());
        m_process.start(path, {});
    }
    ~Program()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    bool started() { return m_process.waitForStarted(5000); }

private:
    QProcess m_process;
};

} // namespace

class TestBusimPrograms : public QObject
{
    Q_OBJECT
private slots:
    void consoleStartUpConversation();
    void cardToolFindsReaderOnCom3();
};

void TestBusimPrograms::consoleStartUpConversation()
{
    BusimProcess busim({"--trace", "--model", "9", "--digital", "--tv", "--keys", "48"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    QTemporaryDir dir;
    QVERIFY(prepareFolder(dir, QStringLiteral("dovra"),
                          "[Ports]\r\nCOM1=" + busim.device().toLocal8Bit() + "\r\n",
                          "[Option]\r\nCOM=1\r\n"));
    Program dovra(dir.filePath(QStringLiteral("dovra")));
    QVERIFY(dovra.started());

    const QString probe = QStringLiteral("FE 01 14 07 00 1C FF");
    const QString present = QStringLiteral("FE 01 14 1B 01 31 FF");
    const QString model = QStringLiteral("FE 01 14 1C 00 31 FF");
    const QString panel = QStringLiteral("FE 01 02 B5 00 B8 FF");
    const QString master = QStringLiteral("FE 01 15 61 00 77 FF");
    const QString mic = QStringLiteral("FE 01 15 65 00 7B FF");
    QTRY_VERIFY_WITH_TIMEOUT(firstTime(received(busim), mic) >= 0, 10000);

    const QList<Frame> frames = received(busim);
    QList<qint64> at;
    for (const QString& f : {probe, present, model, panel, master, mic})
        at << firstTime(frames, f);
    QVERIFY2(!at.contains(-1), qPrintable(busim.errorOutput()));
    // Answered at once, so one probe and one panel-information request (its
    // retry timer stops at the answer); then each step follows the answer before.
    for (const QString& once : {probe, model, panel, master, mic})
        QVERIFY2(std::count_if(frames.cbegin(), frames.cend(),
                               [&](const Frame& f) { return f.hex == once; }) == 1,
                 qPrintable(once + QLatin1Char('\n') + busim.errorOutput()));
    QVERIFY2(std::is_sorted(at.cbegin(), at.cend()), qPrintable(busim.errorOutput()));
    // The gaps between these frames (200 ms before the model request, 500 ms
    // between the volume reads) are the console's sleeps, held on the virtual
    // clock by the console's start-up tests: busim's read times are no measure
    // of them, as a busy machine may read two frames at once.
}

void TestBusimPrograms::cardToolFindsReaderOnCom3()
{
    BusimProcess busim({"--trace", "--no-controller"});
    QVERIFY2(busim.ok(), qPrintable(busim.error()));
    QTemporaryDir dir;
    QVERIFY(prepareFolder(dir, QStringLiteral("tagrel"),
                          "[Ports]\r\nCOM1=/dev/nonexistent1\r\nCOM2=/dev/nonexistent2\r\nCOM3=" +
                              busim.device().toLocal8Bit() + "\r\n",
                          {}));
    Program tagrel(dir.filePath(QStringLiteral("tagrel")));
    QVERIFY(tagrel.started());

    const QString probe = QStringLiteral("FE 01 06 07 00 0E FF");
    QTRY_VERIFY_WITH_TIMEOUT(firstTime(received(busim), probe) >= 0, 10000);
    // Answered within its first wait, the port is kept: no second probe follows
    // after the 800 ms the tool waits.
    QTest::qWait(1200);
    QCOMPARE(busim.traced('<'), QStringList{probe});
    QCOMPARE(busim.traced('>'), QStringList{QStringLiteral("FE 06 01 07 01 02 03 14 FF")});
}

QTEST_GUILESS_MAIN(TestBusimPrograms)
#include "tst_busim_programs.moc"
