/*
 * Finds and starts the two viewer programs. The path comes from Info.ini when one is set there;
 * otherwise it is the default name beside the console. A failed start is reported in a dialog.
 */
#include "console/video/viewers.h"

#include "console/context/consolecontext.h"
#include "console/core/infokeys.h"

#include <QCoreApplication>
#include <QDir>

namespace console
{

namespace ik = infokeys;

QString viewerFileName(Viewer viewer)
{
    // Viewer::P maps to VistrelP; every other value maps to VistrelN.
    QString name = viewer == Viewer::P ? QStringLiteral("VistrelP") : QStringLiteral("VistrelN");
#ifdef Q_OS_WIN
    name += QStringLiteral(".exe");
#endif
    return name;
}

QString viewerProgram(Viewer viewer, const QString& exeDir, const QString& configured)
{
    // A value of blanks only counts as not configured.
    const QString program = configured.trimmed();
    if (program.isEmpty())
        return exeDir + viewerFileName(viewer);
    // An absolute path is kept unchanged and a relative one is joined to exeDir. Example: exeDir
    // "/opt/c" and "../bin/v" give "/opt/bin/v".
    return QDir::cleanPath(QDir(exeDir).filePath(program));
}

bool startViewer(ConsoleContext& ctx, QWidget* parent, Viewer viewer)
{
    const QString& key = viewer == Viewer::P ? ik::ViewerP : ik::ViewerN;
    // Without an Info.ini the configured text is empty, so the default viewer is used.
    const QString configured = ctx.InfoIni ? ctx.InfoIni->readString(ik::Video, key) : QString();
    const QString program = viewerProgram(viewer, ctx.state.ExeDir, configured);
    if (ctx.shell.startProgram(program, {}))
        return true;
    // The message names the path that was tried and the Info.ini key, so the user can correct
    // either.
    ctx.dialogs.message(parent, QCoreApplication::translate(
                                    "Viewers", "无法启动视频查看程序：\r\n%1\r\n"
                                               "请确认该程序存在并且可以运行，或在 Info.ini 的 "
                                               "[Video] %2 中指定另一个程序。")
                                    .arg(QDir::toNativeSeparators(program), key));
    return false;
}

} // namespace console
