#pragma once

#include "platform/widgets/dialogs.h"
#include "platform/widgets/shell.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

namespace testsupport
{

// Answers dialogs from a script and records every one shown.
class ScriptedDialogs : public platform::Dialogs
{
public:
    struct Shown {
        QString kind; // "message", "question", "open", "save", "folder"
        QString text;
        QString title;
        platform::MessageIcon icon = platform::MessageIcon::None;
        QString dir; // the folder or name a file dialog started from
    };

    void message(QWidget* parent, const QString& text, const QString& title,
                 platform::MessageIcon icon) override;
    bool question(QWidget* parent, const QString& text, const QString& title,
                  platform::MessageIcon icon) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) override;
    void beep() override { ++beeps; }
    // Records the window instead of blocking, then runs whileModal if set.
    void runModal(QDialog& dialog) override
    {
        modals.append(&dialog);
        if (whileModal)
            whileModal(dialog);
    }

    // Answers to questions in order; when used up, defaultAnswer.
    QList<bool> answers;
    bool defaultAnswer = true;
    // Paths returned by open/save dialogs in order; when used up, "" (cancelled).
    QStringList files;
    // Folders returned by folder dialogs in order; when used up, "" (cancelled).
    QStringList folders;
    // Runs while a message box is "open" (a nested event loop in the program).
    std::function<void(const Shown&)> whileShown;

    // Runs while a window is "shown modally".
    std::function<void(QDialog&)> whileModal;
    QList<QDialog*> modals; // windows shown modally, in order

    QList<Shown> shown;
    int beeps = 0;

    [[nodiscard]] QStringList texts() const;
    [[nodiscard]] QStringList messages() const; // texts of plain message boxes only
    void clear()
    {
        shown.clear();
        beeps = 0;
    }
};

// Records what the program asked the shell to do.
class RecordingShell : public platform::Shell
{
public:
    bool openDocument(const QString& path) override
    {
        documents.append(path);
        return result;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        programs.append(program);
        programArguments.append(arguments);
        return result;
    }

    bool result = true;
    QStringList documents;
    QStringList programs;
    QList<QStringList> programArguments;
};

} // namespace testsupport
