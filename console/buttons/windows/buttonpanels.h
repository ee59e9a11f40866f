#pragma once

#include <QString>
#include <array>
#include <functional>

class QGroupBox;
class QObject;
class QToolButton;
class QWidget;

namespace console
{

class ButtonDb;

// The room buttons of the main window: eleven main buttons (one per device) in
// two columns, and the 22 sub-buttons of the device page GB1. What each button
// says and whether it is shown come from the CmdData rows.
class ButtonPanels
{
public:
    // Creates the main buttons on `mainParent` and the sub-buttons inside `GB1`,
    // all hidden. Both widgets own the buttons.
    ButtonPanels(ButtonDb& db, QWidget* mainParent, QGroupBox* GB1);
    // The same, with the database got from `database` when a row is first
    // needed: building the buttons opens nothing.
    ButtonPanels(std::function<ButtonDb&()> database, QWidget* mainParent, QGroupBox* GB1);

    // Hides the eleven main buttons.
    void Un_visbule_11_button();
    // Shows every main button at its design place.
    void visbule_11_button();
    // Lays out the main buttons the model's main row shows, packed per column.
    void dis_11_buttons(int ConXH, int Shuma, int TV);
    // Captions every main button from the main row, for editing in settings mode.
    void dis_11_buttons_onsetupmodel(int ConXH, int Shuma, int TV);
    // Hides the sub-buttons of the device page ("zi" buttons).
    void Un_visbule_all_zi_button();
    // Shows every sub-button.
    void visbule_all_zi_button();
    // Shows the sub-buttons the page's rows show, with their captions.
    void display_zi_button(int ConXH, int device, int Shuma, int TV);
    // Shows and captions every sub-button of the page, for editing.
    void display_zi_button_onsetupmodel(int ConXH, int device, int Shuma, int TV);

    // Main button of device 1…11, sub-button of ButtonID 21…42; null otherwise.
    [[nodiscard]] QToolButton* mainButton(int deviceNumber) const;
    [[nodiscard]] QToolButton* subButton(int ButtonID) const;
    // Device number of a main button, ButtonID of a sub-button; 0 for others.
    [[nodiscard]] int deviceOf(const QObject* button) const;
    [[nodiscard]] int buttonIdOf(const QObject* button) const;

    // Design geometry of the main buttons.
    static constexpr int kLeftX = 8, kLeftWidth = 105, kLeftPitch = 49;
    static constexpr int kRightX = 568, kRightWidth = 129, kRightPitch = 45;
    static constexpr int kTop = 16, kMainHeight = 41;
    [[nodiscard]] static int designTop(int deviceNumber);

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton36 = nullptr;
    QToolButton* SpeedButton37 = nullptr;
    QToolButton* SpeedButton40 = nullptr;

    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* SpeedButton12 = nullptr;
    QToolButton* SpeedButton13 = nullptr;
    QToolButton* SpeedButton14 = nullptr;
    QToolButton* SpeedButton15 = nullptr;
    QToolButton* SpeedButton16 = nullptr;
    QToolButton* SpeedButton17 = nullptr;
    QToolButton* SpeedButton18 = nullptr;
    QToolButton* SpeedButton19 = nullptr;
    QToolButton* SpeedButton20 = nullptr;
    QToolButton* SpeedButton21 = nullptr;
    QToolButton* SpeedButton28 = nullptr;
    QToolButton* SpeedButton29 = nullptr;
    QToolButton* SpeedButton30 = nullptr;
    QToolButton* SpeedButton31 = nullptr;
    QToolButton* SpeedButton32 = nullptr;
    QToolButton* SpeedButton33 = nullptr;
    QToolButton* SpeedButton34 = nullptr;
    QToolButton* SpeedButton35 = nullptr;
    QToolButton* SpeedButton44 = nullptr;

    // Buttons already placed in each column in the current layout pass.
    int leftCount = 0;
    int rightCount = 0;

private:
    // Places one main button in the packed layout when KeJian (visible) is set.
    void dis_11_buttons_function(int ButtonID, int KeJian, const QString& name);
    // Captions one main button for editing.
    void dis_11_buttons_function_onseuomodel(int ButtonID, const QString& name);
    // Shows or hides one sub-button and sets its caption.
    void display_zi_button_funciton(int ButtonID, bool show, const QString& name);
    void setSubCaption(int ButtonID, const QString& name);

    ButtonDb& db() const { return m_database(); }

    std::function<ButtonDb&()> m_database;
    std::array<QToolButton*, 11> m_main{};
    std::array<QToolButton*, 22> m_sub{}; // index ButtonID - 21
};

} // namespace console
