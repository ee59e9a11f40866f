// The setup wizards' widget-free core: device-switch rows and tables, the
// template parser, the RS-232 code library and its writes, and the shipped
// installation data.

#include "console/wizards/codelibrary.h"
#include "console/wizards/deviceswitch.h"
#include "console/wizards/setuptemplates.h"
#include "platform/inifile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace console;
using namespace console::wizard;

namespace
{
// "17 48 1 18 50 1" for bytes.
QString decimal(const QByteArray& bytes)
{
    // Each byte goes through quint8 so that values above 127 print as 128–255 and not as
    // negatives; e.g. byte 0xC6 prints "198".
    QStringList parts;
    for (char b : bytes)
        parts << QString::number(quint8(b));
    return parts.join(QLatin1Char(' '));
}

template <size_t N> QString decimal(const std::array<quint8, N>& bytes)
{
    // Views the array's N bytes as a QByteArray, so fixed-size tables use the same formatting.
    return decimal(QByteArray(reinterpret_cast<const char*>(bytes.data()), N));
}

// repeated("AA", 3) gives "AA AA AA"; kZeroRow is fifteen "0" tokens.
QString repeated(const QString& text, int times)
{
    QStringList parts;
    for (int i = 0; i < times; ++i)
        parts << text;
    return parts.join(QLatin1Char(' '));
}

// Writes `text` as a GBK INI file with CRLF lines.
void writeGbk(const QString& path, const QString& text)
{
    // Creates parent directories first, so nested paths such as 232Code/B/P1.ini can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // GB18030 is a superset of GBK, so it encodes the Chinese test text the way a GBK file holds
    // it.
    QStringEncoder gbk("GB18030");
    QString crlf = text;
    // The input must use bare "\n"; any "\r\n" already in it would become "\r\r\n".
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    f.write(gbk.encode(crlf));
}

// Expected 15-byte switch row of each device under the default choices, indexed by device; the
// tables test reuses these rows for the keys.
const QStringList kDefaultRows = {
    "17 48 1 18 50 1 19 52 0 16 198 2 16 16 2", "17 48 2 18 50 2 19 52 0 16 198 2 16 16 2",
    "17 48 3 18 50 3 19 52 0 16 198 2 16 16 2", "18 50 4 18 50 4 0 0 0 0 0 0 0 0 0",
    "17 48 5 18 50 5 19 52 0 16 198 2 16 16 2", "17 48 6 18 50 6 19 52 1 16 198 3 16 16 3",
    "17 48 7 18 50 7 19 52 2 16 198 3 16 16 3"};
const QString kZeroRow = repeated("0", 15);
} // namespace

class TestWizardCore : public QObject
{
    Q_OBJECT
private slots:
    // ---- custom wizard ----

    void defaultRows()
    {
        // Every device's row under the default choices must match kDefaultRows at the same index.
        const DeviceChoices d = defaultDeviceChoices();
        for (int i = 0; i < kDeviceCount; ++i)
            QCOMPARE(decimal(deviceSwitchRow(i, d[i])), kDefaultRows[i]);
    }

    void rowFromChoices_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("audio");
        QTest::addColumn<int>("vga");
        QTest::addColumn<bool>("rgb");
        QTest::addColumn<QString>("row");
        // Choices are {ticked, video, audio, vga, rgb}. Here video 4, audio 5 and vga 3 are the
        // third bytes of the first three commands, and rgb true ends the row in 3s where notebook
        // (false) ends in 2s.
        QTest::newRow("dvd rgb") << 0 << 4 << 5 << 3 << true
                                 << "17 48 4 18 50 5 19 52 3 16 198 3 16 16 3";
        QTest::newRow("notebook video")
            << 6 << 0 << 7 << 0 << false << "17 48 0 18 50 7 19 52 0 16 198 2 16 16 2";
        // The tape recorder has only its audio port: the other choices do not matter.
        QTest::newRow("tape recorder")
            << 3 << 5 << 6 << 2 << true << "18 50 6 18 50 6 0 0 0 0 0 0 0 0 0";
    }
    void rowFromChoices()
    {
        QFETCH(int, device);
        QFETCH(int, video);
        QFETCH(int, audio);
        QFETCH(int, vga);
        QFETCH(bool, rgb);
        QTEST(decimal(deviceSwitchRow(device, {true, video, audio, vga, rgb})), "row");
    }

    void panelRows_data()
    {
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("alu");
        QTest::addColumn<bool>("big");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("rows");
        // Unseen gives 0 keys; aluminium gives 2 even when big; otherwise big gives 7, and small
        // gives 5 except model 16, which gives 4.
        QTest::newRow("unknown") << false << false << true << 9 << 0;
        QTest::newRow("big") << true << false << true << 9 << 7;
        QTest::newRow("small") << true << false << false << 9 << 5;
        QTest::newRow("small model 1") << true << false << false << 1 << 5;
        QTest::newRow("small model 16") << true << false << false << 16 << 4;
        QTest::newRow("aluminium") << true << true << true << 9 << 2;
    }
    void panelRows()
    {
        QFETCH(bool, seen);
        QFETCH(bool, alu);
        QFETCH(bool, big);
        QFETCH(int, model);
        QTEST(panelDeviceRows(seen, alu, big, model), "rows");
    }

    // The table per panel kind: its header, and which devices are on which key.
    void tables_data()
    {
        QTest::addColumn<int>("panelRows");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QList<int>>("keys"); // device on each key, -1 none
        // With seven keys every device keeps its own key, and ticks change nothing.
        QTest::newRow("seven keys, none ticked")
            << 7 << QList<int>{} << "2 172 105" << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("seven keys, some ticked")
            << 7 << QList<int>{5} << "2 172 105" << QList<int>{0, 1, 2, 3, 4, 5, 6};
        // With fewer keys, the ticked devices fill the keys in ascending device order, and every
        // remaining key gets a zero row.
        QTest::newRow("five keys, packed")
            << 5 << QList<int>{0, 5, 6} << "2 172 105" << QList<int>{0, 5, 6, -1, -1, -1, -1};
        QTest::newRow("five keys, five ticked")
            << 5 << QList<int>{1, 2, 3, 4, 6} << "2 172 105" << QList<int>{1, 2, 3, 4, 6, -1, -1};
        // A four-key panel still sends seven rows, all zero when nothing is ticked.
        QTest::newRow("four keys, none ticked")
            << 4 << QList<int>{} << "2 172 105" << QList<int>{-1, -1, -1, -1, -1, -1, -1};
        // A two-key panel uses a different third header byte and sends only two rows.
        QTest::newRow("two keys") << 2 << QList<int>{3, 6} << "2 172 30" << QList<int>{3, 6};
        QTest::newRow("two keys, one ticked")
            << 2 << QList<int>{2} << "2 172 30" << QList<int>{2, -1};
    }
    void tables()
    {
        QFETCH(int, panelRows);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, header);
        QFETCH(QList<int>, keys);
        DeviceChoices d = defaultDeviceChoices();
        for (int t : ticked)
            d[t].ticked = true;
        const QByteArray payload = deviceSwitchTablePayload(d, panelRows);
        // Three header bytes, then 15 bytes per key: seven keys give 108 bytes, two keys give 33.
        QCOMPARE(payload.size(), 3 + keys.size() * 15);
        QCOMPARE(decimal(payload.left(3)), header);
        for (int k = 0; k < keys.size(); ++k)
            QCOMPARE(decimal(payload.mid(3 + k * 15, 15)),
                     keys[k] < 0 ? kZeroRow : kDefaultRows[keys[k]]);
    }

    void planSteps()
    {
        // The first step carries the table and is skipped by mid(1); the fixed steps after it
        // follow in order.
        const WritePlan plan = customSetupPlan(defaultDeviceChoices(), 7);
        QVERIFY(plan.ok());
        QStringList payloads;
        QList<int> sleeps;
        for (const WriteStep& s : plan.steps) {
            payloads << decimal(s.payload);
            sleeps << s.sleepAfterMs;
        }
        QCOMPARE(payloads.mid(1), (QStringList{"2 160 0", "2 162 1", "2 166 2", "2 168 0",
                                               "2 170 0", "20 89 0", "16 40 0"}));
        // 4000 ms after the table, 100 ms after each following step, and none after the last.
        QCOMPARE(sleeps, (QList<int>{4000, 100, 100, 100, 100, 100, 100, 0}));
    }

    void planRefusals_data()
    {
        QTest::addColumn<int>("panelRows");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("error");
        // 0 keys and 3 keys are both refused as unknown panels; more ticked devices than keys is
        // refused separately; exactly as many as keys is accepted.
        QTest::newRow("panel unknown") << 0 << 0 << QString(kPanelUnknown);
        QTest::newRow("odd key count") << 3 << 0 << QString(kPanelUnknown);
        QTest::newRow("six on five keys") << 5 << 6 << QString(kTooManyDevices);
        QTest::newRow("three on two keys") << 2 << 3 << QString(kTooManyDevices);
        QTest::newRow("five on five keys") << 5 << 5 << QString();
        QTest::newRow("all on seven keys") << 7 << 7 << QString();
    }
    void planRefusals()
    {
        QFETCH(int, panelRows);
        QFETCH(int, ticked);
        DeviceChoices d = defaultDeviceChoices();
        for (int i = 0; i < ticked; ++i)
            d[i].ticked = true;
        const WritePlan plan = customSetupPlan(d, panelRows);
        QTEST(plan.error, "error");
        // A plan has steps only when it is ok, so a refused plan writes nothing.
        QCOMPARE(plan.steps.isEmpty(), !plan.ok());
    }

    void systemValues()
    {
        DeviceChoices d = defaultDeviceChoices();
        // With the defaults, three devices get a non-zero value; once all are ticked, each gets 1.
        QCOMPARE(systemDeviceValues(d), (std::array<int, 7>{0, 2, 2, 0, 0, 0, 0}));
        for (DeviceChoice& c : d)
            c.ticked = true;
        QCOMPARE(systemDeviceValues(d), (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    }

    // ---- templates ----

    void commandText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bytes"); // empty: refused
        // Accepted text has five commands; each has three decimal numbers separated by one space
        // and ends with ";".
        QTest::newRow("good") << "17 48 1;18 50 1;19 52 0;16 198 2;16 16 2;"
                              << "17 48 1 18 50 1 19 52 0 16 198 2 16 16 2";
        QTest::newRow("zeros") << "0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;" << kZeroRow;
        // Only the low eight bits are kept: 273 becomes 17.
        QTest::newRow("low eight bits") << "273 48 1;18 50 1;19 52 0;16 198 2;16 16 2;"
                                        << "17 48 1 18 50 1 19 52 0 16 198 2 16 16 2";
        // Text after the fifth ";" is not parsed.
        QTest::newRow("text after the fifth command is ignored")
            << "17 48 1;18 50 1;19 52 0;16 198 2;16 16 2;x"
            << "17 48 1 18 50 1 19 52 0 16 198 2 16 16 2";
        QTest::newRow("last without ;") << "17 48 1;18 50 1;19 52 0;16 198 2;16 16 2"
                                        << "";
        QTest::newRow("four commands") << "17 48 1;18 50 1;19 52 0;16 198 2;"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letters") << "17 48 a;18 50 1;19 52 0;16 198 2;16 16 2;"
                                 << "";
        QTest::newRow("two numbers") << "17 48;18 50 1;19 52 0;16 198 2;16 16 2;"
                                     << "";
        QTest::newRow("four numbers") << "17 48 1 2;18 50 1;19 52 0;16 198 2;16 16 2;"
                                      << "";
        // Any deviation from the strict form is refused, such as two blanks, a comma or an empty
        // command.
        QTest::newRow("double blank") << "17  48 1;18 50 1;19 52 0;16 198 2;16 16 2;"
                                      << "";
        QTest::newRow("comma") << "17,48,1;18 50 1;19 52 0;16 198 2;16 16 2;"
                               << "";
        QTest::newRow("empty command") << ";17 48 1;18 50 1;19 52 0;16 198 2;16 16 2;"
                                       << "";
    }
    void commandText()
    {
        QFETCH(QString, text);
        QFETCH(QString, bytes);
        const auto parsed = parseTemplateCommands(text);
        // An empty expected string means the parse must return no value.
        QCOMPARE(parsed.has_value(), !bytes.isEmpty());
        if (parsed)
            QCOMPARE(decimal(*parsed), bytes);
    }

    void templateList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("refusedCount"); // the count the refusal names; empty: read
        const QString two = "[Option]\nModels=2\n[Model1]\nName=A\n[Model2]\nName=B\n";
        QTest::newRow("two") << two << QStringList{"A", "B"} << QString();
        // A gap keeps its place: position p is always section Model(p + 1).
        QTest::newRow("count larger than the sections, a gap")
            << "[Option]\nModels=5\n[Model1]\nName=A\n[Model2]\nName=B\n[Model4]\nName=D\n"
            << QStringList{"A", "B", "", "D"} << QString();
        QTest::newRow("first section missing") << "[Option]\nModels=2\n[Model2]\nName=B\n"
                                               << QStringList{"", "B"} << QString();
        // Section names match in any case, but "Model03" and "Modelx" are not Model3. The list
        // ends at the highest section that exists, so Models=900 with Model3 gives three entries.
        QTest::newRow("sections named in any case")
            << "[Option]\nModels=900\n[model1]\nName=A\n[MODEL3]\nName=C\n[Model03]\n"
               "Name=X\n[Modelx]\nName=Y\n"
            << QStringList{"A", "", "C"} << QString();
        // Sections beyond Models are not read.
        QTest::newRow("count smaller") << "[Option]\nModels=1\n[Model1]\nName=A\n[Model2]\nName=B\n"
                                       << QStringList{"A"} << QString();
        // Without Models, and without a file at all, the result is an empty list that is still ok.
        QTest::newRow("no Models") << "[Model1]\nName=A\n" << QStringList{} << QString();
        QTest::newRow("no file") << QString() << QStringList{} << QString();
        QTest::newRow("Chinese name") << "[Option]\nModels=1\n[Model1]\nName=电脑+笔记本\n"
                                      << QStringList{"电脑+笔记本"} << QString();
        // Missing sections keep their places up to kMaxTemplates (999) only.
        QStringList atLimit(kMaxTemplates - 1);
        atLimit.first() = "A";
        atLimit << "Z";
        QTest::newRow("count at the limit, its last section there")
            << "[Option]\nModels=999\n[Model1]\nName=A\n[Model999]\nName=Z\n"
            << atLimit << QString();
        // A count above the limit is refused as a whole, with no entries; the error names the
        // count as written in the file.
        QTest::newRow("count one above the limit")
            << "[Option]\nModels=1000\n[Model1]\nName=A\n[Model2]\nName=B\n"
            << QStringList{} << "1000";
        // Four million rows before: the wizard hung building them.
        QTest::newRow("huge count, one far section")
            << "[Option]\nModels=214748364\n[Model4180300]\nName=far\n"
            << QStringList{} << "214748364";
        // Even a value that does not fit in an int is named verbatim in the error.
        QTest::newRow("count past the integers")
            << "[Option]\nModels=99999999999\n[Model1]\nName=A\n"
            << QStringList{} << "99999999999";
    }
    void templateList()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusedCount);
        QTemporaryDir dir;
        const QString path = dir.filePath("SetUpModel.ini");
        if (!file.isNull())
            writeGbk(path, file);
        const TemplateList list = readTemplateList(platform::IniFile(path));
        QStringList names;
        for (qsizetype i = 0; i < list.entries.size(); ++i) {
            // Entry i is always section "Model(i + 1)", including the empty-named places left by
            // gaps.
            QCOMPARE(list.entries[i].section, QString("Model%1").arg(i + 1));
            names << list.entries[i].name;
        }
        QTEST(names, "names");
        if (refusedCount.isEmpty()) {
            QVERIFY2(list.ok(), qPrintable(list.error));
        } else {
            QCOMPARE(list.error, "SetUpModel.ini 中 [Option] 的 Models=" + refusedCount +
                                     " 大于 999，模板列表无法读取，请检查该文件！");
        }
    }

    void templateParse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("SetUpModel.ini");
        QString good = "17 48 1;18 50 1;19 52 0;16 198 2;16 16 2;";
        // Model1 has all seven Cmd keys, with Cmd2 all zeros. Model2 has Cmd2 without the final
        // ";", Cmd6 as text, no Cmd7 and no explain.
        writeGbk(path, "[Model1]\n"
                       "Cmd1=" +
                           good +
                           "\nCmd2=0 0 0;0 0 0;0 0 0;0 0 0;0 0 0;\n"
                           "Cmd3=" +
                           good + "\nCmd4=" + good + "\nCmd5=" + good + "\nCmd6=" + good +
                           "\nCmd7=17 48 7;18 50 7;19 52 2;16 198 3;16 16 3;\nexplain=说明\n"
                           "[Model2]\nCmd1=" +
                           good +
                           "\nCmd2=17 48 1;18 50 1;19 52 0;16 198 2;16 16 2\n"
                           "Cmd3=" +
                           good + "\nCmd4=" + good + "\nCmd5=" + good + "\nCmd6=x\n");
        const platform::IniFile ini(path);
        const ParsedTemplate t1 = parseTemplate(ini, "Model1");
        QVERIFY(t1.ok());
        QCOMPARE(t1.explain, QString("说明"));
        // The table is the seven 15-byte rows of Cmd1 to Cmd7 in order: Cmd1, then the zero row of
        // Cmd2, then Cmd3, ending with Cmd7.
        const QString table = decimal(t1.table);
        QVERIFY(
            table.startsWith("17 48 1 18 50 1 19 52 0 16 198 2 16 16 2 " + kZeroRow + " 17 48 1"));
        QVERIFY(table.endsWith("17 48 7 18 50 7 19 52 2 16 198 3 16 16 3"));

        // Missing ";" on Cmd2, text on Cmd6, no Cmd7, no explain.
        const ParsedTemplate t2 = parseTemplate(ini, "Model2");
        // Every bad or missing Cmd key is listed, in key order.
        QCOMPARE(t2.badKeys, (QStringList{"Cmd2", "Cmd6", "Cmd7"}));
        QCOMPARE(t2.explain, kNoExplain);
    }

    void templateWrite()
    {
        // Filling the table with its own positions shows where each byte lands in the payload.
        std::array<quint8, kTemplateTableBytes> table{};
        for (int i = 0; i < kTemplateTableBytes; ++i)
            table[i] = quint8(i);
        const WriteSequence steps = templateWriteSequence(table);
        QCOMPARE(steps.size(), 6);
        // The table steps are the 3-byte header plus the table, 108 bytes; the header is followed
        // by table bytes 0 and 1, and the last byte, 104, shows the table holds 105 bytes.
        QCOMPARE(steps[0].payload.size(), 108);
        QCOMPARE(decimal(steps[0].payload.left(5)), QString("2 172 105 0 1"));
        QCOMPARE(quint8(steps[0].payload.back()), quint8(104));
        QStringList payloads;
        QList<int> sleeps;
        for (const WriteStep& s : steps) {
            payloads << decimal(s.payload);
            sleeps << s.sleepAfterMs;
        }
        QCOMPARE(payloads.mid(1),
                 (QStringList{"2 160 0", "2 162 1", "2 166 2", "20 89 0", "16 40 0"}));
        // 1500 ms after the table, then 400 ms after each step, including the last, unlike
        // customSetupPlan's 0.
        QCOMPARE(sleeps, (QList<int>{1500, 400, 400, 400, 400, 400}));
    }

    // ---- RS-232 code library ----

    void codeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("bytes"); // "-": refused
        // Tokens are hexadecimal bytes separated by one space, and their count must equal the
        // given length.
        QTest::newRow("five") << "02 41 42 43 03" << 5 << "2 65 66 67 3";
        QTest::newRow("lower case") << "be ef 0a" << 3 << "190 239 10";
        // One-digit tokens are accepted: "2" is byte 2.
        QTest::newRow("one digit") << "2 41 3" << 3 << "2 65 3";
        // "141" keeps its low eight bits, 0x41 = 65.
        QTest::newRow("low eight bits") << "141" << 1 << "65";
        // Empty text with length 0 gives an empty code rather than a refusal.
        QTest::newRow("empty, length 0") << "" << 0 << "";
        QTest::newRow("length too large") << "02 41 42 43 03" << 6 << "-";
        QTest::newRow("length too small") << "02 41 42 43 03" << 4 << "-";
        QTest::newRow("text with length 0") << "02 41" << 0 << "-";
        QTest::newRow("double blank") << "02  41" << 2 << "-";
        QTest::newRow("not hexadecimal") << "02 4G" << 2 << "-";
        QTest::newRow("prefix") << "0x02 41" << 2 << "-";
        QTest::newRow("negative length") << "02" << -1 << "-";
        // Typed with a Chinese input method: full-width forms are not hex digits.
        QTest::newRow("full-width digits") << QStringLiteral("０２ 41") << 2 << "-";
        QTest::newRow("full-width letters") << QStringLiteral("02 ＡＢ") << 2 << "-";
        QTest::newRow("other script's digit") << QStringLiteral("٣") << 1 << "-";
    }
    void codeText()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, bytes);
        const auto code = parseCodeText(text, length);
        QCOMPARE(code.has_value(), bytes != "-");
        if (code)
            QCOMPARE(decimal(*code), bytes);
    }

    void baudIndex()
    {
        const QList<int> rates = {600,  1200,  1800,  2400,  4800,  7200,
                                  9600, 19200, 38400, 57600, 115200};
        for (int i = 0; i < rates.size(); ++i)
            QCOMPARE(baudRateIndex(rates[i]), std::optional<int>(i));
        // Any other rate, zero or negative, gives no index.
        for (int bad : {0, 300, 14400, 230400, -9600})
            QVERIFY(!baudRateIndex(bad));
    }

    void rowSizes()
    {
        // Models 1, 9, 10 and 16 use 64-byte rows, 8 and 18 use 32, 6 uses 16, and 0 and 7 give 0.
        const QList<QPair<int, int>> cases = {{1, 64},  {9, 64}, {10, 64}, {16, 64}, {8, 32},
                                              {18, 32}, {6, 16}, {0, 0},   {7, 0}};
        for (const auto& [model, size] : cases)
            QCOMPARE(codeRowSize(model), size);
    }

    void loadFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rowSize");
        QTest::addColumn<QString>("error"); // empty: loads
        QTest::addColumn<int>("loadedCodes");
        const QString tail =
            "Close=01\nCloseLength=1\nVideo=02\nVideoLength=1\nRgb=03\nRgbLength=1\n"
            "BaudRate=9600\nParity=2\n";
        // All four codes load; loadedCodes counts Open, Close, Video and Rgb.
        QTest::newRow("good") << "[Option]\nOpen=02 41 42 43 03\nOpenLength=5\n" + tail << 64 << ""
                              << 4;
        QTest::newRow("mismatched length") << "[Option]\nOpen=02 41 42 43 03\nOpenLength=6\n" + tail
                                           << 64 << QString(kLengthMismatch) << 0;
        QTest::newRow("full-width digits")
            << QStringLiteral("[Option]\nOpen=０２ 41 42 43 03\nOpenLength=5\n") + tail << 64
            << QString(kLengthMismatch) << 0;
        // Loading stops at the first bad code: Open and Close count, and Video's two bytes against
        // length 1 fail.
        QTest::newRow("mismatch on the third code")
            << "[Option]\nOpen=01\nOpenLength=1\nClose=01\nCloseLength=1\nVideo=02 03\n"
               "VideoLength=1\nRgb=03\nRgbLength=1\nBaudRate=9600\n"
            << 64 << QString(kLengthMismatch) << 2;
        // A code must be shorter than the row: 63 bytes fit a 64-byte row, 64 do not, and 16 do
        // not fit 16.
        QTest::newRow("63 bytes on a 64-byte row")
            << "[Option]\nOpen=" + repeated("AA", 63) + "\nOpenLength=63\n" + tail << 64 << "" << 4;
        QTest::newRow("64 bytes on a 64-byte row")
            << "[Option]\nOpen=" + repeated("AA", 64) + "\nOpenLength=64\n" + tail << 64
            << QString(kLengthMismatch) << 0;
        QTest::newRow("16 bytes on a 16-byte row")
            << "[Option]\nOpen=" + repeated("AA", 16) + "\nOpenLength=16\n" + tail << 16
            << QString(kLengthMismatch) << 0;
        // With row size 0, a 64-byte code is refused as not fitting.
        QTest::newRow("64 bytes, model unknown")
            << "[Option]\nOpen=" + repeated("AA", 64) + "\nOpenLength=64\n" + tail << 0
            << QString(kLengthMismatch) << 0;
        // Baud and parity are checked after the codes, so all four codes count even when the rate
        // is refused.
        QTest::newRow("bad baud") << "[Option]\nOpen=01\nOpenLength=1\n" +
                                         QString(tail).replace("9600", "14400")
                                  << 64 << "波特率 14400 不是中控可用的波特率！" << 4;
        // A missing BaudRate reads as 0 and is named in the error.
        QTest::newRow("no baud") << "[Option]\nOpen=01\nOpenLength=1\n" +
                                        QString(tail).remove("BaudRate=9600\n")
                                 << 64 << "波特率 0 不是中控可用的波特率！" << 4;
        QTest::newRow("bad parity")
            << "[Option]\nOpen=01\nOpenLength=1\n" + QString(tail).replace("Parity=2", "Parity=5")
            << 64 << "校验位 5 不正确，应为 0～4！" << 4;
        // Missing code keys load as empty rows and still count, which gives 4.
        QTest::newRow("missing code keys are empty rows") << "[Option]\nBaudRate=9600\n"
                                                          << 64 << "" << 4;
    }
    void loadFile()
    {
        QFETCH(QString, file);
        QFETCH(int, rowSize);
        QTemporaryDir dir;
        const QString path = dir.filePath("P1.ini");
        writeGbk(path, file);
        const ProjectorCodeLoad load = loadProjectorCodes(path, rowSize);
        // Every row writes the file, so found must be true even when loading fails.
        QVERIFY(load.found);
        QTEST(load.error, "error");
        QTEST(load.loadedCodes, "loadedCodes");
    }

    void loadedValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("P1.ini");
        writeGbk(path, "[Option]\nexplain=参考说明书\nOpen=02 41 42 43 03\nOpenLength=5\n"
                       "Close=be ef\nCloseLength=2\nBaudRate=9600\nParity=2\n");
        const ProjectorCodeLoad load = loadProjectorCodes(path, 64);
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(load.file.explain, QString("参考说明书"));
        // The text is kept exactly as written, while the bytes come from parsing it.
        QCOMPARE(load.file.texts[OpenCode], QString("02 41 42 43 03"));
        QCOMPARE(decimal(load.file.codes[CloseCode]), QString("190 239"));
        // Missing keys show "File Not Found" and load as empty rows.
        QCOMPARE(load.file.texts[VideoCode], kFileNotFound);
        QVERIFY(load.file.codes[RgbCode].isEmpty());
        QCOMPARE(load.file.baudRate, 9600);
        QCOMPARE(load.file.parity, 2);
    }

    void missingFile()
    {
        QTemporaryDir dir;
        // A missing file gives found false, no codes, and an error that names the file.
        const ProjectorCodeLoad load = loadProjectorCodes(dir.filePath("gone.ini"), 64);
        QVERIFY(!load.found);
        QVERIFY(!load.ok());
        QVERIFY(load.error.contains("gone.ini"));
        QCOMPARE(load.loadedCodes, 0);
    }

    void library()
    {
        QTemporaryDir dir;
        const QString lib = dir.filePath("232Code");
        // Only subdirectories are brands; stray.ini at the top is ignored, and an empty directory
        // still counts as a brand.
        writeGbk(lib + "/B/P1.ini", "[Option]\n");
        writeGbk(lib + "/B/readme.txt", "x");
        writeGbk(lib + "/B/X2.v2.ini", "[Option]\n");
        writeGbk(lib + "/B/UPPER.INI", "[Option]\n");
        writeGbk(lib + "/A/P2.ini", "[Option]\n");
        writeGbk(lib + "/stray.ini", "[Option]\n");
        QDir().mkpath(lib + "/Empty");
        QCOMPARE(projectorBrands(lib), (QStringList{"A", "B", "Empty"}));
        // Models are .ini files in any case, sorted by name, and each is named by the text before
        // the first dot; readme.txt is skipped.
        QCOMPARE(projectorModels(lib + "/B"),
                 (QList<ProjectorModelFile>{
                     {"P1", "P1.ini"}, {"UPPER", "UPPER.INI"}, {"X2", "X2.v2.ini"}}));
        QVERIFY(projectorModels(lib + "/Empty").isEmpty());
        // A library directory that does not exist gives no brands.
        QVERIFY(projectorBrands(dir.filePath("none")).isEmpty());
    }

    void codeWrite_data()
    {
        QTest::addColumn<int>("rowSize");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("portMode");
        // The expected port-mode byte for each baud and parity pair; the test only compares it.
        QTest::newRow("64") << 64 << 9600 << 2 << 0x26;
        QTest::newRow("32") << 32 << 19200 << 0 << 0x07;
        QTest::newRow("16") << 16 << 600 << 4 << 0x40;
        QTest::newRow("115200 odd") << 64 << 115200 << 1 << 0x1A;
    }
    void codeWrite()
    {
        QFETCH(int, rowSize);
        QFETCH(int, baud);
        QFETCH(int, parity);
        ProjectorCodeFile f;
        // Codes of 5 bytes, rowSize − 1 bytes (the largest that fits), none, and 2 bytes; this
        // covers full, empty and partial rows.
        f.codes = {QByteArray::fromHex("0241424303"), QByteArray(rowSize - 1, char(0x11)),
                   QByteArray(), QByteArray::fromHex("ff00")};
        f.baudRate = baud;
        f.parity = parity;
        const WritePlan plan = codeWizardPlan(f, rowSize);
        QVERIFY(plan.ok());
        QCOMPARE(plan.steps.size(), 5);
        for (int row = 0; row < 4; ++row) {
            const QByteArray& p = plan.steps[row].payload;
            // Each row is "16 196", rowSize + 1, the row index, the code length, the code, then
            // 0xFF to fill rowSize − 1 bytes. For rowSize 64 and a 5-byte code: 5 header bytes, 5
            // code bytes and 58 0xFF bytes make 68.
            QCOMPARE(p.size(), rowSize + 4);
            QCOMPARE(decimal(p.left(5)),
                     QString("16 196 %1 %2 %3").arg(rowSize + 1).arg(row).arg(f.codes[row].size()));
            QCOMPARE(p.mid(5, f.codes[row].size()), f.codes[row]);
            QCOMPARE(p.mid(5 + f.codes[row].size()),
                     QByteArray(rowSize - 1 - f.codes[row].size(), char(0xFF)));
            QCOMPARE(plan.steps[row].sleepAfterMs, 400);
        }
        QFETCH(int, portMode);
        // The last step sends "10 c0" and the port-mode byte, with no sleep after it.
        QCOMPARE(plan.steps[4].payload, QByteArray::fromHex("10c0") + char(portMode));
        QCOMPARE(plan.steps[4].sleepAfterMs, 0);
    }

    void codeWriteRefusals()
    {
        ProjectorCodeFile f;
        f.baudRate = 9600;
        // Row size 0 is refused as an unknown model before the codes are checked.
        QCOMPARE(codeWizardPlan(f, 0).error, kModelUnknown);
        f.codes[RgbCode] = QByteArray(16, char(1));
        // A 16-byte code fails on a 16-byte row but fits a 32-byte one.
        QCOMPARE(codeWizardPlan(f, 16).error, kLengthMismatch);
        QVERIFY(codeWizardPlan(f, 32).ok());
        // An unsupported baud rate or a parity outside 0–4 refuses the plan.
        f.baudRate = 100;
        QVERIFY(!codeWizardPlan(f, 32).ok());
        f.baudRate = 9600;
        f.parity = 7;
        QVERIFY(!codeWizardPlan(f, 32).ok());
    }

    // ---- shipped installation data ----

    void shippedTemplates()
    {
        // EXE_DIR must point at the installed data; the file must exist there or the test fails
        // with its path.
        const QString path = qEnvironmentVariable("EXE_DIR") + "/SetUpModel.ini";
        QFile raw(path);
        QVERIFY2(raw.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = raw.readAll();
        QVERIFY(bytes.contains("\r\n"));
        // A bare-LF blank line would show as "\n\n"; a CRLF blank line appears as "\r\n\r\n" and
        // passes.
        QVERIFY(!bytes.contains("\n\n")); // every line ends in CR LF
        const platform::IniFile ini(path);
        const TemplateList read = readTemplateList(ini);
        QVERIFY2(read.ok(), qPrintable(read.error));
        const QList<TemplateEntry>& list = read.entries;
        QVERIFY(list.size() >= 5);
        // The count in Models must equal the list size, so the last section named by Models
        // exists.
        QCOMPARE(list.size(), ini.readInteger("Option", "Models", 0));
        for (const TemplateEntry& t : list) {
            QVERIFY2(!t.name.isEmpty(), qPrintable(t.section));
            const ParsedTemplate p = parseTemplate(ini, t.section);
            QVERIFY2(p.ok(), qPrintable(t.section + ": " + p.badKeys.join(",")));
            QVERIFY2(p.explain != kNoExplain && p.explain.contains(QChar(0x65F6)) /* 时 */,
                     qPrintable(t.section));
            // Every command is one the device keys use, or an empty slot.
            for (int i = 0; i < kTemplateTableBytes; i += 3) {
                // The table is read in triples; the first two bytes of each triple must be one of
                // the pairs used in the device rows, or the whole triple must be zero.
                const int m = p.table[i], c = p.table[i + 1];
                const bool known = (m == 17 && c == 48) || (m == 18 && c == 50) ||
                                   (m == 19 && c == 52) || (m == 16 && (c == 198 || c == 16)) ||
                                   (m == 0 && c == 0 && p.table[i + 2] == 0);
                QVERIFY2(known, qPrintable(QString("%1 at %2").arg(t.section).arg(i)));
            }
        }
        QCOMPARE(list.first().name.left(2), QString("电脑")); // GBK read back as Chinese
    }

    void shippedCodeLibrary()
    {
        const QString lib = qEnvironmentVariable("EXE_DIR") + "/232Code";
        const QStringList brands = projectorBrands(lib);
        // At least three brands, each with at least two models, and at least six files in all.
        QVERIFY(brands.size() >= 3);
        int files = 0;
        for (const QString& brand : brands) {
            const QList<ProjectorModelFile> models = projectorModels(lib + "/" + brand);
            QVERIFY2(models.size() >= 2, qPrintable(brand));
            for (const ProjectorModelFile& m : models) {
                const QString path = lib + "/" + brand + "/" + m.fileName;
                // The smallest row size: every shipped code fits every controller.
                for (int rowSize : {16, 32, 64}) {
                    const ProjectorCodeLoad load = loadProjectorCodes(path, rowSize);
                    QVERIFY2(load.ok(), qPrintable(path + ": " + load.error));
                    QVERIFY(codeWizardPlan(load.file, rowSize).ok());
                }
                const ProjectorCodeLoad load = loadProjectorCodes(path, 64);
                QVERIFY2(load.file.explain.contains(QStringLiteral("参考")), qPrintable(path));
                // Every shipped file defines all four codes, so none loads as an empty row.
                for (const QByteArray& code : load.file.codes)
                    QVERIFY2(!code.isEmpty(), qPrintable(path));
                ++files;
            }
        }
        QVERIFY(files >= 6);
    }
};

// No widgets are created, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestWizardCore)
#include "tst_wizardcore.moc"
