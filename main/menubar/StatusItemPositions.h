// Where the system keeps a status item's place in the menu bar: the position saved in the
// standard user defaults under "NSStatusItem Preferred Position " and the item's autosave name
// (a larger value stands further left). The system reads it when an item receives its autosave
// name, so a place is written before the item is made. The shell seeds its own item's place;
// the icon hider reads and moves the places of its items. Main thread.
#pragma once

#include <optional>
#include <string>

namespace tessaline::StatusItemPositions {

// "NSStatusItem Preferred Position " + `autosaveName`.
std::string key(const std::string& autosaveName);
// The stored position of the item saved as `autosaveName`; none when absent or not a number.
std::optional<double> get(const std::string& autosaveName);
void set(const std::string& autosaveName, double position);
// Every stored position as "name=value", sorted as text and joined by ", " (for log lines).
std::string dump();
// A position as a decimal number with at least one decimal ("1.0", "2.5").
std::string decimal(double position);

}  // namespace tessaline::StatusItemPositions
