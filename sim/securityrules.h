// busim's signal priority and security settings: the priority table and its
// selector on module 17, and, on firmware 7 and above, the security flags and
// linkage commands on module 20.
#pragma once

#include "sim/controller.h"
#include "sim/paramstore.h"

namespace sim
{

// Adds the read/write pairs of the priority table and, when the firmware's
// major version is 7 or more, of the security settings to `store`.
void addSecurityRules(ParameterStore& store, const ControllerOptions& options);

} // namespace sim
