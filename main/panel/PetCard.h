// PetCard: the tile of one pet kind in a pet chooser (the pet tab's grid, the welcome flow's pet
// step): a small dark stage with the pet's live figure standing on its bottom edge (a no-entry
// sign for the choice of no pet) inside the kit's selection ring, and the pet's name below. A
// click plays "select" and runs the host's action; the card changes no setting itself, the host
// says which kind is chosen. The pointer lifts the card and makes its figure walk, except on a
// GPU that is not strong, where the card only tells the live-preview registry ("pet:" + kind)
// and the figure given that key answers. Its only state is the hover. A view of the panel;
// main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/model/PetKind.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct PetCard {
    struct State {
        bool hover = false;
    };

    PetKind kind = PetKind::off;
    bool selected = false;
    std::function<void()> action;

    static constexpr double stageHeight = 88;
    static constexpr double figureHeight = 62;

    // What the card's figure plays.
    struct Figure {
        std::string clip;
        bool animate = false;
        std::optional<std::string> hoverKey;
        friend bool operator==(const Figure&, const Figure&) = default;
    };
    // The clip walks while selected or hovered; calm stills every figure and gives no key; the
    // kit's light mode stills only a card neither selected nor hovered; the key is given only
    // while the live previews animate layers only.
    static Figure figure(PetKind kind, bool selected, bool hover, bool calm, bool lite,
                         bool layersOnly);
    // "pet:" followed by the kind's raw value.
    static std::string liveKey(PetKind kind);
    // The name under the stage: "Без питомца" for `off`, else the kind's title; localised.
    static std::string title(PetKind kind);

    views::View body(views::Ctx<PetCard>& ctx) const;

  private:
    views::View stage(const Figure& figure, bool dark, const views::Environment& env) const;
};

}  // namespace tessaline
