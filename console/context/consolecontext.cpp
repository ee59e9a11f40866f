/*
 * Wires one ConsoleCore into the context its windows receive, adding the dialog, shell and capture
 * seams.
 */
#include "console/context/consolecontext.h"

#include "console/core/consolecore.h"

namespace console
{

// The ini pointers take the addresses of the core's own members, so they are never null.
ConsoleContext::ConsoleContext(ConsoleCore& core, platform::Dialogs& dialogs,
                               platform::Shell& shell, CaptureDevices& capture)
    : state(core.state), clock(core.clock), dialogs(dialogs), shell(shell), link(core.link),
      capture(capture), InfoIni(&core.InfoIni), SetUpModelIni(&core.SetUpModelIni),
      commands(core.state, core.link)
{
}

} // namespace console
