// The two viewer programs the video page starts beside the console.
#pragma once

#include <QString>

class QWidget;

namespace console
{

struct ConsoleContext;

enum class Viewer { P, N };

// The viewer's file name in the console's folder: "VistrelP", "VistrelN"
// (with ".exe" on Windows).
[[nodiscard]] QString viewerFileName(Viewer viewer);
// The program to start: `configured` ([Video] ViewerP / ViewerN of Info.ini),
// relative to `exeDir` unless absolute, or the viewer beside the console when
// nothing is configured.
[[nodiscard]] QString viewerProgram(Viewer viewer, const QString& exeDir,
                                    const QString& configured);

// Starts the viewer directly (no shell, no arguments); says so when it could
// not be started. True when it started.
bool startViewer(ConsoleContext& ctx, QWidget* parent, Viewer viewer);

} // namespace console
