// PetHooks: what the stage's sprites borrow from subsystems built above the stage: the extra
// characters (substitute atlases of developer builds, the robot's face, the trio's toys, the
// badges drawn in code) and the interface kit's manifest reader. Those subsystems install their
// functions once at start, on the main thread; an unset function answers "none", so the stage
// works on its own. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/model/PetKind.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class PetAtlas;

struct PetHooks {
    // A substitute atlas for an atlas name (developer builds); null when there is none.
    std::function<std::shared_ptr<PetAtlas>(const std::string& name)> standInAtlas;
    // Whether a substitute atlas is active for an atlas name.
    std::function<bool(const std::string& name)> standInActive;
    // The frame width of an atlas read from its manifest by the interface kit.
    std::function<std::optional<double>(const std::string& atlas)> manifestFrameWidth;
    // The robot's face stamped onto one of its strips (strip, clip name); null: keep the strip.
    std::function<gfx::ImageRef(const gfx::ImageRef& strip, const std::string& clip)> robotFace;
    // The toy button of the kinds beyond cat, capybara and ducks.
    std::function<gfx::ImageRef(PetKind kind)> trioToyIcon;
    std::function<std::string(PetKind kind)> trioToyTitle;
    // The badges "shh" and "tongue" (point size, backing scale).
    std::function<gfx::ImageRef(double pt, double scale)> shhBadge;
    std::function<gfx::ImageRef(double pt, double scale)> tongueBadge;
    // The application's status-item mark (18 × 18 pt, black on transparent) at two pixels per
    // point, which the alien's beam lifts.
    std::function<gfx::ImageRef()> menuBarIcon;

    static PetHooks& shared();
};

}  // namespace tessaline
