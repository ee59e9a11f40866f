// The parameter editor's power tabs on each model: the read chains (request →
// answer → next request, and the controls at the end), the writes (payloads
// and gaps on virtual time), the checks before a write and the model's settings.
#include "console/setup/pages/commandlistpage.h"
#include "console/setup/pages/delaypage.h"
#include "console/setup/pages/startuppage.h"
#include "console/setup/parametereditor.h"
#include "console/setup/powerparams.h"
#include "editorfixture.h"

#include <QtTest>

using testsupport::hex;

namespace
{
const QString kDone = QStringLiteral("读完成！");
const QString kReading = QStringLiteral("正在读取...");

// Builds the expected payloads "20 <command> <port>", one per port in the list's order; for
// example, command 75 with ports {0, 1} gives "20 75 0" and "20 75 1".
QStringList delayRequests(int command, const QList<int>& ports)
{
    QStringList out;
    for (int p : ports)
        out << QStringLiteral("20 %1 %2").arg(command).arg(p);
    return out;
}

// Spins of each port, switch-on then switch-off.
const QMap<int, QPair<QString, QString>> kPortSpins = {
    {0, {"SpinEdit9", "SpinEdit13"}},   {1, {"SpinEdit10", "SpinEdit14"}},
    {2, {"SpinEdit11", "SpinEdit15"}},  {3, {"SpinEdit22", "SpinEdit23"}},
    {4, {"SpinEdit12", "SpinEdit16"}},  {5, {"SpinEdit17", "SpinEdit18"}},
    {6, {"SpinEdit20", "SpinEdit21"}},  {7, {"SpinEdit20", "SpinEdit21"}},
    {8, {"SpinEdit3", "SpinEdit28"}},   {9, {"SpinEdit29", "SpinEdit30"}},
    {10, {"SpinEdit31", "SpinEdit32"}},
};

// Expected send times on the virtual clock: 0, gap, 2·gap and so on; for example, count 3 with gap
// 300 gives 0, 300, 600. Each index is widened to qint64 before the multiply.
QList<qint64> spaced(int count, int gap)
{
    QList<qint64> out;
    for (int i = 0; i < count; ++i)
        out << qint64(i) * gap;
    return out;
}
} // namespace

// Each slot builds its own EditorFixture, so no test sees another's sent payloads, clock or
// dialogs.
class TestEditorPower : public QObject
{
    Q_OBJECT
private slots:
    // ---- delays --------------------------------------------------------

    void delayRead_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("ports");
        // When completes is false, the chain stops after the switch-on reads and never asks for
        // the switch-off values.
        QTest::addColumn<bool>("completes");
        // The port list is both the set of ports a model reads and the order its requests go out;
        // model 1 skips ports 3 and 6.
        QTest::newRow("1") << 1 << QList<int>{0, 1, 2, 4, 5, 7} << true;
        QTest::newRow("6") << 6 << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("8") << 8 << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("9") << 9 << QList<int>{0, 1, 2, 4, 5, 7, 8, 9} << true;
        QTest::newRow("10") << 10 << QList<int>{0, 1, 2, 4, 5, 7, 8, 9, 10} << true;
        QTest::newRow("16") << 16 << QList<int>{0, 1, 2, 4, 5} << true;
        QTest::newRow("18") << 18 << QList<int>{0, 1, 2, 4, 5} << true;
        // Model 0 sends the switch-on requests for ports 0, 1, 2, 4 and 5, then stops, so Label3r
        // stays at kReading.
        QTest::newRow("unknown model stops") << 0 << QList<int>{0, 1, 2, 4, 5} << false;
    }
    void delayRead()
    {
        QFETCH(int, model);
        QFETCH(QList<int>, ports);
        QFETCH(bool, completes);
        EditorFixture f;
        f.connectModel(model);
        f.press("Button14");
        // Every kept port's switch-on request (75) goes out before any switch-off request (77).
        // The whole list is compared after the single press, so each answer must lead straight to
        // the next request.
        QStringList expected = delayRequests(75, ports);
        if (completes)
            expected << delayRequests(77, ports);
        QCOMPARE(f.sentPayloads(), expected);
        QCOMPARE(f.editor().Label3r->text(), completes ? kDone : kReading);
        for (int p : ports) {
            // The switch-on spins match the fixture controller's on values even when the chain
            // stops. Switch-off spins are checked only when the 77 requests were sent.
            QCOMPARE(f.spin(kPortSpins[p].first), f.controller.on[p]);
            if (completes)
                QCOMPARE(f.spin(kPortSpins[p].second), f.controller.off[p]);
        }
    }

    // An answer naming a port the model does not keep fills that port's
    // spins but asks for nothing more; a port above 10 is ignored.
    void delayAnswerPorts()
    {
        EditorFixture f;
        f.connectModel(9);
        const int before = f.spin("SpinEdit31");
        // Port 11 is above 10, so this switch-on answer is dropped. No spin changes and no further
        // request is sent.
        f.receive(answerFrame(20, 75, bytes({11, 99})));
        f.receive(answerFrame(20, 77, bytes({200, 99})));
        QVERIFY(f.port.written().isEmpty());
        // SpinEdit31 is port 10's switch-on spin. Neither out-of-range answer touched it.
        QCOMPARE(f.spin("SpinEdit31"), before);
        // Port 10 is missing from model 9's read list (0, 1, 2, 4, 5, 7, 8, 9), yet its answer
        // still lands in the spin.
        f.receive(answerFrame(20, 75, bytes({10, 42})));
        QCOMPARE(f.spin("SpinEdit31"), 42);
        QVERIFY(f.port.written().isEmpty()); // port 10 is not model 9's
    }

    void delayWrite_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("ports");
        QTest::newRow("1") << 1 << QList<int>{0, 1, 2, 4, 5, 7};
        QTest::newRow("6") << 6 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("8") << 8 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        // Model 9 writes ports 8 and 9 right after 2, unlike its read order, which ends with 7, 8,
        // 9.
        QTest::newRow("9: ports 0, 1, 2, 8, 9, 4, 5, 7") << 9 << QList<int>{0, 1, 2, 8, 9, 4, 5, 7};
        QTest::newRow("10") << 10 << QList<int>{0, 1, 2, 8, 9, 10, 4, 5, 7};
        // Model 16 hides its port 2: a value the user can neither see nor
        // edit is not sent. Model 18 shows and reads it, so it is written.
        QTest::newRow("16: port 2 hidden, not written") << 16 << QList<int>{0, 1, 4, 5};
        QTest::newRow("18: port 2 shown, written") << 18 << QList<int>{0, 1, 2, 4, 5};
        // Model 0 writes only ports 0, 1, 4 and 5, the ones the row name says every model has.
        QTest::newRow("unknown model: the ports of every model") << 0 << QList<int>{0, 1, 4, 5};
    }
    void delayWrite()
    {
        QFETCH(int, model);
        QFETCH(QList<int>, ports);
        EditorFixture f;
        f.connectModel(model);
        for (int p = 0; p <= 10; ++p) {
            // Ports 6 and 7 share SpinEdit20 and SpinEdit21, so the p == 7 pass overwrites what p
            // == 6 set. That is why both ports are expected to send 77 and 177.
            f.control<QSpinBox>(kPortSpins[p].first)->setValue(p == 7 ? 77 : 30 + p);
            f.control<QSpinBox>(kPortSpins[p].second)->setValue(p == 7 ? 177 : 130 + p);
        }
        f.press("Button15", 0);
        QStringList expected;
        for (int p : ports) {
            const int on = (p == 6 || p == 7) ? 77 : 30 + p;
            const int off = (p == 6 || p == 7) ? 177 : 130 + p;
            // Each port sends its switch-on payload (74) and then its switch-off payload (76),
            // both ending in the same trailing byte 10.
            expected << QStringLiteral("20 74 %1 %2 10").arg(p).arg(on)
                     << QStringLiteral("20 76 %1 %2 10").arg(p).arg(off);
        }
        QCOMPARE(f.sentPayloads(), expected);
        // Payloads go out 300 ms apart; model 1's six ports give 12 payloads at 0, 300, …, 3300.
        QCOMPARE(f.sentTimes(), spaced(expected.size(), 300));
        QCOMPARE(f.clock.sleeps().last(), 500);
        // After the last send the write sleeps 500 ms. For 12 payloads that is 11·300 + 500 = 3800
        // ms in all.
        QCOMPARE(f.elapsed(), (expected.size() - 1) * 300 + 500);
        // Exactly one message is shown for a successful write.
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成")});
    }

    // A value that does not fit its byte stops the whole write before
    // anything is sent, and the message names the field.
    void valuesOutOfRangeRefused_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("port 8 on, 300")
            << 8 << true << 300 << QStringLiteral("8口开机延时的值 300 超出 0～255，没有写入！");
        QTest::newRow("port 0 off, 256")
            << 0 << false << 256 << QStringLiteral("0口关机延时的值 256 超出 0～255，没有写入！");
        QTest::newRow("port 7 on, -1")
            << 7 << true << -1 << QStringLiteral("7口开机延时的值 -1 超出 0～255，没有写入！");
    }
    void valuesOutOfRangeRefused()
    {
        QFETCH(int, port);
        QFETCH(bool, on);
        QFETCH(int, value);
        // The planner is called directly, without the editor; only the single field set below is
        // out of range.
        console::power::DelayValues v;
        (on ? v.on : v.off)[port] = value;
        // Model 10 writes ports 0, 1, 2, 4, 5, 7, 8, 9 and 10, which covers every port in the
        // table. Model 16 writes only 0, 1, 4 and 5. So port 0 is refused there too, while ports 7
        // and 8 are skipped and the plan stays ok: for port 8, 8 > 5 && 8 != 2 holds.
        const console::WritePlan plan = console::power::delayWrite(10, v);
        // A refused plan keeps no steps at all, not even those of ports checked before the bad
        // one.
        QVERIFY(plan.steps.isEmpty());
        QTEST(plan.error, "message");
        // A port the model does not write is not looked at.
        QVERIFY(console::power::delayWrite(16, v).ok() == (port > 5 && port != 2));

        console::power::StartupValues s;
        // The same one-byte check covers start-up values: a TV channel of 256 empties a model 9
        // plan.
        s.tvChannel = 256;
        const console::WritePlan startup = console::power::startupWrite(9, false, true, s);
        QVERIFY(startup.steps.isEmpty());
        QCOMPARE(startup.error, QStringLiteral("电视频道的值 256 超出 0～255，没有写入！"));
    }

    // The delay spins hold what one byte holds: 0..255, and 255 read shows whole.
    void delaySpinsTakeOneByte()
    {
        EditorFixture f;
        f.connectModel(10);
        for (int p = 0; p <= 10; ++p) {
            // Every switch-on and switch-off spin of ports 0 to 10 caps at 255.
            QCOMPARE(f.control<QSpinBox>(kPortSpins[p].first)->maximum(), 255);
            QCOMPARE(f.control<QSpinBox>(kPortSpins[p].second)->maximum(), 255);
        }
        // An answer for port 8 carrying 255 fills SpinEdit3, port 8's switch-on spin, with the
        // full value.
        f.receive(answerFrame(20, 75, bytes({8, 255})));
        QCOMPARE(f.spin("SpinEdit3"), 255);
    }

    // ---- start-up state --------------------------------------------------

    void startupRead_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<bool>("security");
        QTest::addColumn<QStringList>("requests");
        // Of these six possible requests, each model sends a subset decided by its number and the
        // two flags passed to connectModel.
        const QString ch = "17 55 0", vol = "21 110 0", pwr = "20 92 0", siren = "20 20 0",
                      lamp = "20 22 0", tv = "16 47 0";
        QTest::newRow("1") << 1 << false << false << QStringList{ch, pwr, siren, lamp};
        QTest::newRow("1 Brenik") << 1 << true << false << QStringList{ch, vol, pwr, siren, lamp};
        // With the security flag, model 1 drops the siren and lamp requests and asks for the TV
        // channel instead.
        QTest::newRow("1 security firmware") << 1 << false << true << QStringList{ch, pwr, tv};
        QTest::newRow("6") << 6 << false << false << QStringList{ch, vol, pwr};
        // Models 8 and 18 run with the security flag set, yet they send the same three requests as
        // models 6 and 16 do without it.
        QTest::newRow("8") << 8 << false << true << QStringList{ch, vol, pwr};
        QTest::newRow("9") << 9 << false << false << QStringList{ch, vol, pwr, siren, lamp, tv};
        QTest::newRow("9 security firmware") << 9 << false << true << QStringList{ch, vol, pwr, tv};
        QTest::newRow("10") << 10 << false << false << QStringList{ch, vol, pwr, siren, lamp, tv};
        QTest::newRow("16") << 16 << false << false << QStringList{ch, vol, pwr};
        QTest::newRow("18") << 18 << false << true << QStringList{ch, vol, pwr};
    }
    void startupRead()
    {
        QFETCH(int, model);
        QFETCH(bool, brenik);
        QFETCH(bool, security);
        QFETCH(QStringList, requests);
        EditorFixture f;
        f.connectModel(model, brenik, security);
        // The three boxes are preset to the opposite of what the answers bring. 46 and 47 start
        // unchecked and 48 checked, so a changed box proves an answer set it.
        f.editor().page<console::StartupPage>().CheckBox46->setChecked(false);
        f.editor().page<console::StartupPage>().CheckBox47->setChecked(false);
        f.editor().page<console::StartupPage>().CheckBox48->setChecked(true);
        f.press("Button5");
        QCOMPARE(f.sentPayloads(), requests);
        QCOMPARE(f.editor().Label3r->text(), kDone);
        // The channel answer fills SpinEdit4 to 6 and the source combo from consecutive data
        // bytes. The values come from the fixture controller.
        QCOMPARE(f.spin("SpinEdit4"), 3);
        QCOMPARE(f.spin("SpinEdit5"), 4);
        QCOMPARE(f.spin("SpinEdit6"), 5);
        QCOMPARE(f.editor().page<console::StartupPage>().CB1->currentIndex(), 2);
        QVERIFY(f.checked("CheckBox46")); // 0: on
        const bool vol = requests.contains("21 110 0");
        if (vol)
            QCOMPARE(f.spin("SpinEdit7"), 20);
        // Without a siren request, CheckBox47 keeps its preset false, which equals
        // requests.contains(...) being false.
        QCOMPARE(f.checked("CheckBox47"), requests.contains("20 20 0"));  // siren 0: on
        // An answered lamp byte of 255 unchecks CheckBox48. Without a lamp request it stays
        // checked.
        QCOMPARE(f.checked("CheckBox48"), !requests.contains("20 22 0")); // lamp 255: off
        if (requests.contains("16 47 0"))
            QCOMPARE(f.spin("SpinEdit25"), 37);
    }

    // A start-up source outside the list leaves CB1 as it was; values above a
    // spin's range stop at its maximum.
    void startupAnswerOutOfRange()
    {
        EditorFixture f;
        f.connectModel(9);
        // CB1 is preset to 3 so that an ignored source byte shows up as an unchanged index.
        f.editor().page<console::StartupPage>().CB1->setCurrentIndex(3);
        // The data bytes map to SpinEdit4, SpinEdit5, SpinEdit6 and CB1. The 9 is clamped to
        // SpinEdit4's maximum of 7, and source 4 is outside the combo's list.
        f.receive(answerFrame(17, 55, bytes({9, 1, 2, 4})));
        QCOMPARE(f.editor().page<console::StartupPage>().CB1->currentIndex(), 3);
        QCOMPARE(f.spin("SpinEdit4"), 7);
        // The power flag acts only on 0 or 255, so 7 leaves the box as it was.
        f.receive(answerFrame(20, 92, bytes({7})));
        QVERIFY(!f.checked("CheckBox46")); // neither 0 nor 255: unchanged
    }

    void startupWrite_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<bool>("security");
        QTest::addColumn<QStringList>("payloads");
        // These payloads follow TSetupValues. The three channel spins 1, 2, 3 and source index 3
        // give "17 54 1 2 3 3". A checked CheckBox46 sends 0, an unchecked CheckBox47 sends 255, a
        // checked CheckBox48 sends 0, and SpinEdit25's 99 is the TV channel.
        const QString ch = "17 54 1 2 3 3", pwr = "20 91 0", siren = "20 19 255", lamp = "20 21 0",
                      tv = "16 31 99";
        QTest::newRow("1") << 1 << false << false << QStringList{ch, pwr, siren, lamp};
        QTest::newRow("1 Brenik") << 1 << true << false
                                  << QStringList{ch, "21 109 11 12 13", pwr, siren, lamp};
        // With the security firmware, 20/19 and 20/21 are security settings.
        QTest::newRow("1 security firmware") << 1 << false << true << QStringList{ch, pwr};
        QTest::newRow("6") << 6 << false << false << QStringList{ch, "21 109 11 12 13", pwr};
        QTest::newRow("8") << 8 << false << true << QStringList{ch, "21 109 11 12 13", pwr};
        // Model 9 sends 4 in place of SpinEdit24's 13, and modelSettings expects SpinEdit24 hidden
        // on model 9. Models 16 and 18 likewise send 4 for both SpinEdit8 and SpinEdit24.
        QTest::newRow("9") << 9 << false << false
                           << QStringList{ch, "21 109 11 12 4", pwr, siren, lamp, tv};
        QTest::newRow("9 security firmware")
            << 9 << false << true << QStringList{ch, "21 109 11 12 4", pwr, tv};
        QTest::newRow("10 security firmware")
            << 10 << false << true << QStringList{ch, "21 109 11 12 4", pwr, tv};
        QTest::newRow("16") << 16 << false << false << QStringList{ch, "21 109 11 4 4", pwr};
        QTest::newRow("18") << 18 << false << true << QStringList{ch, "21 109 11 4 4", pwr};
    }
    void startupWrite()
    {
        QFETCH(int, model);
        QFETCH(bool, brenik);
        QFETCH(bool, security);
        QFETCH(QStringList, payloads);
        EditorFixture f;
        f.connectModel(model, brenik, security);
        TSetupValues(f);
        f.press("Button6", 0);
        QCOMPARE(f.sentPayloads(), payloads);
        // Start-up payloads are 600 ms apart with a 500 ms tail. Model 9's six payloads therefore
        // end at 5·600 + 500 = 3500 ms.
        QCOMPARE(f.sentTimes(), spaced(payloads.size(), 600));
        QCOMPARE(f.elapsed(), (payloads.size() - 1) * 600 + 500);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成")});
    }

    void functionLock()
    {
        EditorFixture f;
        f.connectModel(9);
        // With every lock box cleared, the written lock byte is 128.
        for (QCheckBox* b : f.editor().page<console::StartupPage>().lockBoxes)
            b->setChecked(false);
        f.press("Button49", 0);
        QCOMPARE(f.sentPayloads(), QStringList{"16 44 128"});
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成！")});

        // The write's payload is cleared so that only the read's request is compared next.
        f.port.clearWritten();
        f.press("Button48");
        QCOMPARE(f.sentPayloads(), QStringList{"16 45 0"});
        QCOMPARE(f.editor().Label3r->text(), kDone);
        // 0x85: bits 0 and 2 (bit 7 ignored).
        QList<bool> boxes;
        for (QCheckBox* b : f.editor().page<console::StartupPage>().lockBoxes)
            boxes << b->isChecked();
        // The seven lock boxes follow bits 0 to 6 in order, so an answer with bits 0 and 2 set
        // checks the first and third boxes.
        QCOMPARE(boxes, (QList<bool>{true, false, true, false, false, false, false}));
    }

    // ---- power-on mode and command lists -------------------------------

    void powerOnModeBoxes_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("mode");
        // CheckBox40 and CheckBox49 together give 65.
        QTest::newRow("功放口 and K3 口") << QStringList{"CheckBox40", "CheckBox49"} << "65";
        QTest::newRow("and 不执行开关机指令")
            << QStringList{"CheckBox40", "CheckBox49", "CheckBox35"} << "193";
        QTest::newRow("none") << QStringList{} << "0";
    }
    void powerOnModeBoxes()
    {
        QFETCH(QStringList, boxes);
        EditorFixture f;
        f.connectModel(10);
        // All power-on boxes are cleared first so only the clicked ones count. click() is used
        // rather than setChecked so the box reacts as it would to the user.
        for (QCheckBox* b : f.editor().page<console::CommandListPage>().powerOnBoxes)
            b->setChecked(false);
        for (const QString& name : boxes)
            f.control<QCheckBox>(name)->click();
        QTEST(f.editor().page<console::CommandListPage>().Edit15->text(), "mode");
    }

    // Typing a number leaves the boxes as they are, and the write sends the number.
    void powerOnModeTyped()
    {
        EditorFixture f;
        f.connectModel(10);
        QList<bool> before;
        for (QCheckBox* b : f.editor().page<console::CommandListPage>().powerOnBoxes)
            before << b->isChecked();
        // The typed text has blanks around it, and the boxes do not follow what is typed into
        // Edit15.
        f.editor().page<console::CommandListPage>().Edit15->setText(" 12 ");
        QList<bool> after;
        for (QCheckBox* b : f.editor().page<console::CommandListPage>().powerOnBoxes)
            after << b->isChecked();
        QCOMPARE(after, before);
        f.press("Button4", 0);
        // The write trims the blanks and sends the mode as its first payload.
        QCOMPARE(f.sentPayloads().value(0), "20 84 12");
    }

    void commandListRead()
    {
        EditorFixture f;
        f.connectModel(9);
        // A power-on mode of 255 should check every power-on box and show "255" in Edit15.
        f.controller.powerOnMode = 255;
        f.press("Button3");
        // The mode is read first and the command lists second, one request each.
        QCOMPARE(f.sentPayloads(), (QStringList{"20 85 0", "20 87 0"}));
        QCOMPARE(f.editor().Label3r->text(), kDone);
        QCOMPARE(f.editor().page<console::CommandListPage>().Edit15->text(), "255");
        for (QCheckBox* b : f.editor().page<console::CommandListPage>().powerOnBoxes)
            QVERIFY2(b->isChecked(), qPrintable(b->objectName()));
        // Data bytes 1..30 are SG1 rows 1..10, 31..60 SG2.
        QCOMPARE(f.editor().page<console::CommandListPage>().SG1->cell(1, 1), "1");
        // Data byte n goes to column (n−1)%3+1 and row (n−1)/3+1, so byte 30 lands in column 3,
        // row 10.
        QCOMPARE(f.editor().page<console::CommandListPage>().SG1->cell(3, 10), "30");
        QCOMPARE(f.editor().page<console::CommandListPage>().SG2->cell(1, 1), "31");
        QCOMPARE(f.editor().page<console::CommandListPage>().SG2->cell(3, 10), "60");
    }

    void commandListWrite()
    {
        EditorFixture f;
        f.connectModel(9);
        // Mode 65 becomes the first payload, "20 84 65".
        f.editor().page<console::CommandListPage>().Edit15->setText("65");
        QStringList block;
        for (int i = 0; i < 60; ++i) {
            platform::StringGrid* g = i < 30 ? f.editor().page<console::CommandListPage>().SG1
                                             : f.editor().page<console::CommandListPage>().SG2;
            // Index i fills column i%3+1 and row (i%30)/3+1 with 200+i%50. For example, i = 31
            // goes to SG2 column 2, row 1 as 231, and i = 55 gives 205.
            g->setCell(i % 3 + 1, (i % 30) / 3 + 1, QString::number(200 + i % 50));
            block << QString::number(200 + i % 50);
        }
        // SG1 column 2, row 1 is index 1, so block[1] becomes "7" to match the trimmed cell.
        f.editor().page<console::CommandListPage>().SG1->setCell(
            2, 1, QStringLiteral("  7 ")); // blanks around ignored
        block[1] = "7";
        f.press("Button4", 0);
        // The list payload carries the byte count 60, then SG1's cells row by row, then SG2's.
        QCOMPARE(f.sentPayloads(), (QStringList{"20 84 65", "20 86 60 " + block.join(' ')}));
        // The two payloads go out 500 ms apart, followed by a 500 ms tail, for 1000 ms in all.
        QCOMPARE(f.sentTimes(), (QList<qint64>{0, 500}));
        QCOMPARE(f.elapsed(), 1000);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("写入完成")});
    }

    // Nothing is sent when the mode or a cell cannot be one byte.
    void commandListRefused_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("grid"); // 1 or 2
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        const QString notNumber = QStringLiteral("开电模式非数字！");
        // An empty, non-numeric, too large or negative mode all get the same refusal.
        QTest::newRow("mode not a number") << "abc" << 1 << 1 << 1 << "0" << notNumber;
        QTest::newRow("mode empty") << "" << 1 << 1 << 1 << "0" << notNumber;
        QTest::newRow("mode 256") << "256" << 1 << 1 << 1 << "0" << notNumber;
        QTest::newRow("mode negative") << "-1" << 1 << 1 << 1 << "0" << notNumber;
        // The mode is valid here, so the refusal comes from SG1's column 2, row 3. The message
        // gives row before column.
        QTest::newRow("cell 300") << "7" << 1 << 2 << 3 << "300"
                                  << QStringLiteral(
                                         "开机指令第3行第2列的值 300 超出 0～255，没有写入！");
        // A ten-digit cell in SG2 is refused with the same range message, naming row 10, column 3.
        QTest::newRow("cell of ten digits")
            << "7" << 2 << 3 << 10 << "1234567890"
            << QStringLiteral("关机指令第10行第3列的值 1234567890 超出 0～255，没有写入！");
    }
    void commandListRefused()
    {
        QFETCH(QString, mode);
        QFETCH(int, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, cell);
        EditorFixture f;
        f.connectModel(9);
        f.editor().page<console::CommandListPage>().Edit15->setText(mode);
        (grid == 1 ? f.editor().page<console::CommandListPage>().SG1
                   : f.editor().page<console::CommandListPage>().SG2)
            ->setCell(col, row, cell);
        f.press("Button4", 0);
        // Nothing reaches the port, not even the valid mode payload that would come first.
        QVERIFY(f.port.written().isEmpty());
        QTEST(f.dialogs.messages().value(0), "message");
        // Only one message is shown, even though the mode row also puts "0" in a cell.
        QCOMPARE(f.dialogs.messages().size(), 1);
    }

    // ---- answers too short for their layout ------------------------------

    // A chunk shorter than its layout is not decoded and leads nowhere: the
    // controls keep their values and the time-out reports the read.
    void shortAnswers_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("control");
        // The delay answer header stops just before its value byte.
        QTest::newRow("delay without its value") << hex("FE 14 01 4B 00") << "SpinEdit9";
        QTest::newRow("start-up channels cut") << hex("FE 11 01 37 03 04 05") << "SpinEdit4";
        QTest::newRow("volumes cut") << hex("FE 15 01 6E 14 15") << "SpinEdit7";
        QTest::newRow("power flag missing") << hex("FE 14 01 5C") << "CheckBox46";
        QTest::newRow("power-on mode missing") << hex("FE 14 01 55") << "Edit15";
        // The header announces 60 list bytes, but only 40 follow.
        QTest::newRow("command lists cut")
            << (hex("FE 14 01 57 3C") + QByteArray(40, char(9))) << "SG1";
        QTest::newRow("lock byte missing") << hex("FE 10 01 2D") << "CheckBox36";
    }
    void shortAnswers()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, control);
        EditorFixture f;
        f.connectModel(9);
        // InvtDis puts the editor into a running read, which is why Label3r reads kReading before
        // any answer arrives.
        f.editor().InvtDis();
        QWidget* w = f.editor().findChild<QWidget*>(control);
        QVERIFY(w);
        // The snapshot reads each control by its widget type. The grid case falls through to SG1's
        // first cell.
        const auto snapshot = [&] {
            if (auto* s = qobject_cast<QSpinBox*>(w))
                return QString::number(s->value());
            if (auto* b = qobject_cast<QCheckBox*>(w))
                return QString::number(b->isChecked());
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->text();
            return f.editor().page<console::CommandListPage>().SG1->cell(1, 1);
        };
        const QString before = snapshot();
        f.receive(chunk);
        QCOMPARE(snapshot(), before);
        QVERIFY(f.port.written().isEmpty());
        QCOMPARE(f.editor().Label3r->text(), kReading);
        // Six timer ticks are enough here to run out the read's time-out and put the time-out text
        // on Label3r.
        for (int tick = 0; tick < 6; ++tick)
            f.editor().Timer1Timer();
        QCOMPARE(f.editor().Label3r->text(), QStringLiteral("超时！"));
    }

    // ---- answers cut in two by a pause on the line -----------------------

    // While a read runs, the start of an answer too short for its read row
    // waits up to 500 ms for a rest that does not start with FE; any other
    // chunk is dispatched as it comes.
    void splitAnswers_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("spin9");     // SpinEdit9 afterwards, 7 before
        QTest::addColumn<bool>("asksNext"); // the read went on to port 1
        QTest::addColumn<int>("volume");    // the master volume slider, 0 before
        const QByteArray head = hex("FE 14 01");
        // A whole switch-on answer for port 0 carrying 42, the same bytes the split rows deliver
        // in two pieces.
        const QByteArray whole = hex("FE 14 01 4B 00 2A 00 FF");
        QTest::newRow("cut in the header")
            << true << head << 150 << hex("4B 00 2A 00 FF") << 42 << true << 0;
        QTest::newRow("cut in the data")
            << true << hex("FE 14 01 4B 00") << 150 << hex("2A 00 FF") << 42 << true << 0;
        // 499 ms falls inside the 500 ms wait, so the pieces are joined and decoded.
        QTest::newRow("rest just in time")
            << true << hex("FE 14 01 4B 00") << 499 << hex("2A 00 FF") << 42 << true << 0;
        // At 600 ms the head has already been dispatched alone and decoded nothing. SpinEdit9
        // keeps 7 and port 1 is never asked for.
        QTest::newRow("rest too late")
            << true << hex("FE 14 01 4B 00") << 600 << hex("2A 00 FF") << 7 << false << 0;
        // Joined, the second frame's FE would be read as the value 254.
        QTest::newRow("next starts with FE")
            << true << hex("FE 14 01 4B 00") << 150 << whole << 42 << true << 0;
        // With no read running, the head is dispatched at once and its rest cannot complete it.
        QTest::newRow("no read runs")
            << false << head << 150 << hex("4B 00 2A 00 FF") << 7 << false << 0;
        // The volume answer has no read row: it is dispatched at once, and
        // its data byte reads as 0.
        QTest::newRow("not an editor read's answer")
            << true << hex("FE 15 01 61") << 150 << hex("14 00 FF") << 7 << false << 0;
        // Dispatched whole, the same answer moves the master volume slider to 20.
        QTest::newRow("same volume answer whole")
            << true << hex("FE 15 01 61 14 00 FF") << 150 << QByteArray() << 7 << false << 20;
    }
    void splitAnswers()
    {
        QFETCH(bool, reading);
        QFETCH(QByteArray, first);
        QFETCH(int, gapMs);
        QFETCH(QByteArray, second);
        EditorFixture f;
        f.connectModel(9);
        f.port.setPeer({});
        // SpinEdit9 is port 0's switch-on spin; 7 marks "not decoded".
        f.editor().page<console::DelayPage>().SpinEdit9->setValue(7);
        if (reading)
            f.editor().InvtDis();
        f.port.inject(first);
        if (!second.isEmpty())
            f.port.inject(second, gapMs);
        // Moving 2000 ms ahead runs out any 500 ms wait, so every row has finished dispatching
        // before the checks.
        f.clock.advance(2000);
        QTEST(f.spin("SpinEdit9"), "spin9");
        // True only when port 0's answer was decoded and the chain asked for port 1 and nothing
        // else.
        QTEST(f.sentPayloads() == QStringList{"20 75 1"}, "asksNext");
        QTEST(f.form->TrackBarVol->value(), "volume");
    }

    // ---- the model's settings ------------------------------------------

    void modelSettings_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("legendStart"); // Label54
        QTest::addColumn<QString>("edit8");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("sg1Row1");
        QTest::addColumn<QString>("sg2Row5");
        QTest::addColumn<QString>("mode"); // Edit15
        // Each list groups one port's label edit with its two spins, so a row can mark a whole
        // port hidden or shown.
        const QStringList port3 = {"Edit14", "SpinEdit22", "SpinEdit23"};
        const QStringList port2 = {"Edit4", "SpinEdit11", "SpinEdit15"};
        const QStringList ports89 = {"Edit16",     "Edit17",     "SpinEdit3",
                                     "SpinEdit28", "SpinEdit29", "SpinEdit30"};
        const QStringList port10 = {"Edit18", "SpinEdit31", "SpinEdit32"};
        const QStringList port67 = {"Edit8", "SpinEdit20", "SpinEdit21"};
        QTest::newRow("1 Tolva") << 1 << false << QStringLiteral("设置向导")
                                 << QStringLiteral("0： 主机本身       1：投影        4") << "7"
                                 << (port3 + port2 + ports89 + port10 +
                                     QStringList{"SpinEdit7", "SpinEdit8", "SpinEdit24",
                                                 "SpinEdit25", "GroupBox13"})
                                 << (port67 + QStringList{"GroupBox15"}) << "19 52 1"
                                 << "20 64 4"
                                 << "6";
        QTest::newRow("1 Brenik") << 1 << true << QStringLiteral("设置向导")
                                  << QStringLiteral("0： 主机本身       1：投影        4") << "7"
                                  << QStringList{"SpinEdit24", "GroupBox13"}
                                  << QStringList{"SpinEdit7", "SpinEdit8"} << "19 52 1"
                                  << "20 64 4"
                                  << "6";
        QTest::newRow("6 Sarmo") << 6 << false << QStringLiteral("设置向导")
                                 << QStringLiteral("0： 主机本身     1：投影机      2：设备") << "6"
                                 << (ports89 + port10 + QStringList{"SpinEdit25", "GroupBox15"})
                                 << (port3 + port2 + port67 + QStringList{"GroupBox13"}) << "0 0 0"
                                 << "0 0 0"
                                 << "7";
        QTest::newRow("8 Quelt") << 8 << false << QStringLiteral("设置向导")
                                 << QStringLiteral("0： 主机本身     1：投影机      2：设备") << "6"
                                 << (ports89 + port10 +
                                     QStringList{"SpinEdit25", "GroupBox13", "GroupBox15"})
                                 << (port3 + port2 + port67) << "19 52 1"
                                 << "0 0 0"
                                 << "6";
        QTest::newRow("9 Dovra") << 9 << false << QStringLiteral("设置向导")
                                 << QStringLiteral("0： 主机本身  1：投影机   2：设备    4") << "7"
                                 << (port3 + port10 + QStringList{"SpinEdit24"})
                                 << (port2 + ports89 + port67 + QStringList{"SpinEdit25"})
                                 << "20 81 7"
                                 << "0 0 0"
                                 << "6";
        QTest::newRow("10 Varnel") << 10 << false << QStringLiteral("设置向导")
                                   << QStringLiteral("0： 主机本身  1：投影机   2：设备    4")
                                   << "7" << (port3 + QStringList{"SpinEdit24"})
                                   << (port2 + ports89 + port10 + port67) << "20 81 7"
                                   << "0 0 0"
                                   << "6";
        QTest::newRow("16 Lumet") << 16 << false << QStringLiteral("设置向导")
                                  << QStringLiteral("0： 主机本身       1：投影机/设备") << "7"
                                  << (port67 + port3 + port2 + ports89 + port10 +
                                      QStringList{"SpinEdit8", "SpinEdit24", "GroupBox15"})
                                  << QStringList{"SpinEdit7"} << "19 52 1"
                                  << "0 0 0"
                                  << "6";
        // Model 18's caption starts with a blank, and the comparison is exact.
        QTest::newRow("18 Pirak") << 18 << false << QStringLiteral(" 设置向导")
                                  << QStringLiteral("0： 主机本身       1：投影机        2") << "7"
                                  << (port67 + port3 + ports89 + port10 +
                                      QStringList{"SpinEdit8", "SpinEdit24", "GroupBox15"})
                                  << (port2 + QStringList{"SpinEdit7"}) << "0 0 0"
                                  << "0 0 0"
                                  << "7";
    }
    void modelSettings()
    {
        QFETCH(int, model);
        QFETCH(bool, brenik);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, shown);
        EditorFixture f;
        f.connectModel(model, brenik);
        console::TSetup& e = f.editor();
        QTEST(e.windowTitle(), "caption");
        QFETCH(QString, legendStart);
        // Only the start of Label54 is fixed per model, so the check is a prefix match that prints
        // the full text on failure.
        QVERIFY2(e.page<console::DelayPage>().Label54->text().startsWith(legendStart),
                 qPrintable(e.page<console::DelayPage>().Label54->text()));
        QTEST(e.page<console::DelayPage>().Edit8->text(), "edit8");
        for (const QString& name : hidden)
            QVERIFY2(f.control<QWidget>(name)->isHidden(), qPrintable(name));
        for (const QString& name : shown)
            QVERIFY2(!f.control<QWidget>(name)->isHidden(), qPrintable(name));
        // Joins a grid row's three columns with blanks, for example "19 52 1".
        const auto row = [](platform::StringGrid* g, int r) {
            return QStringList{g->cell(1, r), g->cell(2, r), g->cell(3, r)}.join(' ');
        };
        QTEST(row(e.page<console::CommandListPage>().SG1, 1), "sg1Row1");
        QTEST(row(e.page<console::CommandListPage>().SG2, 5), "sg2Row5");
        QTEST(e.page<console::CommandListPage>().Edit15->text(), "mode");
    }

    // Settings that set values: start-up state and volumes.
    void modelValues()
    {
        EditorFixture f;
        // Model 8's settings preset the start-up channels, source and volumes, and leave Label90
        // empty.
        f.connectModel(8);
        console::TSetup& e = f.editor();
        QCOMPARE(f.spin("SpinEdit4"), 1);
        QCOMPARE(f.spin("SpinEdit5"), 6);
        QCOMPARE(f.spin("SpinEdit6"), 1);
        QCOMPARE(e.page<console::StartupPage>().CB1->currentIndex(), 1);
        QCOMPARE(f.spin("SpinEdit7"), 16);
        QCOMPARE(f.spin("SpinEdit8"), 8);
        QCOMPARE(f.spin("SpinEdit24"), 8);
        QVERIFY(e.page<console::StartupPage>().Label90->text().isEmpty());
    }

    // Labels of controls a model hides are emptied; model 1 without Brenik
    // loses its volume labels too.
    void modelLabels()
    {
        EditorFixture f;
        f.connectModel(1);
        // On model 1 without the second connectModel flag, all four start-up labels are empty.
        for (const char* name : {"Label11", "Label12", "Label89", "Label90"})
            QVERIFY2(f.control<QLabel>(name)->text().isEmpty(), name);
        EditorFixture g;
        g.connectModel(9);
        // Model 9 keeps Label11 and Label90 but empties Label89.
        QCOMPARE(g.editor().page<console::StartupPage>().Label11->text(), QStringLiteral("主音量"));
        QVERIFY(g.editor().page<console::StartupPage>().Label89->text().isEmpty());
        QCOMPARE(g.editor().page<console::StartupPage>().Label90->text(),
                 QStringLiteral("电视频道"));
    }

    // The alarm flags belong to the security settings on the security firmware.
    void alarmGroupFollowsFirmware()
    {
        EditorFixture f;
        f.connectModel(9, false, true);
        // On the security firmware the alarm group stays visible but is disabled.
        QVERIFY(!f.editor().page<console::StartupPage>().GroupBox15->isEnabled());
        EditorFixture g;
        g.connectModel(9, false, false);
        QVERIFY(g.editor().page<console::StartupPage>().GroupBox15->isEnabled());
    }

private:
    // Gives every start-up control a distinct value so each byte in startupWrite_data traces back
    // to one control.
    static void TSetupValues(EditorFixture& f)
    {
        console::TSetup& e = f.editor();
        e.page<console::StartupPage>().SpinEdit4->setValue(1);
        e.page<console::StartupPage>().SpinEdit5->setValue(2);
        e.page<console::StartupPage>().SpinEdit6->setValue(3);
        e.page<console::StartupPage>().CB1->setCurrentIndex(3);
        e.page<console::StartupPage>().SpinEdit7->setValue(11);
        e.page<console::StartupPage>().SpinEdit8->setValue(12);
        e.page<console::StartupPage>().SpinEdit24->setValue(13);
        e.page<console::StartupPage>().SpinEdit25->setValue(99);
        e.page<console::StartupPage>().CheckBox46->setChecked(true);
        e.page<console::StartupPage>().CheckBox47->setChecked(false);
        e.page<console::StartupPage>().CheckBox48->setChecked(true);
    }
};

// QTEST_MAIN runs every private slot. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestEditorPower)
#include "tst_editorpower.moc"
