// MenuLogoPage: the logo page of the application window. The user collects (claims) the
// emblems of the catalog and chooses the one that covers the system logo at the left end of
// the menu bar, or the plain system logo; a strip at the top imitates that end of the menu bar
// with the choice in place. Choosing and claiming write the model, which the logo windows over
// the menu bar follow. The page keeps only which logo was claimed a moment ago (drawn enlarged
// for 0.35 s). A view of the window; main thread only.
#pragma once

#include <optional>
#include <string>

#include "main/menubar/MenuLogos.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;
struct UI2Colors;

struct MenuLogoPage {
    BarModel* model = nullptr;  // the shared model, which outlives every view

    struct State {
        std::optional<std::string> popped;  // the logo claimed a moment ago
    };

    // What the bottom line of a logo's card offers, by the first rule that holds: chosen, then
    // claimed, then by its claim window.
    enum class Line { chosen, choose, claimUntil, claimFrom, claim, over };
    static Line line(bool chosen, bool claimed, const MenuLogos::Window& window);
    // A logo that can no longer be had is drawn faded.
    static double opacity(bool claimed, const MenuLogos::Window& window);

    // Chooses a logo (the empty id: the system logo) and says so in the log.
    static void choose(BarModel& model, const std::string& id);

    views::View body(views::Ctx<MenuLogoPage>& ctx) const;

  private:
    views::View preview(bool still) const;
    views::View appleCard(const UI2Colors& c) const;
    views::View logoCard(const MenuLogoItem& item, const views::Ctx<MenuLogoPage>& ctx,
                         const UI2Colors& c, bool still) const;
    views::View stateLine(const MenuLogoItem& item, const views::Ctx<MenuLogoPage>& ctx,
                          const UI2Colors& c) const;
};

}  // namespace tessaline
