// Creates the card tool's windows at start.
#pragma once

#include "cardtool/link/cardcontext.h"
#include "cardtool/main/mainwindow.h"

#include <memory>

namespace cardtool
{

// Creates every window, hidden, in start-up order and lists them in
// ctx.windows. The other windows are children of the main window and die with
// it; the caller owns the main window and shows it.
[[nodiscard]] std::unique_ptr<TfrmMain> createCardWindows(CardContext& ctx);

// The same in two steps, so that the main window can be shown before the
// others are made: the main window alone, then the other windows under it.
// Nothing may reach the other windows in between (no event loop, no port).
[[nodiscard]] std::unique_ptr<TfrmMain> createMainWindow(CardContext& ctx);
void createOtherWindows(CardContext& ctx, TfrmMain& main);

} // namespace cardtool
