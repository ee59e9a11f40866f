// TMoyBtNa, the editor of one button's caption and stored commands.
#pragma once

#include "console/buttons/buttonkey.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace console
{

class ButtonPanels;
class CommandLibrary;
struct ButtonRecord;
struct ConsoleContext;

// The button data editor "按键数据": shows one CmdData row and stores it. Not
// modal; stays on top of the console.
class TMoyBtNa : public QWidget
{
    Q_OBJECT
public:
    explicit TMoyBtNa(ConsoleContext& ctx, QWidget* parent = nullptr);

    // Panels refreshed after a save (at the device page on show).
    void setPanels(ButtonPanels* panels);

    void clearjiemian();
    // Clears the editor and fills it from the row with that key (the caller
    // then shows the editor).
    void load_button_data(const ButtonKey& key);
    void showEditor();

    // "修    改": checks every field, stores the row, refreshes the panels and
    // closes. A bad field is named in a message and nothing is stored.
    void Button1Click();
    // "取    消"
    void Button2Click();

    QLineEdit* Edit2 = nullptr; // ZhuButtonID, read-only
    QLineEdit* Edit3 = nullptr; // ButtonID, read-only
    QLineEdit* Edit4 = nullptr; // Buttonname
    QCheckBox* CheckBox1 = nullptr;
    // Edit5 … Edit44; index = the number in the name. Null where unused.
    std::array<QLineEdit*, 45> edits{};
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // Fields of slot n (1…10): module, command, parameter, delay.
    [[nodiscard]] QLineEdit* commandEdit(int slot, int part) const;
    [[nodiscard]] QLineEdit* delayEdit(int slot) const;

private:
    void buildUi();
    bool readRecord(ButtonRecord& out);

    ConsoleContext& m_ctx;
    ButtonPanels* m_panels = nullptr;
};

} // namespace console
