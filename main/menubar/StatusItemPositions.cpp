#include "main/menubar/StatusItemPositions.h"

#include "platform/base/UserDefaults.h"
#include "platform/desk/StatusItem.h"

namespace tessaline::StatusItemPositions {

std::optional<double> get(const std::string& autosaveName) {
    return base::UserDefaults::standard().doubleValue(desk::preferredPositionKey(autosaveName));
}

void set(const std::string& autosaveName, double position) {
    base::UserDefaults::standard().set(desk::preferredPositionKey(autosaveName),
                                       base::Value(position));
}

}  // namespace tessaline::StatusItemPositions
