#pragma once

#include "busframe/frame.h"
#include "platform/uitext.h"

#include <QString>

namespace console
{

// What a model answer (module 20, command 28) says, read without side effects.
struct ModelAnswer {
    // Write-protection picture: 0 red open padlock, 1 yellow closed padlock,
    // -1 leave it as it is.
    int writeProtectPicture = -1;
    bool recognised = false;
    int modelCode = 0;
    bool brenikVariant = false;
    // Models 9, 10 and 8 carry the digital and TV flags in data byte 6.
    bool hasVariantFlags = false;
    int digitalEdition = 0;
    int tvModule = 0;
    QString modelText;   // "型号: " + data bytes 3, 4, 5 in decimal
    QString productText; // what follows "产品类别:"
};

[[nodiscard]] ModelAnswer parseModelAnswer(const busframe::AnswerView& answer);

// The name of a model code as a model answer gives it ("Dovra", "Brenik", ...);
// empty for a code no answer gives.
[[nodiscard]] QString modelName(int code, bool brenik);

// The main window's part of a panel-information answer (module 2, command 181).
struct PanelInfo {
    bool valid = false;         // data bytes 2 and 3 are the markers 76, 116
    bool materialKnown = false; // data byte 4 is 0 (standard) or 1 (aluminium)
    bool aluminium = false;
    // Seven device keys: an aluminium panel, or a standard one of 47 or 48 keys.
    bool bigPanel = false;
    QString panelText; // "面板类别: ..." when the material is known
};

[[nodiscard]] PanelInfo parsePanelInfo(const busframe::AnswerView& answer);

inline const platform::UiText kProductPrefix{"Modelanswer",
                                             QT_TRANSLATE_NOOP("Modelanswer", "产品类别:")};

} // namespace console
