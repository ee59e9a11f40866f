// The widget-free logic of the projector, RS-232 code and infrared tabs: row
// arithmetic at each row size, the grid text of a row, the range read and
// write, the side file, the lamp counter, the screen link table and the
// infrared key codes.
#include "busframe/frame.h"
#include "console/setup/codetable.h"
#include "console/setup/irlearn.h"
#include "console/setup/projectorparams.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace console;

namespace
{
// Renders each byte as an unsigned decimal joined by single spaces, so 0x10 0xC0 0x26 becomes "16
// 192 38". An empty payload gives an empty string, which is how the tests recognise a step that
// sends nothing.
QString payloadText(const QByteArray& payload)
{
    QStringList parts;
    for (char c : payload)
        parts << QString::number(quint8(c));
    return parts.join(QLatin1Char(' '));
}

// One `payloadText` string per step, in the order the plan sends them.
QStringList payloads(const WriteSequence& steps)
{
    QStringList out;
    for (const WriteStep& s : steps)
        out << payloadText(s.payload);
    return out;
}

// The pause after each step in milliseconds, in step order. The last step of the plans tested here
// waits 0.
QList<int> sleeps(const WriteSequence& steps)
{
    QList<int> out;
    for (const WriteStep& s : steps)
        out << s.sleepAfterMs;
    return out;
}

// Builds the answer frame a controller returns for one row of the code table: the four header
// bytes, `rowSize + 1`, the row number, the row image padded with zeros to `rowSize`, then 0 and
// 0xFF. `cut` drops bytes from the end to fake a truncated answer. For a 32-byte row the frame is
// 4 + 2 + 32 + 2 = 40 bytes. A `cut` of 3 loses the last image byte, 34 leaves header, length and
// row number, and 35 leaves no row number. The padding assumes `image` fits in the row.
QByteArray rowAnswer(int rowSize, int row, const QByteArray& image, int cut = 0)
{
    // The four leading bytes are the fixed header of a row answer, different from the header
    // `writeRowPayload` sends (16 196).
    QByteArray f = QByteArray::fromHex("FE1001C5");
    f.append(char(rowSize + 1)).append(char(row)).append(image);
    f.append(QByteArray(rowSize - image.size(), '\0'));
    f.append(char(0)).append(char(0xFF));
    return f.left(f.size() - cut);
}

// A default table switched to the given row size, so the image is all zeros before a test writes
// rows.
codes::CodeTable tableOf(int rowSize)
{
    codes::CodeTable t;
    t.setRowSize(rowSize);
    return t;
}
} // namespace

// Each `_data` slot feeds rows to the test slot of the same name, which QTest runs once per row.
class TestCodeTable : public QObject
{
    Q_OBJECT
private slots:
    // Model 0 expects 64, the same row size a fresh table starts with.
    void rowSizeByModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("rowSize");
        QTest::newRow("unknown: start value") << 0 << 64;
        for (int m : {1, 9, 10, 16})
            QTest::addRow("model %d", m) << m << 64;
        for (int m : {8, 18})
            QTest::addRow("model %d", m) << m << 32;
        QTest::newRow("model 6") << 6 << 16;
    }
    void rowSizeByModel()
    {
        QFETCH(int, model);
        QTEST(codes::rowSizeFor(model), "rowSize");
        // Checked on every data row and unrelated to the fetched model: a default-constructed
        // table must start at `kDefaultRowSize`.
        QCOMPARE(codes::CodeTable().rowSize(), codes::kDefaultRowSize);
    }

    // First row, last row in the image and first row outside it.
    void rowArithmetic_data()
    {
        // Each row count times its row size is 2048 (64×32, 32×64, 16×128), so the image size
        // never changes with the row size.
        QTest::addColumn<int>("rowSize");
        QTest::addColumn<int>("rows");
        QTest::newRow("64") << 64 << 32;
        QTest::newRow("32") << 32 << 64;
        QTest::newRow("16") << 16 << 128;
    }
    void rowArithmetic()
    {
        QFETCH(int, rowSize);
        QFETCH(int, rows);
        codes::CodeTable t = tableOf(rowSize);
        QCOMPARE(t.rowsInImage(), rows);
        QVERIFY(t.rowInImage(0));
        QVERIFY(t.rowInImage(rows - 1));
        QVERIFY(!t.rowInImage(rows));

        // The last row's bytes are the image's last bytes.
        QByteArray last(rowSize, '\0');
        // Distinct non-zero bytes 1..rowSize, so a row landing at the wrong offset or cut short
        // cannot compare equal.
        for (int i = 0; i < rowSize; ++i)
            last[i] = char(i + 1);
        QVERIFY(t.setRow(rows - 1, last));
        QCOMPARE(t.image().right(rowSize), last);
        QCOMPARE(t.image().size(), codes::kImageBytes);
        // The first index past the image is refused by `setRow`, and reading it gives an empty row
        // and an empty grid text rather than stray image bytes.
        QVERIFY(!t.setRow(rows, last));
        QCOMPARE(t.row(rows), QByteArray());
        QCOMPARE(t.rowText(rows), codes::RowText{});

        // A row write is four header bytes, 16 196, `rowSize + 1` and the row number, followed by
        // the whole row. For example, on 32-byte rows the last row 63 gives header 16 196 33 63
        // and 36 bytes in all.
        const QByteArray payload = codes::writeRowPayload(t, rows - 1);
        QCOMPARE(payload.size(), rowSize + 4);
        QCOMPARE(payload.left(4), busframe::payloadOf({16, 196, rowSize + 1, rows - 1}));
        QCOMPARE(payload.mid(4), last);

        // Ranges are inclusive pairs. An error is raised only when a selected row lies past the
        // image, so an inverted pair that selects nothing passes.
        QVERIFY(!codes::rangeError({0, rows - 1}, rows));
        QVERIFY(!codes::rangeError({rows - 1, rows - 1}, rows));
        QVERIFY(codes::rangeError({0, rows}, rows));
        QVERIFY(codes::rangeError({rows, rows}, rows));
        QVERIFY(!codes::rangeError({rows + 5, rows}, rows)); // selects no row
        // A range that reaches past the image yields no steps at all, not a partial plan, and its
        // message names the image's row count.
        const WritePlan refused = codes::rangeWrite(t, {rows - 1, rows}, 9, {});
        QVERIFY(!refused.ok());
        QVERIFY(refused.steps.isEmpty());
        QVERIFY(refused.error.contains(QString::number(rows)));
    }

    void rowText()
    {
        // The length cell is the first byte and the command cell is the bytes it counts. Each byte
        // is shown as a space and two upper-case hex digits, so 05 02 41 42 43 03 gives " 05" and
        // " 02 41 42 43 03".
        codes::CodeTable t;
        t.setRow(0, QByteArray::fromHex("050241424303"));
        QCOMPARE(t.rowText(0), (codes::RowText{" 05", " 02 41 42 43 03"}));
        // A length above the row's room shows only what fits.
        codes::CodeTable small = tableOf(16);
        // The stored length 0x30 (48) exceeds the 15 bytes a 16-byte row has after its length
        // byte. The length cell shows the clamped " 0F" and the command shows 15 bytes of three
        // characters each, 45 in all.
        small.setRow(1, QByteArray(1, char(0x30)) + QByteArray(15, char(0xAB)));
        QCOMPARE(small.rowText(1).length, QStringLiteral(" 0F"));
        QCOMPARE(small.rowText(1).command.size(), 15 * 3);
    }

    void typedRows_data()
    {
        // Lengths are typed in hex. The longest accepted is one less than the row size, because
        // the length byte takes a place: "3F" (63) fits 64, "40" (64) does not, "F" fits 16 and
        // "10" does not. Single-digit bytes such as "2" are accepted.
        QTest::addColumn<int>("rowSize");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("row"); // empty: refused
        QTest::newRow("as typed") << 64 << "5"
                                  << "2 41 42 43 3" << QByteArray::fromHex("050241424303");
        // The typed length is stored as given even when the command holds a different number of
        // bytes.
        QTest::newRow("length as typed, not counted")
            << 64 << "2"
            << "AA BB CC" << QByteArray::fromHex("02AABBCC");
        QTest::newRow("longest on 64") << 64 << "3F"
                                       << "1" << QByteArray::fromHex("3F01");
        QTest::newRow("too long on 64") << 64 << "40"
                                        << "1" << QByteArray();
        QTest::newRow("longest on 16") << 16 << "F"
                                       << "" << QByteArray::fromHex("0F");
        QTest::newRow("too long on 16") << 16 << "10"
                                        << "" << QByteArray();
        QTest::newRow("too long on 32") << 32 << "FF"
                                        << "" << QByteArray();
        // Twenty command bytes are typed, but only the 15 that fit after the length byte of a
        // 16-byte row are stored.
        QTest::newRow("command cut to the row")
            << 16 << "F" << QString("11 ").repeated(20)
            << QByteArray(1, char(0x0F)) + QByteArray(15, char(0x11));
    }
    void typedRows()
    {
        QFETCH(int, rowSize);
        QFETCH(QString, length);
        QFETCH(QString, command);
        QFETCH(QByteArray, row);
        codes::CodeTable t = tableOf(rowSize);
        // Stale bytes of a longer row before.
        t.setRow(1, QByteArray(rowSize, char(0x77)));
        const QByteArray before = t.image();
        const auto error = t.setFromText({{" 00", ""}, {length, command}});
        // A refused row leaves the whole image as it was. The message names the row by its
        // one-based grid number, so index 1 is row 2.
        if (row.isEmpty()) {
            QVERIFY(error);
            QVERIFY(error->contains(QStringLiteral("第 2 行")));
            QCOMPARE(t.image(), before);
            return;
        }
        QVERIFY(!error);
        QByteArray expected = row;
        expected.append(QByteArray(rowSize - row.size(), '\0'));
        QCOMPARE(t.row(1), expected);
    }

    // Grid rows past the image are not taken into it.
    void typedRowsPastImage()
    {
        // `kGridRows` grid rows are all filled, more than the 32 rows of a 64-byte table holds.
        // Those past the image are dropped without an error, while the last image row, 31, is
        // still taken.
        codes::CodeTable t = tableOf(64);
        QList<codes::RowText> rows(codes::kGridRows, codes::RowText{" 01", " 55"});
        QVERIFY(!t.setFromText(rows));
        QCOMPARE(t.row(31).left(2), QByteArray::fromHex("0155"));
        QCOMPARE(t.image().size(), codes::kImageBytes);
    }

    void rangeWrite_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("tails"); // the port mode payloads
        QTest::addColumn<QList<int>>("sleeps");
        // The port-mode payloads for the modes set in `rangeWrite`: `byte()` puts the second item
        // in the high nibble and the first in the low, so {6,2}, {4,0} and {1,4} give 0x26 = 38,
        // 0x04 = 4 and 0x41 = 65. Model 8 sends only the first of them.
        const QStringList three = {"16 192 38", "16 199 4", "16 202 65"};
        // In each plan, every row step but the last waits 400 ms, the last row step 800 ms, and
        // the port-mode steps 400 ms except the final one, which waits 0. Rows 0–1 and three modes
        // therefore give 400, 800, 400, 400, 0.
        QTest::newRow("model 9, rows 1-2")
            << 9 << 0 << 1 << three << QList<int>{400, 800, 400, 400, 0};
        QTest::newRow("model 8: port 1 only")
            << 8 << 3 << 3 << QStringList{"16 192 38"} << QList<int>{800, 0};
        // An inverted range writes no row but still sends one step with an empty payload, followed
        // by the port modes.
        QTest::newRow("no row chosen") << 10 << 3 << 2 << three << QList<int>{400, 400, 400, 0};
    }
    void rangeWrite()
    {
        QFETCH(int, model);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, tails);
        codes::CodeTable t = tableOf(codes::rowSizeFor(model));
        const std::array<codes::PortMode, 3> modes = {codes::PortMode{6, 2}, codes::PortMode{4, 0},
                                                      codes::PortMode{1, 4}};
        const WritePlan plan = codes::rangeWrite(t, {first, last}, model, modes);
        QVERIFY(plan.ok());
        QStringList expected;
        for (int r = first; r <= last; ++r)
            expected << payloadText(codes::writeRowPayload(t, r));
        // Mirrors the single empty step `rangeWrite` emits when the range selects no row.
        if (first > last)
            expected << QString(); // the lone gap
        expected << tails;
        QCOMPARE(payloads(plan.steps), expected);
        QTEST(sleeps(plan.steps), "sleeps");
    }

    void portModes()
    {
        // The first item goes in the low nibble and the second in the high one; `portModeOf`
        // splits the byte back and refuses item numbers the lists lack.
        QCOMPARE((codes::PortMode{6, 2}.byte()), 0x26); // 9600, 偶
        QCOMPARE(codes::portModeOf(0x26), (std::optional<codes::PortMode>{{6, 2}}));
        QCOMPARE(codes::portModeOf(0x4A), (std::optional<codes::PortMode>{{10, 4}}));
        QVERIFY(!codes::portModeOf(0x0B)); // baud item 11 does not exist
        QVERIFY(!codes::portModeOf(0x50)); // parity item 5 does not exist
        // `nextAfterPortMode(model, command)` chains the port-mode reads per model. Model 9 asks
        // command 200 after 193, model 16 asks 203 after 200, and model 6 stops after 193.
        QCOMPARE(codes::nextAfterPortMode(9, 193), NextRequest::request({16, 200, 0}));
        QCOMPARE(codes::nextAfterPortMode(6, 193), NextRequest::complete());
        QCOMPARE(codes::nextAfterPortMode(16, 200), NextRequest::request({16, 203, 0}));
        QCOMPARE(codes::nextAfterPortMode(16, 203), NextRequest::complete());
    }

    void rangeRead()
    {
        codes::CodeTable t = tableOf(32);
        codes::RangeRead read;
        using Step = codes::RangeRead::Step;
        const QByteArray row5 = QByteArray::fromHex("03FEFF01");
        // Before any read, an answer is stray.
        QCOMPARE(read.answer(busframe::AnswerView(rowAnswer(32, 0, row5)), t), Step::Ignored);
        // An inverted range is refused. `start` accepts only first ≤ last.
        QVERIFY(!read.start({6, 5}));
        QVERIFY(read.start({5, 6}));
        // An answer for a row not asked is ignored, even one outside the image.
        QCOMPARE(read.answer(busframe::AnswerView(rowAnswer(32, 200, row5)), t), Step::Ignored);
        QCOMPARE(read.answer(busframe::AnswerView(rowAnswer(32, 6, row5)), t), Step::Ignored);
        QCOMPARE(read.answer(busframe::AnswerView(rowAnswer(32, 5, row5)), t), Step::NextRow);
        QCOMPARE(read.cursor(), 6);
        QCOMPARE(t.row(5).left(4), row5);
        // The answer for the last requested row ends the row reads and hands over to the port-mode
        // reads; after that every row answer is stray and the table keeps its zeros.
        QCOMPARE(read.answer(busframe::AnswerView(rowAnswer(32, 6, row5)), t), Step::PortModes);
        QVERIFY(!read.running());
        QCOMPARE(read.answer(busframe::AnswerView(rowAnswer(32, 7, row5)), t), Step::Ignored);
        QCOMPARE(t.row(7), QByteArray(32, '\0'));
    }

    void rangeReadShortAnswer_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("last image byte missing") << 3;
        QTest::newRow("only the header") << 2 + 32;
        QTest::newRow("no row number") << 3 + 32;
    }
    // However much of the frame is missing, the short answer stops the read and writes nothing
    // into the image.
    void rangeReadShortAnswer()
    {
        QFETCH(int, cut);
        codes::CodeTable t = tableOf(32);
        codes::RangeRead read;
        read.start({0, 3});
        const QByteArray before = t.image();
        QCOMPARE(read.answer(busframe::AnswerView(rowAnswer(32, 0, "\x05\x01", cut)), t),
                 codes::RangeRead::Step::ShortAnswer);
        QVERIFY(!read.running());
        QCOMPARE(t.image(), before);
    }

    void sideFile()
    {
        QTemporaryDir dir;
        codes::CodeTable t = tableOf(16);
        // Row r gets length byte r % 15, so the length stays within the 15 bytes of room, followed
        // by 15 copies of r. All 128 rows differ.
        for (int r = 0; r < t.rowsInImage(); ++r)
            t.setRow(r, QByteArray(1, char(r % 15)) + QByteArray(15, char(r)));
        // The dot in the folder name "v1.2" is not taken for an extension, so ".dat" is appended.
        // A name that already has one, such as "x.bin", is left alone.
        const QString path = codes::withDatExtension(dir.filePath("v1.2/table"));
        QCOMPARE(path, dir.filePath("v1.2/table.dat"));
        // The folder does not exist: the write fails and says so.
        const auto failed = codes::saveCodeFile(path, t.image());
        QVERIFY(failed);
        QVERIFY(failed->contains(path));
        QVERIFY(QDir(dir.path()).mkdir("v1.2"));
        QVERIFY(!codes::saveCodeFile(path, t.image()));
        const codes::LoadResult loaded = codes::loadCodeFile(path);
        QVERIFY(loaded.error.isEmpty());
        QCOMPARE(loaded.image, t.image());
        codes::CodeTable back = tableOf(16);
        // The loaded image must be accepted by a table of the same row size and give back
        // identical rows, the last one (127) included.
        QVERIFY(back.setImage(loaded.image));
        QCOMPARE(back.row(127), t.row(127));
        QCOMPARE(codes::withDatExtension(dir.filePath("x.bin")), dir.filePath("x.bin"));
    }

    void sideFileRefused_data()
    {
        // 2047 and 2049 sit one byte either side of the 2048-byte image; empty and missing files
        // are refused the same way.
        QTest::addColumn<int>("size"); // -1: no file
        QTest::newRow("short") << 2047;
        QTest::newRow("empty") << 0;
        QTest::newRow("long") << 2049;
        QTest::newRow("missing") << -1;
    }
    void sideFileRefused()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("codes.dat");
        if (size >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(size, char(1)));
        }
        const codes::LoadResult loaded = codes::loadCodeFile(path);
        QVERIFY(loaded.image.isEmpty());
        QVERIFY(!loaded.error.isEmpty());
        codes::CodeTable t;
        // `setImage` refuses any size but `kImageBytes` (10 bytes stand in when there is no file)
        // and leaves the fresh table at all zeros.
        QVERIFY(!t.setImage(QByteArray(size < 0 ? 10 : size, char(1))));
        QCOMPARE(t.image(), QByteArray(codes::kImageBytes, '\0'));
    }

    // ---- lamp counter ----------------------------------------------------

    void lampConversions_data()
    {
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("middle");
        QTest::addColumn<int>("low");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("secs");
        QTest::newRow("zero") << 0 << 0 << 0 << qint64(0) << qint64(0) << 0 << 0;
        // The counter is high·65536 + middle·256 + low seconds: 14·256 + 16 = 3600 = 1:00:00, and
        // 14·256 + 77 = 3661 = 1:01:01.
        QTest::newRow("1:00:00") << 0 << 14 << 16 << qint64(3600) << qint64(1) << 0 << 0;
        // 255,255,255 is 16777215 s: 4660 h (16776000 s) plus 1200 s (20 min) plus 15 s.
        QTest::newRow("largest") << 255 << 255 << 255 << qint64(16777215) << qint64(4660) << 20
                                 << 15;
        QTest::newRow("1:01:01") << 0 << 14 << 77 << qint64(3661) << qint64(1) << 1 << 1;
    }
    void lampConversions()
    {
        QFETCH(int, high);
        QFETCH(int, middle);
        QFETCH(int, low);
        QFETCH(qint64, seconds);
        QCOMPARE(projector::lampSecondsOf(quint8(high), quint8(middle), quint8(low)), seconds);
        const projector::LampTime t = projector::lampTimeOf(seconds);
        QTEST(t.hours, "hours");
        QTEST(t.minutes, "minutes");
        QTEST(t.seconds, "secs");
        // And back: the write sends the same three bytes.
        const WritePlan plan = projector::lampWrite(
            QString::number(t.hours), QString::number(t.minutes), QString::number(t.seconds));
        QVERIFY(plan.ok());
        QCOMPARE(payloads(plan.steps), (QStringList{QStringLiteral("20 13 %1").arg(high),
                                                    QStringLiteral("20 14 %1").arg(middle),
                                                    QStringLiteral("20 15 %1").arg(low)}));
        QCOMPARE(sleeps(plan.steps), (QList<int>{250, 250, 0}));
    }

    void lampRefused_data()
    {
        QTest::addColumn<QString>("h");
        QTest::addColumn<QString>("m");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("error");
        // Two distinct messages are expected: `bad` for numbers out of range and `nan` for text
        // that is not a whole non-negative number.
        const QString bad = QStringLiteral("时间格式不正确");
        const QString nan = QStringLiteral("非数字字符");
        QTest::newRow("seconds 61") << "0"
                                    << "0"
                                    << "61" << bad;
        QTest::newRow("minutes 61") << "0"
                                    << "61"
                                    << "0" << bad;
        QTest::newRow("negative hours") << "-1"
                                        << "0"
                                        << "0" << bad;
        QTest::newRow("negative minutes") << "1"
                                          << "-5"
                                          << "0" << bad;
        // 4660:20:16 is 16777216 s, one past the largest 24-bit count, so it is refused even
        // though each field is valid on its own.
        QTest::newRow("one past 24 bits") << "4660"
                                          << "20"
                                          << "16" << bad;
        QTest::newRow("past 24 bits with 60 seconds") << "4660"
                                                      << "20"
                                                      << "60" << bad;
        // A number too large for the counter is reported as out of range, not as non-numeric text.
        QTest::newRow("huge hours") << "99999999999"
                                    << "0"
                                    << "0" << bad;
        QTest::newRow("letters") << "1a"
                                 << "0"
                                 << "0" << nan;
        QTest::newRow("empty") << ""
                               << "0"
                               << "0" << nan;
        // A fraction counts as non-numeric text, the same as letters and an empty field.
        QTest::newRow("fraction") << "0"
                                  << "1.5"
                                  << "0" << nan;
    }
    void lampRefused()
    {
        QFETCH(QString, h);
        QFETCH(QString, m);
        QFETCH(QString, s);
        const WritePlan plan = projector::lampWrite(h, m, s);
        QTEST(plan.error, "error");
        QVERIFY(plan.steps.isEmpty());
    }

    // Minutes or seconds of 60 are taken and counted as a whole hour or minute.
    void lampSixtyCounted_data()
    {
        QTest::addColumn<QString>("h");
        QTest::addColumn<QString>("m");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QStringList>("payloads");
        // 0:60:0 is 3600 s, sent as 0, 14, 16 like 1:00:00.
        QTest::newRow("minutes 60: 3600 s")
            << "0"
            << "60"
            << "0" << QStringList{"20 13 0", "20 14 14", "20 15 16"};
        QTest::newRow("seconds 60: 60 s") << "0"
                                          << "0"
                                          << "60" << QStringList{"20 13 0", "20 14 0", "20 15 60"};
        // 1 h + 60 min + 60 s = 7260 s = 28·256 + 92, so middle 28 and low 92.
        QTest::newRow("1:60:60: 7260 s") << "1"
                                         << "60"
                                         << "60" << QStringList{"20 13 0", "20 14 28", "20 15 92"};
        // 4660:19:60 is 16777200 s = 0xFFFFF0, the top of the 24-bit range minus 15, which is
        // accepted while 4660:20:16 is refused.
        QTest::newRow("4660:19:60: 16777200 s")
            << "4660"
            << "19"
            << "60" << QStringList{"20 13 255", "20 14 255", "20 15 240"};
    }
    void lampSixtyCounted()
    {
        QFETCH(QString, h);
        QFETCH(QString, m);
        QFETCH(QString, s);
        const WritePlan plan = projector::lampWrite(h, m, s);
        QVERIFY2(plan.ok(), qPrintable(plan.error));
        QTEST(payloads(plan.steps), "payloads");
    }

    // ---- key mode and screen link ----------------------------------------

    void keyMode_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("payloads");
        QTest::addColumn<QList<int>>("sleeps");
        // The 3 and 2 in the first payload are the `videoToVga` and `vgaToVideo` values set in the
        // test. Five models add the two further steps, pausing 300, 300 and 500 ms.
        const QStringList linked = {"16 38 1 3 2", "20 89 255", "16 40 0"};
        for (int m : {6, 8, 9, 10, 18})
            QTest::addRow("model %d", m) << m << linked << QList<int>{300, 300, 500};
        // Models 1 and 16 send the first step alone, followed by a 500 ms pause.
        for (int m : {1, 16})
            QTest::addRow("model %d", m) << m << QStringList{"16 38 1 3 2"} << QList<int>{500};
    }
    void keyMode()
    {
        QFETCH(int, model);
        projector::KeyMode mode;
        mode.single = true;
        mode.videoToVga = 3;
        mode.vgaToVideo = 2;
        mode.screenLinked = false;
        mode.detectProjector = true;
        const WritePlan plan = projector::keyModeWrite(model, mode);
        QTEST(payloads(plan.steps), "payloads");
        QTEST(sleeps(plan.steps), "sleeps");
    }

    void keyModeReadChain()
    {
        using projector::nextAfterKeyMode;
        // `nextAfterKeyMode(model, value)` moves on to command 90 for model 9 only when the answer
        // is 0 or 255. Models 1 and 16 finish at once, and other values or an unknown model send
        // nothing.
        QCOMPARE(nextAfterKeyMode(9, 0), NextRequest::request({20, 90, 0}));
        QCOMPARE(nextAfterKeyMode(9, 255), NextRequest::request({20, 90, 0}));
        QCOMPARE(nextAfterKeyMode(1, 1), NextRequest::complete());
        QCOMPARE(nextAfterKeyMode(16, 0), NextRequest::complete());
        QCOMPARE(nextAfterKeyMode(9, 7), NextRequest::nothing());
        QCOMPARE(nextAfterKeyMode(0, 0), NextRequest::nothing());
        // The screen-link read moves on to command 41 only on an answer of 0; the projector-detect
        // read completes only on 255.
        QCOMPARE(projector::nextAfterScreenLink(0), NextRequest::request({16, 41, 0}));
        QCOMPARE(projector::nextAfterScreenLink(3), NextRequest::nothing());
        QCOMPARE(projector::nextAfterProjectorDetect(255), NextRequest::complete());
        QCOMPARE(projector::nextAfterProjectorDetect(2), NextRequest::nothing());
    }

    void screenLinkTable_data()
    {
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<bool>("infrared");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("row2");
        // With infrared control the two link commands lead the first two rows; with serial control
        // each row's 16 198 command comes first.
        QTest::newRow("standard, infrared") << false << true << "20 67 69 16 16 0"
                                            << "20 66 69 16 16 1";
        QTest::newRow("standard, serial") << false << false << "16 198 0 20 67 69"
                                          << "16 198 1 20 66 69";
        QTest::newRow("aluminium, serial") << true << false << "16 198 0 20 67 69"
                                           << "16 198 1 20 66 69";
    }
    void screenLinkTable()
    {
        QFETCH(bool, aluminium);
        QFETCH(bool, infrared);
        // Each row's final cell is set to 9. On the aluminium layout, the check below shows it
        // survives `withScreenLink` in the first row.
        projector::PanelProjectorTable table = projector::defaultPanelProjectors(aluminium);
        for (auto& row : table.rows)
            row.back() = 9; // a cell past the first two commands is kept
        const projector::PanelProjectorTable linked = projector::withScreenLink(
            table, infrared ? projector::LinkControl::Infrared : projector::LinkControl::Serial);
        const QByteArray payload = projector::panelProjectorPayload(linked);
        // A three-byte header 2 176 n is followed by n table bytes: 24 for the standard layout
        // (four rows of 6) and 30 for the aluminium one (two rows of 15).
        QCOMPARE(payload.size(), aluminium ? 33 : 27);
        QCOMPARE(payloadText(payload.left(3)),
                 aluminium ? QString("2 176 30") : QString("2 176 24"));
        const int width = aluminium ? 15 : 6;
        QTEST(payloadText(payload.mid(3, 6)), "row1");
        QTEST(payloadText(payload.mid(3 + width, 6)), "row2");
        if (aluminium)
            QCOMPARE(quint8(payload[3 + width - 1]), 9);
        else // rows 3 and 4 keep their commands
            QCOMPARE(payloadText(payload.mid(3 + 12)),
                     QString("16 198 2 16 16 2 16 198 3 16 16 3"));
        const WriteSequence steps = projector::screenLinkWrite(linked);
        // The link write sends 20 89 255, then the whole table, then 2 170 1, pausing 500, 1000
        // and 600 ms.
        QCOMPARE(payloads(steps), (QStringList{"20 89 255", payloadText(payload), "2 170 1"}));
        QCOMPARE(sleeps(steps), (QList<int>{500, 1000, 600}));
    }

    // ---- infrared learning -----------------------------------------------

    void keyCodes_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("code"); // -1: none
        QTest::addColumn<QString>("caption");
        // The same button number maps to different codes per device: button 14 is 15 on the DVD
        // and 45 on the VCR.
        QTest::newRow("DVD 5") << 1 << 14 << 15 << "5";
        QTest::newRow("VCR 5") << 2 << 14 << 45 << "5";
        QTest::newRow("DVD 0") << 1 << 19 << 10 << "0";
        QTest::newRow("DVD F") << 1 << 20 << 21 << "F";
        QTest::newRow("VCR V/TV") << 2 << 20 << 51 << "V/TV";
        QTest::newRow("tape A/B") << 4 << 24 << 79 << "A/B";
        QTest::newRow("DVD 上一曲") << 1 << 24 << 22 << "上一曲";
        QTest::newRow("tape power") << 4 << 30 << 70 << "电源";
        QTest::newRow("tape record") << 4 << 51 << 77 << "录音";
        // A button a device lacks has no code, an empty caption, and is absent from that device's
        // key list.
        QTest::newRow("tape has no digits") << 4 << 10 << -1 << "";
        QTest::newRow("projector off") << 5 << 32 << 1 << "投影机关";
        QTest::newRow("projector S") << 5 << 60 << 4 << "投影S端子";
        QTest::newRow("presenter power") << 3 << 43 << 63 << "电源";
        QTest::newRow("curtain 2 stop") << 7 << 42 << 117 << "窗帘2停";
        QTest::newRow("amplifier power") << 8 << 61 << 101 << "电源";
        QTest::newRow("mic up") << 8 << 57 << 105 << "话筒音量加";
        QTest::newRow("channel down") << 9 << 59 << 9 << "频道减";
    }
    void keyCodes()
    {
        QFETCH(int, device);
        QFETCH(int, button);
        QFETCH(int, code);
        const std::optional<int> got = ir::keyCode(device, button);
        QCOMPARE(got.value_or(-1), code);
        QTEST(ir::keyCaption(device, button), "caption");
        // `keysOf` lists exactly the buttons for which `keyCode` returns a value.
        QCOMPARE(ir::keysOf(device).contains(button), code >= 0);
    }

    void keySets()
    {
        QCOMPARE(ir::keysOf(ir::Dvd).size(), 21);
        QCOMPARE(ir::keysOf(ir::Tape), (QList<int>{22, 23, 24, 26, 27, 28, 29, 30, 51}));
        QCOMPARE(ir::keysOf(ir::Projector), (QList<int>{31, 32, 33, 34, 60}));
        QCOMPARE(ir::keysOf(ir::None), QList<int>{});
        // `allKeyButtons` holds 50 entries: 21 plus a further 29.
        QCOMPARE(ir::allKeyButtons().size(), 21 + 29);
    }

    void learnAndTest()
    {
        // The second argument picks the command byte, 36 for learning and 37 for testing, followed
        // by the key code.
        QCOMPARE(payloadText(ir::learnPayload(15, false)), QString("16 36 15"));
        QCOMPARE(payloadText(ir::learnPayload(1, true)), QString("16 37 1"));
        // `learnStatus(command, value)` returns the in-progress text for (0, 0) and the success or
        // failure text for 36 with 0 or 1. Every other pair tested gives no text.
        QCOMPARE(ir::learnStatus(0, 0), std::optional<QString>(QStringLiteral("正在学习...")));
        QCOMPARE(ir::learnStatus(36, 0), std::optional<QString>(QStringLiteral("学习成功")));
        QCOMPARE(ir::learnStatus(36, 1), std::optional<QString>(QStringLiteral("学习失败")));
        QVERIFY(!ir::learnStatus(36, 2));
        QVERIFY(!ir::learnStatus(0, 1));
        QVERIFY(!ir::learnStatus(37, 0));
    }

    void testCommand_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("commands"); // devices 1..9, -1: nothing sent
        // Model 9 uses command 16 for devices 1 and 5 and 18 for the rest; model 8 has its own
        // value per device.
        QTest::newRow("9") << 9 << QList<int>{16, 18, 18, 18, 16, 18, 18, 18, 18};
        QTest::newRow("8") << 8 << QList<int>{17, 18, 19, 20, 16, 23, 23, 23, 18};
        QTest::newRow("1") << 1 << QList<int>(9, 16);
        QTest::newRow("16") << 16 << QList<int>(9, 16);
        // Models 6, 10 and 18 send no test command for any device.
        QTest::newRow("6") << 6 << QList<int>(9, -1);
        QTest::newRow("10") << 10 << QList<int>(9, -1);
        QTest::newRow("18") << 18 << QList<int>(9, -1);
    }
    void testCommand()
    {
        QFETCH(int, model);
        QFETCH(QList<int>, commands);
        for (int device = 1; device <= 9; ++device)
            QCOMPARE(ir::testCommand(model, device).value_or(-1), commands[device - 1]);
        // `ir::None` never has a test command, whatever the model.
        QVERIFY(!ir::testCommand(model, ir::None));
    }
};

// QTest builds the application object and runs every private slot of `TestCodeTable` in
// declaration order.
QTEST_MAIN(TestCodeTable)
#include "tst_codetable.moc"
