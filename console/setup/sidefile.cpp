/*
 * Lets the user pick one file through the platform dialogs and reads at most a given number of its
 * bytes, remembering the chosen name for the next dialog.
 */
#include "console/setup/sidefile.h"

#include "platform/widgets/dialogs.h"

#include <QCoreApplication>
#include <QFile>

namespace console::sidefile
{

std::optional<QByteArray> chooseAndRead(platform::Dialogs& dialogs, QWidget* parent,
                                        QString& lastName, const QString& filter, qint64 maxBytes)
{
    const QString name = dialogs.openFile(parent, {}, lastName, filter);
    if (name.isEmpty())
        return std::nullopt;
    // The name is kept before opening, so even a file that then fails to open is where the next
    // dialog starts.
    lastName = name;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.message(parent,
                        QCoreApplication::translate("ParameterEditor", "无法打开文件：") + name);
        return std::nullopt;
    }
    return file.read(maxBytes);
}

} // namespace console::sidefile
