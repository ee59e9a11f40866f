// busim's power and start-up parameters: port delays, start-up state, alarm
// flags, function lock, power-on mode and the switch-on/off command lists.
#pragma once

#include "sim/controller.h"
#include "sim/paramstore.h"

namespace sim
{

// Adds the read/write pairs of the power and start-up parameters to `store`.
// The alarm flags (module 20, commands 19 to 22) are kept only on firmware
// below 7, where those commands mean alarm siren and lamp.
void addPowerRules(ParameterStore& store, const ControllerOptions& options);

} // namespace sim
