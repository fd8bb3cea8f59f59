// PetStandIn: the substitute atlases of developer builds. A kind whose own atlas is missing
// (the fox, Santa, the dragon, Rumpelstiltskin, Krampus) borrows another pet's art, with the
// clips it asks for translated into that pet's clips, so it can still be chosen and tried.
// Builds without a developer directory have none. The stage reaches it through PetHooks
// (PetOnStage::installHooks); main thread only.
#pragma once

#include <map>
#include <string>

#include "main/stage/PetAtlas.h"

namespace tessaline {

struct PetStandIn {
    struct Source {
        std::string atlas;
        // Clip the borrower asks for → clip of the source atlas.
        std::map<std::string, std::string> alias;
    };

    // Borrowing atlas name → where it borrows from; made once.
    static const std::map<std::string, Source>& plan();
    // Whether a substitute stands in for the atlas: a developer build, a planned name and no
    // atlas of its own.
    static bool active(const std::string& atlasName);
    // The substitute for the atlas, logged as a stand-in; null when none is active or the
    // source atlas cannot be read (substitutes never borrow from substitutes).
    static PetAtlas::Ref atlas(const std::string& atlasName);
};

}  // namespace tessaline
