// ThemeTile: one theme in the bar editor's grid: the theme's strip inside the selection ring,
// its title under it and, on a selected editable theme, a small edit button over the strip. A
// click plays "select" and runs the item's `apply`; hovering tells the live-preview registry
// which strip is under the pointer (the strip animates itself; the tile never moves). The tile
// never talks to the model: the bar tab builds a `TileItem` per theme with its selection,
// tooltip and actions. Tiles compare equal on what they show, so the grid skips redrawing the
// ones that did not change. A view of the panel; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/model/Preset.h"
#include "platform/gfx/Geometry.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct TileItem {
    std::string id;  // the theme's id, "tod-<variant>" or "battery" for the live items
    Preset preset;
    bool selected = false;
    std::optional<std::string> help;     // none: the title is the tooltip
    std::function<void()> onEdit;        // set only for editable themes
    std::function<void()> apply;         // run when the tile is clicked
};

struct ThemeTile {
    // The size the still strip is asked for; it is drawn into the column's width.
    static constexpr gfx::Size stripSize{300, 50};

    TileItem item;
    bool day = false;  // the theme's day look (dark menu text)

    // The live-preview key of a tile's strip.
    static std::string hoverKey(const std::string& id) { return "tile:" + id; }

    // Equal when everything shown is: the id, the selection, the day look, the colours, the
    // name, the tooltip and whether there is an edit button. Style, speed, effects and the
    // actions are not compared.
    friend bool operator==(const ThemeTile& a, const ThemeTile& b);

    views::View body(views::Ctx<ThemeTile>& ctx) const;

  private:
    views::View preview(bool calm, bool lite) const;
    views::View editButton(const std::string& title) const;
};

}  // namespace tessaline
