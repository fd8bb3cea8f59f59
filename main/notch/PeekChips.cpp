/*
 * Chooses the ids for a tab's chip row and, as a separate step, resolves ids into drawable chips.
 * themes, equalizers and decors each fill up to `slots` places by priority without repeats; build
 * then looks the ids up again, so a stored row can be turned into chips later, with current titles
 * and stills. The one piece of shared mutable state is the installed ThemeStills source, which
 * themeChip reads and setThemeStills replaces.
 */
#include "main/notch/PeekChips.h"

#include <algorithm>

#include "main/decor/BarDecorText.h"
#include "main/decor/Decor.h"
#include "main/model/Presets.h"

namespace tessaline {

namespace {

// Returned by reference so that setThemeStills can replace the pointer in place; it is null until
// something is installed, and themeChip checks for that.
std::shared_ptr<PeekChips::ThemeStills>& installedStills() {
    static std::shared_ptr<PeekChips::ThemeStills> stills;
    return stills;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::ranges::find(ids, id) != ids.end();
}

// Decoration stills are this many points, drawn at twice the pixels.
constexpr gfx::Size kDecorThumb{76, 40};

std::optional<PeekContent::Chip> decorChip(const std::string& id, const PeekLanguage& language) {
    const auto kind = BarDecor::fromRaw(id);
    if (!kind) return std::nullopt;
    const bool none = *kind == BarDecor::none;
    return PeekContent::Chip{.id = id,
                             .title = PeekText::k("decor." + id, titleRU(*kind), language),
                             .thumb = none ? nullptr : Decor::thumbnail(*kind, kDecorThumb, 2),
                             .none = none};
}

// A null thumb is a normal result here; the colours are filled in regardless, so the card still
// has something to draw.
std::optional<PeekContent::Chip> themeChip(const std::string& id, bool day,
                                           const PeekLanguage& language) {
    const auto theme = Presets::anyByID(id);
    if (!theme) return std::nullopt;
    const auto& stills = installedStills();
    return PeekContent::Chip{.id = id,
                             .title = PeekText::themeTitle(*theme, day, language),
                             .thumb = stills ? stills->image(*theme, day) : nullptr,
                             .colors = theme->colors};
}

}  // namespace

const std::vector<std::string>& PeekChips::starters() {
    static const std::vector<std::string> ids{"aiglow", "nightcity", "pxsunset", "livesky",
                                              "paper",  "absflow",   "moon",     "calmsea"};
    return ids;
}

const std::vector<BarDecor>& PeekChips::decorPicks() {
    static const std::vector<BarDecor> picks{
        BarDecor::leaves, BarDecor::neon,    BarDecor::garland, BarDecor::fairy,  BarDecor::sakura,
        BarDecor::pixels, BarDecor::cables,  BarDecor::plasma,  BarDecor::edison, BarDecor::baubles,
        BarDecor::stars,  BarDecor::icicles, BarDecor::bunting, BarDecor::scanner};
    return picks;
}

std::vector<std::string> PeekChips::themes(const std::optional<std::string>& current,
                                           const std::vector<std::string>& recent) {
    // A copy of the catalog, so erasing the music styles leaves the catalog alone.
    std::vector<Preset> pool = Presets::everything();
    std::erase_if(pool, [](const Preset& p) { return p.style.isMusic(); });
    const auto inPool = [&](const std::string& id) {
        return std::ranges::any_of(pool, [&](const Preset& p) { return p.id == id; });
    };
    // Candidates stand in order of priority, and repeats are dropped below. With "moon" current
    // and "moon", "paper" recent, the row is moon, paper, aiglow, nightcity, pxsunset, livesky,
    // provided all are in the pool.
    std::vector<std::string> candidates;
    if (current) candidates.push_back(*current);
    candidates.insert(candidates.end(), recent.begin(), recent.end());
    candidates.insert(candidates.end(), starters().begin(), starters().end());
    std::vector<std::string> taken;
    for (const auto& id : candidates) {
        if (taken.size() == slots) break;
        if (inPool(id) && !contains(taken, id)) taken.push_back(id);
    }
    // Reached with places left only when too many candidates were missing from the pool. Custom
    // themes are passed over here, so they enter the row only as the current or a recent one.
    for (const auto& p : pool) {
        if (taken.size() == slots) break;
        if (!p.custom && !contains(taken, p.id)) taken.push_back(p.id);
    }
    return taken;
}

std::vector<std::string> PeekChips::equalizers(const std::string& current) {
    std::vector<std::string> all;
    for (const auto& p : Presets::everything()) {
        if (!p.custom && p.style.isMusic()) all.push_back(p.id);
    }
    std::vector<std::string> ids(all.begin(), all.begin() + std::min(all.size(), slots));
    // With eight built-in music themes and the eighth current, the row is the first five and the
    // eighth. A custom or unknown current id is not in `all` and changes nothing.
    if (contains(all, current) && !contains(ids, current) && !ids.empty()) ids.back() = current;
    return ids;
}

std::vector<std::string> PeekChips::decors(BarDecor current) {
    std::vector<BarDecor> kinds{BarDecor::none};
    // Skipped for none, which already leads the row. With neon current the result is none, neon,
    // leaves, garland, fairy, sakura.
    if (current != BarDecor::none) kinds.push_back(current);
    for (const auto pick : decorPicks()) {
        if (kinds.size() >= slots) break;
        if (std::ranges::find(kinds, pick) == kinds.end()) kinds.push_back(pick);
    }
    std::vector<std::string> ids;
    for (const auto kind : kinds) ids.emplace_back(kind.rawValue());
    return ids;
}

// Takes a share in the source and lets go of the previous one; null uninstalls it.
void PeekChips::setThemeStills(std::shared_ptr<ThemeStills> stills) {
    installedStills() = std::move(stills);
}

std::vector<PeekContent::Chip> PeekChips::build(PeekContent::Tab tab,
                                                const std::vector<std::string>& ids, bool day,
                                                const PeekLanguage& language) {
    std::vector<PeekContent::Chip> chips;
    for (const auto& id : ids) {
        // `day` is dropped outside the themes tab, so music chips get the night look. An id that
        // no longer resolves makes the row shorter and leaves no gap.
        auto chip = tab == PeekContent::Tab::decor
                        ? decorChip(id, language)
                        : themeChip(id, day && tab == PeekContent::Tab::themes, language);
        if (chip) chips.push_back(std::move(*chip));
    }
    return chips;
}

}  // namespace tessaline
