// UI2PetFigure: a pet as a small animated figure (the now-showing card, the pet cards, the look
// and New Year pages). It picks the clip's strip and timings from the kind's atlas
// (UI2PetAtlas, PetSprite) and lays out one UI2SpriteView at the figure's trimmed aspect,
// bottom-trailing in the space given; the ducks bring a duckling at their trailing side, 42 %
// of the space high, hopping 0.09 s after the duck. A clip the atlas lacks falls back to
// "idle"; while hovered a resting figure walks ("walk" strip, fetched only then). Without an
// atlas the figure is a paw symbol, and nothing for "off". A declarative view without state of
// its own; main thread only.
#pragma once

#include <optional>
#include <string>

#include "main/kit/UI2PetAtlas.h"
#include "main/model/PetKind.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2PetFigure {
    PetKind kind = PetKind::off;
    std::string clip = "walk";
    bool animate = false;
    std::optional<std::string> hoverKey;

    // What the figure plays from one atlas: the clip shown (the asked one, else "idle") with
    // its frames and rate (1 at 10 a second without either), and the "walk" hover strip's.
    struct Plan {
        std::string clip;
        UI2PetAtlas::Clip shown;
        std::optional<UI2PetAtlas::Clip> walk;
    };
    static Plan plan(const UI2PetAtlas::Info& info, const std::string& clip);

    views::View body(views::Ctx<UI2PetFigure>& ctx) const;
};

}  // namespace tessaline
