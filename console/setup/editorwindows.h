// EditorWindows, the windows the parameter editor opens but does not own.
#pragma once

class QDialog;

namespace console
{

class TFormDlg;

// The wizards (made above the editor) and the row-range dialog, as the main
// window provides them. A window not made (yet, or any more) is null.
class EditorWindows
{
public:
    virtual ~EditorWindows() = default;
    [[nodiscard]] virtual QDialog* codeWizard() = 0;     // the RS-232 code wizard
    [[nodiscard]] virtual QDialog* templateWizard() = 0; // the set-up template wizard
    [[nodiscard]] virtual QDialog* customWizard() = 0;   // the custom set-up wizard
    [[nodiscard]] virtual TFormDlg* rowRangeDialog() = 0;
};

} // namespace console
