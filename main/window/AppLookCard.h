// AppLookCard: one tile of the window's look galleries (the looks page, the New Year page's
// festive looks): a still strip of the look's theme with its pet standing on it and its
// decoration hanging below, the name, a short description and a tag, and, while the bar wears
// the look, a green border and an "ВКЛ" mark. A click wears the look; the pencil badge, the
// three part chips (shown while hovered or worn) and the context-menu item open one part of the
// look in the editor. The card reads no model: what it shows and what its actions do come from
// the page that builds it. A view; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/model/BarDecor.h"
#include "main/model/PetKind.h"
#include "main/model/Preset.h"
#include "main/window/AppPage.h"
#include "platform/gfx/Color.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2Colors;

struct AppLookCard {
    std::string id;  // the look's identifier; the card's views are named after it
    std::string title;
    std::string detail;
    std::string tag;
    bool tagHoliday = false;
    std::optional<Preset> preset;  // the theme the strip shows; none: a bare strip
    PetKind pet = PetKind::off;
    BarDecor decor = BarDecor::none;
    bool on = false;  // the bar wears this look now
    std::function<void()> action;
    std::function<void(AppEditTab)> open;

    static constexpr double kRadius = 13;
    static constexpr double kPictureHeight = 62;
    static constexpr double kStripHeight = 42;
    static gfx::Color wornGreen() { return gfx::Color::rgba(0.49, 0.88, 0.65); }
    static gfx::Color holidayPink() { return gfx::Color::rgba(1.0, 0.7, 0.73); }

    // The border drawn inside the card's edge.
    struct Border {
        gfx::Color color;
        double width = 1;
        friend bool operator==(const Border&, const Border&) = default;
    };
    static Border border(bool on, bool hover, const UI2Colors& colors);
    // Whether the part chips show.
    static bool chipsShown(bool on, bool hover) { return on || hover; }

    // Names of the card's views: the card, its badge, the chip of a part.
    std::string viewID() const { return "lookCard." + id; }
    std::string badgeID() const { return viewID() + ".badge"; }
    std::string chipID(AppEditTab part) const {
        return viewID() + ".chip." + std::string(rawValue(part));
    }

    struct State {
        bool hover = false;
    };
    views::View body(views::Ctx<AppLookCard>& ctx) const;

  private:
    views::View picture(bool hover) const;
    views::View caption(const UI2Colors& colors) const;
    views::View editBadge() const;
    views::View partChips() const;
};

}  // namespace tessaline
