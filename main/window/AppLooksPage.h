// The looks page, the window's first page: one scrolling gallery of every look the user can
// wear (the saved looks, then the ready ones) under a row of filter chips with their counts,
// with the usage statistics' notice line, the notice about our own icon hidden by the system
// and the control panel's notices above the header, and the New Year card and the now-showing
// card (whose chips open the edit page at their part) below it. A card's click wears its
// look; the header saves the current settings as a new look or opens the edit page. The page
// keeps only its filter; every change goes through SavedLooks, LookPresets and the model, and
// the page follows them by observation. Also OwnIconNotice, the notice shown while macOS 27
// keeps our status icon under its chevron.
// Views and their helpers; main thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "main/model/Preset.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppLookCard.h"
#include "main/window/AppPage.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;
class StatusIcon27;

enum class LooksFilter { all, mine, ready, holiday };
inline constexpr std::array<LooksFilter, 4> kAllLooksFilters = {
    LooksFilter::all, LooksFilter::mine, LooksFilter::ready, LooksFilter::holiday};
std::string_view rawValue(LooksFilter filter);
std::optional<LooksFilter> looksFilterFromRaw(std::string_view raw);
// The chip's title, a localisation key.
const char* titleKey(LooksFilter filter);

namespace AppLooks {

// A saved look is a holiday look for a holiday pet (Santa, Krampus, Rumpelstiltskin), the
// winter pixel theme or its New Year flag; a ready look only for its variant's flag.
bool isHoliday(const SavedLook& look);
bool isHoliday(const LookPreset& look);

// The chips' counts; they do not depend on the filter chosen.
struct Counts {
    int all = 0, mine = 0, ready = 0, holiday = 0;
    int of(LooksFilter filter) const;
    friend bool operator==(const Counts&, const Counts&) = default;
};
Counts counts(const std::vector<SavedLook>& saved);

// The theme a saved look's picture shows: its music theme when it was saved in music mode,
// else its theme; none when the catalogue does not know it.
std::optional<Preset> pictureOf(const SavedLook& look);

// Wears a saved look or applies a ready one: the select click, then the look inside the kit's
// 0.2 s ease.
void wear(const SavedLook& look, BarModel& model);
void wear(const LookPreset& look, BarModel& model);

// The card of a ready look: a click wears it with the click sound and the ease; a part chip
// applies it at once, silently, and then calls `open` with the part.
AppLookCard readyCard(BarModel& model, const LookPreset& look,
                      const std::function<void(AppEditTab)>& open);

// The cards the grid shows for a filter: the saved looks (unless `ready`), then the ready
// looks (unless `mine`); with `holiday` only the holiday looks of both. A card's `open` wears
// its look first and then calls `open` with the part.
std::vector<AppLookCard> cards(BarModel& model, const std::vector<SavedLook>& saved,
                               LooksFilter filter, const std::function<void(AppEditTab)>& open);

}  // namespace AppLooks

struct AppLooksPage {
    BarModel* model = nullptr;
    std::function<void(AppEditTab)> open;  // the edit page at a tab
    std::function<void()> newYear;         // the New Year page

    // The grid's columns: as many as fit, 190 to 260 wide, 12 apart.
    static constexpr double kColumnMin = 190, kColumnMax = 260, kSpacing = 12;

    struct State {
        LooksFilter filter = LooksFilter::all;
    };
    views::View body(views::Ctx<AppLooksPage>& ctx) const;
};

// Shown while the system keeps our own status icon under the menu bar's chevron; nothing
// (and no room) otherwise.
struct OwnIconNotice {
    StatusIcon27* st = nullptr;
    views::View body(views::Ctx<OwnIconNotice>& ctx) const;
};

}  // namespace tessaline
