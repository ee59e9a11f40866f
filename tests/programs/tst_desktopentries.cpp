// The menu entries and icons the installation puts in the desktop's places:
// well-formed entries that start the programs and name icons that draw.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QtTest>

namespace
{

// Joins `rel` to the packaging folder under SOURCE_DIR; when that variable is unset the result is
// the relative path packaging/<rel>, taken from the current directory.
QString packagingFile(const QString& rel)
{
    return QDir(qEnvironmentVariable("SOURCE_DIR")).filePath(QStringLiteral("packaging/") + rel);
}

// Keys of the [Desktop Entry] group; `problems` gets every line that is not a
// group, a comment or a unique key=value pair.
QMap<QString, QString> readDesktopEntry(const QString& path, QStringList* problems)
{
    // The keys read so far are returned even when problems are found, so callers must check
    // `problems` first; an unreadable file gives an empty map.
    QMap<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems->append(QStringLiteral("cannot read ") + path);
        return keys;
    }
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    // Decoding replaces invalid byte sequences, so encoding the text again gives different bytes
    // when the file holds invalid UTF-8.
    if (text.toUtf8() != bytes)
        problems->append(QStringLiteral("not UTF-8"));
    // Splitting only on '\n' leaves a '\r' at the end of each line of a CRLF file, which the
    // bad-line test below reports; the empty piece after a final newline is skipped as an empty
    // line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The header must be the very first line, so a leading comment or blank line already counts as
    // a problem.
    if (lines.value(0) != QStringLiteral("[Desktop Entry]"))
        problems->append(QStringLiteral("first line is not [Desktop Entry]"));
    for (const QString& line : lines.mid(1)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A second group is reported, but its keys are still read into the same map.
        if (line.startsWith(QLatin1Char('['))) {
            problems->append(QStringLiteral("unexpected group ") + line);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Rejects a line with no '=' (eq is -1), an empty key (eq is 0), a space before '=' as in
        // "Name = X", and any carriage return; a space after '=' stays part of the value.
        if (eq <= 0 || line.at(eq - 1).isSpace() || line.contains(QLatin1Char('\r'))) {
            problems->append(QStringLiteral("bad line: ") + line);
            continue;
        }
        // Localised keys such as "Name[zh_CN]" stay separate from "Name".
        const QString key = line.left(eq);
        // A repeated key is reported, and the later value replaces the earlier one in the map.
        if (keys.contains(key))
            problems->append(QStringLiteral("key twice: ") + key);
        keys.insert(key, line.mid(eq + 1));
    }
    return keys;
}

} // namespace

class TestDesktopEntries : public QObject
{
    Q_OBJECT
private slots:
    void entryStartsTheProgram_data();
    void entryStartsTheProgram();
    void iconDraws_data();
    void iconDraws();
};

// Each program name also names three files: packaging/<program>.desktop,
// packaging/icons/<program>.svg and the executable <program> in EXE_DIR.
void TestDesktopEntries::entryStartsTheProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("chineseName"); // the program's own title
    QTest::addColumn<QString>("englishName");
    QTest::newRow("console") << QStringLiteral("dovra") << QStringLiteral("多媒体中央控制系统")
                             << QStringLiteral("Classroom AV Console");
    QTest::newRow("card tool") << QStringLiteral("tagrel") << QStringLiteral("读卡器设置软件")
                               << QStringLiteral("Card Reader Tool");
}

void TestDesktopEntries::entryStartsTheProgram()
{
    QFETCH(QString, program);
    QFETCH(QString, chineseName);
    QFETCH(QString, englishName);

    QStringList problems;
    const QMap<QString, QString> entry =
        readDesktopEntry(packagingFile(program + QStringLiteral(".desktop")), &problems);
    // All parse problems are shown together, and the key checks below run only on a file that
    // parsed without any.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // A missing key reads as an empty string, so it fails these comparisons instead of being
    // skipped.
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")), englishName);
    QCOMPARE(entry.value(QStringLiteral("Name[zh_CN]")), chineseName);
    QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    // Started by name from the PATH, where the package puts the program.
    QCOMPARE(entry.value(QStringLiteral("Exec")), program);
    // Exec holds the bare name, so the built program of that name must exist and be executable in
    // EXE_DIR.
    QVERIFY(QFileInfo(QDir(qEnvironmentVariable("EXE_DIR")).filePath(program)).isExecutable());
    QCOMPARE(entry.value(QStringLiteral("Icon")), program);
    // Only the existence of the icon source is checked here; iconDraws renders it.
    QVERIFY(QFileInfo::exists(
        packagingFile(QStringLiteral("icons/") + program + QStringLiteral(".svg"))));
    for (const QString& key : {QStringLiteral("Comment"), QStringLiteral("Comment[zh_CN]"),
                               QStringLiteral("GenericName"), QStringLiteral("GenericName[zh_CN]")})
        QVERIFY2(!entry.value(key).isEmpty(), qPrintable(key));
    // Lists end with a semicolon; at least one main category.
    for (const QString& key : {QStringLiteral("Categories"), QStringLiteral("Keywords"),
                               QStringLiteral("Keywords[zh_CN]")})
        QVERIFY2(entry.value(key).endsWith(QLatin1Char(';')), qPrintable(key));
    const QStringList mainCategories{QStringLiteral("AudioVideo"), QStringLiteral("Office"),
                                     QStringLiteral("Utility"), QStringLiteral("System")};
    // A list ending in ';' splits with a trailing empty item, e.g. "AudioVideo;Utility;" gives
    // "AudioVideo", "Utility" and "", and the empty item never matches a main category.
    const QStringList categories =
        entry.value(QStringLiteral("Categories")).split(QLatin1Char(';'));
    QVERIFY(std::any_of(categories.begin(), categories.end(),
                        [&](const QString& c) { return mainCategories.contains(c); }));
}

// Two programs at three sizes give six rows, named like "dovra at 48 px".
void TestDesktopEntries::iconDraws_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("size");
    for (const char* program : {"dovra", "tagrel"}) {
        for (const int size : {16, 48, 128})
            QTest::addRow("%s at %d px", program, size) << QString::fromLatin1(program) << size;
    }
}

void TestDesktopEntries::iconDraws()
{
    QFETCH(QString, program);
    QFETCH(int, size);

    QImageReader reader(packagingFile(QStringLiteral("icons/") + program + QStringLiteral(".svg")));
    // The format is "svg" only when an image plugin recognises the file as SVG, so a missing SVG
    // plugin or an unreadable file fails here before any drawing.
    QCOMPARE(reader.format(), QByteArray("svg"));
    // The size is set before reading so the vector drawing is rendered at that size, not scaled
    // from another bitmap.
    reader.setScaledSize(QSize(size, size));
    // Converting to ARGB32 lets qAlpha read the alpha straight from pixel(); a failed read stays a
    // null image, which the next check reports with the reader's error.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(size, size));

    // A square tile with rounded corners: the centre is opaque, the corners
    // are clear, and the drawing has more than one colour.
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    // Only the top-left and bottom-right pixels are tested; at size 16 the centre is (8, 8) and
    // these corners are (0, 0) and (15, 15).
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
    QSet<QRgb> colours;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            colours.insert(image.pixel(x, y));
    // Distinct values include alpha, so one colour at two opacities counts as two.
    QVERIFY(colours.size() > 8);

    const QString shots = qEnvironmentVariable("SCREENSHOT_DIR");
    // Pictures are written only when SCREENSHOT_DIR is set, e.g. icon-tagrel-128.png, and a failed
    // save then fails the test.
    if (!shots.isEmpty())
        QVERIFY(image.save(
            QDir(shots).filePath(QStringLiteral("icon-%1-%2.png").arg(program).arg(size))));
}

QTEST_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
