// Names of the reader's commands for the line monitor.
#pragma once

#include "platform/linemonitor/linemonitormodel.h"

#include <span>

namespace cardtool::reader
{

// Every command of readercommands.h, and the answers the reader sends with
// codes of their own.
[[nodiscard]] std::span<const platform::linemonitor::CommandName> commandNames();

} // namespace cardtool::reader
