// CodePage, the editor's 232码 tab: the RS-232 code table in StringGrid1, its
// range read and write, the port modes and the *.dat side file.
#pragma once

#include "console/setup/codetable.h"
#include "console/setup/pages/editorpage.h"

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform
{
class StringGrid;
}

namespace console
{

class CodePage : public EditorPage
{
    Q_OBJECT
public:
    CodePage(TSetup& editor, ConsoleContext& ctx);

    void addReadRows() override;
    void applyModel(const EditorModelSettings& s) override;

    void Button17Click(); // code rows 读取
    void Button18Click(); // code rows 写入
    void Button19Click(); // 打开 *.dat
    void Button20Click(); // 保存 *.dat
    void Button38Click(); // 232码写入向导
    // Image → grid, and grid → image (nullopt, or why nothing was taken).
    void ShowCodeTable();
    std::optional<QString> GridToCodeTable();
    // Sends the request of one code row ("正在读取数据!...").
    void ReadCodeRow(int row);

    [[nodiscard]] codes::PortModes portModes() const;
    void showPortModes(const codes::PortModes& modes);

    platform::StringGrid* StringGrid1 = nullptr;
    // Baud and parity of ports 1, 2 and 3.
    QComboBox *ComboBox1 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr,
              *ComboBox8 = nullptr, *ComboBox9 = nullptr, *ComboBox10 = nullptr;
    QLabel *Label66 = nullptr, *Label67 = nullptr, *Label83 = nullptr, *Label84 = nullptr;
    QPushButton *Button17 = nullptr, *Button18 = nullptr, *Button19 = nullptr, *Button20 = nullptr;
    QPushButton* Button38 = nullptr;
    codes::CodeTable CodeTable;
    codes::RangeRead codeRead;

private:
    void buildGrid();
    void codeRowAnswer(const busframe::AnswerView& a);
    // Reads the code rows of `range`, then the port modes.
    void readCodeRows(const RowRange& range);
    [[nodiscard]] WriteCheckPlan codeRowsCheck(const RowRange& range);
};

} // namespace console
