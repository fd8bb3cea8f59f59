// What the extra characters lend the stage's sprites.
#include "main/pet/PetFaceBadge.h"
#include "main/pet/PetOnStage.h"
#include "main/pet/PetStandIn.h"
#include "main/pet/PetToyButton.h"
#include "main/pet/RobotFace.h"
#include "main/stage/PetHooks.h"

namespace tessaline {

// Fills the shared hook table, through which the stage reaches these sprites without including the
// pet's headers. Apart from the icon, the hooks are captureless lambdas and depend on no object's
// lifetime. A second call replaces them all.
void PetOnStage::installHooks(std::function<gfx::ImageRef()> menuBarIcon) {
    PetHooks& hooks = PetHooks::shared();
    hooks.robotFace = [](const gfx::ImageRef& strip, const std::string& clip) {
        return RobotFace::stamp(strip, clip);
    };
    hooks.shhBadge = [](double pt, double scale) { return PetFaceBadge::shh(pt, scale); };
    hooks.tongueBadge = [](double pt, double scale) { return PetFaceBadge::tongue(pt, scale); };
    // The caller's function is moved in, so the parameter must not be used after this line.
    hooks.menuBarIcon = std::move(menuBarIcon);
    hooks.standInAtlas = [](const std::string& name) { return PetStandIn::atlas(name); };
    hooks.standInActive = [](const std::string& name) { return PetStandIn::active(name); };
    hooks.trioToyIcon = [](PetKind kind) { return trioToyIcon(kind); };
    hooks.trioToyTitle = [](PetKind kind) { return trioToyTitle(kind); };
}

}  // namespace tessaline
