// The kit's marks of the chosen item. `UI2Ring` is the selection ring a tile sits in: a 2-point
// band around the tile, the accent gradient with its glow when chosen, the hairline colour
// otherwise, with a `UI2CheckDot` in its top-trailing corner. `UI2CheckDot` (white, accent
// tick) and `UI2CheckBadge` (accent gradient, white tick) pop up from their centre when turned
// on, with their own spring; clicks pass through them and assistive technologies do not see
// them. `ui2Row` is the background of a row or card with its hover fill and, when chosen, a
// glow and two accent borders. None keeps state: the caller says what is chosen and hovered.
// Views of the kit; main thread only.
#pragma once

#include "main/kit/UI2.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2CheckDot {
    bool on = false;
    double size = 18;  // diameter in points

    // How a change of `on` plays: the kit's spring of response 0.42 and damping 0.48.
    static std::optional<views::Animation> animation(bool reduce);
    views::View body(views::Ctx<UI2CheckDot>& ctx) const;
};

struct UI2CheckBadge {
    bool on = false;
    double size = 22;

    views::View body(views::Ctx<UI2CheckBadge>& ctx) const;
};

struct UI2Ring {
    bool selected = false;
    double radius = UI2::rTile;
    bool check = true;  // a check dot in the top-trailing corner
    views::View content;

    views::View body(views::Ctx<UI2Ring>& ctx) const;
};

// `content` on the kit's row background; the row keeps the content's size.
views::View ui2Row(views::View content, bool selected, bool hover);

}  // namespace tessaline
