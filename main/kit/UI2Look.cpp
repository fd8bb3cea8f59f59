/*
 * Turns the stored panel look into an enum value and that value into a platform appearance name,
 * reading the defaults on each call, so a changed setting counts from the next one.
 */
#include "main/kit/UI2Look.h"

#include "platform/base/UserDefaults.h"
#include "platform/desk/StatusItem.h"

namespace tessaline::UI2 {

Look look() {
    const auto stored = base::UserDefaults::standard().stringValue(lookKey);
    if (stored == "light") return Look::light;
    if (stored == "system") return Look::system;
    return Look::dark;
}

std::optional<std::string> appearance(Look look) {
    switch (look) {
        case Look::dark: return desk::kAppearanceDarkAqua;
        case Look::light: return desk::kAppearanceAqua;
        case Look::system: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tessaline::UI2
