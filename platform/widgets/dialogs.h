#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace platform
{

enum class MessageIcon { None, Information, Warning, Critical, Question };

// Message boxes and file dialogs. Windows call these instead of QMessageBox and
// QFileDialog, so tests can answer them and read back every text shown.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // A plain box with one OK button. An empty title shows the application title.
    virtual void message(QWidget* parent, const QString& text, const QString& title = {},
                         MessageIcon icon = MessageIcon::None) = 0;
    // Yes/No; true for Yes.
    virtual bool question(QWidget* parent, const QString& text, const QString& title = {},
                          MessageIcon icon = MessageIcon::Question) = 0;
    // Chosen path, or empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    // A folder chosen from `dir` on, or empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // Plays the system's warning sound.
    virtual void beep() = 0;
    // Shows one of the program's own windows modally; returns when it closed.
    virtual void runModal(QDialog& dialog) = 0;
};

class QtDialogs : public Dialogs
{
public:
    void message(QWidget* parent, const QString& text, const QString& title,
                 MessageIcon icon) override;
    bool question(QWidget* parent, const QString& text, const QString& title,
                  MessageIcon icon) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) override;
    void beep() override;
    void runModal(QDialog& dialog) override;
};

} // namespace platform
