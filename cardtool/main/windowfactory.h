// Creates the card tool's windows at start.
#pragma once

#include "cardtool/link/cardcontext.h"
#include "cardtool/main/cardwindows.h"
#include "cardtool/main/mainwindow.h"

#include <memory>

namespace cardtool
{

// Creates every window, hidden, in start-up order, lists them in `windows`
// and connects what the card windows ask of the main window and of each
// other. The other windows are children of the main window and die with it;
// the caller owns the main window and `windows`, and shows the main window.
[[nodiscard]] std::unique_ptr<TfrmMain> createCardWindows(CardContext& ctx, CardWindows& windows);

// The same in two steps, so that the main window can be shown before the
// others are made: the main window alone, then the other windows under it
// (listed in the main window's table). Nothing may reach the other windows in
// between (no event loop, no port).
[[nodiscard]] std::unique_ptr<TfrmMain> createMainWindow(CardContext& ctx, CardWindows& windows);
void createOtherWindows(CardContext& ctx, TfrmMain& main);

} // namespace cardtool
