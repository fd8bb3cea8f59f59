/*
 * Reads two stored defaults: the install time, written on the first request and kept afterwards,
 * and the welcome flag, pending only when stored as false.
 */
#include "main/settings/SettingsServices.h"

#include "main/model/Welcome.h"
#include "platform/base/Clock.h"

namespace tessaline {

double UsageStats::installedAt(base::UserDefaults& defaults) {
    if (auto stored = defaults.dateValue(kInstalledAtKey)) return stored->secondsSince1970;
    const double now = base::wallTime();
    defaults.set(kInstalledAtKey, base::Date{now});
    return now;
}

bool Welcome::pending(const base::UserDefaults& defaults) {
    // A missing key means not pending.
    const auto done = defaults.boolValue(doneKey);
    return done.has_value() && !*done;
}

}  // namespace tessaline
