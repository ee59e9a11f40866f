// busim's wall panel parameters: options and command sets, two-state keys,
// and the device-switch, projector and environment tables.
#pragma once

#include "sim/controller.h"
#include "sim/paramstore.h"

namespace sim
{

// Adds the panel's read/write pairs (module 2) to `store`. The table sizes
// follow the panel material: an aluminium panel keeps two device rows and a
// projector table of two keys with five commands.
void addPanelRules(ParameterStore& store, const ControllerOptions& options);

} // namespace sim
