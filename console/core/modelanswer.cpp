/*
 * Turns the data bytes of two controller answers into plain structs for the windows.
 * parseModelAnswer reads the write-protect byte and the model bytes 3 to 5 into a model code,
 * flags and translated labels. modelName maps those same codes back to a display name.
 * parsePanelInfo checks two marker bytes before reading material and key counts. The functions
 * share no state and read only through AnswerView::data.
 */
#include "console/core/modelanswer.h"
#include <QCoreApplication>

namespace console
{

namespace
{
constexpr int kPanelMarker1 = 76;
constexpr int kPanelMarker2 = 116;
} // namespace

ModelAnswer parseModelAnswer(const busframe::AnswerView& a)
{
    ModelAnswer m;
    // Only 0 and 255 change the picture; any other byte 0 leaves writeProtectPicture at -1, so the
    // caller keeps the current padlock.
    if (a.data(0) == 0)
        m.writeProtectPicture = 0;
    else if (a.data(0) == 255)
        m.writeProtectPicture = 1;

    const int b3 = a.data(3);
    const int b4 = a.data(4);
    const int b5 = a.data(5);
    // Set before the chain so every matching branch needs no assignment; only the final else
    // clears it.
    m.recognised = true;
    if (b3 == 9 || b3 == 10 || b3 == 8) {
        m.modelCode = b3;
        m.hasVariantFlags = true;
        // Only the low four bits count: bit 0 digital, bit 1 network (label only), bit 2 TV.
        // Example: byte 6 = 0x15 gives flags 5, so digitalEdition 1, tvModule 1 and the text
        // 数码电视中控.
        const int flags = a.data(6) & 0x0F;
        m.digitalEdition = (flags & 1) ? 1 : 0;
        m.tvModule = (flags & 4) ? 1 : 0;
        if (flags & 1)
            m.productText += QCoreApplication::translate("Modelanswer", "数码");
        if (flags & 2)
            m.productText += QCoreApplication::translate("Modelanswer", "网络");
        if (flags & 4)
            m.productText += QCoreApplication::translate("Modelanswer", "电视");
        m.productText += QCoreApplication::translate("Modelanswer", "中控");
    } else if (b3 == 6) {
        m.modelCode = 6;
        m.productText = QCoreApplication::translate("Modelanswer", "Sarmo 中控");
    } else if (b3 == 1 && b4 == 0 && b5 == 0) {
        m.modelCode = 1;
        m.productText = QCoreApplication::translate("Modelanswer", "Tolva 中控");
    } else if (b3 == 1 && b4 == 1 && b5 == 0) {
        m.modelCode = 1;
        // Brenik shares code 1 with Tolva; only this flag tells them apart, and modelName needs it
        // as its second argument.
        m.brenikVariant = true;
        m.productText = QCoreApplication::translate("Modelanswer", "Brenik 中控");
    } else if (b3 == 0 && b4 == 8) {
        // Codes 18 and 16 are picked here, not read from byte 3; byte 5 is not checked in these
        // two branches.
        m.modelCode = 18;
        m.productText = QCoreApplication::translate("Modelanswer", "小型中控 Pirak");
    } else if (b3 == 0 && b4 == 6) {
        m.modelCode = 16;
        m.productText = QCoreApplication::translate("Modelanswer", " 微型中控 Lumet");
    } else {
        m.recognised = false;
    }
    // The three bytes are joined in decimal with no separator, so bytes 9, 0, 0 give "型号: 900".
    if (m.recognised)
        m.modelText =
            QCoreApplication::translate("Modelanswer", "型号: %1%2%3").arg(b3).arg(b4).arg(b5);
    return m;
}

// Takes the codes parseModelAnswer puts in modelCode; brenik matters only for code 1, and any
// other code, 0 included, gives an empty string.
QString modelName(int code, bool brenik)
{
    switch (code) {
    case 1:
        return brenik ? QStringLiteral("Brenik") : QStringLiteral("Tolva");
    case 6:
        return QStringLiteral("Sarmo");
    case 8:
        return QStringLiteral("Quelt");
    case 9:
        return QStringLiteral("Dovra");
    case 10:
        return QStringLiteral("Varnel");
    case 16:
        return QStringLiteral("Lumet");
    case 18:
        return QStringLiteral("Pirak");
    default:
        return {};
    }
}

PanelInfo parsePanelInfo(const busframe::AnswerView& a)
{
    PanelInfo p;
    // If either marker differs, the result keeps all its defaults: no text and bigPanel false.
    p.valid = a.data(2) == kPanelMarker1 && a.data(3) == kPanelMarker2;
    if (!p.valid)
        return p;
    // Key counts from bytes 5 and 6 are joined as digits, so 4 and 8 read "48键面板".
    const QString keys =
        QCoreApplication::translate("Modelanswer", "%1%2键面板").arg(a.data(5)).arg(a.data(6));
    if (a.data(4) == 0) {
        p.materialKnown = true;
        p.panelText = QCoreApplication::translate("Modelanswer", "面板类别: ") + keys;
        // A standard panel counts as big only with 47 or 48 keys.
        p.bigPanel = a.data(5) == 4 && (a.data(6) == 7 || a.data(6) == 8);
    } else if (a.data(4) == 1) {
        p.materialKnown = true;
        p.aluminium = true;
        p.bigPanel = true;
        p.panelText = QCoreApplication::translate("Modelanswer", "面板类别: 铝 ") + keys;
    }
    // With byte 4 neither 0 nor 1, the result is valid but materialKnown is false, panelText is
    // empty and bigPanel is false.
    return p;
}

} // namespace console
