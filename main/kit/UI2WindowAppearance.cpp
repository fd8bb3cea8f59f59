#include "main/kit/UI2WindowAppearance.h"

#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"

namespace tessaline::UI2WindowAppearance {

void apply(UI2::Look look, const Target& window) {
    const auto wanted = UI2::appearance(look);
    if (!wanted) {
        // Follow the system: only an explicit appearance needs clearing.
        if (window.explicitAppearance) window.setAppearance(std::nullopt);
        return;
    }
    // The best match of what the window shows, among dark aqua and aqua.
    const std::string showing = window.effectiveDark ? desk::kAppearanceDarkAqua
                                                     : desk::kAppearanceAqua;
    if (showing != *wanted) window.setAppearance(*wanted);
}

void apply(UI2::Look look, desk::Popover& popover) {
    apply(look, Target{.explicitAppearance = popover.appearance(),
                       .effectiveDark = popover.drawsDark(),
                       .setAppearance = [&popover](std::optional<std::string> name) {
                           popover.setAppearance(std::move(name));
                       }});
}

}  // namespace tessaline::UI2WindowAppearance
