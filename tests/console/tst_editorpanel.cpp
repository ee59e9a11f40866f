// The parameter editor's panel tabs on each panel kind and model: the writes
// (payloads and gaps on virtual time), the read chains (request → answer →
// next request, the controls at the end), the panel-information answer, the
// default tables and the checks before a write.
#include "console/setup/pages/deviceswitchpage.h"
#include "console/setup/pages/environmentpage.h"
#include "console/setup/pages/panelgrids.h"
#include "console/setup/pages/paneloptionspage.h"
#include "console/setup/pages/panelprojectorpage.h"
#include "console/setup/pages/twostatepage.h"
#include "console/setup/paneldefaults.h"
#include "console/setup/paneltables.h"
#include "console/setup/parametereditor.h"
#include "editorfixture.h"

#include <QtTest>

// Exercises the parameter editor's panel pages against a scripted controller on virtual time. Each
// request frame the editor writes reaches PanelController::answer, which returns either the stored
// bytes for a read command or the panel-information frame, so a read chain runs to its end inside
// one press. PanelRig builds on EditorFixture. connectWithoutPanel makes the controller the port's
// peer, connectPanel also feeds the first panel-information answer, and settle clears what was
// written, waited, shown and reported, so each test sees only its own action. The two metatype
// declarations let the optional default types serve as QTest data columns, which QTest::addColumn
// requires.
Q_DECLARE_METATYPE(std::optional<console::panel::DeviceSwitchDefaults>)
Q_DECLARE_METATYPE(std::optional<console::panel::EnvironmentDefaults>)

namespace
{
// Texts the editor reports: statuses gets kReading when a read chain starts and kDone when one
// finishes or a panel answer is taken. dialogs gets kWriteDone after a write, and kReadError is
// the placeholder a combo box shows for an answer it cannot hold.
const QString kDone = QStringLiteral("读完成！");
const QString kReading = QStringLiteral("正在读取...");
const QString kWriteDone = QStringLiteral("写入完成");
const QString kReadError = QStringLiteral("读取数据错误");

// Builds count test bytes where byte i is (seed + 7·i) % 200; pattern(3, 1) gives 1, 8, 15. Every
// value stays below 200, so none reaches the 256 that the range checks refuse.
QByteArray pattern(int count, int seed)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char((seed + i * 7) % 200));
    return out;
}

// Renders bytes as unsigned decimals joined by spaces, the form sentPayloads and gridRow are
// compared in, so bytes 1, 8, 15 become "1 8 15". The quint8 cast keeps values above 127 positive
// where char is signed.
QString numbers(const QByteArray& b)
{
    QStringList parts;
    for (char c : b)
        parts << QString::number(quint8(c));
    return parts.join(QLatin1Char(' '));
}

// What the scripted controller holds for the panel.
struct PanelController {
    // Panel-information fields: material 1 is the aluminium case the tests check against AluPanel,
    // keys goes out as tens and units, and startupDevice is the byte the editor maps to the
    // start-up device list.
    int material = 0;
    int keys = 48;
    int startupDevice = 3;
    // Answers per read command. The one-byte answers feed the option controls. Each table answer
    // starts with its byte count: 29 (the two-state count), 105 for 7 × 15 device-switch cells, 24
    // for 4 × 6 projector cells and 48 for both 8 × 3 environment grids.
    QMap<int, QByteArray> reads = {
        {161, bytes({1})},
        {163, bytes({0})},
        {167, bytes({1})},
        {169, bytes({1})},
        {171, bytes({0})},
        {183, bytes({0})},
        {165, bytes({29}) + pattern(29, 1)},
        {173, bytes({105}) + pattern(105, 3)},
        {177, bytes({24}) + pattern(24, 5)},
        {175, bytes({48}) + pattern(48, 9)},
    };
    // Answers one written frame. A frame whose byte 2 is not 2 gets nothing, command 181 gets the
    // current panel-information frame, a command found in reads gets its stored bytes, and any
    // other command gets nothing.
    QList<QByteArray> answer(const QByteArray& frame) const
    {
        const busframe::AnswerView v(frame);
        if (v.at(2) != 2)
            return {};
        const int c = v.at(3);
        if (c == 181)
            return {panelInfo()};
        if (reads.contains(c))
            return {answerFrame(2, c, reads[c])};
        return {};
    }
    // Rebuilt on each call, so a test that changes startupDevice, material or keys sees the change
    // in the next answer; 48 keys go out as 4 and 8. The third and fourth bytes must be 76 and
    // 116: panelAnswerWithoutMarkersIgnored shows that an answer with 117 is dropped.
    QByteArray panelInfo() const
    {
        return answerFrame(2, 181,
                           bytes({0, startupDevice, 76, 116, material, keys / 10, keys % 10}));
    }
};

// Fixture owning a PanelController whose fields a test may change between presses, since the
// port's peer reads them when it answers.
struct PanelRig : EditorFixture {
    PanelController panel;

    // Connected on `model` with the panel still unknown.
    void connectWithoutPanel(int model, bool digital = false, bool brenik = false)
    {
        connectModel(model, brenik);
        // Set before any panel answer arrives, because the defaults applied on that answer depend
        // on it; the two model-9 rows of defaultsInEditor differ in this flag.
        state.digitalEdition = digital ? 1 : 0;
        port.setPeer([this](const QByteArray& f) { return panel.answer(f); });
    }
    // Connected on `model`, and the first panel-information answer came.
    void connectPanel(int model, int material, int keys, bool digital = false, bool brenik = false)
    {
        connectWithoutPanel(model, digital, brenik);
        // Set before the answer is built, since panelInfo reads them.
        panel.material = material;
        panel.keys = keys;
        receive(panel.panelInfo());
        // Runs after the answer, so the layout and defaults it brings stay in place while anything
        // it caused is cleared from the records.
        settle();
    }
    // Advances virtual time by 1000 ms and only then clears, so anything that time caused is
    // dropped too. Taking t0 afterwards makes elapsed and sentTimes count from zero at the test's
    // own action, as the expected lists starting at 0 show.
    void settle()
    {
        clock.advance(1000);
        port.clearWritten();
        clock.clearWaits();
        dialogs.clear();
        statuses.clear();
        t0 = clock.now();
    }
    platform::StringGrid* grid(const char* name) const
    {
        return control<platform::StringGrid>(QString::fromLatin1(name));
    }
    // Fills `rows` × `cols` cells from `firstCol` with `seed`'s pattern.
    QByteArray fill(const char* name, int rows, int firstCol, int cols, int seed) const
    {
        // Values go in row-major order from row 1 and column firstCol; fill("SG3", 4, 1, 6, 21)
        // puts values[r*6 + c] at column 1 + c, row r + 1. The bytes are returned so the expected
        // payload can be built from them.
        const QByteArray values = pattern(rows * cols, seed);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid(name)->setCell(firstCol + c, r + 1,
                                    QString::number(quint8(values[r * cols + c])));
        return values;
    }
    // Joins one row's cells with spaces, to compare against numbers() of the bytes expected there.
    QString gridRow(const char* name, int row, int firstCol, int cols) const
    {
        QStringList cells;
        for (int c = firstCol; c < firstCol + cols; ++c)
            cells << grid(name)->cell(c, row);
        return cells.join(QLatin1Char(' '));
    }
    // labels("Label", 41, 3) reads the texts of Label41, Label42 and Label43, in that order.
    QStringList labels(const QString& prefix, int first, int count) const
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << control<QLabel>(prefix + QString::number(first + i))->text();
        return out;
    }
};
} // namespace

// Each slot builds its own PanelRig, so no state carries over from one test or data row to the
// next.
class TestEditorPanel : public QObject
{
    Q_OBJECT
private slots:
    // ---- panel-information answer --------------------------------------

    void panelKind_data()
    {
        // rows is how many device-switch rows show, and big and labels are what the editor sets
        // for the model and panel. The table shows that 46 keys on model 6 give a small panel,
        // while 47 keys on model 8 give a big one.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("big");
        QTest::addColumn<QStringList>("labels");
        const QStringList big = console::panel::bigPanelLabels();
        // Labels after the model's defaults (which follow the panel answer).
        QTest::newRow("9, 48 keys") << 9 << 0 << 48 << 7 << true << big;
        QTest::newRow("8, 47 keys") << 8 << 0 << 47 << 7 << true << big;
        QTest::newRow("9, 24 keys")
            << 9 << 0 << 24 << 5 << false << QStringList{"AV", "展台", "自动", "电脑", "笔记本"};
        QTest::newRow("6, 46 keys")
            << 6 << 0 << 46 << 5 << false << QStringList{"AV1", "AV2", "展台", "电脑", "笔记本"};
        QTest::newRow("18, small: labels of the panel answer")
            << 18 << 0 << 20 << 5 << false << QStringList{"AV1", "AV2", "自动", "电脑", "笔记本"};
        QTest::newRow("16, small")
            << 16 << 0 << 20 << 4 << false << QStringList{"AV1", "展台", "电脑", "笔记本"};
        QTest::newRow("1, small") << 1 << 0 << 20 << 5 << false
                                  << QStringList{"DVD", "视频展台", "数码展台", "电脑", "笔记本"};
        QTest::newRow("9, aluminium") << 9 << 1 << 14 << 2 << true << QStringList{"手动", "自动"};
        QTest::newRow("18, aluminium") << 18 << 1 << 14 << 2 << true << QStringList{"手动", "自动"};
    }
    void panelKind()
    {
        QFETCH(int, model);
        QFETCH(int, material);
        QFETCH(int, keys);
        QFETCH(int, rows);
        QFETCH(bool, big);
        QFETCH(QStringList, labels);
        PanelRig f;
        f.connectPanel(model, material, keys);
        console::TSetup& e = f.editor();
        QCOMPARE(console::pages::shownRows(e.page<console::DeviceSwitchPage>().StringGrid2), rows);
        QCOMPARE(f.state.BigPanel, big);
        QCOMPARE(f.state.AluPanel, material == 1);
        QCOMPARE(f.labels("Label", 41, rows), labels);
        // Rows past the shown ones need only be hidden or blank; for the 24-key panel these are
        // rows 5 and 6.
        for (int r = rows; r < 7; ++r)
            QVERIFY(e.page<console::DeviceSwitchPage>().deviceLabels[r]->isHidden() ||
                    e.page<console::DeviceSwitchPage>().deviceLabels[r]->text().isEmpty());
        // An aluminium panel swaps projector grid SG3 for SG6, hides the third projector label,
        // the start-up list and CheckBox4, and offers two ComboBox3 items instead of three.
        const bool alu = material == 1;
        QCOMPARE(e.page<console::PanelProjectorPage>().SG6->isHidden(), !alu);
        QCOMPARE(e.page<console::PanelProjectorPage>().SG3->isHidden(), alu);
        QCOMPARE(e.page<console::PanelProjectorPage>().projectorLabels[2]->isHidden(), alu);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox11->isHidden(), alu);
        QCOMPARE(e.page<console::PanelOptionsPage>().CheckBox4->isHidden(), alu);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox3->count(), alu ? 2 : 3);
        // The system-off beep is offered with the aluminium defaults.
        QCOMPARE(e.page<console::PanelOptionsPage>().CheckBox50->isHidden(),
                 !(alu && model != 16 && model != 1));
    }

    // The first answer leaves the start-up device alone; a later one sets
    // it from byte 5, and one naming an item the list lacks leaves it.
    void startupDeviceFromPanelAnswer_data()
    {
        // For model 9 the list item is the byte less one (6 → 5, 1 → 0), and neither 0 nor 8 names
        // an item. With the brenik flag on model 1 the byte is the item itself, and 5 lies past
        // the five items.
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<int>("byte5");
        QTest::addColumn<int>("item");
        QTest::newRow("9: byte 6 is item 5") << 9 << false << 6 << 5;
        QTest::newRow("9: byte 1 is item 0") << 9 << false << 1 << 0;
        QTest::newRow("9: byte 0 lies outside") << 9 << false << 0 << -1;
        QTest::newRow("9: byte 8 lies outside") << 9 << false << 8 << -1;
        QTest::newRow("Brenik: byte 3 is item 3") << 1 << true << 3 << 3;
        QTest::newRow("Brenik: byte 5 lies outside") << 1 << true << 5 << -1;
    }
    void startupDeviceFromPanelAnswer()
    {
        QFETCH(int, model);
        QFETCH(bool, brenik);
        QFETCH(int, byte5);
        QFETCH(int, item);
        PanelRig f;
        f.connectPanel(model, 0, 48, false, brenik);
        console::TSetup& e = f.editor();
        // A known index of 1 before the second answer shows whether that answer moved it: rows
        // with item -1 expect it still at 1.
        e.page<console::PanelOptionsPage>().ComboBox11->setCurrentIndex(1);
        f.panel.startupDevice = byte5;
        // This second answer, unlike the first one sent by connectPanel, is the one that sets the
        // start-up device.
        f.receive(f.panel.panelInfo());
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox11->currentIndex(),
                 item < 0 ? 1 : item);
        // A panel answer outside a read chain still reports kDone, once.
        QCOMPARE(f.statuses, QStringList{kDone});
    }

    void panelAnswerWithoutMarkersIgnored()
    {
        PanelRig f;
        f.connectWithoutPanel(9);
        // Holds 76 and 117 where 76 and 116 belong, so the answer is dropped: the panel stays
        // unseen, seven rows show and SG6 stays hidden, as before any answer.
        f.receive(answerFrame(2, 181, bytes({0, 3, 76, 117, 1, 1, 4})));
        QVERIFY(!f.state.PanelInfoSeen);
        QCOMPARE(
            console::pages::shownRows(f.editor().page<console::DeviceSwitchPage>().StringGrid2), 7);
        QVERIFY(f.editor().page<console::PanelProjectorPage>().SG6->isHidden());
    }

    // A material the panel answer does not know leaves the panel layout as
    // it was; the start-up device is still taken.
    void unknownMaterialKeepsLayout()
    {
        PanelRig f;
        // Starts from a known small layout of 5 rows and index 0, then sends material 2 with
        // start-up byte 4. The layout stays, and the index becomes 3, the byte less one as for
        // model 9.
        f.connectPanel(9, 0, 24);
        f.editor().page<console::PanelOptionsPage>().ComboBox11->setCurrentIndex(0);
        f.receive(answerFrame(2, 181, bytes({0, 4, 76, 116, 2, 1, 4})));
        QCOMPARE(
            console::pages::shownRows(f.editor().page<console::DeviceSwitchPage>().StringGrid2), 5);
        QVERIFY(!f.state.BigPanel);
        QVERIFY(f.editor().page<console::PanelProjectorPage>().SG6->isHidden());
        QCOMPARE(f.editor().page<console::PanelOptionsPage>().ComboBox11->currentIndex(), 3);
    }

    // ---- writes --------------------------------------------------------

    void deviceSwitchWrite_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("material"); // -1: no panel answer yet
        QTest::addColumn<int>("keys");
        // tableRows is how many rows the write sends, and shown is how many of them come from the
        // grid; the rest go as zeros.
        QTest::addColumn<int>("tableRows");
        QTest::addColumn<int>("shown");
        QTest::newRow("standard 48 keys") << 9 << 0 << 48 << 7 << 7;
        QTest::newRow("small, model 9") << 9 << 0 << 24 << 7 << 5;
        QTest::newRow("small, model 16") << 16 << 0 << 24 << 7 << 4;
        QTest::newRow("small, model 1") << 1 << 0 << 24 << 7 << 5;
        QTest::newRow("aluminium") << 9 << 1 << 14 << 2 << 2;
        // Before the panel is known the grid shows seven rows: they are sent.
        QTest::newRow("panel not known yet") << 9 << -1 << 0 << 7 << 7;
    }
    void deviceSwitchWrite()
    {
        QFETCH(int, model);
        QFETCH(int, material);
        QFETCH(int, keys);
        QFETCH(int, tableRows);
        QFETCH(int, shown);
        PanelRig f;
        // The material -1 row needs its own settle, since only connectPanel settles.
        if (material < 0) {
            f.connectWithoutPanel(model);
            f.settle();
        } else {
            f.connectPanel(model, material, keys);
        }
        // All seven rows × 15 columns are filled, hidden ones too, so any zeros in the payload
        // come from the editor and not from empty cells.
        const QByteArray cells = f.fill("StringGrid2", 7, 1, 15, 11);
        f.press("Button22", 0);
        // Worked for small model 9: 5 shown rows give 75 grid bytes, and 2 hidden rows add 30
        // zeros, 105 in all, which is the count after 172.
        QByteArray table = cells.left(shown * 15);
        table.append(QByteArray((tableRows - shown) * 15, '\0'));
        const QStringList expected = {
            QStringLiteral("2 172 %1 ").arg(tableRows * 15) + numbers(table), "2 166 2"};
        QCOMPARE(f.sentPayloads(), expected);
        // The frame is the three header bytes of the payload (2, 172, count), then the table, then
        // four more bytes: 112 for a 105-byte table.
        QCOMPARE(f.port.written().first().bytes.size(), 3 + tableRows * 15 + 4);
        // The table goes out at 0 and the 166 frame 3000 ms later; the write counts as done 600 ms
        // after that, at 3600.
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 3000}));
        QCOMPARE(f.elapsed(), 3600);
        QCOMPARE(f.dialogs.messages(), QStringList{kWriteDone});
    }

    void projectorWrite_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("count");
        QTest::newRow("standard: SG3, 4 rows × 6") << 0 << 24;
        QTest::newRow("aluminium: SG6, 2 rows × 15") << 1 << 30;
    }
    void projectorWrite()
    {
        QFETCH(int, material);
        QFETCH(int, count);
        PanelRig f;
        f.connectPanel(9, material, material ? 14 : 48);
        // SG3 starts at column 1 with 4 rows of 6, and SG6 starts at column 0 with 2 rows of 15,
        // which gives the counts of 24 and 30.
        const QByteArray cells =
            material ? f.fill("SG6", 2, 0, 15, 21) : f.fill("SG3", 4, 1, 6, 21);
        f.press("Button8", 0);
        QCOMPARE(f.sentPayloads(),
                 (QStringList{QStringLiteral("2 176 %1 ").arg(count) + numbers(cells), "2 170 1"}));
        // Unlike the device-switch write, the second frame follows after only 1000 ms, with the
        // same 600 ms to the end.
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 1000}));
        QCOMPARE(f.elapsed(), 1600);
        QCOMPARE(f.dialogs.messages(), QStringList{kWriteDone});
    }

    void environmentWrite()
    {
        PanelRig f;
        f.connectPanel(9, 0, 48);
        const QByteArray first = f.fill("SG4", 8, 1, 3, 31);
        const QByteArray second = f.fill("SG5", 8, 1, 3, 41);
        f.press("Button13", 0);
        // SG4's 24 bytes come before SG5's, under one count of 48; the frame is 51 payload bytes
        // plus four.
        QCOMPARE(f.sentPayloads(), (QStringList{"2 174 48 " + numbers(first + second), "2 168 1"}));
        QCOMPARE(f.port.written().first().bytes.size(), 51 + 4);
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 1000}));
        QCOMPARE(f.elapsed(), 1600);
    }

    void twoStateWrite_data()
    {
        QTest::addColumn<QList<int>>("checked");
        QTest::newRow("all checked: 29 zeros") << QList<int>{};
        QTest::newRow("first and last unchecked") << QList<int>{0, 28};
    }
    void twoStateWrite()
    {
        QFETCH(QList<int>, checked);
        PanelRig f;
        f.connectPanel(9, 0, 48);
        // A checked box goes out as 0 and an unchecked one as 1. So expected starts all zeros and
        // gets a 1 at each index in checked, which names the boxes left unchecked.
        QByteArray expected(29, '\0');
        for (int k = 0; k < 29; ++k)
            f.editor().page<console::TwoStatePage>().twoStateBoxes[k]->setChecked(
                !checked.contains(k));
        for (int k : checked)
            expected[k] = 1;
        f.press("Button29", 0);
        QCOMPARE(f.sentPayloads(), QStringList{"2 164 29 " + numbers(expected)});
        QCOMPARE(f.port.written().first().bytes.size(), 32 + 4);
        // One frame and 500 ms to the end, with no follow-up command.
        QCOMPARE(f.elapsed(), 500);
        QCOMPARE(f.dialogs.messages(), QStringList{kWriteDone});
    }

    void optionsWrite_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<int>("startupItem");
        QTest::addColumn<int>("deviceSet");
        QTest::addColumn<QStringList>("payloads");
        QTest::addColumn<QList<qint64>>("times");
        // Frames go 300 ms apart, with 350 ms before the last (182) frame; the end comes 700 ms
        // after that.
        const QList<qint64> all = {0, 300, 600, 900, 1200, 1500, 1850};
        // CheckBox3 checked gives 160 0 and CheckBox4 unchecked gives 162 1, so the checks go out
        // inverted. The combo indexes go out as they are (166, 168, 170). For model 9 start-up
        // index 5 goes out as 6, while with the brenik flag index 3 goes out as 3. CheckBox50
        // unchecked gives 182 1.
        QTest::newRow("item 6 is written as 6")
            << 9 << false << 5 << 2 << QStringList{"2 160 0", "2 162 1", "2 166 2", "2 168 1",
                                                   "2 170 0", "2 180 6", "2 182 1"}
            << all;
        QTest::newRow("Brenik: item 3 is written as 3")
            << 1 << true << 3 << 0 << QStringList{"2 160 0", "2 162 1", "2 166 0", "2 168 1",
                                                  "2 170 0", "2 180 3", "2 182 1"}
            << all;
        // With ComboBox3 at -1 the 166 frame is skipped and the later frames move up one 300 ms
        // step, still with 350 ms before the last one.
        QTest::newRow("a list without a selection is left out")
            << 9 << false << 5 << -1
            << QStringList{"2 160 0", "2 162 1", "2 168 1", "2 170 0", "2 180 6", "2 182 1"}
            << QList<qint64>{0, 300, 600, 900, 1200, 1550};
    }
    void optionsWrite()
    {
        QFETCH(int, model);
        QFETCH(bool, brenik);
        QFETCH(int, startupItem);
        QFETCH(int, deviceSet);
        QFETCH(QStringList, payloads);
        QFETCH(QList<qint64>, times);
        PanelRig f;
        f.connectPanel(model, 0, 48, false, brenik);
        console::TSetup& e = f.editor();
        e.page<console::PanelOptionsPage>().CheckBox3->setChecked(true);
        e.page<console::PanelOptionsPage>().CheckBox4->setChecked(false);
        e.page<console::PanelOptionsPage>().ComboBox3->setCurrentIndex(deviceSet);
        e.page<console::PanelOptionsPage>().ComboBox4->setCurrentIndex(1);
        e.page<console::PanelOptionsPage>().ComboBox5->setCurrentIndex(0);
        e.page<console::PanelOptionsPage>().ComboBox11->setCurrentIndex(startupItem);
        // CheckBox50 is hidden on this standard panel, yet it is still written as 182.
        e.page<console::PanelOptionsPage>().CheckBox50->setChecked(false);
        f.press("Button11", 0);
        QCOMPARE(f.sentPayloads(), payloads);
        QCOMPARE(f.sentTimes(), times);
        QCOMPARE(f.elapsed(), times.last() + 700);
        QCOMPARE(f.dialogs.messages(), QStringList{kWriteDone});
    }

    // A cell that does not fit its byte stops the write before anything is
    // sent; the message names the cell.
    void cellOutOfRangeRefused_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("cellName");
        // Each bad cell lies in a shown part of its grid: row 2, column 4 of the device grid, the
        // last SG3 cell, the first SG6 cell and the last SG5 cell.
        QTest::newRow("device switch") << 0 << "StringGrid2" << 4 << 2 << "Button22"
                                       << "设备切换定义第2行第4列";
        QTest::newRow("projector, standard") << 0 << "SG3" << 6 << 4 << "Button8"
                                             << "投影机定义第4行第6列";
        // SG6's column 0 appears as column 1 in the expected cell name, while the other grids'
        // names use the grid column as is.
        QTest::newRow("projector, aluminium") << 1 << "SG6" << 0 << 1 << "Button8"
                                              << "投影机定义第1行第1列";
        QTest::newRow("environment, second command") << 0 << "SG5" << 3 << 8 << "Button13"
                                                     << "环境定义指令2第8行第3列";
    }
    void cellOutOfRangeRefused()
    {
        QFETCH(int, material);
        QFETCH(QString, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QString, cellName);
        PanelRig f;
        f.connectPanel(9, material, material ? 14 : 48);
        // 256 is the first value a byte cannot hold.
        f.control<platform::StringGrid>(grid)->setCell(col, row, QStringLiteral(" 256"));
        f.press(button.toLatin1().constData(), 0);
        // The refusal comes before sending: nothing is written, no virtual time passes, and
        // exactly one dialog names the cell and its value.
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.elapsed(), 0);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY2(f.dialogs.messages().first().startsWith(cellName + QStringLiteral("的值 256")),
                 qPrintable(f.dialogs.messages().first()));
    }

    // A hidden device row is sent as zeros and may hold anything.
    void hiddenDeviceRowNotChecked()
    {
        PanelRig f;
        f.connectPanel(9, 0, 24);
        // Row 7 lies past the 5 rows a 24-key model-9 panel shows, so its 999 goes unchecked and
        // both frames go out.
        f.editor().page<console::DeviceSwitchPage>().StringGrid2->setCell(1, 7,
                                                                          QStringLiteral("999"));
        f.press("Button22", 0);
        QCOMPARE(f.port.written().size(), 2);
    }

    // ---- reads ---------------------------------------------------------

    void optionsRead_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<QStringList>("requests");
        // Each answer starts the next request. Only the last request differs by material, and the
        // aluminium chain never asks for 181.
        QTest::newRow("standard ends with the panel information")
            << 0 << QStringList{"2 161 0", "2 163 0", "2 167 0", "2 169 0", "2 171 0", "2 181 0"};
        QTest::newRow("aluminium ends with the system-off beep")
            << 1 << QStringList{"2 161 0", "2 163 0", "2 167 0", "2 169 0", "2 171 0", "2 183 0"};
    }
    void optionsRead()
    {
        QFETCH(int, material);
        QFETCH(QStringList, requests);
        PanelRig f;
        f.connectPanel(9, material, material ? 14 : 48);
        console::TSetup& e = f.editor();
        e.page<console::PanelOptionsPage>().CheckBox3->setChecked(true);
        e.page<console::PanelOptionsPage>().CheckBox4->setChecked(true);
        e.page<console::PanelOptionsPage>().CheckBox50->setChecked(false);
        e.page<console::PanelOptionsPage>().ComboBox11->setCurrentIndex(0);
        // Set after connecting, so only the 181 answer at the end of the standard chain carries
        // start-up byte 4, which lands as index 3.
        f.panel.startupDevice = 4;
        f.press("Button10");
        QCOMPARE(f.sentPayloads(), requests);
        QCOMPARE(f.statuses, (QStringList{kReading, kDone}));
        QVERIFY(!e.page<console::PanelOptionsPage>()
                     .CheckBox3->isChecked()); // 161 answered 1: unchecked
        QVERIFY(e.page<console::PanelOptionsPage>().CheckBox4->isChecked()); // 163 answered 0
        // In reads, 167 and 169 answer 1 and 171 answers 0, and the combos take these values as
        // indexes.
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox3->currentIndex(), 1);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox4->currentIndex(), 1);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox5->currentIndex(), 0);
        if (material == 1) {
            // 183 answered 0, which checks CheckBox50, inverted like CheckBox4.
            QVERIFY(e.page<console::PanelOptionsPage>().CheckBox50->isChecked());
            QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox11->currentIndex(), 0); // not read
        } else {
            QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox11->currentIndex(), 3);
        }
    }

    // A command-set answer the list cannot show reads "读取数据错误"; the
    // list keeps its items and the chain goes on.
    void setAnswerOutsideList_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("items");
        // Each value is at or past the end of its list: the aluminium device list has 2 items, the
        // standard one 3, and the environment and projector lists 2 each.
        QTest::newRow("aluminium device set 2") << 1 << 167 << "ComboBox3" << 2 << 2;
        QTest::newRow("standard device set 3") << 0 << 167 << "ComboBox3" << 3 << 3;
        QTest::newRow("environment set 2") << 0 << 169 << "ComboBox4" << 2 << 2;
        QTest::newRow("projector set 255") << 0 << 171 << "ComboBox5" << 255 << 2;
    }
    void setAnswerOutsideList()
    {
        QFETCH(int, material);
        QFETCH(int, command);
        QFETCH(QString, combo);
        QFETCH(int, value);
        QFETCH(int, items);
        PanelRig f;
        f.connectPanel(9, material, material ? 14 : 48);
        f.panel.reads[command] = bytes({value});
        f.press("Button10");
        auto* box = f.control<QComboBox>(combo);
        // Index -1 with the placeholder shows the error, the count shows the list kept its items,
        // and kDone as the last status shows the chain went on to its end.
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->placeholderText(), kReadError);
        QCOMPARE(box->count(), items);
        QCOMPARE(f.statuses.last(), kDone);
    }

    void tableRead_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("firstCol");
        QTest::addColumn<int>("cols");
        QTest::newRow("device switch, standard")
            << 0 << "Button21" << 173 << "StringGrid2" << 7 << 1 << 15;
        QTest::newRow("device switch, aluminium")
            << 1 << "Button21" << 173 << "StringGrid2" << 2 << 1 << 15;
        QTest::newRow("projector, standard") << 0 << "Button7" << 177 << "SG3" << 4 << 1 << 6;
        QTest::newRow("projector, aluminium") << 1 << "Button7" << 177 << "SG6" << 2 << 0 << 15;
        QTest::newRow("environment") << 0 << "Button12" << 175 << "SG4" << 8 << 1 << 3;
    }
    void tableRead()
    {
        QFETCH(int, material);
        QFETCH(QString, button);
        QFETCH(int, command);
        QFETCH(QString, grid);
        QFETCH(int, rows);
        QFETCH(int, firstCol);
        QFETCH(int, cols);
        PanelRig f;
        f.connectPanel(9, material, material ? 14 : 48);
        // The environment answer holds 48 bytes for both grids; every other table answers rows ×
        // cols, e.g. 4 × 6 = 24 for SG3.
        const int count = command == 175 ? 48 : rows * cols;
        const QByteArray cells = pattern(count, 17);
        // The count byte comes first, then the cells, as in PanelController's tables.
        f.panel.reads[command] = bytes({count}) + cells;
        f.press(button.toLatin1().constData());
        // A table read is a single request with a 0 byte, e.g. "2 177 0".
        QCOMPARE(f.sentPayloads(), QStringList{QStringLiteral("2 %1 0").arg(command)});
        QCOMPARE(f.statuses, (QStringList{kReading, kDone}));
        const QByteArray name = grid.toLatin1();
        for (int r = 0; r < rows; ++r)
            QCOMPARE(f.gridRow(name.constData(), r + 1, firstCol, cols),
                     numbers(cells.mid(r * cols, cols)));
        // Bytes 24 to 47 of the environment answer fill SG5 row by row.
        if (command == 175)
            for (int r = 0; r < 8; ++r)
                QCOMPARE(f.gridRow("SG5", r + 1, 1, 3), numbers(cells.mid(24 + r * 3, 3)));
    }

    // An answer shorter than its table fills nothing and ends nothing.
    void shortTableAnswer()
    {
        PanelRig f;
        f.connectPanel(9, 0, 48);
        // The count says 105, but only 100 bytes follow.
        f.panel.reads[173] = bytes({105}) + pattern(100, 3);
        const QString before = f.gridRow("StringGrid2", 1, 1, 15);
        f.press("Button21");
        // No kDone means the read never finishes, and row 1 keeps its earlier text.
        QCOMPARE(f.statuses, QStringList{kReading});
        QCOMPARE(f.gridRow("StringGrid2", 1, 1, 15), before);
    }

    // ---- defaults ------------------------------------------------------

    void defaultMembers_data()
    {
        using namespace console::panel;
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("aluminium");
        QTest::addColumn<bool>("big");
        QTest::addColumn<std::optional<DeviceSwitchDefaults>>("device");
        QTest::addColumn<std::optional<EnvironmentDefaults>>("environment");
        using D = std::optional<DeviceSwitchDefaults>;
        using E = std::optional<EnvironmentDefaults>;
        // Models 1 and 16 get the same defaults whatever the aluminium and big flags say.
        for (bool alu : {false, true})
            for (bool big : {false, true}) {
                const QByteArray kind = alu ? "aluminium" : big ? "big" : "small";
                QTest::addRow("1 %s", kind.constData())
                    << 1 << alu << big << D(tolvaDefaults()) << E(tolvaEnvironmentDefaults());
                QTest::addRow("16 %s", kind.constData())
                    << 16 << alu << big << D(lumetDefaults()) << E(lumetEnvironmentDefaults());
            }
        // With an aluminium panel these models get lv14Defaults, and model 18 then gets no
        // environment defaults.
        for (int m : {6, 8, 9, 10, 18})
            QTest::addRow("%d aluminium", m) << m << true << true << D(lv14Defaults())
                                             << (m == 18 ? E() : E(lv14EnvironmentDefaults()));
        QTest::newRow("6 big") << 6 << false << true << D(queltDefaults(true)) << E();
        QTest::newRow("6 small") << 6 << false << false << D(smallPanelQueltDefaults(true)) << E();
        QTest::newRow("8 big") << 8 << false << true << D(queltDefaults(true))
                               << E(queltEnvironmentDefaults());
        QTest::newRow("8 small") << 8 << false << false << D(smallPanelQueltDefaults(true))
                                 << E(dovraSmallEnvironmentDefaults());
        QTest::newRow("9 big") << 9 << false << true << D(dovraDefaults(true))
                               << E(dovraBigEnvironmentDefaults());
        QTest::newRow("10 small") << 10 << false << false << D(smallPanelDovraDefaults(true))
                                  << E(dovraSmallEnvironmentDefaults());
        QTest::newRow("18 big") << 18 << false << true << D(pirakDefaults()) << E();
        QTest::newRow("18 small") << 18 << false << false << D(pirakDefaults()) << E();
        // An unknown model gets neither table.
        QTest::newRow("unknown model") << 0 << false << true << D() << E();
    }
    void defaultMembers()
    {
        using namespace console::panel;
        QFETCH(int, model);
        QFETCH(bool, aluminium);
        QFETCH(bool, big);
        QFETCH(std::optional<DeviceSwitchDefaults>, device);
        QFETCH(std::optional<EnvironmentDefaults>, environment);
        // The second argument is passed as true for every row.
        const PanelDefaults d = panelDefaultsFor(model, true, aluminium, big);
        QCOMPARE(d.deviceSwitch == device, true);
        QCOMPARE(d.environment == environment, true);
    }

    // The editor's grids after the model and panel are known, against the
    // tables' worked values.
    void defaultsInEditor_data()
    {
        // Expected cells are the tables' values once the model and panel are known. startupItem is
        // the ComboBox11 index, envFirst holds the SG4 rows, and envLabels holds the texts of
        // Label26 to Label33.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("digital");
        QTest::addColumn<QStringList>("deviceRows"); // rows 1.. of StringGrid2
        QTest::addColumn<int>("startupItem");
        QTest::addColumn<QStringList>("envFirst"); // SG4 rows 1..8
        QTest::addColumn<QStringList>("envLabels");
        QTest::newRow("9 big, digital")
            << 9 << 0 << 48 << true << QStringList{"17 48 0 18 50 0 19 52 4 16 198 3 16 16 3",
                                                   "17 48 1 18 50 1 19 52 4 16 198 3 16 16 3",
                                                   "17 48 2 18 50 3 19 52 3 16 198 3 16 16 3",
                                                   "18 50 3 0 0 0 0 0 0 0 0 0 0 0 0",
                                                   "17 48 3 18 50 3 19 52 4 16 198 3 16 16 3",
                                                   "17 48 3 18 50 2 19 52 1 16 198 3 16 16 3",
                                                   "17 48 3 18 50 3 19 52 2 16 198 3 16 16 3"}
            << 5 << QStringList{"20 66 69", "20 67 69", "16 22 111", "16 22 112",
                                "17 67 1",  "17 66 1",  "20 81 6",   "14 12 0"}
            << console::panel::formEnvironmentLabels();
        QTest::newRow("9 small, not digital")
            << 9 << 0 << 24 << false
            << QStringList{"17 48 0 18 50 0 19 52 4 16 198 2 16 16 2",
                           "17 48 1 18 50 1 19 52 4 16 198 2 16 16 2",
                           "17 48 2 19 52 3 16 198 2 16 16 2 0 0 0",
                           "17 48 3 18 50 2 19 52 1 16 198 3 16 16 3",
                           "17 48 3 18 50 3 19 52 2 16 198 3 16 16 3"}
            << 2 << QStringList{"20 66 69", "20 67 69", "21 98 1", "21 99 1",
                                "16 26 1",  "16 27 1",  "20 81 6", "20 81 7"}
            << console::panel::aluminiumEnvironmentLabels();
        // For aluminium only two device rows show, and each fills only its first three cells.
        QTest::newRow("8 aluminium")
            << 8 << 1 << 14 << false
            << QStringList{"17 57 6 0 0 0 0 0 0 0 0 0 0 0 0", "17 57 17 0 0 0 0 0 0 0 0 0 0 0 0"}
            << 5 << QStringList{"20 66 69", "20 67 69", "21 98 1", "21 99 1",
                                "16 26 1",  "16 27 1",  "20 81 6", "20 81 7"}
            << console::panel::aluminiumEnvironmentLabels();
        // Model 16 fills four environment labels, and its four empty labels go with zero SG4 rows.
        QTest::newRow("16") << 16 << 0 << 20 << false
                            << QStringList{"18 50 0 19 52 0 16 16 2 16 198 2 0 0 0",
                                           "18 50 3 19 52 3 16 16 2 16 198 2 0 0 0",
                                           "18 50 1 19 52 1 16 16 3 16 198 3 0 0 0",
                                           "18 50 2 19 52 2 16 16 3 16 198 3 0 0 0"}
                            << 2 << QStringList{"20 66 69", "20 67 69", "21 98 1", "21 99 1",
                                                "0 0 0",    "0 0 0",    "0 0 0",   "0 0 0"}
                            << QStringList{"幕上", "幕下", "音量+", "音量-", "", "", "", ""};
    }
    void defaultsInEditor()
    {
        QFETCH(int, model);
        QFETCH(int, material);
        QFETCH(int, keys);
        QFETCH(bool, digital);
        QFETCH(QStringList, deviceRows);
        QFETCH(int, startupItem);
        QFETCH(QStringList, envFirst);
        QFETCH(QStringList, envLabels);
        PanelRig f;
        f.connectPanel(model, material, keys, digital);
        console::TSetup& e = f.editor();
        QCOMPARE(console::pages::shownRows(e.page<console::DeviceSwitchPage>().StringGrid2),
                 deviceRows.size());
        for (int r = 0; r < deviceRows.size(); ++r)
            QCOMPARE(f.gridRow("StringGrid2", r + 1, 1, 15), deviceRows[r]);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox11->currentIndex(), startupItem);
        for (int r = 0; r < 8; ++r)
            QCOMPARE(f.gridRow("SG4", r + 1, 1, 3), envFirst[r]);
        QCOMPARE(f.labels("Label", 26, 8), envLabels);
        // Each empty label removes one environment row, so model 16's four empty labels leave 8 −
        // 4 = 4 rows; with no label empty all 8 show.
        const int envRows = envLabels.count(QString()) ? 8 - envLabels.count(QString()) : 8;
        QCOMPARE(console::pages::shownRows(e.page<console::EnvironmentPage>().SG4), envRows);
    }

    // dovraDefaults on a controller that is not digital leaves the
    // presenter row's commands 4 and 5 parameters as they were.
    void dovraKeepsPresenterParameters()
    {
        PanelRig f;
        f.connectWithoutPanel(9, false);
        // Cells 12 and 15 of row 3 are set before the panel answer. After it, row 3 holds the
        // defaults except those two, which keep 9 and 8 where the digital model-9 row has 3 and 3.
        f.editor().page<console::DeviceSwitchPage>().StringGrid2->setCell(12, 3,
                                                                          QStringLiteral("9"));
        f.editor().page<console::DeviceSwitchPage>().StringGrid2->setCell(15, 3,
                                                                          QStringLiteral("8"));
        f.receive(f.panel.panelInfo());
        QCOMPARE(f.gridRow("StringGrid2", 3, 1, 15), "17 48 2 18 50 3 19 52 3 16 198 9 16 16 8");
    }

    void projectorDefaults()
    {
        PanelRig f;
        f.connectWithoutPanel(9);
        // Checked before any panel answer: the projector grids already hold defaults, and SG6's
        // row fills only its first six cells.
        QCOMPARE(f.gridRow("SG3", 1, 1, 6), "16 198 0 16 16 0");
        QCOMPARE(f.gridRow("SG3", 4, 1, 6), "16 198 3 16 16 3");
        QCOMPARE(f.gridRow("SG6", 2, 0, 15), "16 198 1 16 16 1 0 0 0 0 0 0 0 0 0");
    }

    // At the first showing, while the panel is not known, the model's
    // device-switch defaults fill the grid; later showings keep the grid.
    void firstShowingDefaults_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("panelSeen");
        QTest::addColumn<QString>("row1");
        QTest::newRow("9") << 9 << false << "17 48 0 18 50 0 19 52 4 16 198 2 16 16 2";
        QTest::newRow("8") << 8 << false << "17 48 1 18 50 1 19 52 0 16 198 2 16 16 2";
        QTest::newRow("18") << 18 << false << "17 48 0 18 50 0 19 52 0 16 198 3 16 16 3";
        // Model 10, and model 9 once the panel is known, leave the row of x's as it was.
        QTest::newRow("10: unchanged") << 10 << false << "x";
        QTest::newRow("9, panel known: unchanged") << 9 << true << "x";
    }
    void firstShowingDefaults()
    {
        QFETCH(int, model);
        QFETCH(bool, panelSeen);
        QFETCH(QString, row1);
        PanelRig f;
        f.connectWithoutPanel(model);
        f.state.PanelInfoSeen = panelSeen;
        platform::StringGrid* g = f.editor().page<console::DeviceSwitchPage>().StringGrid2;
        // Marking row 1 with x shows whether FormShow wrote it.
        for (int c = 1; c <= 15; ++c)
            g->setCell(c, 1, QStringLiteral("x"));
        f.editor().FormShow();
        const QString unchanged = QStringList(15, QStringLiteral("x")).join(QLatin1Char(' '));
        QCOMPARE(f.gridRow("StringGrid2", 1, 1, 15), row1 == "x" ? unchanged : row1);
        // Re-marked after the first showing: the second FormShow must leave it alone, even for
        // models that filled it the first time.
        for (int c = 1; c <= 15; ++c)
            g->setCell(c, 1, QStringLiteral("x"));
        f.editor().FormShow();
        QCOMPARE(f.gridRow("StringGrid2", 1, 1, 15), unchanged);
    }

    // ---- per-model settings --------------------------------------------

    void modelSettings()
    {
        PanelRig f;
        f.connectWithoutPanel(1);
        console::TSetup& e = f.editor();
        QStringList items;
        // Model 1 lists five start-up items, 0 to 4, and its defaults select 2.
        for (int i = 0; i < e.page<console::PanelOptionsPage>().ComboBox11->count(); ++i)
            items << e.page<console::PanelOptionsPage>().ComboBox11->itemText(i);
        QCOMPARE(items, (QStringList{"0", "1", "2", "3", "4"}));
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox11->currentIndex(),
                 2); // tolvaDefaults
        // Label110 to Label112 carry model 1's hint texts.
        QCOMPARE(f.labels("Label", 110, 3),
                 (QStringList{"例如：要开中控后，电脑的灯亮，则把开机设备号选为3。", "4 ：笔记本 ",
                              "0 ：影碟机      1：视频展示台        2：数码展示台      3：电脑"}));

        PanelRig g;
        // Model 18 shows two rows in each environment grid and blanks Label28 to Label33.
        g.connectWithoutPanel(18);
        QCOMPARE(console::pages::shownRows(g.editor().page<console::EnvironmentPage>().SG4), 2);
        QCOMPARE(console::pages::shownRows(g.editor().page<console::EnvironmentPage>().SG5), 2);
        QCOMPARE(g.labels("Label", 28, 6), QStringList(6, QString()));
    }

    void initialValues()
    {
        PanelRig f;
        // create() builds the editor without connecting, so these are the values before any model
        // or panel is known.
        f.create();
        console::TSetup& e = f.editor();
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox3->currentIndex(), 2);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox4->currentIndex(), 0);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox5->currentIndex(), 0);
        QCOMPARE(e.page<console::PanelOptionsPage>().ComboBox11->currentIndex(), 5);
        QVERIFY(e.page<console::PanelOptionsPage>().CheckBox3->isChecked());
        QVERIFY(!e.page<console::PanelOptionsPage>().CheckBox4->isChecked());
        // Of the 29 two-state boxes, only the last six, 23 to 28, start checked.
        for (int k = 0; k < 29; ++k)
            QCOMPARE(e.page<console::TwoStatePage>().twoStateBoxes[k]->isChecked(), k >= 23);
        // CheckBox50 starts hidden; panelKind shows when it is offered.
        QVERIFY(e.page<console::PanelOptionsPage>().CheckBox50->isHidden());
    }

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        // Skipped unless SCREENSHOT_DIR is set, so ordinary runs write no files.
        if (dir.isEmpty())
            QSKIP("SCREENSHOT_DIR not set");
        PanelRig f;
        f.connectPanel(9, 0, 48, true);
        console::TSetup& e = f.editor();
        e.show();
        // Tabs 5 to 9 are saved as editor_tab6.png to editor_tab10.png, each file number one above
        // its tab index.
        for (int tab = 5; tab <= 9; ++tab) {
            e.PageControl1->setCurrentIndex(tab);
            QVERIFY(e.grab().save(dir + QStringLiteral("/editor_tab%1.png").arg(tab + 1)));
        }
        e.hide();
    }
};

QTEST_MAIN(TestEditorPanel)
#include "tst_editorpanel.moc"
