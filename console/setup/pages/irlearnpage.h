// IrLearnPage, the editor's 红外学习 tab: the device and key choice, learning
// a key's code (with its progress from the controller) and testing it.
#pragma once

#include "console/setup/pages/editorpage.h"

#include <QMap>
#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace console
{

class IrLearnPage : public EditorPage
{
    Q_OBJECT
public:
    IrLearnPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;

    void Button16Click(); // 红外学习
    void Button47Click(); // 红外测试
    // Hides every infrared key button and clears the device (IrBtnInv);
    // selects a device and shows its keys; takes a key's code.
    void IrBtnInv();
    void selectIrDevice(int device);
    void selectIrKey(int button);

    std::array<QRadioButton*, 10> irDevices{}; // by IrDevice 1..9 (index 0 unused)
    QMap<int, QRadioButton*> irKeys;           // RadioButton<n> by n
    QButtonGroup* irKeyGroup = nullptr;
    QPushButton *Button16 = nullptr, *Button47 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLabel* IrHint = nullptr;
    int IrDevice = 0;
    std::array<int, 3> IrLearnCmd{16, 36, 0};
};

} // namespace console
