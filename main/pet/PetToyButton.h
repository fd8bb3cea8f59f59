// PetToyButton: what the pet tab's toy button shows for the seven extra characters: the title,
// the help sentence and the toy's picture. The three base pets' buttons are the stage's own
// (PetSprite); for them, and for `off`, these give "" and no picture. Main thread only.
#pragma once

#include <string>

#include "main/model/PetKind.h"
#include "platform/gfx/Image.h"

namespace tessaline {

// The button's title, localised.
std::string trioToyTitle(PetKind kind);
// The help sentence as its Russian source text; the pet tab localises it.
std::string trioToyHelp(PetKind kind);
// The picture of the kind's toy (`PetToyArt::icon`), made anew on every call.
gfx::ImageRef trioToyIcon(PetKind kind);

}  // namespace tessaline
