// The parameter editor's projector, RS-232 code and infrared learning tabs on
// a scripted controller: reads (requests, answers, controls, status), writes
// (payloads and gaps on virtual time), the grid rows of each model, the side
// file, and learning with its progress and time-out.
#include "console/setup/pages/codepage.h"
#include "console/setup/pages/irlearnpage.h"
#include "console/setup/pages/projectorpage.h"
#include "console/setup/parametereditor.h"
#include "editorfixture.h"

#include <QRadioButton>
#include <QtTest>

namespace
{
// Each read that ends normally leaves this text in the status label; the range, projector-mode and
// port-mode tests compare against it.
const QString kDone = QStringLiteral("读完成！");
// Learning that gets no answer within the timer's count leaves this text in the status label.
const QString kTimeout = QStringLiteral("超时！");

// A controller holding a code table of `rowSize` bytes a row and the
// projector values; it answers the code row and projector reads.
struct CodeController {
    // The default is used only until connectCodes sets the connected model's row size. The
    // 2048-byte image is shared by all row sizes, so a model has 2048 / rowSize rows: 32 rows at
    // 64 bytes, 64 at 32, 128 at 16.
    int rowSize = 64;
    QByteArray image = QByteArray(2048, '\0');
    QByteArray portModes = bytes({0x26, 0x03, 0x4A});
    // Rows are never negative, so -1 leaves every answer whole.
    int cutRow = -1;         // the answer of this row is cut short
    // Each requested row answer is preceded by all of these rows, in order, every time a row is
    // asked for.
    QList<int> straysBefore; // rows answered, unasked, before each row answer

    // Returns the frames the scripted controller sends back for one request frame. Unknown
    // requests get an empty list, so the editor sees no answer.
    QList<QByteArray> answer(const QByteArray& frame) const
    {
        const busframe::AnswerView v(frame);
        // Bytes 2, 3 and 4 of the request choose the answer; for row reads, p is the 0-based row
        // asked for.
        const int m = v.at(2), c = v.at(3), p = v.at(4);
        auto rowFrame = [&](int row) {
            // A row answer is the byte rowSize + 1, the row number, then the row's slice of the
            // image. For rowSize 64 and row 2 that is 65, 2 and image bytes 128..191. A row past
            // the image, such as row 120 at 32 bytes, gets an empty slice from mid().
            QByteArray data = bytes({rowSize + 1, row});
            data.append(image.mid(row * rowSize, rowSize));
            return answerFrame(16, 197, data);
        };
        if (m == 16 && c == 197) {
            QList<QByteArray> out;
            for (int stray : straysBefore)
                out << rowFrame(stray);
            QByteArray f = rowFrame(p);
            // Dropping the last 10 bytes of the framed answer makes the editor see a short answer
            // for that row only.
            if (p == cutRow)
                f.chop(10);
            return out << f;
        }
        if (m == 16 && c == 193)
            return {answerFrame(16, 193, portModes.mid(0, 1))};
        if (m == 16 && c == 200)
            return {answerFrame(16, 200, portModes.mid(1, 1))};
        if (m == 16 && c == 203)
            return {answerFrame(16, 203, portModes.mid(2, 1))};
        if (m == 16 && c == 39)
            return {answerFrame(16, 39, bytes({1, 7, 9}))};
        if (m == 20 && c == 90)
            return {answerFrame(20, 90, bytes({255}))};
        if (m == 16 && c == 41)
            return {answerFrame(16, 41, bytes({255}))};
        if (m == 20 && c == 12)
            return {answerFrame(20, 12, bytes({0, 14, 77}))};
        if (m == 16 && c == 43)
            return {answerFrame(16, 43, bytes({33, 44}))};
        return {};
    }
};

struct CodeFixture : EditorFixture {
    CodeController codes;

    // The row size must be set before any request is answered, so that rowFrame slices the image
    // the way the connected model divides it.
    void connectCodes(int model)
    {
        connectModel(model);
        codes.rowSize = console::codes::rowSizeFor(model);
        port.setPeer([this](const QByteArray& frame) { return codes.answer(frame); });
    }

    // The next row range dialog answers start..end (1-based, as typed).
    void rangeAnswer(int start, int end)
    {
        // Each dialog set this way accepts with Button1 after filling both spin boxes. The tests
        // call it before pressing the read or write button that opens the dialog.
        dialogs.whileModal = [start, end](QDialog& d) {
            auto& dlg = static_cast<console::TFormDlg&>(d);
            dlg.SpinEdit1->setValue(start);
            dlg.SpinEdit2->setValue(end);
            dlg.Button1->click();
        };
    }

    platform::StringGrid& grid() const { return *editor().page<console::CodePage>().StringGrid1; }
    // item() takes (row, column), while the cell() and setCell() calls in the tests take (column,
    // row). A grid row counts as editable only when both its length column and its data column
    // are.
    bool rowEditable(int gridRow) const
    {
        return grid().item(gridRow, 1)->flags().testFlag(Qt::ItemIsEditable) &&
               grid().item(gridRow, 2)->flags().testFlag(Qt::ItemIsEditable);
    }
    QRadioButton* radio(int n) const
    {
        return control<QRadioButton>(QStringLiteral("RadioButton%1").arg(n));
    }
};
} // namespace

class TestEditorCodes : public QObject
{
    Q_OBJECT
private slots:
    void gridRowsByModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("rows");
        QTest::newRow("9") << 9 << 32;
        QTest::newRow("18") << 18 << 64;
        // 120 grid rows less the header leave 119 data rows. Model 6's 128 image rows therefore
        // fill the whole grid, and the check of rows past the image is skipped for it.
        QTest::newRow("6") << 6 << 119; // 128 rows: every grid row is in the image
    }
    void gridRowsByModel()
    {
        QFETCH(int, model);
        QFETCH(int, rows);
        CodeFixture f;
        f.connectCodes(model);
        QCOMPARE(f.editor().page<console::CodePage>().CodeTable.rowSize(),
                 console::codes::rowSizeFor(model));
        // The grid keeps 120 rows for every model; only the rows inside the image can be edited.
        // For model 9, rows 1..32 are editable and rows 33..119 are empty.
        QCOMPARE(f.grid().rowCount(), 120);
        QCOMPARE(f.grid().cell(0, 1), QStringLiteral(" 1 (投影开)"));
        QCOMPARE(f.grid().cell(0, 5), QStringLiteral(" 5"));
        QVERIFY(f.rowEditable(1));
        QVERIFY(f.rowEditable(rows));
        if (rows < 119) {
            QVERIFY(!f.rowEditable(rows + 1));
            QCOMPARE(f.grid().cell(1, rows + 1), QString());
            QCOMPARE(f.grid().cell(2, 119), QString());
        }
    }

    // Model 6 writes row 0 as 20 bytes; the port mode follows after 800 ms.
    void singleRowWrite()
    {
        CodeFixture f;
        f.connectCodes(6);
        // The length column is read as hex: "5" becomes 5. The data column "2 41 42 43 3" becomes
        // 2, 65, 66, 67, 3.
        f.grid().setCell(1, 1, QStringLiteral("5"));
        f.grid().setCell(2, 1, QStringLiteral("2 41 42 43 3"));
        f.editor().page<console::CodePage>().ComboBox1->setCurrentIndex(6);
        f.editor().page<console::CodePage>().ComboBox6->setCurrentIndex(2);
        f.rangeAnswer(1, 1);
        f.press("Button18", 0);
        const QStringList sent = f.sentPayloads();
        QCOMPARE(sent.size(), 2);
        // 20 bytes are four header bytes (16, 196, 17, 0) and model 6's 16-byte row. 17 is rowSize
        // + 1 and 0 is table row 0, which is grid row 1. The unused tail of the row is sent as
        // zeros.
        QCOMPARE(sent[0].split(' ').size(), 20);
        QVERIFY(sent[0].startsWith(QStringLiteral("16 196 17 0 5 2 65 66 67 3 0")));
        // ComboBox1 at 6 and ComboBox6 at 2 pack into one byte as 2 * 16 + 6 = 38 (0x26). It is
        // sent 800 ms after the row.
        QCOMPARE(sent[1], QStringLiteral("16 192 38"));
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 800}));
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("写入数据完成!"));
        // The typed row is shown as the image holds it after the next refresh.
        f.editor().page<console::CodePage>().ShowCodeTable();
        // After the refresh the length and the data are shown as two-digit hex, each with a
        // leading space.
        QCOMPARE(f.grid().cell(1, 1), QStringLiteral(" 05"));
        QCOMPARE(f.grid().cell(2, 1), QStringLiteral(" 02 41 42 43 03"));
    }

    void rangeBeyondImageRefused_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("write") << QByteArray("Button18");
        QTest::newRow("read") << QByteArray("Button17");
    }
    void rangeBeyondImageRefused()
    {
        QFETCH(QByteArray, button);
        CodeFixture f;
        f.connectCodes(9);
        f.rangeAnswer(30, 33);
        f.press(button.constData());
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages().size(), 1);
        // Model 9 has 32 rows, so a 30..33 range is refused before anything is sent, for reads as
        // well as writes.
        QVERIFY(f.dialogs.messages().first().contains(QStringLiteral("第 30～33 行超出范围")));
        QVERIFY(!f.state.ReadPending);
    }

    void typedLengthTooLongRefused()
    {
        CodeFixture f;
        f.connectCodes(8);
        // "20" is hex 32, the whole of model 8's 32-byte row with no room left for the length
        // byte. The write of rows 1..4 is then refused as a whole, and the message names grid row
        // 3.
        f.grid().setCell(1, 3, QStringLiteral("20"));
        f.rangeAnswer(1, 4);
        f.press("Button18");
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages().first().contains(QStringLiteral("第 3 行")));
    }

    // Rows 2..4 of model 18, then the one port mode; stray answers (a row not
    // asked, a row past the image) change nothing and ask for nothing.
    void rangeRead()
    {
        CodeFixture f;
        f.connectCodes(18);
        for (int i = 0; i < 2048; ++i)
            f.codes.image[i] = char(i % 7 == 0 ? 3 : i);
        // Row 120 lies past model 18's 64 rows, and row 0 is outside the requested range. Both
        // come before each of the three real answers.
        f.codes.straysBefore = {120, 0};
        f.rangeAnswer(2, 4);
        f.press("Button17");
        // Grid rows 2..4 map to table rows 1..3. Model 18 reads only one port-mode byte after the
        // rows.
        QCOMPARE(f.sentPayloads(), (QStringList{"16 197 1", "16 197 2", "16 197 3", "16 193 0"}));
        QCOMPARE(f.editor().Label3r->text(), kDone);
        QCOMPARE(f.editor().page<console::CodePage>().CodeTable.row(1), f.codes.image.mid(32, 32));
        QCOMPARE(f.editor().page<console::CodePage>().CodeTable.row(3), f.codes.image.mid(96, 32));
        // The stray answers for row 0 have left it untouched.
        QCOMPARE(f.editor().page<console::CodePage>().CodeTable.row(0), QByteArray(32, '\0'));
        // Row 1's length byte 0x20 is more than the row holds: 31 bytes are shown.
        QCOMPARE(f.grid().cell(1, 2), QStringLiteral(" 1F"));
        // The port-mode byte 0x26 splits into its low nibble 6 for ComboBox1 and its high nibble 2
        // for ComboBox6. This is the reverse of the packing in singleRowWrite.
        QCOMPARE(f.editor().page<console::CodePage>().ComboBox1->currentIndex(), 6);
        QCOMPARE(f.editor().page<console::CodePage>().ComboBox6->currentIndex(), 2);
    }

    void rangeReadPortModes()
    {
        CodeFixture f;
        f.connectCodes(9);
        // Model 9 reads three port-mode bytes. 0x5B is skipped, leaving ComboBox7 where it was
        // set. 0x4A gives ComboBox9 10 from the low nibble and ComboBox10 4 from the high nibble.
        f.codes.portModes = bytes({0x26, 0x5B, 0x4A}); // port 2's byte names no item
        f.editor().page<console::CodePage>().ComboBox7->setCurrentIndex(1);
        f.rangeAnswer(1, 1);
        f.press("Button17");
        QCOMPARE(f.sentPayloads(), (QStringList{"16 197 0", "16 193 0", "16 200 0", "16 203 0"}));
        QCOMPARE(f.editor().page<console::CodePage>().ComboBox7->currentIndex(), 1);
        QCOMPARE(f.editor().page<console::CodePage>().ComboBox9->currentIndex(), 10);
        QCOMPARE(f.editor().page<console::CodePage>().ComboBox10->currentIndex(), 4);
        QCOMPARE(f.editor().Label3r->text(), kDone);
    }

    void rangeReadShortAnswer()
    {
        CodeFixture f;
        f.connectCodes(9);
        // Row 1 of model 9 starts at byte 64; its length byte is 2.
        f.codes.image[64] = char(2);
        f.codes.cutRow = 2;
        f.rangeAnswer(1, 4);
        f.press("Button17");
        // The read stops at the short answer for row 2, so row 3 is never requested.
        QCOMPARE(f.sentPayloads(), (QStringList{"16 197 0", "16 197 1", "16 197 2"}));
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("读取错误！"));
        QVERIFY(!f.state.ReadPending);
        QCOMPARE(f.grid().cell(1, 2), QStringLiteral(" 02")); // rows read so far shown
        // A timer tick after the failure keeps the read error text; a time-out does not replace
        // it.
        f.editor().Timer1Timer();
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("读取错误！"));
    }

    void sideFileLoad()
    {
        CodeFixture f;
        f.connectCodes(9);
        QByteArray image(2048, '\0');
        image[0] = char(3);
        image[1] = char(0xAA);
        // 64 * 31 is the first byte of row 31, the last of model 9's 32 rows.
        image[64 * 31] = char(1); // row 31, the last in the image
        f.writeFile("good.dat", image);
        f.writeFile("short.dat", image.left(2047));
        // Each file dialog takes the next path from this list, so the first press loads good.dat
        // and the second loads short.dat.
        f.dialogs.files = {f.path("good.dat"), f.path("short.dat")};
        f.press("Button19", 0);
        QCOMPARE(f.editor().SideFileName, f.path("good.dat"));
        QCOMPARE(f.editor().page<console::CodePage>().CodeTable.image(), image);
        // Row 0's length byte 3 shows three data bytes: AA and two zeros.
        QCOMPARE(f.grid().cell(2, 1), QStringLiteral(" AA 00 00"));
        // The short file changes neither the table nor the remembered name.
        f.grid().setCell(1, 1, QStringLiteral(" 01"));
        f.press("Button19", 0);
        // A 2047-byte file, one byte short of the image, gets one message and is not taken.
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.editor().SideFileName, f.path("good.dat"));
        QCOMPARE(f.editor().page<console::CodePage>().CodeTable.image(), image);
        QCOMPARE(f.grid().cell(1, 1), QStringLiteral(" 01"));
        QVERIFY(f.port.written().isEmpty());
    }

    // Typed rows saved, then loaded back into a cleared table.
    void sideFileRoundTrip()
    {
        CodeFixture f;
        f.connectCodes(8);
        f.grid().setCell(1, 64, QStringLiteral("3"));
        f.grid().setCell(2, 64, QStringLiteral("FE FF 01"));
        QDir().mkpath(f.path("v1.2"));
        // Saving to a name without an extension writes codes.dat. The dot in the folder name v1.2
        // does not count as an extension. The second path is used by the later load.
        f.dialogs.files = {f.path("v1.2/codes"), f.path("v1.2/codes.dat")};
        f.press("Button20", 0);
        QVERIFY(f.dialogs.messages().isEmpty());
        const QByteArray saved = f.readFile("v1.2/codes.dat");
        QCOMPARE(saved.size(), 2048);
        // Grid row 64 of model 8 is table row 63 at 32 bytes a row. It is stored as its length 3,
        // the hex bytes FE FF 01, and a zero tail.
        QCOMPARE(saved.mid(63 * 32, 5), QByteArray::fromHex("03FEFF0100"));
        f.editor().page<console::CodePage>().CodeTable.setImage(QByteArray(2048, '\0'));
        f.editor().page<console::CodePage>().ShowCodeTable();
        f.press("Button19", 0);
        QCOMPARE(f.editor().page<console::CodePage>().CodeTable.image(), saved);
        QCOMPARE(f.grid().cell(2, 64), QStringLiteral(" FE FF 01"));
    }

    void sideFileSaveFails()
    {
        CodeFixture f;
        f.connectCodes(9);
        f.dialogs.files = {f.path("missing/folder/codes.dat")};
        f.press("Button20", 0);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages().first().contains(QStringLiteral("没有保存")));
        // A failed save remembers no file name.
        QCOMPARE(f.editor().SideFileName, QString());
    }

    // ---- projector tab ---------------------------------------------------

    void keyModeRead_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("requests");
        // Model 9 reads two more values after the first request; model 16 sends only the first.
        QTest::newRow("9") << 9 << QStringList{"16 39 0", "20 90 0", "16 41 0"};
        QTest::newRow("16") << 16 << QStringList{"16 39 0"};
    }
    void keyModeRead()
    {
        QFETCH(int, model);
        CodeFixture f;
        f.connectCodes(model);
        f.press("Button1");
        QTEST(f.sentPayloads(), "requests");
        console::TSetup& e = f.editor();
        QVERIFY(e.page<console::ProjectorPage>().RadioButton2->isChecked());
        QVERIFY(e.page<console::ProjectorPage>().SpinEdit1->isEnabled());
        // The reply bytes 1, 7, 9 give RadioButton2 checked and the spin values 7 and 9.
        QCOMPARE(e.page<console::ProjectorPage>().SpinEdit1->value(), 7);
        QCOMPARE(e.page<console::ProjectorPage>().SpinEdit2->value(), 9);
        // Only model 9 leaves CheckBox1 unchecked; its two extra reads are answered with 255.
        QCOMPARE(e.page<console::ProjectorPage>().CheckBox1->isChecked(), model != 9);
        QCOMPARE(e.Label3r->text(), kDone);
    }

    void lampReadAndWrite()
    {
        CodeFixture f;
        f.connectCodes(9);
        f.press("Button36");
        console::TSetup& e = f.editor();
        QCOMPARE(e.page<console::ProjectorPage>().Edit11->text(), QStringLiteral("1"));
        QCOMPARE(e.page<console::ProjectorPage>().Edit12->text(), QStringLiteral("1"));
        // The reply bytes 0, 14, 77 are a big-endian count of seconds: 14 * 256 + 77 = 3661, that
        // is 1 hour, 1 minute and 1 second.
        QCOMPARE(e.page<console::ProjectorPage>().Edit13->text(), QStringLiteral("1"));
        QCOMPARE(e.Label3r->text(), kDone);
        f.port.clearWritten();
        f.t0 = f.clock.now();
        e.page<console::ProjectorPage>().Edit12->setText(QStringLiteral("0"));
        e.page<console::ProjectorPage>().Edit13->setText(QStringLiteral("0"));
        f.press("Button25", 0);
        // 1:00:00 is 3600 seconds, or 0x000E10. Its three bytes go out in separate requests, high
        // byte first, 250 ms apart.
        QCOMPARE(f.sentPayloads(), (QStringList{"20 13 0", "20 14 14", "20 15 16"}));
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 250, 500}));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成！")});
        f.port.clearWritten();
        f.dialogs.clear();
        e.page<console::ProjectorPage>().Edit12->setText(QStringLiteral("61"));
        f.press("Button25", 0);
        QVERIFY(f.port.written().isEmpty());
        // 61 minutes are refused with a message, and nothing is sent.
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("时间格式不正确")});
        // 60 minutes are taken and counted as an hour: 1:60:00 writes 2:00:00.
        f.dialogs.clear();
        e.Edit12->setText(QStringLiteral("60"));
        f.press("Button25", 0);
        // 2:00:00 is 7200 seconds, or 0x001C20, so the bytes are 0, 28 and 32.
        QCOMPARE(f.sentPayloads(), (QStringList{"20 13 0", "20 14 28", "20 15 32"}));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成！")});
    }

    void detectTimes()
    {
        CodeFixture f;
        f.connectCodes(10);
        console::TSetup& e = f.editor();
        // Before any read, the spin boxes hold the values the connected model sets.
        QCOMPARE(e.page<console::ProjectorPage>().SpinEdit26->value(), 20); // the model's values
        QCOMPARE(e.page<console::ProjectorPage>().SpinEdit27->value(), 80);
        f.statuses.clear();
        f.press("Button42");
        // The reply bytes 33 and 44 fill SpinEdit26 and SpinEdit27. Writing them back sends the
        // same two bytes after 16 42.
        QCOMPARE(e.page<console::ProjectorPage>().SpinEdit26->value(), 33);
        QCOMPARE(e.page<console::ProjectorPage>().SpinEdit27->value(), 44);
        QVERIFY(f.statuses.isEmpty()); // read without the read watch
        QVERIFY(!f.state.ReadPending);
        f.press("Button41", 0);
        QCOMPARE(f.sentPayloads().last(), QStringLiteral("16 42 33 44"));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成！")});
    }

    void modelSettings_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("shown");
        // RadioButton3..9, except 7, and RadioButton52. Models 1 and 18 hide them all; models 6
        // and 9 show them all.
        const QStringList devices = {"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6",
                                     "RadioButton8", "RadioButton9", "RadioButton52"};
        QTest::newRow("1")
            << 1
            << (QStringList{"CheckBox1", "GroupBox12", "GroupBox8", "GroupBox10", "RadioButton53"}
                << devices)
            << QStringList{"RadioButton7", "ComboBox7"};
        QTest::newRow("6") << 6
                           << QStringList{"GroupBox8", "ComboBox7", "ComboBox10", "RadioButton53"}
                           << (QStringList{"GroupBox12", "GroupBox10", "RadioButton7"} << devices);
        QTest::newRow("18") << 18 << (QStringList{"GroupBox8", "ComboBox9"} << devices)
                            << QStringList{"RadioButton53", "GroupBox12", "RadioButton7"};
        QTest::newRow("9") << 9 << QStringList{"RadioButton53"}
                           << (QStringList{"GroupBox8", "ComboBox9", "GroupBox12"} << devices);
    }
    void modelSettings()
    {
        QFETCH(int, model);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, shown);
        CodeFixture f;
        f.connectCodes(model);
        for (const QString& name : hidden)
            QVERIFY2(f.control<QWidget>(name)->isHidden(), qPrintable(name));
        for (const QString& name : shown)
            QVERIFY2(!f.control<QWidget>(name)->isHidden(), qPrintable(name));
    }

    // The link edits rows 1 and 2 of the panel's projector table and writes
    // the table before it selects the user-defined set.
    void screenLink()
    {
        CodeFixture f;
        f.connectCodes(9);
        console::TSetup& e = f.editor();
        auto* sg3 = e.findChild<platform::StringGrid*>(QStringLiteral("SG3"));
        // The grid is built here only when the editor has not made it. It is put on tab sheet 8
        // with the same name, so the link code finds it either way.
        if (!sg3) { // the panel tabs' grid, where they are not built
            sg3 = new platform::StringGrid(e.TabSheet[8]);
            sg3->setObjectName(QStringLiteral("SG3"));
            sg3->setColCount(7);
            sg3->setRowCount(5);
        }
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 6; ++c)
                sg3->setCell(c, r, QString::number(r * 10 + c));
        e.page<console::ProjectorPage>().Button39->click();
        // Until a control mode is chosen, the link only shows a message and sends nothing.
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("请选择投影机的控制方式！")});
        QVERIFY(f.port.written().isEmpty());
        f.dialogs.clear();
        e.page<console::ProjectorPage>().RadioButton63->setChecked(true);
        f.press("Button39", 0);
        // Sent in order: the selection request, then the table, then the set choice. The table is
        // 24 bytes, 4 rows of 6 cells. Its rows 1 and 2 are rewritten as 16 198 0 20 67 69 and 16
        // 198 1 20 66 69, and rows 3 and 4 keep their typed values.
        QCOMPARE(f.sentPayloads(), (QStringList{"20 89 255",
                                                "2 176 24 16 198 0 20 67 69 16 198 1 20 66 69 "
                                                "31 32 33 34 35 36 41 42 43 44 45 46",
                                                "2 170 1"}));
        // The table follows the first request after 500 ms, and the set choice comes 1000 ms after
        // the table.
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 500, 1500}));
        // The new values are written back into the grid as well, not only sent.
        QCOMPARE(sg3->cell(2, 1), QStringLiteral("198"));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("设置完成！")});

        // Cancel with the screen following the projector restores the defaults.
        f.port.clearWritten();
        f.dialogs.clear();
        f.press("Button40", 0);
        // Cancel rewrites all four rows as 16 198 n 16 16 n for n = 0..3.
        QCOMPARE(f.sentPayloads(), (QStringList{"2 176 24 16 198 0 16 16 0 16 198 1 16 16 1 "
                                                "16 198 2 16 16 2 16 198 3 16 16 3"}));
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages().first().startsWith(QStringLiteral("取消完成！\r\n")));
        f.port.clearWritten();
        e.page<console::ProjectorPage>().CheckBox1->setChecked(false);
        f.press("Button40", 0);
        // With CheckBox1 cleared, cancel sends nothing.
        QVERIFY(f.port.written().isEmpty());
    }

    // ---- infrared learning -----------------------------------------------

    void learnKeyCodes_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QString>("payload");
        QTest::newRow("DVD 5") << 3 << 14 << false << "16 36 15";
        QTest::newRow("VCR/TV 5") << 4 << 14 << false << "16 36 45";
        // With CheckBox5 set, a different request is sent, carrying a different byte for the key.
        QTest::newRow("special, projector off") << 7 << 32 << true << "16 37 1";
        QTest::newRow("curtain 1 open") << 8 << 36 << false << "16 36 111";
    }
    void learnKeyCodes()
    {
        QFETCH(int, device);
        QFETCH(int, key);
        QFETCH(bool, special);
        CodeFixture f;
        f.connectCodes(9);
        f.radio(device)->click();
        // The key's radio button must be shown for the chosen device before it can be clicked.
        QVERIFY(!f.radio(key)->isHidden());
        f.radio(key)->click();
        f.editor().page<console::IrLearnPage>().CheckBox5->setChecked(special);
        f.press("Button16", 0);
        QTEST(f.sentPayloads().join(','), "payload");
        // Pressing starts the exchange; no answer comes here, so the communication text stays in
        // the status label.
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("与主机通信中..."));
    }

    void learnSession()
    {
        CodeFixture f;
        f.connectCodes(9);
        console::TSetup& e = f.editor();
        // With no key chosen, the learn button stays disabled and the hint asks for a key.
        // Clicking a key enables the button and clears the hint.
        QVERIFY(!e.page<console::IrLearnPage>().Button16->isEnabled()); // no key chosen at creation
        QCOMPARE(e.page<console::IrLearnPage>().IrHint->text(),
                 QStringLiteral("你还没选择要红外学习的按键！"));
        f.radio(31)->click();
        QVERIFY(e.page<console::IrLearnPage>().Button16->isEnabled());
        QCOMPARE(e.page<console::IrLearnPage>().IrHint->text(), QString());
        f.press("Button16", 0);
        // This answer with byte 0 moves the editor into learning.
        f.receive(answerFrame(16, 0, bytes({0})));
        QCOMPARE(e.Label3r->text(), QStringLiteral("正在学习..."));
        for (int tick = 0; tick < 10; ++tick) // no time-out while learning
            e.Timer1Timer();
        QCOMPARE(e.Label3r->text(), QStringLiteral("正在学习..."));
        f.receive(answerFrame(16, 36, bytes({1})));
        // A learn result of 1 is shown as failure and 0 as success. Any other value, such as 7,
        // leaves the label as it was.
        QCOMPARE(e.Label3r->text(), QStringLiteral("学习失败"));
        f.receive(answerFrame(16, 36, bytes({0})));
        QCOMPARE(e.Label3r->text(), QStringLiteral("学习成功"));
        f.receive(answerFrame(16, 36, bytes({7}))); // no learning state
        QCOMPARE(e.Label3r->text(), QStringLiteral("学习成功"));
    }

    void learnTimeout()
    {
        CodeFixture f;
        f.connectCodes(9);
        console::TSetup& e = f.editor();
        f.radio(33)->click();
        f.press("Button16", 0);
        // The time-out counts timer ticks: five ticks still show the communication text, and the
        // sixth shows kTimeout.
        for (int tick = 0; tick < 5; ++tick)
            e.Timer1Timer();
        QCOMPARE(e.Label3r->text(), QStringLiteral("与主机通信中..."));
        e.Timer1Timer();
        QCOMPARE(e.Label3r->text(), kTimeout);
    }

    // Changing the device forgets the key: nothing stays armed.
    void deviceChangeClearsKey()
    {
        CodeFixture f;
        f.connectCodes(9);
        console::TSetup& e = f.editor();
        f.radio(3)->click();
        f.radio(14)->click();
        QVERIFY(e.page<console::IrLearnPage>().Button16->isEnabled());
        f.radio(4)->click();
        // Choosing another device unchecks the key and disables both the learn button and the test
        // button. The hint is shown again.
        QVERIFY(!f.radio(14)->isChecked());
        QVERIFY(!e.page<console::IrLearnPage>().Button16->isEnabled());
        QVERIFY(!e.page<console::IrLearnPage>().Button47->isEnabled());
        QCOMPARE(e.page<console::IrLearnPage>().IrHint->text(),
                 QStringLiteral("你还没选择要红外学习的按键！"));
        // The key captions and the keys shown follow the device: device 4 relabels RadioButton20
        // and hides the projector keys.
        QCOMPARE(f.radio(20)->text(), QStringLiteral("V/TV"));
        QVERIFY(f.radio(31)->isHidden()); // projector keys
        f.radio(6)->click();
        QCOMPARE(f.radio(24)->text(), QStringLiteral("A/B"));
        QVERIFY(f.radio(10)->isHidden());
    }

    void testButton_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("8, curtain 2") << 8 << 9 << 40 << QStringList{"16 23 115"};
        QTest::newRow("9, DVD") << 9 << 3 << 26 << QStringList{"16 16 27"};
        // For model 6 the test button sends nothing.
        QTest::newRow("6 sends nothing") << 6 << 7 << 31 << QStringList{};
    }
    void testButton()
    {
        QFETCH(int, model);
        QFETCH(int, device);
        QFETCH(int, key);
        CodeFixture f;
        f.connectCodes(model);
        f.radio(device)->click();
        f.radio(key)->click();
        f.press("Button47", 0);
        QTEST(f.sentPayloads(), "sent");
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set SCREENSHOT_DIR to write pictures of the editor's tabs");
        CodeFixture f;
        f.connectCodes(9);
        console::TSetup& e = f.editor();
        e.show();
        f.radio(3)->click();
        // Tabs 4, 11 and 12 are saved as editor_tab5.png, editor_tab12.png and editor_tab13.png,
        // numbered from 1.
        for (int tab : {4, 11, 12}) {
            e.PageControl1->setCurrentIndex(tab);
            QVERIFY(e.grab().save(dir + QStringLiteral("/editor_tab%1.png").arg(tab + 1)));
        }
    }
};

QTEST_MAIN(TestEditorCodes)
#include "tst_editorcodes.moc"
