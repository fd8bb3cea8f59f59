// PetPosture and PetSpecies: the pet's body postures, and per kind which clips of its atlas
// belong to the sitting and lying postures, which clip takes it down to rest and which answers
// a click. The pet's brain keeps its posture and asks the species table; plain values.
#pragma once

#include <set>
#include <string>

#include "main/model/PetKind.h"

namespace tessaline {

// `air`: hovering or flying clips.
enum class PetPosture { stand, sit, lie, air };

struct PetSpecies {
    PetKind kind = PetKind::off;
    std::set<std::string> sit;
    std::set<std::string> lie;
    std::string lieDown;
    std::string click;

    // The species of a kind; `off` has the cat's clips.
    static PetSpecies of(PetKind kind);

    friend bool operator==(const PetSpecies&, const PetSpecies&) = default;
};

}  // namespace tessaline
