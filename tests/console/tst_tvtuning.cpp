// The TV tuning core: frequency text <-> code and the payloads.
#include "console/tv/tvtuning.h"

#include <QTest>

using namespace console::tv;

// Lets Payload be a column type, so payloads_data can store it and QFETCH and QTEST can read it
// back.
Q_DECLARE_METATYPE(Payload)

class TestTvTuning : public QObject
{
    Q_OBJECT
private slots:
    void frequencyCode_data();
    void frequencyCode();
    void frequencyText_data();
    void frequencyText();
    void everyCodeSurvivesItsText();
    void payloads_data();
    void payloads();
};

// -1: refused.
void TestTvTuning::frequencyCode_data()
{
    // Each accepted code is the frequency in MHz times 16, that is, in sixteenths of a MHz: 49.75
    // × 16 = 796, 62.5 × 16 = 1000, and 4095.9375 × 16 = 65535, the largest 16-bit value.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("49.75") << "49.75" << 796;
    QTest::newRow("471.25") << "471.25" << 7540;
    QTest::newRow("whole MHz") << "100" << 1600;
    QTest::newRow("one step") << "0.0625" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("blanks around") << " 62.5 " << 1000;
    QTest::newRow("exponent") << "4.975e1" << 796;
    QTest::newRow("highest code") << "4095.9375" << 0xFFFF;
    // A decimal that exceeds 100.0625 only by a rounding trace still gives 1601. 100.1 is 1601.6
    // sixteenths, which is off the 1/16 grid, so it is refused.
    QTest::newRow("rounding trace of the decimal text") << "100.06250000000001" << 1601;
    QTest::newRow("not a multiple of 1/16") << "100.1" << -1;
    QTest::newRow("49.7") << "49.7" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank") << "   " << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("number and unit") << "49.75MHz" << -1;
    QTest::newRow("comma decimal") << "49,75" << -1;
    // 4096 × 16 = 65536, one more than a quint16 holds.
    QTest::newRow("4096, past 16 bits") << "4096" << -1;
    QTest::newRow("far past 16 bits") << "1e20" << -1;
    QTest::newRow("negative") << "-49.75" << -1;
    QTest::newRow("negative step") << "-0.0625" << -1;
    QTest::newRow("infinity") << "inf" << -1;
    QTest::newRow("not a number") << "nan" << -1;
}

void TestTvTuning::frequencyCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const std::optional<quint16> got = console::tv::frequencyCode(text);
    // A code of -1 in the data stands for refusal, so only rows with a code of 0 or more expect a
    // value.
    QCOMPARE(got.has_value(), code >= 0);
    if (got)
        QCOMPARE(int(*got), code);
}

void TestTvTuning::frequencyText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("796") << 796 << "49.75";
    QTest::newRow("7540") << 7540 << "471.25";
    QTest::newRow("whole") << 1600 << "100";
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("highest") << 0xFFFF << "4095.9375";
}

void TestTvTuning::frequencyText()
{
    QFETCH(int, code);
    QTEST(console::tv::frequencyText(quint16(code)), "text");
}

void TestTvTuning::everyCodeSurvivesItsText()
{
    // Goes through every code from 0 to kMaxCode, so frequencyText must always give text that
    // frequencyCode reads back as the same code.
    for (int code = 0; code <= kMaxCode; ++code) {
        const std::optional<quint16> back =
            console::tv::frequencyCode(console::tv::frequencyText(quint16(code)));
        if (!back || *back != code)
            QFAIL(qPrintable(
                QStringLiteral("code %1 came back as %2").arg(code).arg(back ? int(*back) : -1)));
    }
}

void TestTvTuning::payloads_data()
{
    QTest::addColumn<Payload>("payload");
    QTest::addColumn<Payload>("expected");
    QTest::newRow("channel 0") << channelPayload(0) << Payload{16, 24, 0};
    QTest::newRow("channel 31") << channelPayload(31) << Payload{16, 24, 31};
    // The tune payload carries the code high byte first: 796 = 3 × 256 + 28 and 7540 = 29 × 256 +
    // 116. It leads with 16, 30 where the channel payload leads with 16, 24.
    QTest::newRow("tune 49.75") << tunePayload(796) << Payload{16, 30, 3, 28};
    QTest::newRow("tune 471.25") << tunePayload(7540) << Payload{16, 30, 29, 116};
    QTest::newRow("tune highest") << tunePayload(0xFFFF) << Payload{16, 30, 255, 255};
    // Only the last byte tells the scans apart: 1 for quick and 0 for full.
    QTest::newRow("quick scan") << scanPayload(ScanKind::Quick) << Payload{16, 46, 1};
    QTest::newRow("full scan") << scanPayload(ScanKind::Full) << Payload{16, 46, 0};
}

void TestTvTuning::payloads()
{
    QFETCH(Payload, payload);
    QTEST(payload, "expected");
}

QTEST_GUILESS_MAIN(TestTvTuning)
#include "tst_tvtuning.moc"
