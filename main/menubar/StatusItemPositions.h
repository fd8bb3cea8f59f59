// Where the system keeps a status item's place in the menu bar: the position saved in the
// standard user defaults under the item's autosave name. The shell seeds its own item's place
// before creating it; icon hiding reads and moves the places of its items. Main thread.
#pragma once

#include <optional>
#include <string>

namespace tessaline::StatusItemPositions {

// The stored position of the item saved as `autosaveName`; none when absent or not a number.
std::optional<double> get(const std::string& autosaveName);
void set(const std::string& autosaveName, double position);

}  // namespace tessaline::StatusItemPositions
