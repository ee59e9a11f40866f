// TForm8, the password window that guards both kinds of settings.
#pragma once

#include "console/access/settingschoice.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace console
{

struct ConsoleContext;

// "口令输入": checks the settings password and opens what was chosen in the
// settings-kind window: the parameter editor (through the read-first hint
// unless that is switched off) or software settings mode.
class TForm8 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm8(ConsoleContext& ctx, QWidget* parent = nullptr);
    // The settings-kind window whose choice the password opens.
    void setSettingsChoice(TfrmChoseSetup* choice) { m_settingsChoice = choice; }

    void FormShow();
    void Edit1Change();
    void Edit1KeyPress(); // Enter in the password field
    void Button1Click();  // "确定"
    void Button2Click();  // "取消"

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr; // the password, never shown
    QLabel* Label2 = nullptr;   // red message
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

signals:
    // The password opened controller settings and the hint is switched off:
    // the parameter editor is to be shown (modally; the signal returns when it closed).
    void parameterEditorRequested();
    // The password opened software settings.
    void settingsModeRequested();
    // The password opened controller settings with the hint switched on.
    void readFirstHintRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] bool passwordAccepted();
    void openControllerSettings();

    ConsoleContext& m_ctx;
    QPointer<TfrmChoseSetup> m_settingsChoice;
};

} // namespace console
