// The bar editor's frame and the rules of its themes part: shelves, tiles, live items and the
// header value, worked out from the model each time the view is laid out.
#include "main/panel/BarTab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Root.h"
#include "main/model/BarModel.h"
#include "main/model/BatteryPalette.h"
#include "main/model/Presets.h"
#include "main/model/TimeOfDay.h"
#include "main/panel/PanelTab.h"
#include "platform/base/Clock.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

// The charge assumed for the battery tile's colours when battery mode is on but the model has no
// level.
constexpr double kBatteryUnknown = 0.8;
constexpr double kBatterySpeed = 0.6;
constexpr double kTodLighten = 0.35;

// A theme made up on the spot for a live item: never stored, in no catalogue.
Preset liveTheme(std::string id, std::string name, std::vector<RGB> colors, RenderStyle style,
                 double speed) {
    return Preset{.id = std::move(id),
                  .name = std::move(name),
                  .colors = std::move(colors),
                  .style = style,
                  .speed = speed,
                  .effects = {},
                  .custom = false,
                  .category = ThemeCategory::scenes};
}

}  // namespace

std::string BarShelf::id() const {
    switch (kind) {
        case Kind::all: return "all";
        case Kind::live: return "live";
        // A category shelf leaves the switch and takes its id from the category, the only kind for
        // which that field has a meaning.
        case Kind::cat: break;
    }
    return std::string(category.rawValue());
}

std::string BarShelf::title() const {
    switch (kind) {
        case Kind::all: return L("Все темы");
        case Kind::live: return L("Живые");
        case Kind::cat: break;
    }
    return category.title();
}

std::vector<ThemeCategory> BarTab::categories() {
    std::vector<ThemeCategory> listed;
    for (ThemeCategory c : {ThemeCategory::gradients, ThemeCategory::abstract, ThemeCategory::calm,
                            ThemeCategory::pixel, ThemeCategory::music}) {
        // A category without themes gets no shelf, so the drop-down does not offer an empty list
        // from this group.
        if (!Presets::list(c).empty()) listed.push_back(c);
    }
    return listed;
}

std::vector<BarShelf> BarTab::shelves() {
    std::vector<BarShelf> out{BarShelf::all(), BarShelf::live()};
    for (ThemeCategory c : categories()) out.push_back(BarShelf::cat(c));
    // categories() does not list the custom category, so it is added here even when there are no
    // custom themes yet. With no built-in themes at all the result would be all, live and custom.
    out.push_back(BarShelf::cat(ThemeCategory::custom));
    return out;
}

BarShelf BarTab::currentShelf(const BarModel& model, const std::optional<BarShelf>& chosen) {
    const std::vector<BarShelf> listed = shelves();
    const auto isListed = [&](const BarShelf& s) {
        return std::find(listed.begin(), listed.end(), s) != listed.end();
    };
    // A shelf chosen by hand wins over the mode, but only while it is still listed; otherwise the
    // choice is passed over and the mode decides.
    if (chosen && isListed(*chosen)) return *chosen;
    switch (model.mode()) {
        case Mode::timeOfDay:
        case Mode::battery: return BarShelf::live();
        case Mode::music: return BarShelf::cat(ThemeCategory::music);
        case Mode::theme: break;
    }
    const BarShelf own = BarShelf::cat(Presets::category(model.preset()));
    // A theme whose category has no shelf, such as scenes, is sent to the abstract shelf, so the
    // drop-down does not get a current entry from outside its list.
    return isListed(own) ? own : BarShelf::cat(ThemeCategory::abstract);
}

ThemeDraft BarTab::draft(const Preset& theme, bool asCopy) {
    return ThemeDraft::from(theme, asCopy);
}

TileItem BarTab::tile(BarModel& model, const Preset& theme,
                      const std::function<void(ThemeDraft)>& edit) {
    bool selected = false;
    // In the time-of-day and battery modes no theme tile is selected, because the live items carry
    // the mark then. In music mode the id is compared with the separate music preset, and only for
    // themes with a music style.
    switch (model.mode()) {
        case Mode::timeOfDay:
        case Mode::battery: break;
        case Mode::music:
            selected = theme.style.isMusic() && model.musicPresetID() == theme.id;
            break;
        case Mode::theme: selected = model.presetID() == theme.id; break;
    }
    // The actions outlive this call, so they hold the model by pointer, which is valid because the
    // model outlives the views, and the theme by value. A captured reference to the theme could
    // dangle once the list it came from is gone.
    BarModel* m = &model;
    TileItem item{.id = theme.id, .preset = theme, .selected = selected, .apply = [m, theme] {
                      m->select(theme);
                  }};
    // Only custom themes can be edited, and the draft is of the theme itself, not a copy. The host
    // may leave the edit callback empty, which is checked when the action runs.
    if (theme.custom) {
        item.onEdit = [edit, theme] {
            if (edit) edit(draft(theme, false));
        };
    }
    return item;
}

std::vector<TileItem> BarTab::liveItems(BarModel& model, double now) {
    std::vector<RGB> colors = TimeOfDay::palette(now);
    // The palette is cut, or filled up with white, to exactly three colours. That makes colors[2]
    // valid on the next line, which adds a fourth: the third mixed with white by 0.35. The
    // variants share these four colours and differ in style and title.
    colors.resize(3, RGB::white);
    colors.push_back(colors[2].mix(RGB::white, kTodLighten));
    BarModel* m = &model;
    std::vector<TileItem> items;
    for (TodVariant v : TodVariant::allCases()) {
        items.push_back(TileItem{
            .id = "tod-" + std::string(v.rawValue()),
            .preset = liveTheme("tod-" + std::string(v.rawValue()), v.title(), colors, v.style(), 1.0),
            .selected = model.mode() == Mode::timeOfDay && model.todVariant() == v,
            .help = PanelTexts::todHint(v),
            .apply = [m, v] {
                // The variant is written before the mode, so when the bar enters time-of-day mode
                // it already finds the variant that was clicked.
                m->setTodVariant(v);
                m->setMode(Mode::timeOfDay);
            }});
    }
    // The battery item is offered when a level is known. It also stays while its mode is on
    // without a level, so that the active choice does not vanish from the list.
    if (model.batteryLevel() || model.mode() == Mode::battery) {
        const double level = model.batteryLevel().value_or(kBatteryUnknown);
        items.push_back(TileItem{
            .id = "battery",
            .preset = liveTheme("battery", "Батарея", BatteryPalette::palette(level),
                                RenderStyle::flow, kBatterySpeed),
            .selected = model.mode() == Mode::battery,
            .help = Mode(Mode::battery).hint(),
            .apply = [m] { m->setMode(Mode::battery); }});
    }
    return items;
}

std::vector<TileItem> BarTab::tiles(BarModel& model, const BarShelf& shelf,
                                    const std::function<void(ThemeDraft)>& edit, double now) {
    std::vector<TileItem> items;
    const auto addAll = [&](const std::vector<Preset>& themes) {
        for (const Preset& p : themes) items.push_back(tile(model, p, edit));
    };
    // The live and category shelves return from inside the switch; only the shelf of all themes
    // goes on to the code below it.
    switch (shelf.kind) {
        case BarShelf::Kind::live: return liveItems(model, now);
        case BarShelf::Kind::cat:
            addAll(shelf.category == ThemeCategory::custom ? model.customThemes()
                                                          : Presets::list(shelf.category));
            return items;
        case BarShelf::Kind::all: break;
    }
    // Live items come first, then the categories in shelf order, then the custom themes. This
    // order also decides which tile survives when two share an id.
    items = liveItems(model, now);
    for (ThemeCategory c : categories()) addAll(Presets::list(c));
    addAll(model.customThemes());
    std::unordered_set<std::string> seen;
    // insert() reports false for an id already seen, so ids A, B, A leave the first A and B. The
    // set is captured by reference so that copies of the predicate share it.
    std::erase_if(items, [&](const TileItem& t) { return !seen.insert(t.id).second; });
    return items;
}

std::string BarTab::themeValue(const BarModel& model) {
    switch (model.mode()) {
        case Mode::timeOfDay: return model.todVariant().title();
        case Mode::battery: return Mode(Mode::battery).title();
        case Mode::theme:
        case Mode::music: break;
    }
    // Theme and music modes both show the title of the model's current preset; the live modes have
    // returned their own titles above.
    return Presets::title(model.preset(), !model.lightText());
}

std::optional<Preset> BarTab::storedEqual(const BarModel& model, const Preset& theme) {
    for (const Preset& p : model.customThemes()) {
        // The id is not compared, so the same theme stored under another id counts as equal. The
        // first match in the stored order is returned.
        if (p.name == theme.name && p.style == theme.style && p.colors == theme.colors) return p;
    }
    return std::nullopt;
}

Mode BarTab::musicSwitchMode(const BarModel& model, bool on) {
    if (on) return Mode::music;
    const Mode before = model.modeBeforeMusic();
    // Switching off goes back to the mode used before. If that is recorded as music too, the plain
    // theme mode is taken, since otherwise the switch would turn itself on again.
    return before == Mode::music ? Mode(Mode::theme) : before;
}

std::string BarTab::musicStatus(const BarModel& model) {
    if (model.mode() != Mode::music) return tr("Любой плеер");
    const std::optional<MusicInfo>& music = model.music();
    // The title appears only when the model is showing music, has track information and the track
    // is playing. A paused track therefore gives the waiting text, like no track at all.
    if (model.musicShowing() && music && music->playing) return music->title;
    return tr("Ждёт музыку");
}

std::string BarTab::percent(double value) {
    // The conversion to an integer after rounding keeps decimals out of the text: 0.125 becomes
    // 12.5, then "13%".
    return std::to_string(static_cast<long long>(std::round(value * 100))) + "%";
}

std::string BarTab::speedText(double value) {
    char text[32];
    // snprintf never writes past the 32 bytes and always ends the text. The sign "×" takes two of
    // them in UTF-8, so usual speeds such as "×1.5" are far below the limit.
    std::snprintf(text, sizeof text, "×%.1f", value);
    return text;
}

views::View BarTab::body(views::Ctx<BarTab>& ctx) const {
    UI2Trace::body("BarTab");
    std::vector<views::View> stack;
    // These checks fix the order of the sections on screen; the host's set decides only which
    // appear. An empty set gives an empty stack.
    if (parts.contains(Part::themes)) stack.push_back(themesSection(ctx));
    if (parts.contains(Part::music)) stack.push_back(musicSection(ctx));
    if (parts.contains(Part::look)) stack.push_back(lookSection(ctx));
    return views::VStack(std::move(stack), views::HAlign::Center, UI2::gap);
}

}  // namespace tessaline
