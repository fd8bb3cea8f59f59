// PaletteArt: the square artwork of a palette (soft colour blobs over a diagonal gradient, with
// a gloss on the upper half), with an optional symbol on top; the music section shows it when
// no album artwork is known. The 72 × 72 pixel pictures are drawn once per palette and shared
// (the cache is emptied whole when full). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/model/RGB.h"
#include "platform/gfx/Image.h"
#include "platform/views/Component.h"

namespace tessaline {

struct PaletteArt {
    std::vector<RGB> colors;
    std::optional<std::string> symbol;

    views::View body(views::Ctx<PaletteArt>& ctx) const;

    // The artwork of a palette (an empty one counts as one mid grey); none when it cannot be
    // drawn. Colours that print alike with three decimals share one picture.
    static gfx::ImageRef image(const std::vector<RGB>& colors);
    // The cache's key of a palette, and how many artworks it holds (tests).
    static std::string key(const std::vector<RGB>& colors);
    static std::size_t countForTesting();
    static void resetForTesting();
};

}  // namespace tessaline
