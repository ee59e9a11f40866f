// Names of the console's commands for the line monitor.
#pragma once

#include "platform/linemonitor/linemonitormodel.h"

#include <span>

namespace console
{

// Every command of commands.h with its name as a request and as an answer.
[[nodiscard]] std::span<const platform::linemonitor::CommandName> consoleCommandNames();

} // namespace console
