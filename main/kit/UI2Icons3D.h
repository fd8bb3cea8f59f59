// UI2Icons3D: the switch between the kit's 3D icon pictures and its flat symbols, and the
// chosen set of the mood icon, both kept in the standard user defaults. The settings pages
// write them; icon views read them at each use.
//
// This is the switch's interface: the key, its default and the mood set in effect. The 3D
// pictures themselves are not drawn yet. Main thread only.
#pragma once

#include <string>

#include "platform/base/UserDefaults.h"

namespace tessaline::UI2Icons3D {

inline constexpr const char* key = "ui2.icons3D";
inline constexpr const char* moodKey = "ui2.icons3D.mood";
// The switch when nothing is stored.
inline constexpr bool defaultOn = true;

// Whether the 3D pictures are on: the stored switch, else the default.
inline bool isOn(const base::UserDefaults& defaults) {
    return defaults.boolValue(key).value_or(defaultOn);
}

// The stored mood set when it is "mask", "paw" or "mood"; "mask" otherwise.
inline std::string moodName(const base::UserDefaults& defaults) {
    const std::string stored = defaults.stringValue(moodKey).value_or("");
    return stored == "paw" || stored == "mood" ? stored : "mask";
}

}  // namespace tessaline::UI2Icons3D
