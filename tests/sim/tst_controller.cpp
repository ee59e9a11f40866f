/*
 * Tests sim::Controller by feeding request payloads of module, command and data bytes to
 * answersFor and comparing each answer frame, written as spaced hex, with an expected string.
 * Options start from demoController and are changed per row for firmware, module versions, model,
 * panel and fault settings. Stateful tests send a write first and then a read, checking that the
 * controller keeps what was written. In every expected frame the byte before the closing FF is the
 * low byte of the sum from the module byte to the last data byte: for "FE 15 01 61 10 87 FF",
 * 0x15+0x01+0x61+0x10 = 0x87.
 */
#include "sim/controller.h"

#include "busframe/hexformat.h"
#include "fakeport.h"

#include <QTest>

using sim::Controller;
using sim::ControllerOptions;
using testsupport::hex;

// Lets ControllerOptions be used as a test data column.
Q_DECLARE_METATYPE(ControllerOptions)

static QStringList hexList(const QList<QByteArray>& frames)
{
    // Trimming drops whatever whitespace hexSpaced leaves at the ends, so each frame compares
    // equal to literals like "FE 14 01 ...".
    QStringList out;
    for (const QByteArray& f : frames)
        out << busframe::hexSpaced(f).trimmed();
    return out;
}

static ControllerOptions demoController()
{
    ControllerOptions o;
    o.modelBytes = {9, 0, 0};
    o.edition = sim::edition::kDigital | sim::edition::kTv;
    return o;
}

class TestController : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void modelBytesForEveryCode_data();
    void modelBytesForEveryCode();
    void volumeSetIsEchoedAndReadBack_data();
    void volumeSetIsEchoedAndReadBack();
    void powerAndPresenceAreKept();
    void startupDeviceWrittenIsReported();
    void newParameterRuleRoundTrip();
    void storeWrongKeepsOneByteFlipped_data();
    void storeWrongKeepsOneByteFlipped();
    void unansweredRequestsAreIgnored();
};

void TestController::answers_data()
{
    QTest::addColumn<ControllerOptions>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("expected");

    const ControllerOptions demo = demoController();
    // The firmware 7.2.1 appears as data 07 02 01; the checksum is 0x14+0x01+0x07+0x07+0x02+0x01 =
    // 0x26.
    QTest::newRow("handshake probe")
        << demo << hex("14 07 00") << QStringList{"FE 14 01 07 07 02 01 26 FF"};
    ControllerOptions oldFirmware = demo;
    oldFirmware.firmware = {6, 3, 0};
    QTest::newRow("probe, older firmware")
        << oldFirmware << hex("14 07 00") << QStringList{"FE 14 01 07 06 03 00 25 FF"};
    QTest::newRow("version of panel module")
        << demo << hex("02 07 00") << QStringList{"FE 02 01 07 07 02 01 14 FF"};
    ControllerOptions ownVersion = demo;
    ownVersion.moduleVersions.insert(16, {1, 4, 0});
    // A module with its own entry in moduleVersions answers with that version instead of the
    // firmware.
    QTest::newRow("version of module 16, its own")
        << ownVersion << hex("10 07 00") << QStringList{"FE 10 01 07 01 04 00 1D FF"};
    // Modules 16 and 50 answer with the firmware while 15 and 51 stay silent, so these rows test
    // either side of 16 and of 50.
    QTest::newRow("version of module 50")
        << demo << hex("32 07 00") << QStringList{"FE 32 01 07 07 02 01 44 FF"};
    QTest::newRow("version of module 51") << demo << hex("33 07 00") << QStringList{};
    QTest::newRow("version of module 15") << demo << hex("0F 07 00") << QStringList{};
    // Write protection off, model 9, digital and TV: data 255 0 0 9 0 0 5.
    QTest::newRow("model, digital and TV")
        << demo << hex("14 1C 00") << QStringList{"FE 14 01 1C FF 00 00 09 00 00 05 3E FF"};
    ControllerOptions lumet;
    lumet.modelBytes = {0, 6, 0};
    lumet.writeProtect = 0;
    // Model code 16 is the bytes 0 6 0, so with write protection 0 and no edition bits the data
    // read 00 00 00 00 06 00 00.
    QTest::newRow("model 16, write protection on")
        << lumet << hex("14 1C 00") << QStringList{"FE 14 01 1C 00 00 00 00 06 00 00 37 FF"};
    // Start-up device 1, markers 76 116, standard panel, 4 and 8 keys digits.
    QTest::newRow("panel information, 48-key standard")
        << demo << hex("02 B5 00") << QStringList{"FE 02 01 B5 00 01 4C 74 00 04 08 85 FF"};
    ControllerOptions alu = demo;
    alu.panelMaterial = 1;
    alu.panelKeys = 7;
    // Against the standard row only the last three data bytes change, from 00 04 08 to 01 00 07,
    // and the checksum drops by the same 4, from 0x85 to 0x81.
    QTest::newRow("panel information, aluminium 7 keys")
        << alu << hex("02 B5 00") << QStringList{"FE 02 01 B5 00 01 4C 74 01 00 07 81 FF"};
    QTest::newRow("master volume read")
        << demo << hex("15 61 00") << QStringList{"FE 15 01 61 10 87 FF"};
    QTest::newRow("microphone volume read")
        << demo << hex("15 65 00") << QStringList{"FE 15 01 65 08 83 FF"};
    // A set is answered as a read of the new value: command 0x60 answers as 0x61 and 0x64 as 0x65.
    QTest::newRow("master volume set echoes the read")
        << demo << hex("15 60 1F") << QStringList{"FE 15 01 61 1F 96 FF"};
    QTest::newRow("microphone volume set echoes the read")
        << demo << hex("15 64 00") << QStringList{"FE 15 01 65 00 7B FF"};
    QTest::newRow("power on is silent") << demo << hex("14 52 01") << QStringList{};
    QTest::newRow("PC present is silent") << demo << hex("14 1B 01") << QStringList{};
    QTest::newRow("unknown command is silent") << demo << hex("11 FA 00") << QStringList{};
    QTest::newRow("reader module is not ours") << demo << hex("06 07 00") << QStringList{};
    // A payload with a module but no command is ignored rather than answered.
    QTest::newRow("payload too short") << demo << hex("14") << QStringList{};
}

void TestController::answers()
{
    QFETCH(ControllerOptions, options);
    QFETCH(QByteArray, request);
    QFETCH(QStringList, expected);
    Controller c(options);
    // A fresh controller per row, so no row's writes reach another.
    QCOMPARE(hexList(c.answersFor(request)), expected);
}

void TestController::modelBytesForEveryCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("bytes"); // empty: no such model
    QTest::newRow("1") << 1 << hex("01 00 00");
    QTest::newRow("6") << 6 << hex("06 00 00");
    QTest::newRow("8") << 8 << hex("08 00 00");
    QTest::newRow("9") << 9 << hex("09 00 00");
    QTest::newRow("10") << 10 << hex("0A 00 00");
    QTest::newRow("16") << 16 << hex("00 06 00");
    QTest::newRow("18") << 18 << hex("00 08 00");
    QTest::newRow("2 unknown") << 2 << QByteArray();
    QTest::newRow("0 unknown") << 0 << QByteArray();
}

void TestController::modelBytesForEveryCode()
{
    QFETCH(int, code);
    QFETCH(QByteArray, bytes);
    const auto m = sim::modelBytesForCode(code);
    // An empty expected array means the code has no model; otherwise the first three bytes of the
    // result are compared.
    QCOMPARE(m.has_value(), !bytes.isEmpty());
    if (m)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m->data()), 3), bytes);
}

void TestController::volumeSetIsEchoedAndReadBack_data()
{
    QTest::addColumn<int>("setCommand");
    QTest::addColumn<int>("readCommand");
    // Each row pairs a set command with its read command, 0x60/0x61 for master and 0x64/0x65 for
    // microphone, all on module 21 (0x15).
    QTest::newRow("master") << 96 << 97;
    QTest::newRow("microphone") << 100 << 101;
}

void TestController::volumeSetIsEchoedAndReadBack()
{
    QFETCH(int, setCommand);
    QFETCH(int, readCommand);
    Controller c(demoController());
    // The set answers at once with the read command and the new value 23, and a later read returns
    // the very same frame.
    QCOMPARE(c.answersFor(hex("15") + char(setCommand) + char(23)),
             QList<QByteArray>{sim::answerFrame(21, quint8(readCommand), {23})});
    QCOMPARE(c.answersFor(hex("15") + char(readCommand) + char(0)),
             QList<QByteArray>{sim::answerFrame(21, quint8(readCommand), {23})});
    QCOMPARE(setCommand == 96 ? c.masterVolume() : c.micVolume(), quint8(23));
    // The other volume is untouched.
    QCOMPARE(setCommand == 96 ? c.micVolume() : c.masterVolume(),
             setCommand == 96 ? quint8(8) : quint8(16));
}

void TestController::powerAndPresenceAreKept()
{
    Controller c(demoController());
    QVERIFY(!c.poweredOn());
    // Power on (0x52) and off (0x53) on module 20 change poweredOn without any answer.
    QVERIFY(c.answersFor(hex("14 52 01")).isEmpty());
    QVERIFY(c.poweredOn());
    QVERIFY(c.answersFor(hex("14 53 01")).isEmpty());
    QVERIFY(!c.poweredOn());

    // The data byte of command 0x1B is kept as it is, so 3 reads back as 3 rather than as a
    // true/false flag.
    QCOMPARE(c.pcPresence(), quint8(0));
    (void)c.answersFor(hex("14 1B 01"));
    QCOMPARE(c.pcPresence(), quint8(1));
    (void)c.answersFor(hex("14 1B 03"));
    QCOMPARE(c.pcPresence(), quint8(3));
}

void TestController::startupDeviceWrittenIsReported()
{
    Controller c(demoController());
    // Writing 6 with command 0xB4 is silent but changes the second data byte of the panel answer
    // from 01 to 06, and the checksum by the same 5, from 0x85 to 0x8A.
    QVERIFY(c.answersFor(hex("02 B4 06")).isEmpty());
    QCOMPARE(hexList(c.answersFor(hex("02 B5 00"))),
             QStringList{"FE 02 01 B5 00 06 4C 74 00 04 08 8A FF"});
}

void TestController::newParameterRuleRoundTrip()
{
    // The rule's fields are module 2, read command 161 (0xA1), write command 160 (0xA0), a
    // starting value of one zero byte, and no echo.
    Controller c(demoController());
    // A parameter group added the way later command groups are: 2,160 writes
    // what 2,161 reads, without an echo.
    c.parameters().addRule({2, 161, 160, QByteArray(1, char(0)), false});
    // Before any write the zero byte is read back, with checksum 0x02+0x01+0xA1+0x00 = 0xA4; after
    // writing FF it becomes 0xA3, the low byte of 0x1A3.
    QCOMPARE(hexList(c.answersFor(hex("02 A1 00"))), QStringList{"FE 02 01 A1 00 A4 FF"});
    // The write gets no answer because the rule does not echo.
    QVERIFY(c.answersFor(hex("02 A0 FF")).isEmpty());
    QCOMPARE(hexList(c.answersFor(hex("02 A1 00"))), QStringList{"FE 02 01 A1 FF A3 FF"});
}

void TestController::storeWrongKeepsOneByteFlipped_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("answer");
    // Start-up volumes 21,109 master 20 (0x14), mic 9, reverb 4; read 21,110.
    QTest::newRow("master volume flipped") << "21,109,2"
                                           << "15 6D 14 09 04"
                                           << "15 6E 00"
                                           << "FE 15 01 6E 15 09 04";
    // Index 3 hits the microphone value instead: 0x09 reads back as 0x08.
    QTest::newRow("another byte of the same write") << "21,109,3"
                                                    << "15 6D 14 09 04"
                                                    << "15 6E 00"
                                                    << "FE 15 01 6E 14 08 04";
    // Module 20 command 0x54 is not the faulty 21,109, so C1 reads back through 0x55 unchanged.
    QTest::newRow("another command is kept as written") << "21,109,2"
                                                        << "14 54 C1"
                                                        << "14 55 00"
                                                        << "FE 14 01 55 C1";
    // The five-byte write has no index 9, so every value reads back as written.
    QTest::newRow("past the payload: nothing changes") << "21,109,9"
                                                       << "15 6D 14 09 04"
                                                       << "15 6E 00"
                                                       << "FE 15 01 6E 14 09 04";
}

void TestController::storeWrongKeepsOneByteFlipped()
{
    QFETCH(QString, fault);
    QFETCH(QString, write);
    QFETCH(QString, read);
    QFETCH(QString, answer);
    const QStringList f = fault.split(QLatin1Char(','));
    ControllerOptions o = demoController();
    o.storeWrong =
        ControllerOptions::StoreWrong{quint8(f[0].toUInt()), quint8(f[1].toUInt()), f[2].toInt()};
    Controller c(o);
    (void)c.answersFor(hex(qPrintable(write)));
    const QStringList got = hexList(c.answersFor(hex(qPrintable(read))));
    QCOMPARE(got.size(), 1);
    // The checksum is left out of the comparison.
    QCOMPARE(got[0].left(got[0].size() - 6), answer);
}

void TestController::unansweredRequestsAreIgnored()
{
    ControllerOptions o = demoController();
    // Entries are module and command pairs; 0x6E is the start-up volume read also used by the
    // store-fault rows.
    o.unanswered = {{0x15, 0x6E}};
    Controller c(o);
    QVERIFY(c.answersFor(hex("15 6E 00")).isEmpty());
    // Other requests of the module are answered as before.
    QCOMPARE(c.answersFor(hex("15 65 00")).size(), 1);
}

// Nothing here needs a GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestController)
#include "tst_controller.moc"
