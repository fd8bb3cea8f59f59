// NowShowcase: the control panel's card that shows in miniature what the menu bar shows now and
// leads to where it is changed. Its hero is a live strip of the current bar with a little menu
// bar drawn over it (the apple, "Finder", two menu titles and a clock that moves on every
// minute), the pet walking on it when one is chosen and the decoration hanging under it; below
// it three chips name the look, the pet and the decoration, and each calls `go` with the panel
// tab where that is edited (the panel and the window's edit page route it). The card names the
// look in words (`title`) and describes it in a short Russian source line (`subtitle`, passed
// through `tr` by its callers): the hero's tooltip and part of its accessibility label.
//
// The strip is rendered at `stripSize` (a multiple of 80 between 560 and 1600 points, so that
// nearby widths share one render) and its still is asked for again only when the mode, a theme,
// the time-of-day variant or the strip's height changes. The environment's calm flag stops the
// strip, the pet and the decoration; the lite flag keeps the decoration still.
//
// `ShowChip` is a chip of that row: an icon (the 3D picture while those are switched on) and a
// title fitted into two lines, on a plain rounded fill that does not react to the pointer.
//
// Views of the panel without state of their own; main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "main/kit/UI2FitText.h"
#include "main/panel/PanelTab.h"
#include "platform/gfx/Geometry.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;
class DecorOverlayCache;
class UI2StripCache;

struct NowShowcase {
    BarModel* model = nullptr;             // the shared model, which outlives every view
    std::function<void(PanelTab)> go;      // called by the chips
    UI2StripCache* stills = nullptr;       // the strip's stills; none: the shared cache
    DecorOverlayCache* decorStills = nullptr;  // the decoration's stills; none: the shared cache

    // The hero, and the strip when no decoration is shown.
    static constexpr double heroHeight = 76;
    // The strip when a decoration hangs in the 24 pt below it.
    static constexpr double heroBar = 52;

    // The render size of a strip shown `width` points wide.
    static gfx::Size stripSize(double width, double height = heroHeight);
    // A chip title's longest word and whole width in the chips' font (10.5 pt semibold).
    static UI2WordWidths wordWidths(std::string_view text);
    // The look's name, by the stored mode; `now` (wall time) names the part of the day.
    static std::string title(const BarModel& model, double now);
    // The look's description as a Russian source text.
    static std::string subtitle(const BarModel& model);
    // The strip request's identity: the mode, the theme, the music theme, the time-of-day
    // variant and the strip's height, joined by "|".
    static std::string stripID(const BarModel& model, double height);

    views::View body(views::Ctx<NowShowcase>& ctx) const;
};

struct ShowChip {
    std::string symbol;  // a system symbol name
    std::string title;   // already localised
    std::function<void()> action;

    views::View body(views::Ctx<ShowChip>& ctx) const;
};

}  // namespace tessaline
