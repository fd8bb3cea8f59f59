// PeekChips: which ids fill the notch card's row of quick-choice chips on each tab, and the
// chips made from them. Theme stills come from the control panel's thumbnail cache through the
// small ThemeStills interface, which the application installs (nothing installed: no stills,
// the card draws the theme's colours instead). Main thread only; rebuilt on every call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarDecor.h"
#include "main/model/Preset.h"
#include "main/notch/PeekContent.h"
#include "main/notch/PeekText.h"

namespace tessaline {

namespace PeekChips {

// The number of chips a tab shows.
inline constexpr std::size_t slots = 6;
// The themes offered when there is little history.
const std::vector<std::string>& starters();
// Every decoration but none, in the order they are offered.
const std::vector<BarDecor>& decorPicks();

// Themes tab: the current theme, the recent ones, the starters (each only when it is a theme
// that is not a music style), then built-in themes in catalog order, six in all.
std::vector<std::string> themes(const std::optional<std::string>& current,
                                const std::vector<std::string>& recent);
// Music tab: the first six built-in music themes; a current one further down replaces the
// sixth.
std::vector<std::string> equalizers(const std::string& current);
// Decor tab: "none", the current decoration, then the picks, six in all.
std::vector<std::string> decors(BarDecor current);

// The still of a theme (day or night look) as the panel's thumbnail cache has it; none while
// it is being rendered (the cache then announces a new version).
class ThemeStills {
  public:
    virtual ~ThemeStills() = default;
    virtual gfx::ImageRef image(const Preset& theme, bool day) = 0;
};
void setThemeStills(std::shared_ptr<ThemeStills> stills);

// The chips for the ids, in order, skipping ids that resolve to no theme or decoration. `day`
// (themes tab only) asks for the daylight names and stills; `language` takes the titles from
// that language's table instead of the interface language.
std::vector<PeekContent::Chip> build(PeekContent::Tab tab, const std::vector<std::string>& ids,
                                     bool day, const PeekLanguage& language);

}  // namespace PeekChips

}  // namespace tessaline
