// Welcome: the first-launch state as the rest of the application reads it. The decision itself
// (Welcome::bootstrap, Welcome::fresh, Welcome::doneKey) is made by the settings model before it
// reads any setting; this adds whether the welcome is pending, whether today lies in the New
// Year season and the number of the welcome's steps. The welcome's views belong to the settings
// subsystem. Main thread only.
#pragma once

#include "main/model/Welcome.h"
#include "platform/base/UserDefaults.h"

namespace tessaline::Welcome {

inline constexpr int stepCount = 3;

// Welcome::pending of the standard defaults.
bool pending();

// December, and 1 to 14 January. `month` 1...12, `day` 1...31.
bool inSeason(int month, int day);
// The same for the local date at `now` (seconds since 1970); false when the date is unknown.
bool inSeason(double now);

}  // namespace tessaline::Welcome
