// The parameter editor's TV channel table: frequency texts and their codes,
// refusals, single and range reads and writes (gaps on virtual time), and the
// *.tv file that keeps its bytes 512..2047.
#include "console/setup/pages/tvtablepage.h"
#include "console/setup/parametereditor.h"
#include "console/setup/rowrangedialog.h"
#include "console/setup/tvtable.h"
#include "editorfixture.h"

#include <QtTest>

namespace tvtable = console::tvtable;

namespace
{
const QString kWriteDone = QStringLiteral("写入完成");

// Channel texts of a whole grid: channel c at (c + 1) MHz.
QStringList wholeMHz()
{
    // Each channel c gets the text c + 1, so its code is 16 * (c + 1): the text "3" at index 2
    // gives 48, which is the 0 48 seen in the plans below.
    QStringList t;
    for (int c = 0; c < tvtable::kChannels; ++c)
        t << QString::number(c + 1);
    return t;
}

// The TV module of the scripted controller: a channel table answered and kept.
struct TvTableController {
    // Code kept for each zero-based channel; a channel missing from the map answers with code 0,
    // because QMap::value falls back to a default quint16.
    QMap<int, quint16> codes;
    QList<QByteArray> answer(const QByteArray& frame)
    {
        const busframe::AnswerView v(frame);
        // Bytes 2 and 3 of a frame hold module and command, so only a 16 29 read request gets an
        // answer; byte 4 is the channel asked for.
        if (v.at(2) == 16 && v.at(3) == 29) {
            const quint16 code = codes.value(v.at(4));
            // The answer echoes the channel, then the code high byte first: 796 goes out as 3 and
            // 28.
            return {answerFrame(16, 29, bytes({v.at(4), code >> 8, code & 0xFF}))};
        }
        // Writes (16 28) and every other frame get no answer, so a write here finishes on its own
        // sleeps alone.
        return {};
    }
};

struct TvFixture : EditorFixture {
    TvTableController tv;
    explicit TvFixture(int model = 9)
    {
        connectModel(model);
        // Replaces the peer that connectModel used, so from here on only the channel table
        // answers.
        port.setPeer([this](const QByteArray& f) { return tv.answer(f); });
    }
    platform::StringGrid& grid() const
    {
        return *editor().page<console::TvTablePage>().StringGrid3;
    }
    // The range dialog answers first and last channel (one-based) with 确定.
    void chooseRange(int start, int end)
    {
        // The handler casts whatever dialog goes modal to the range dialog, so a test must set it
        // just before the one press that opens that dialog.
        dialogs.whileModal = [start, end](QDialog& d) {
            auto& dlg = static_cast<console::TFormDlg&>(d);
            dlg.SpinEdit1->setValue(start);
            dlg.SpinEdit2->setValue(end);
            dlg.Button1Click();
        };
    }
};
} // namespace

class TestEditorTvTable : public QObject
{
    Q_OBJECT
private slots:
    void frequencyCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code"); // -1: refused
        // A code is the frequency in 1/16 MHz steps: 49.75 * 16 = 796.
        QTest::newRow("49.75 MHz") << "49.75" << 796;
        QTest::newRow("blanks around") << " 49.75 " << 796;
        QTest::newRow("zero") << "0" << 0;
        // 4095.9375 * 16 = 65535, the largest value a quint16 holds.
        QTest::newRow("largest, 4095.9375") << "4095.9375" << 65535;
        QTest::newRow("4096 needs 17 bits") << "4096" << -1;
        QTest::newRow("negative") << "-1" << -1;
        // 49.7 * 16 = 795.2 is not a whole step, so the text is refused instead of rounded.
        QTest::newRow("not a 1/16 MHz step") << "49.7" << -1;
        QTest::newRow("not a number") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void frequencyCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        const std::optional<quint16> got = tvtable::channelCode(text);
        QCOMPARE(got ? int(*got) : -1, code);
        // Each accepted code must come back unchanged through answerCellText, so the two
        // conversions stay inverse.
        if (code >= 0)
            QCOMPARE(tvtable::channelCode(tvtable::answerCellText(quint16(code))).value_or(0),
                     quint16(code));
    }

    void cellTexts()
    {
        QCOMPARE(tvtable::answerCellText(796), QStringLiteral("49.75"));
        QCOMPARE(tvtable::answerCellText(0), QStringLiteral("0"));
        // A zero code reads "0" in an answer cell but "00" in a cell loaded from a file; the file
        // form is what an empty channel shows.
        QCOMPARE(tvtable::fileCellText(0), QStringLiteral("00"));
        QCOMPARE(tvtable::fileCellText(65535), QStringLiteral("4095.9375"));
    }

    // A bad row anywhere refuses the whole table and leaves the image as it was.
    void gridToTable()
    {
        // The filler 0x5A marks bytes the conversion must not touch.
        QByteArray image(tvtable::kImageBytes, '\x5A');
        const tvtable::TableResult ok = tvtable::GridToTvTable(wholeMHz(), image);
        QVERIFY(ok.ok());
        QCOMPARE(tvtable::codeAt(ok.image, 0), quint16(16));
        // Channel 255 holds the text "256", so its code is 256 * 16 = 4096.
        QCOMPARE(tvtable::codeAt(ok.image, 255), quint16(256 * 16));
        // Only the channel bytes are rewritten; everything from kChannelBytes on stays as the
        // image gave it.
        QCOMPARE(ok.image.mid(tvtable::kChannelBytes), image.mid(tvtable::kChannelBytes));

        QStringList texts = wholeMHz();
        texts[200] = QStringLiteral("4096");
        const tvtable::TableResult bad = tvtable::GridToTvTable(texts, image);
        // The message counts channels from one: index 200 is reported as channel 201.
        QCOMPARE(bad.error, QStringLiteral("第201频道的频率错误"));
        // A refused table hands back the image it was given, with no partial writes.
        QCOMPARE(bad.image, image);
    }

    void rangeWritePlans_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("badChannel"); // -1: none
        QTest::addColumn<QStringList>("payloads");
        QTest::addColumn<QString>("error");
        // first and last are zero-based and inclusive; after one 16 28 frame per channel comes an
        // empty step that only waits.
        QTest::newRow("channels 2..4")
            << 2 << 4 << -1 << QStringList{"16 28 2 0 48", "16 28 3 0 64", "16 28 4 0 80", ""}
            << QString();
        // With first after last no channel is sent, but the closing empty step still runs.
        QTest::newRow("start after end: nothing but the end")
            << 9 << 4 << -1 << QStringList{""} << QString();
        QTest::newRow("bad last row refuses all")
            << 2 << 4 << 4 << QStringList{} << QStringLiteral("第5频道的频率错误");
        // Only rows inside the range are parsed, so a bad text at index 5 passes unnoticed.
        QTest::newRow("bad row outside the range is not looked at")
            << 2 << 4 << 5 << QStringList{"16 28 2 0 48", "16 28 3 0 64", "16 28 4 0 80", ""}
            << QString();
    }
    void rangeWritePlans()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, badChannel);
        QFETCH(QStringList, payloads);
        QFETCH(QString, error);
        QStringList texts = wholeMHz();
        if (badChannel >= 0)
            texts[badChannel] = QStringLiteral("-3");
        const console::WritePlan plan = tvtable::rangeWrite(texts, first, last);
        QCOMPARE(plan.error, error);
        QStringList got;
        for (const auto& step : plan.steps) {
            // Two zero bytes go on each side of a payload, giving it the layout of a frame, where
            // the payload starts at byte 2.
            got << payloadText(QByteArray(2, '\0') + step.payload + QByteArray(2, '\0'));
            // A frame step sleeps 300 ms; the empty closing step sleeps 500 ms.
            QCOMPARE(step.sleepAfterMs, step.payload.isEmpty() ? 500 : 300);
        }
        QCOMPARE(got, payloads);
    }

    void singleWrite_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("messages");
        // Channel 3, code 796, sent as 3 and 28; the dialog says 写入完成 and the status label gets
        // the form ending in an exclamation mark.
        QTest::newRow("49.75 on channel 3")
            << 3 << "49.75" << QStringList{"16 28 3 3 28"} << QStringList{kWriteDone};
        // A refused text sends nothing and raises a single input error message.
        QTest::newRow("4096 MHz refused")
            << 3 << "4096" << QStringList{} << QStringList{QStringLiteral("输入频率不正确")};
        QTest::newRow("negative refused")
            << 3 << "-0.0625" << QStringList{} << QStringList{QStringLiteral("输入频率不正确")};
        QTest::newRow("49.7 refused")
            << 7 << "49.7" << QStringList{} << QStringList{QStringLiteral("输入频率不正确")};
    }
    void singleWrite()
    {
        QFETCH(int, channel);
        QFETCH(QString, text);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, messages);
        TvFixture f;
        f.editor().page<console::TvTablePage>().SpinEdit19->setValue(channel);
        f.editor().page<console::TvTablePage>().Edit7->setText(text);
        f.press("Button31");
        QCOMPARE(f.sentPayloads(), sent);
        QCOMPARE(f.dialogs.messages(), messages);
        if (!sent.isEmpty())
            QCOMPARE(f.editor().Label3r->text(), QStringLiteral("写入完成！"));
    }

    void singleRead()
    {
        TvFixture f;
        f.tv.codes[12] = 796;
        // A single read fills only Edit7; the grid row of channel 12 (row 13) must stay as it was.
        const QString before = f.grid().cell(1, 13);
        f.editor().page<console::TvTablePage>().SpinEdit19->setValue(12);
        f.press("Button30");
        QCOMPARE(f.sentPayloads(), QStringList{"16 29 12"});
        QCOMPARE(f.editor().page<console::TvTablePage>().Edit7->text(), QStringLiteral("49.75"));
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("读完成！"));
        QCOMPARE(f.grid().cell(1, 13), before);
    }

    void rangeWrite()
    {
        TvFixture f;
        for (int c = 0; c < tvtable::kChannels; ++c)
            f.grid().setCell(1, c + 1, QString::number(c + 1));
        // The dialog is one-based, so 2..4 writes zero-based channels 1..3.
        f.chooseRange(2, 4); // channels 1..3
        f.press("Button27", 0);
        QCOMPARE(f.sentPayloads(), (QStringList{"16 28 1 0 32", "16 28 2 0 48", "16 28 3 0 64"}));
        // Frames go out 300 ms apart on virtual time; the last frame's 300 ms and the closing 500
        // ms bring the total to 1400.
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 300, 600}));
        QCOMPARE(f.elapsed(), qint64(600 + 300 + 500));
        QCOMPARE(f.dialogs.messages(), QStringList{kWriteDone});
    }

    void rangeWriteRefusedRow()
    {
        TvFixture f;
        for (int c = 0; c < tvtable::kChannels; ++c)
            f.grid().setCell(1, c + 1, QString::number(c + 1));
        // Row 4 is channel 3, and its code 80000 does not fit 16 bits, so nothing may be written.
        f.grid().setCell(1, 4, QStringLiteral("5000")); // channel 3
        f.chooseRange(1, 8);
        f.press("Button27");
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("第4频道的频率错误")});
    }

    void rangeWriteStartAfterEnd()
    {
        TvFixture f;
        f.chooseRange(10, 5);
        f.press("Button27", 0);
        QVERIFY(f.port.written().isEmpty());
        // Even with no frame to send, the 500 ms closing wait passes and the write reports done.
        QCOMPARE(f.elapsed(), qint64(500));
        QCOMPARE(f.dialogs.messages(), QStringList{kWriteDone});
    }

    // The read ends on the last channel's answer; every answer goes to the grid.
    void rangeRead()
    {
        TvFixture f;
        // Channel 5 answers 16, shown as "1", and channel 6 answers 0, shown as "0", the answer
        // form and not "00".
        f.tv.codes = {{4, 796}, {5, 16}, {6, 0}};
        f.editor().page<console::TvTablePage>().Edit7->setText(QStringLiteral("keep"));
        f.chooseRange(5, 7); // channels 4..6
        f.editor().page<console::TvTablePage>().Button26->click();
        QCOMPARE(f.sentPayloads(), (QStringList{"16 29 4", "16 29 5", "16 29 6"}));
        // Read requests go out 250 ms apart, a shorter gap than the write's.
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 250, 500}));
        // The plain sleeps dispatched nothing: the read is still under way.
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("正在读取数据!..."));
        // Answers are only handled when delivered, so the grid fills and the read ends only after
        // this call.
        f.port.deliverDue();
        QCOMPARE(f.grid().cell(1, 5), QStringLiteral("49.75"));
        QCOMPARE(f.grid().cell(1, 6), QStringLiteral("1"));
        QCOMPARE(f.grid().cell(1, 7), QStringLiteral("0"));
        // Range answers go only to the grid; the single-read field keeps its text.
        QCOMPARE(f.editor().page<console::TvTablePage>().Edit7->text(), QStringLiteral("keep"));
        QCOMPARE(f.statuses.filter(QStringLiteral("读完成！")).size(), 1);
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("读完成！"));
    }

    // Without the last channel's answer the read times out.
    void rangeReadLastAnswerMissing()
    {
        TvFixture f;
        // Channel 6's request goes unanswered; every other frame is handled by the table
        // controller.
        f.port.setPeer([&f](const QByteArray& frame) {
            return busframe::AnswerView(frame).at(4) == 6 ? QList<QByteArray>{}
                                                          : f.tv.answer(frame);
        });
        f.chooseRange(5, 7);
        f.press("Button26");
        QVERIFY(!f.statuses.contains(QStringLiteral("读完成！")));
        // Six timer ticks with the read still open end it with the time-out status.
        for (int i = 0; i < 6; ++i)
            f.editor().Timer1Timer();
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("超时！"));
    }

    void rangeReadStartAfterEnd()
    {
        TvFixture f;
        f.chooseRange(10, 5);
        f.press("Button26");
        QVERIFY(f.port.written().isEmpty());
        // Nothing was sent, so no answer can end the read, and only the timer ends it.
        for (int i = 0; i < 6; ++i)
            f.editor().Timer1Timer();
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("超时！"));
    }

    // Loading and saving a file keeps bytes 512..2047; empty channels show "00".
    void fileRoundTrip()
    {
        TvFixture f;
        QByteArray image(tvtable::kImageBytes, '\0');
        // A channel's code sits at bytes 2c and 2c + 1, high byte first: channel 3 at bytes 6 and
        // 7 is 3 * 256 + 28 = 796.
        image[6] = 3; // channel 3: 49.75 MHz
        image[7] = 28;
        for (int i = tvtable::kChannelBytes; i < tvtable::kImageBytes; ++i)
            image[i] = char(i * 7);
        f.writeFile(QStringLiteral("in.tv"), image);
        f.dialogs.files = {f.path(QStringLiteral("in.tv"))};
        f.press("Button23", 0);
        // Grid rows are channel + 1, so channel 3 shows in row 4 and channel 0 in row 1.
        QCOMPARE(f.grid().cell(1, 4), QStringLiteral("49.75"));
        QCOMPARE(f.grid().cell(1, 1), QStringLiteral("00"));

        f.grid().setCell(1, 1, QStringLiteral("55.25"));
        // A chosen name with no dot gets ".tv" appended, so the file is looked for as out.tv.
        f.dialogs.files = {f.path(QStringLiteral("out"))}; // no dot: ".tv" added
        f.press("Button24", 0);
        QByteArray expected = image;
        // 55.25 * 16 = 884, saved as the bytes 3 and 116; each other byte must equal what was
        // loaded.
        expected[0] = char(884 >> 8);
        expected[1] = char(884 & 0xFF);
        QCOMPARE(f.readFile(QStringLiteral("out.tv")), expected);
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    void fileErrors()
    {
        TvFixture f;
        // A 2047-byte file is one byte short of the image, so the load is refused.
        f.writeFile(QStringLiteral("short.tv"), QByteArray(2047, '\1'));
        f.grid().setCell(1, 1, QStringLiteral("7"));
        f.dialogs.files = {f.path(QStringLiteral("short.tv"))};
        f.press("Button23", 0);
        QCOMPARE(f.dialogs.messages().size(), 1);
        // The refused load leaves the grid as it was.
        QCOMPARE(f.grid().cell(1, 1), QStringLiteral("7"));

        // A bad row stops the save before the dialog.
        f.dialogs.clear();
        // A non-number in channel 1's row stops the save at the grid check, so no file is created.
        f.grid().setCell(1, 2, QStringLiteral("x"));
        f.dialogs.files = {f.path(QStringLiteral("never.tv"))};
        f.press("Button24", 0);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("第2频道的频率错误")});
        QVERIFY(!QFile::exists(f.path(QStringLiteral("never.tv"))));
    }
};

QTEST_MAIN(TestEditorTvTable)
#include "tst_editortvtable.moc"
