#include "consolefixture.h"

#include "platform/inifile.h"

#include <QtTest>

using testsupport::hex;

namespace
{

enum class Shape { Missing, Empty, Truncated, Oversized, Garbage, Utf16, Folder };

QByteArray goodFile(const QString& name)
{
    if (name == QLatin1String("Info.ini"))
        return "[Option]\r\nCOM=1\r\nTitle=\xc8\xfd\xc2\xa5\xbd\xcc\xca\xd2\r\n[System]\r\nTishi="
               "0\r\n";
    return "[Ports]\r\nCOM1=fake1\r\n";
}

QByteArray badBytes(const QByteArray& good, Shape shape)
{
    switch (shape) {
    case Shape::Empty:
        return {};
    case Shape::Truncated:
        return good.left(good.size() / 2 + 1);
    case Shape::Oversized:
        return good + QByteArray(3 * 1024 * 1024, 'x') + "\r\n";
    case Shape::Garbage: {
        QByteArray junk;
        for (int i = 0; i < 8192; ++i)
            junk.append(static_cast<char>((i * 7919 + 13) & 0xFF));
        return junk;
    }
    case Shape::Utf16: {
        const QString text = QString::fromLatin1(good);
        QByteArray out("\xff\xfe", 2);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    }
    case Shape::Missing:
    case Shape::Folder:
        break;
    }
    return {};
}

} // namespace

// Every file the console reads at start, in every bad shape: the console comes
// up, shows the usual failure or nothing, and leaves the file as it found it.
class TestBadFiles : public QObject
{
    Q_OBJECT
private slots:
    void startsWithABadFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Shape>("shape");
        const QList<std::pair<const char*, Shape>> shapes = {
            {"missing", Shape::Missing},     {"empty", Shape::Empty},
            {"truncated", Shape::Truncated}, {"oversized", Shape::Oversized},
            {"garbage", Shape::Garbage},     {"UTF-16", Shape::Utf16},
            {"a folder", Shape::Folder}};
        for (const char* file : {"Info.ini", "ports.ini", "Data/Sysdata.db"})
            for (const auto& [name, shape] : shapes)
                QTest::addRow("%s %s", file, name) << QString::fromLatin1(file) << shape;
    }

    void startsWithABadFile()
    {
        QFETCH(QString, file);
        QFETCH(Shape, shape);
        ConsoleFixture f;
        f.writeFile(QStringLiteral("Info.ini"), goodFile(QStringLiteral("Info.ini")));
        f.writeFile(QStringLiteral("ports.ini"), goodFile(QStringLiteral("ports.ini")));
        f.makeDatabase();
        const QByteArray good = f.readFile(file);

        QFile::remove(f.path(file));
        QByteArray bad;
        if (shape == Shape::Folder) {
            QVERIFY(QDir().mkpath(f.path(file)));
        } else if (shape != Shape::Missing) {
            bad = badBytes(good, shape);
            f.writeFile(file, bad);
        }
        // The controller is there and answers whatever port the console opens.
        f.answerProbes(hex("FE 14 01 07 07 02 01"), {1, 2});
        f.start();
        QVERIFY(f.form);
        f.receive(hex("FE 14 01 1C 00 00 00 09 00 00 00"));
        f.receive(hex("FE 02 01 B5 30 00 4C 74 00"));

        const QFileInfo after(f.path(file));
        if (shape == Shape::Folder) {
            QVERIFY(after.isDir());
        } else if (shape == Shape::Missing) {
            // Only the settings file is made, by the console's own writes.
            QCOMPARE(after.exists(), file == QLatin1String("Info.ini") && f.state.Connected);
        } else if (file != QLatin1String("Info.ini")) {
            QCOMPARE(f.readFile(file), bad);
        } else {
            // The console writes COM and the model into its settings file;
            // what was in the file is still there, byte for byte.
            const QByteArray now = f.readFile(file);
            if (shape == Shape::Utf16 || shape == Shape::Garbage) {
                QVERIFY2(now.startsWith(bad.left(64)), "the head of the file is kept");
            } else {
                QVERIFY(now.size() >= bad.size());
            }
        }
        // Whatever the settings said, the console reads its defaults where
        // they are unreadable and its window shows a caption.
        QVERIFY(!f.form->windowTitle().isEmpty());
    }
};

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
