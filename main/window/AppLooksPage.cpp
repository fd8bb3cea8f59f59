/*
 * Builds the looks page from two lists, the saved looks and the ready ones, which become cards in
 * a single grid. The page's body reads the filter from its state, takes the saved looks from the
 * shared store and passes both to AppLooks::cards; a filter chip writes the new filter through the
 * state handle, and the next body shows the other cards. The cards carry their actions as closures
 * over the model's address, so the model has to outlive the views made here. Clicking a card goes
 * through AppLooks::wear, while a part chip puts the look on first and then hands the part to the
 * page's `open`.
 */
#include "main/window/AppLooksPage.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Sound.h"
#include "main/menubar/MenuBar27Geometry.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/panel/NowShowcase.h"
#include "main/panel/PanelNotices.h"
#include "main/settings/UsageNoticeLine.h"
#include "main/window/AppEditPage.h"
#include "main/window/AppFestive.h"
#include "main/window/AppWindowView.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

using namespace views;

// Indexed by the enum's numeric value, so the order must be that of LooksFilter: `ready` is 2 and
// gives "ready". Reordering the enum alone would swap names and titles without a compile error.
constexpr std::array<std::string_view, 4> kFilterRaws = {"all", "mine", "ready", "holiday"};
// Same order as kFilterRaws; the texts are localisation keys, looked up when the chip is drawn.
constexpr std::array<const char*, 4> kFilterTitles = {"Все", "Мои", "Готовые", "Праздничные"};

// `on` is worked out while the card is built, so the green mark follows the model when the page
// builds its cards again. The tag stays "Мой набор" for a holiday look too; tagHoliday alone tells
// the two apart.
AppLookCard savedCard(BarModel& model, const SavedLook& look,
                      const std::function<void(AppEditTab)>& open) {
    // The actions run long after this call, so they hold the model's address and their own copy of
    // the look; `look` itself refers to an element of the caller's vector, which may have changed
    // by then.
    BarModel* m = &model;
    // A pet or decoration name that the model does not know is shown as off or none, and an
    // unknown theme leaves the strip bare. These fallbacks touch the picture alone: the actions
    // pass on the look as it was saved.
    return AppLookCard{
        .id = look.id,
        .title = look.name,
        .detail = look.summary(),
        .tag = tr("Мой набор"),
        .tagHoliday = AppLooks::isHoliday(look),
        .preset = AppLooks::pictureOf(look),
        .pet = PetKind::fromRaw(look.pet).value_or(PetKind::off),
        .decor = BarDecor::fromRaw(look.decor).value_or(BarDecor::none),
        .on = look.matches(model),
        .action = [m, look] { AppLooks::wear(look, *m); },
        .open =
            [m, look, open](AppEditTab part) {
                // The look has to be on before the editor opens, since the editor works on the
                // model's current settings and would otherwise show the look worn before.
                AppLooks::wear(look, *m);
                // Calling an empty std::function throws, so without a handler the click just wears
                // the look.
                if (open) open(part);
            },
    };
}

}  // namespace

// There is no bounds check: the value must be one of the four enumerators.
std::string_view rawValue(LooksFilter filter) {
    return kFilterRaws[static_cast<std::size_t>(filter)];
}

// Searches through rawValue, so both directions share one table. "mine" gives LooksFilter::mine;
// "Mine" or an empty text gives none.
std::optional<LooksFilter> looksFilterFromRaw(std::string_view raw) {
    for (LooksFilter filter : kAllLooksFilters)
        if (rawValue(filter) == raw) return filter;
    return std::nullopt;
}

const char* titleKey(LooksFilter filter) {
    return kFilterTitles[static_cast<std::size_t>(filter)];
}

namespace AppLooks {

// The theme test reads presetID whatever the mode, so a look saved in music mode with "pxwinter"
// as its ordinary theme counts as holiday although its picture shows the music theme. An unset
// festive flag counts as false.
bool isHoliday(const SavedLook& look) {
    return look.pet == "santa" || look.pet == "krampus" || look.pet == "rumpel" ||
           look.presetID == "pxwinter" || look.festive.value_or(false);
}

bool isHoliday(const LookPreset& look) {
    return look.variant.festive;
}

// Without a default case the compiler can warn here when a filter is added; the return after the
// switch covers a value outside the enumerators.
int Counts::of(LooksFilter filter) const {
    switch (filter) {
        case LooksFilter::all:
            return all;
        case LooksFilter::mine:
            return mine;
        case LooksFilter::ready:
            return ready;
        case LooksFilter::holiday:
            return holiday;
    }
    return 0;
}

// Holiday looks are counted a second time, on top of their own list. With 3 saved looks, 1 of them
// holiday, and 10 ready ones, 4 of them holiday, the result is mine 3, ready 10, all 13, holiday
// 5.
Counts counts(const std::vector<SavedLook>& saved) {
    const auto& ready = LookPreset::all();
    Counts c;
    c.mine = static_cast<int>(saved.size());
    c.ready = static_cast<int>(ready.size());
    c.all = c.mine + c.ready;
    // The lambdas choose the isHoliday overload by their parameter type; the bare function name
    // would be ambiguous as an argument.
    c.holiday = static_cast<int>(
        std::count_if(saved.begin(), saved.end(), [](const SavedLook& l) { return isHoliday(l); }) +
        std::count_if(ready.begin(), ready.end(),
                      [](const LookPreset& l) { return isHoliday(l); }));
    return c;
}

// A music look whose music theme is unknown gives none; it does not fall back to presetID.
std::optional<Preset> pictureOf(const SavedLook& look) {
    return Presets::anyByID(look.mode == "music" ? look.musicPresetID : look.presetID);
}

void wear(const SavedLook& look, BarModel& model) {
    UI2Sound::play(UI2Sound::Kind::select);
    // The model has to change inside the block for the views that follow it to ease over. The
    // captures are references, valid just for the duration of this call.
    withAnimation(UI2::ease(0.2), [&] { SavedLooks::shared().apply(look, model); });
}

void wear(const LookPreset& look, BarModel& model) {
    UI2Sound::play(UI2Sound::Kind::select);
    withAnimation(UI2::ease(0.2), [&] { (void)LookPresets::apply(look, model); });
}

// Also used by the New Year page. Name and tag are translated here, whereas a saved look's name is
// shown as stored.
AppLookCard readyCard(BarModel& model, const LookPreset& look,
                      const std::function<void(AppEditTab)>& open) {
    BarModel* m = &model;
    // One flag feeds both the tag's words and tagHoliday, so the two cannot disagree.
    const bool festive = look.variant.festive;
    return AppLookCard{
        .id = look.id,
        .title = tr(look.name),
        .detail = look.summary(),
        .tag = tr(festive ? "Готовый · Праздник" : "Готовый"),
        .tagHoliday = festive,
        .preset = look.thumb(),
        .pet = look.variant.pet,
        .decor = look.variant.decor,
        .on = look.matches(model),
        .action = [m, look] { AppLooks::wear(look, *m); },
        // Straight to the editor: no click and no animation.
        .open =
            [m, look, open](AppEditTab part) {
                (void)LookPresets::apply(look, *m);
                if (open) open(part);
            },
    };
}

// Uses the same isHoliday tests as counts, which keeps a chip's number equal to the cards it
// shows; change the two together. With 3 saved and 10 ready looks, `mine` gives 3 cards and `all`
// 13, saved first.
std::vector<AppLookCard> cards(BarModel& model, const std::vector<SavedLook>& saved,
                               LooksFilter filter, const std::function<void(AppEditTab)>& open) {
    const bool holidayOnly = filter == LooksFilter::holiday;
    std::vector<AppLookCard> shown;
    // `holiday` passes this test and the one for the ready looks, so both lists are walked and the
    // looks are then picked one by one.
    if (filter != LooksFilter::ready)
        for (const SavedLook& look : saved)
            if (!holidayOnly || isHoliday(look)) shown.push_back(savedCard(model, look, open));
    if (filter != LooksFilter::mine)
        for (const LookPreset& look : LookPreset::all())
            if (!holidayOnly || isHoliday(look)) shown.push_back(readyCard(model, look, open));
    return shown;
}

}  // namespace AppLooks

namespace {

// The count is plain Text, as a number needs no translation. The height is fixed at 30 and the
// width follows the title and the count.
View filterChip(LooksFilter filter, int count, bool selected, const UI2Colors& colors,
                std::function<void()> choose) {
    const View label =
        HStack({LocalizedText(titleKey(filter)), Text(std::to_string(count)).opacity(0.6)},
               VAlign::Center, 5)
            .font(FontSpec::system(12.5, text::Weight::Semibold))
            .foregroundStyle(selected ? gfx::Color::black().multipliedAlpha(0.85) : colors.tx())
            .padding(EdgeInsets{.leading = 13, .trailing = 13})
            .frame(std::nullopt, 30)
            .background(Capsule().fill(selected ? gfx::Color::white().multipliedAlpha(0.92)
                                                : colors.card()));
    // The style hands the label back unchanged, so the button adds no look of its own to the
    // capsule.
    return buttonStyle(Button(label, std::move(choose)),
                       [](const ButtonConfiguration& c) { return c.label; })
        .accessibilityIdentifier("looksFilter." + std::string(rawValue(filter)))
        .id("looksFilter." + std::string(rawValue(filter)));
}

View filterRow(const AppLooks::Counts& counts, LooksFilter chosen, const UI2Colors& colors,
               StateHandle<AppLooksPage::State> handle) {
    std::vector<View> chips;
    for (LooksFilter filter : kAllLooksFilters)
        chips.push_back(
            filterChip(filter, counts.of(filter), filter == chosen, colors, [handle, filter] {
                UI2Sound::play(UI2Sound::Kind::select);
                // Changing the state is enough: the cards and the selected chip are derived from
                // it in the next body.
                handle.update([filter](AppLooksPage::State& s) { s.filter = filter; });
            }));
    return HStack(std::move(chips), VAlign::Center, 8);
}

View headerButtons(BarModel& model, const std::function<void(AppEditTab)>& open) {
    BarModel* m = &model;
    // The name is asked for at the click, so it takes account of looks saved since the button was
    // built. Whether another look fits is checked at build time instead.
    const View save =
        buttonStyle(Button(LocalizedText("Сохранить текущий").lineLimit(1).fixedSize(),
                           [m] { SavedLooks::shared().save(SavedLooks::shared().nextName(), *m); }),
                    UI2SecondaryButtonStyle{.height = 34, .full = false})
            .disabled(!SavedLooks::shared().canAdd())
            .id("looks.save");
    const View edit = buttonStyle(Button(LocalizedText("Изменить текущий").lineLimit(1).fixedSize(),
                                         [open] {
                                             if (open) open(AppEditTab::bar);
                                         }),
                                  UI2PrimaryButtonStyle{.height = 34, .full = false})
                          .id("looks.edit");
    return HStack({save, edit}, VAlign::Center, 8).fixedSize();
}

}  // namespace

// `model` must be set, as it is dereferenced without a check; `open` may be empty.
View AppLooksPage::body(Ctx<AppLooksPage>& ctx) const {
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    const LooksFilter filter = ctx.state().filter;
    // The counts get this full list, not the filtered cards, so the chips keep their numbers when
    // the filter changes.
    const std::vector<SavedLook>& saved = SavedLooks::shared().items();
    std::vector<View> cells;
    for (AppLookCard& card : AppLooks::cards(*model, saved, filter, open)) {
        // The name is taken before the card is moved into its view, which may leave the card's
        // strings empty. It comes from the look's identifier, so a cell keeps its identity when
        // the filter moves it to another place.
        const std::string id = card.viewID();
        cells.push_back(View(std::move(card)).id(id + ".cell"));
    }
    std::vector<View> column{
        View(UsageNoticeLine{}).id("looks.usageNotice"),
        View(OwnIconNotice{.st = &StatusIcon27::shared()}),
        View(PanelNotices{.model = model, .autoHide = PanelNotices::menuBarAutoHides()}),
        appPageHeader("Наборы",
                      std::string("Все наборы в одном месте: ваши и готовые. Набор — это бар, "
                                  "питомец и украшение: щелчок — надеть, «Изменить» — поменять "
                                  "любую часть."),
                      headerButtons(*model, open)),
        View(AppFestiveCard{.model = model, .big = false, .open = newYear}),
        View(NowShowcase{.model = model,
                         .go = [open = open](PanelTab tab) {
                             // The closure owns a copy of `open`, because it can outlive this page
                             // value; capturing `this` would tie it to the page.
                             if (open) open(AppEditPage::tabFor(tab));
                         }})
            .id("looks.nowShowing"),
        filterRow(AppLooks::counts(saved), filter, colors, ctx.handle()),
        LazyVGrid({GridItem::adaptive(kColumnMin, kColumnMax)}, std::move(cells), HAlign::Leading,
                  kSpacing, kSpacing)
            .id("looks.grid"),
    };
    // The inner frame stops the column at 900 and the outer one takes the remaining width, keeping
    // the column at the top left. At 900 the grid fits 4 columns: 4 × 190 + 3 × 12 = 796, while 5
    // would need 998.
    return ScrollView(
               VStack(std::move(column), HAlign::Leading, 20)
                   .frame(FrameSpec{.maxWidth = 900, .alignment = Alignment::leading()})
                   .padding(EdgeInsets{34, 30, 24, 30})
                   .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::topLeading()}))
        .id("looksPage");
}

View OwnIconNotice::body(Ctx<OwnIconNotice>&) const {
    // A missing status icon object counts as not hidden, and the empty view is what leaves the
    // notice out.
    if (!st || !st->hidden()) return {};
    return View(PanelNotice(PanelNotice::Kind::info, "chevron.left.2",
                            "Значок Tessaline спрятан под « в строке меню. Нажмите «, чтобы его "
                            "найти, или откройте Tessaline из папки «Программы»."))
        .id("ownIconNotice");
}

}  // namespace tessaline
