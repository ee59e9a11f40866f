/*
 * Records each dialog as a Shown entry and answers from queues the test fills. Questions draw from
 * answers, file dialogs from files and folder dialogs from folders; an empty queue falls back to
 * defaultAnswer or an empty string.
 */
#include "scripteddialogs.h"

namespace testsupport
{

void ScriptedDialogs::message(QWidget*, const QString& text, const QString& title,
                              platform::MessageIcon icon)
{
    shown.append({QStringLiteral("message"), text, title, icon});
    // Runs after the entry is recorded, so the callback sees it as shown.last().
    if (whileShown)
        whileShown(shown.last());
}

bool ScriptedDialogs::question(QWidget*, const QString& text, const QString& title,
                               platform::MessageIcon icon)
{
    shown.append({QStringLiteral("question"), text, title, icon});
    if (whileShown)
        whileShown(shown.last());
    // Each answer is used once, in order.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QString ScriptedDialogs::openFile(QWidget*, const QString& caption, const QString& dir,
                                  const QString&)
{
    shown.append({QStringLiteral("open"), caption, {}, platform::MessageIcon::None, dir});
    // Open and save dialogs share the files queue.
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedDialogs::saveFile(QWidget*, const QString& caption, const QString& dir,
                                  const QString&)
{
    shown.append({QStringLiteral("save"), caption, {}, platform::MessageIcon::None, dir});
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& caption, const QString& dir)
{
    shown.append({QStringLiteral("folder"), caption, {}, platform::MessageIcon::None, dir});
    return folders.isEmpty() ? QString() : folders.takeFirst();
}

// Includes the captions of file and folder dialogs, not only message texts.
QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out.append(s.text);
    return out;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            out.append(s.text);
    return out;
}

} // namespace testsupport
