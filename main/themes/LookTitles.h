// The display names the look summaries show for a pet and a decoration: the localised text of
// "pet.<id>" and "decor.<id>" with the Russian name as default. The stage and the decoration
// engine own these names; the themes use them through here until those subsystems offer them
// on PetKind and BarDecor.
#pragma once

#include <string>
#include <vector>

#include "main/model/BarDecor.h"
#include "main/model/PetKind.h"

namespace tessaline::LookTitles {

std::string pet(PetKind kind);
std::string decor(BarDecor decor);

// The parts of a look's one-line summary joined by " · ", empty parts left out.
std::string joined(const std::vector<std::string>& parts);

}  // namespace tessaline::LookTitles
