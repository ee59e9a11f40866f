// scripts/check-layers: the include check of the layer table, on small trees
// made for each case and on the project's own tree.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

using Files = QMap<QString, QByteArray>; // path below the root -> content

// Root of the source tree, used both to find the script and as the tree that
// projectTreeKeepsItsLayers checks.
QString sourceDir()
{
    return qEnvironmentVariable("SOURCE_DIR");
}

struct Run {
    // Stays -1 when the script cannot start or does not finish in time, which no expected exit
    // code matches.
    int exitCode = -1;
    QString errors;
};

// Runs the script with python3 against `root` and keeps only its standard error, where the tests
// look for every report line; standard output is not read.
Run checkLayers(const QString& root)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {sourceDir() + QStringLiteral("/scripts/check-layers"),
                                        QStringLiteral("--root"), root});
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Creates each file's parent folders first; an empty content gives an empty file, since writing
// zero bytes returns zero. Stops at the first failure, leaving the files already written in place.
bool writeTree(const QString& root, const Files& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = root + QLatin1Char('/') + it.key();
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// core at the bottom; ui and rooms beside each other on it; ui/windows above
// ui; app on top of both.
const QByteArray kTable = "# layer folder uses\n"
                          "core     core        -\n"
                          "ui       ui          core\n"
                          "rooms    rooms       core\n"
                          "windows  ui/windows  ui\n"
                          "app      app         windows rooms\n";

} // namespace

class TestLayerCheck : public QObject
{
    Q_OBJECT
private slots:
    void includes_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("reported");

        const auto file = [](const char* include) {
            return QByteArray("#pragma once\n#include \"") + include + "\"\n";
        };
        QTest::newRow("down one layer")
            << Files{{"ui/a.h", file("core/c.h")}, {"core/c.h", ""}} << 0 << QStringList{};
        // Allowed because app uses windows, windows uses ui and ui uses core, so core is reached
        // through the chain of uses.
        QTest::newRow("down through the layers used")
            << Files{{"app/m.cpp", file("core/c.h")}, {"core/c.h", ""}} << 0 << QStringList{};
        QTest::newRow("within a layer")
            << Files{{"core/a.cpp", file("core/b.h")}, {"core/b.h", ""}} << 0 << QStringList{};
        // Angle-bracket includes, includes into folders no layer names and files in such folders
        // (tests/) all pass, even though the included files are not in the tree.
        QTest::newRow("outside every layer is not checked")
            << Files{{"core/a.cpp", "#include <QString>\n#include \"support/fake.h\"\n"},
                     {"tests/t.cpp", file("app/m.h")}}
            << 0 << QStringList{};
        QTest::newRow("upward")
            << Files{{"core/c.cpp", file("ui/a.h")}, {"ui/a.h", ""}} << 1
            << QStringList{"core/c.cpp:2: includes ui/a.h: layer core may not use layer ui"};
        QTest::newRow("sideways")
            << Files{{"ui/a.cpp", file("rooms/r.h")}, {"rooms/r.h", ""}} << 1
            << QStringList{"ui/a.cpp:2: includes rooms/r.h: layer ui may not use layer rooms"};
        // ui/windows/w.h belongs to the windows layer, not to ui, because its folder is listed for
        // windows, and ui does not use windows.
        QTest::newRow("into the layer of a subfolder")
            << Files{{"ui/a.cpp", file("ui/windows/w.h")}, {"ui/windows/w.h", ""}} << 1
            << QStringList{"ui/a.cpp:2: includes ui/windows/w.h: layer ui may not use layer "
                           "windows"};
        QTest::newRow("every upward include named, with its line")
            << Files{{"core/a.cpp", "// two\n#include \"app/m.h\"\n\n#include \"ui/u.h\"\n"}} << 1
            << QStringList{"core/a.cpp:2: includes app/m.h: layer core may not use layer app",
                           "core/a.cpp:4: includes ui/u.h: layer core may not use layer ui",
                           "2 include(s) against the layer order"};
    }
    // Only checks that each expected line appears somewhere in standard error; extra output is not
    // rejected, and rows with no expected lines test the exit code alone.
    void includes()
    {
        QFETCH(Files, files);
        QFETCH(int, exitCode);
        QFETCH(QStringList, reported);
        QTemporaryDir dir;
        // Each row's tree gets the shared table at cmake/layers.txt, the place under --root where
        // the script reads it.
        files.insert(QStringLiteral("cmake/layers.txt"), kTable);
        QVERIFY(writeTree(dir.path(), files));
        const Run run = checkLayers(dir.path());
        QCOMPARE(run.exitCode, exitCode);
        for (const QString& line : reported)
            QVERIFY2(run.errors.contains(line), qPrintable(run.errors));
    }

    // A table must list a layer before any layer that uses it: no cycles.
    void tableFaults_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("message");
        // The two rows use each other; the fault is reported for a, whose use b comes after it in
        // the table.
        QTest::newRow("uses a later layer")
            << QByteArray("a a b\nb b a\n")
            << QStringLiteral("a uses b, which is not listed before it");
        QTest::newRow("uses itself")
            << QByteArray("a a a\n") << QStringLiteral("a uses a, which is not listed before it");
        QTest::newRow("listed twice")
            << QByteArray("a a -\na b -\n") << QStringLiteral("layer a listed twice");
        // Each row needs three fields; in the shared table "-" stands for a layer that uses
        // nothing.
        QTest::newRow("row without uses")
            << QByteArray("a a\n") << QStringLiteral("expected: layer folder uses");
    }
    // Table faults exit with 2, apart from the 1 of include faults, and the tree here holds only
    // the table.
    void tableFaults()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(writeTree(dir.path(), {{QStringLiteral("cmake/layers.txt"), table}}));
        const Run run = checkLayers(dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    }

    // Runs on the real source tree and its own table, so any include against the layer order
    // anywhere in the project fails this test, with the script's report as the message.
    void projectTreeKeepsItsLayers()
    {
        const Run run = checkLayers(sourceDir());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    }
};

// Starting the script needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestLayerCheck)
#include "tst_layercheck.moc"
