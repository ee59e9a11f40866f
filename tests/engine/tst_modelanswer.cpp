/*
 * Checks parseModelAnswer and parsePanelInfo on hand-built frames. Each data row gives a chunk
 * plus every field expected back, and each test slot compares the fields one by one with QTEST
 * against the column of the given name.
 */
#include "console/core/modelanswer.h"
#include "support/fakeport.h"

#include <QtTest>

using testsupport::hex;

// Model and panel answers read without a window.
class TestModelAnswer : public QObject
{
    Q_OBJECT
private slots:
    void model_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("recognised");
        // Column names differ from the fields they are checked against in model(). conxh holds
        // modelCode, brenik brenikVariant, variant hasVariantFlags, shuma digitalEdition and
        // picture writeProtectPicture.
        QTest::addColumn<int>("conxh");
        QTest::addColumn<bool>("brenik");
        QTest::addColumn<bool>("variant");
        QTest::addColumn<int>("shuma");
        QTest::addColumn<int>("tv");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("picture");
        // data bytes 0..6 follow FE 14 01 1C
        QTest::newRow("9 digital and tv") << hex("FE 14 01 1C 00 00 00 09 00 00 05") << true << 9
                                          << false << true << 1 << 1 << "型号: 900"
                                          << "数码电视中控" << 0;
        // Data byte 0 is FF, yet the digital and tv flags are expected to be 0. The model text
        // joins the code with data bytes 4 and 5: 10, 3, 1 gives "1031".
        QTest::newRow("10 network only, high bits ignored")
            << hex("FE 14 01 1C FF 00 00 0A 03 01 FA") << true << 10 << false << true << 0 << 0
            << "型号: 1031"
            << "网络中控" << 1;
        // Data byte 0 is 05, yet neither the digital nor the tv flag is expected, and data byte 6
        // (08) is expected to give picture -1.
        QTest::newRow("8 bit 3 ignored") << hex("FE 14 01 1C 05 00 00 08 00 00 08") << true << 8
                                         << false << true << 0 << 0 << "型号: 800"
                                         << "中控" << -1;
        // Models 6, 1 and 0 expect no variant flags, unlike 8, 9 and 10. Here 6, 7, 7 gives "677".
        QTest::newRow("6") << hex("FE 14 01 1C 00 00 00 06 07 07 05") << true << 6 << false << false
                           << 0 << 0 << "型号: 677"
                           << "Sarmo 中控" << 0;
        // This chunk ends after data byte 5, and picture is expected to be 0.
        QTest::newRow("1 Tolva") << hex("FE 14 01 1C 00 00 00 01 00 00") << true << 1 << false
                                 << false << 0 << 0 << "型号: 100"
                                 << "Tolva 中控" << 0;
        QTest::newRow("1 Brenik") << hex("FE 14 01 1C 00 00 00 01 01 00") << true << 1 << true
                                  << false << 0 << 0 << "型号: 110"
                                  << "Brenik 中控" << 0;
        // With data byte 3 at 0, the expected code is 10 plus data byte 4: 8 gives 18, with text
        // "083".
        QTest::newRow("0 8 Pirak") << hex("FE 14 01 1C 00 00 00 00 08 03") << true << 18 << false
                                   << false << 0 << 0 << "型号: 083"
                                   << "小型中控 Pirak" << 0;
        QTest::newRow("0 6 Lumet") << hex("FE 14 01 1C 00 00 00 00 06 00") << true << 16 << false
                                   << false << 0 << 0 << "型号: 060"
                                   << " 微型中控 Lumet" << 0;
        // Combinations outside the known ones are expected unrecognised, with every field at zero
        // or empty.
        QTest::newRow("1 2 0 unknown")
            << hex("FE 14 01 1C 00 00 00 01 02 00") << false << 0 << false << false << 0 << 0 << ""
            << "" << 0;
        QTest::newRow("1 1 1 unknown")
            << hex("FE 14 01 1C 00 00 00 01 01 01") << false << 0 << false << false << 0 << 0 << ""
            << "" << 0;
        QTest::newRow("cut short: zeros, unknown")
            << hex("FE 14 01 1C") << false << 0 << false << false << 0 << 0 << ""
            << "" << 0;
    }

    void model()
    {
        QFETCH(QByteArray, chunk);
        const auto m = console::parseModelAnswer(busframe::AnswerView(chunk));
        QTEST(m.recognised, "recognised");
        QTEST(m.modelCode, "conxh");
        QTEST(m.brenikVariant, "brenik");
        QTEST(m.hasVariantFlags, "variant");
        QTEST(m.digitalEdition, "shuma");
        QTEST(m.tvModule, "tv");
        QTEST(m.modelText, "model");
        QTEST(m.productText, "product");
        QTEST(m.writeProtectPicture, "picture");
    }

    void panel_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("alu");
        QTest::addColumn<QString>("text");
        // Data bytes 2 and 3 (4C 74) are the markers; with 4C 00 the answer is not valid. Data
        // byte 4 picks the material: 01 aluminium, 00 standard.
        QTest::newRow("aluminium 48") << hex("FE 02 01 B5 00 00 4C 74 01 04 08") << true << true
                                      << true << "面板类别: 铝 48键面板";
        QTest::newRow("standard 16") << hex("FE 02 01 B5 00 00 4C 74 00 01 06") << true << true
                                     << false << "面板类别: 16键面板";
        // Valid markers but material 02: the material is not known and panelText stays empty.
        QTest::newRow("material 2")
            << hex("FE 02 01 B5 00 00 4C 74 02 01 06") << true << false << false << "";
        QTest::newRow("no markers")
            << hex("FE 02 01 B5 00 00 4C 00 01 04 08") << false << false << false << "";
    }

    void panel()
    {
        QFETCH(QByteArray, chunk);
        const auto p = console::parsePanelInfo(busframe::AnswerView(chunk));
        QTEST(p.valid, "valid");
        QTEST(p.materialKnown, "known");
        QTEST(p.aluminium, "alu");
        QTEST(p.panelText, "text");
    }
};

QTEST_GUILESS_MAIN(TestModelAnswer)
#include "tst_modelanswer.moc"
