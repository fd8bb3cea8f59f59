// Welcome: the first-launch decision, made once per process by the settings model before it
// reads any setting. A new installation gets the welcome and a cat that stays on the main
// screen; an existing one (any setting already stored) is marked done. The welcome flow itself
// belongs to the settings subsystem.
#pragma once

#include "platform/base/UserDefaults.h"

namespace tessaline::Welcome {

inline constexpr const char* doneKey = "welcomeDone";

// True in the process whose bootstrap found a new installation.
bool fresh();

void bootstrap(base::UserDefaults& defaults);

// Whether the welcome flow waits to be shown: "welcomeDone" holds false. Nothing, or a value
// of another type, is not pending.
bool pending(const base::UserDefaults& defaults);

// Tests: forget the decision of this process.
void resetForTesting();

}  // namespace tessaline::Welcome
