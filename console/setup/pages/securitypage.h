// TabSheet17 安防设置: the flag rows of the security inputs and their linkage
// commands, which only the security firmware has.
#pragma once

#include "console/setup/pages/editorpage.h"
#include "console/setup/securityflags.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform
{
class StringGrid;
}

namespace console
{

class SecurityPage : public EditorPage
{
    Q_OBJECT
public:
    SecurityPage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;

    void Button50Click(); // security flags 读取
    void Button51Click(); // security flags 写入
    void Button52Click(); // linkage 读取
    void Button53Click(); // linkage 写入
    // Packers of the four security flag rows (boxes → byte, bit 0 first) and
    // their unpackers (byte → boxes): 状态反向, 防区有效, 24小时布防, 初始状态.
    int Setbit_anfang1();
    int Setbit_anfang2();
    int Setbit_anfang3();
    int Setbit_anfang4();
    void BbitTOint_Anfang1(quint8 value);
    void BbitTOint_Anfang2(quint8 value);
    void BbitTOint_Anfang3(quint8 value);
    void BbitTOint_Anfang4(quint8 value);
    [[nodiscard]] WriteCheckPlan securityFlagsCheck();
    [[nodiscard]] WriteCheckPlan linkageCheck();

    // CheckBox54 .. CheckBox85: four rows of eight, bit order.
    std::array<std::array<QCheckBox*, 8>, 4> securityFlagBoxes{};
    // Input captions above the boxes; Label65, Label62, Label96, Label97 are 投影2, 防区2..4.
    std::array<QLabel*, 8> securityInputLabels{};
    QPushButton *Button50 = nullptr, *Button51 = nullptr;
    platform::StringGrid* afsg = nullptr; // linkage commands
    QPushButton *Button52 = nullptr, *Button53 = nullptr;

private:
    void build();
    // Model captions and the security buttons, which only the security firmware has.
    void adaptToController();
    int packSecurityFlags(int row);
    void unpackSecurityFlags(int row, quint8 value);
    [[nodiscard]] QStringList linkageCells() const;
    [[nodiscard]] security::SecurityValues shown();
    void show(const security::SecurityValues& v);
};

} // namespace console
