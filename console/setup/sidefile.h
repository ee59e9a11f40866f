#pragma once

// Choosing and reading one of the editor's side files (*.bak, *.tv, ...).
#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;

namespace platform
{
class Dialogs;
}

namespace console::sidefile
{

// Asks for a file with `filter`, starting at and remembering `lastName`, and
// reads at most `maxBytes` of it. Nothing when the user cancels; a file that
// cannot be opened is named in a message and gives nothing too.
std::optional<QByteArray> chooseAndRead(platform::Dialogs& dialogs, QWidget* parent,
                                        QString& lastName, const QString& filter, qint64 maxBytes);

} // namespace console::sidefile
