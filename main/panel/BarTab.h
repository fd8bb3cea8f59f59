// BarTab: the bar editor. Up to three collapsible sections: the themes (a shelf drop-down, the
// grid of theme tiles with the live items, the theme transport, a new custom theme and the
// import of a theme link or file), the music (the equaliser switch, its style, the track that
// plays and the sensitivity) and the look (shape, transparency, speed and effects). It keeps no
// copy of the settings: every value shown is read from the one `BarModel` and every choice is
// written back to it. Hosts (the application window's pages) build one per render and choose
// the parts it shows and the columns of its theme grid; the shelf chosen by hand and the import
// failure hint are view state. A view of the panel; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/kit/UI2Menu.h"
#include "main/model/BarShape.h"
#include "main/model/Mode.h"
#include "main/model/MusicInfo.h"
#include "main/model/Preset.h"
#include "main/model/ThemeCategory.h"
#include "main/panel/ThemeTile.h"
#include "main/themes/ThemeDraft.h"
#include "main/themes/ThemeImport.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

// One list of themes in the bar editor's drop-down.
struct BarShelf {
    enum class Kind { cat, all, live };
    Kind kind = Kind::all;
    ThemeCategory category = ThemeCategory::custom;  // for `cat` only

    static BarShelf all() { return {Kind::all}; }
    static BarShelf live() { return {Kind::live}; }
    static BarShelf cat(ThemeCategory c) { return {Kind::cat, c}; }

    std::string id() const;     // "all", "live" or the category's raw value
    std::string title() const;  // localised
    friend bool operator==(const BarShelf& a, const BarShelf& b) {
        return a.kind == b.kind && (a.kind != Kind::cat || a.category == b.category);
    }
};

struct BarTab {
    enum class Part { themes, music, look };
    // How long a failed import's hint stays.
    static constexpr double failureHintSeconds = 3.0;

    BarModel* model = nullptr;               // the shared model, which outlives every view
    std::function<void(ThemeDraft)> edit;    // opens the theme editor on a draft
    std::function<void(bool)> setSticky;     // keep the host open while a system panel is up
    std::set<Part> parts{Part::themes, Part::music, Part::look};
    int gridCols = 2;
    // Where an import comes from: the theme store's pasteboard link or open panel, unless a
    // test hands in another.
    std::function<void(ThemeStore::ImportCompletion)> importer;

    struct State {
        std::optional<BarShelf> shelf;  // chosen in the drop-down; none follows the model
        bool importFailed = false;
        int failures = 0;  // failed imports so far: only the latest one's timer clears the hint
    };

    // ---- The themes part, worked out from the model (no view needed).
    // Categories with a shelf: gradients, abstract, calm, pixel, music, those that hold themes.
    static std::vector<ThemeCategory> categories();
    // all, live, each of `categories`, then custom (always).
    static std::vector<BarShelf> shelves();
    // The chosen shelf when it is listed, else the one the model's mode and theme give.
    static BarShelf currentShelf(const BarModel& model, const std::optional<BarShelf>& chosen);
    // The tiles of a shelf; `now` (seconds since 1970) colours the time-of-day items.
    static std::vector<TileItem> tiles(BarModel& model, const BarShelf& shelf,
                                       const std::function<void(ThemeDraft)>& edit, double now);
    static std::vector<TileItem> liveItems(BarModel& model, double now);
    static TileItem tile(BarModel& model, const Preset& theme,
                         const std::function<void(ThemeDraft)>& edit);
    // The themes section's header value.
    static std::string themeValue(const BarModel& model);
    // A stored custom theme equal to `theme` in name, style and colours.
    static std::optional<Preset> storedEqual(const BarModel& model, const Preset& theme);
    // The draft the editor opens on: the theme itself, or a new copy of it.
    static ThemeDraft draft(const Preset& theme, bool asCopy);

    // ---- The music and look parts.
    // The mode the equaliser switch writes.
    static Mode musicSwitchMode(const BarModel& model, bool on);
    // The status line under the equaliser switch.
    static std::string musicStatus(const BarModel& model);
    // value × 100 rounded half away from zero, then "%".
    static std::string percent(double value);
    // "×" and the value with one decimal.
    static std::string speedText(double value);

    views::View body(views::Ctx<BarTab>& ctx) const;

  private:
    views::View themesSection(views::Ctx<BarTab>& ctx) const;
    views::View grid(const std::vector<TileItem>& items) const;
    views::View transport() const;
    views::View themeButtons(const views::StateHandle<State>& state) const;
    std::vector<UI2MenuItem> shelfItems(const BarShelf& current,
                                        const views::StateHandle<State>& state,
                                        bool reduce) const;
    void importTheme(const views::StateHandle<State>& state) const;
    views::View musicSection(views::Ctx<BarTab>& ctx) const;
    views::View nowPlaying(const MusicInfo& info, bool dark) const;
    std::vector<UI2MenuItem> eqItems() const;
    views::View lookSection(views::Ctx<BarTab>& ctx) const;
    views::View effectChips() const;
};

// The small drawn icon of a bar shape in the look section's segmented control.
struct ShapeGlyph {
    BarShape shape = BarShape::full;
    // The Russian tooltip of a shape.
    static std::string_view hint(BarShape shape);
    views::View body(views::Ctx<ShapeGlyph>& ctx) const;
};

}  // namespace tessaline
