// The bar editor's themes section: the shelf drop-down, the transport, the tile grid, the
// import failure hint and the custom-theme and import buttons.
#include <algorithm>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/model/ThemeStore.h"
#include "main/panel/BarTab.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

constexpr double kTransportButton = 28;

// Sets no link styling itself; themeButtons applies the style to the whole row. The symbol is
// hidden from accessibility so that the title alone is read out.
views::View linkButton(const std::string& symbol, const std::string& title,
                       const std::string& help, std::function<void()> action) {
    views::View label = views::HStack({views::SystemImage(symbol).accessibilityHidden(), views::Text(title)},
                                      views::VAlign::Center, 4);
    return views::Button(std::move(label), std::move(action)).help(help);
}

}  // namespace

// Builds one row per shelf with its theme count. `current` must be the shelf already resolved by
// currentShelf, as the check mark compares against it and not against the stored state.
std::vector<UI2MenuItem> BarTab::shelfItems(const BarShelf& current,
                                            const views::StateHandle<State>& state,
                                            bool reduce) const {
    std::vector<UI2MenuItem> rows;
    BarModel& m = *model;
    // Taken once, so that each shelf that depends on the time is counted for the same moment.
    const double now = base::wallTime();
    for (const BarShelf& shelf : shelves()) {
        std::size_t count = 0;
        // The custom category must be tested before the general one, which would also match it:
        // its themes come from the model, not from the preset list. Shelves that are not
        // categories have no list to measure, so their tiles are built just to be counted.
        if (shelf.kind == BarShelf::Kind::cat && shelf.category == ThemeCategory::custom) {
            count = m.customThemes().size();
        } else if (shelf.kind == BarShelf::Kind::cat) {
            count = Presets::list(shelf.category).size();
        } else {
            count = tiles(m, shelf, edit, now).size();
        }
        rows.push_back(UI2MenuItem{
            .id = shelf.id(),
            .title = shelf.title(),
            .detail = std::to_string(count),
            .checked = shelf == current,
            .action = [state, shelf, reduce] {
                // The state handle and the shelf are captured by value because the choice comes
                // after this function has returned. `reduce` selects the reduced-motion form of
                // the animation.
                views::withAnimation(UI2::smooth(reduce),
                                     [&] { state.update([&](State& s) { s.shelf = shelf; }); });
            }});
    }
    return rows;
}

// Lays out the tiles in the order given. An empty list gets a hint about making a theme of one's
// own instead of a blank area.
views::View BarTab::grid(const std::vector<TileItem>& items) const {
    if (items.empty()) {
        return views::View(UI2Hint(views::LocalizedText(
                               "Своих тем пока нет. «Своя тема» — копия текущей: поменяйте "
                               "цвета, движение и скорость, а потом поделитесь ссылкой.")))
            .padding(views::EdgeInsets{.top = 4, .bottom = 4});
    }
    // A column count of zero or less becomes 1, so the grid has at least one column to lay tiles
    // in.
    const int columns = std::max(gridCols, 1);
    std::vector<views::GridItem> spec;
    for (int i = 0; i < columns; ++i) {
        views::GridItem column = views::GridItem::flexible(10);
        column.spacing = 12;
        spec.push_back(column);
    }
    // Read once for all tiles, so they are drawn for the same background: day is the opposite of
    // light text.
    const bool day = !model->lightText();
    std::vector<views::View> cells;
    for (const TileItem& item : items) {
        // The unlimited height with top alignment keeps tiles of different heights in one row
        // level at the top. The id ties each cell to its theme, so a changed list is matched by
        // theme and not by position.
        cells.push_back(views::View(ThemeTile{.item = item, .day = day})
                            .frame(views::FrameSpec{.maxHeight = views::kInfinity,
                                                    .alignment = views::Alignment::top()})
                            .id(item.id));
    }
    return views::LazyVGrid(std::move(spec), std::move(cells), views::HAlign::Center, 12, 14);
}

// The previous, shuffle and next buttons. themesSection adds them only in theme mode.
views::View BarTab::transport() const {
    BarModel* m = model;
    const bool shuffle = m->shuffle();
    // Makes the action for either direction: -1 steps back and 1 steps forward. The model pointer
    // and delta are copied, so the action does not depend on this function's locals.
    const auto step = [m](int delta) {
        return [m, delta] {
            views::withAnimation(UI2::ease(0.25), [&] { m->stepTheme(delta); });
        };
    };
    // The look, help and spoken value use the shuffle state from build time. The accessibility
    // label stays the same in both states, and only the value says whether shuffle is on.
    views::View shuffleButton =
        views::View(UI2RoundButton{
                        .symbol = "shuffle",
                        .help = shuffle ? tr("Перемешивание включено: тема меняется сама раз в "
                                             "10 минут. Нажмите, чтобы выключить")
                                        : tr("Перемешивать: тема меняется сама раз в 10 минут"),
                        .on = shuffle,
                        .size = kTransportButton,
                        .action = [m] {
                            views::withAnimation(UI2::ease(0.25), [&] {
                                // Reads the model again rather than the build-time copy, so the
                                // press flips the state as it is now. Turning shuffle on also
                                // changes the theme at once, without waiting for the first
                                // interval; turning it off keeps the theme that is showing.
                                m->setShuffle(!m->shuffle());
                                if (m->shuffle()) m->shuffleNow();
                            });
                        }})
            .accessibilityLabel(tr("Перемешивать"))
            .accessibilityValue(shuffle ? tr("включено") : tr("выключено"));
    return views::HStack({views::View(UI2RoundButton{.symbol = "backward.fill",
                                                     .help = tr("Предыдущая тема (⌃⌥⌘←)"),
                                                     .size = kTransportButton,
                                                     .action = step(-1)}),
                          std::move(shuffleButton),
                          views::View(UI2RoundButton{.symbol = "forward.fill",
                                                     .help = tr("Следующая тема (⌃⌥⌘→)"),
                                                     .size = kTransportButton,
                                                     .action = step(1)})},
                         views::VAlign::Center, 4);
}

// Starts an import and handles its three outcomes: a theme, a cancellation or a failure. The
// importer has to call the completion in each of them, because that is where the sticky state is
// released.
void BarTab::importTheme(const views::StateHandle<State>& state) const {
    UI2Sound::play(UI2Sound::Kind::tap);
    if (setSticky) setSticky(true);
    BarModel* m = model;
    // The completion may run long after this view value is gone, so it holds copies of the
    // callback, the model pointer and the state handle, and not `this`.
    const std::function<void(bool)> sticky = setSticky;
    auto completion = [m, sticky, state](std::optional<Preset> theme, bool cancelled) {
        if (sticky) sticky(false);
        if (theme) {
            // Importing a theme that equals a stored one selects the stored one, so repeated
            // imports add no duplicates.
            if (const std::optional<Preset> stored = storedEqual(*m, *theme)) {
                m->select(*stored);
            } else {
                // An import never takes the place of a stored theme, whatever id it carries.
                theme->id = ThemeStore::newID();
                ThemeStore::saveImported(*m, std::move(*theme));
            }
            // Runs for new and already stored themes alike: it clears an earlier failure and moves
            // to the custom shelf, where the theme can be seen.
            state.update([](State& s) {
                s.importFailed = false;
                s.shelf = BarShelf::cat(ThemeCategory::custom);
            });
            return;
        }
        // A cancellation makes no sound and leaves the state alone, including a failure hint that
        // is still showing.
        if (cancelled) return;
        UI2Sound::play(UI2Sound::Kind::error);
        int failure = 0;
        // Writes the new count to a local through a reference, so the update has to run before the
        // timer below copies that value.
        state.update([&](State& s) {
            s.importFailed = true;
            failure = ++s.failures;
        });
        // Only the latest failure clears the hint, a full three seconds after it came.
        base::DispatchQueue::main().asyncAfter(failureHintSeconds, [state, failure] {
            // With failures at 0 and 2 seconds, the first timer fires at 3, finds the count at 2
            // instead of 1 and leaves the hint; the second fires at 5 and clears it. If a success
            // came in between, the flag is already false and clearing it again changes nothing.
            state.update([failure](State& s) {
                if (s.failures == failure) s.importFailed = false;
            });
        });
    };
    // A supplied importer replaces the interactive one but gets the same completion, so the
    // outcomes are handled alike. Only one branch runs, so the completion is moved once.
    if (importer) {
        importer(std::move(completion));
    } else {
        ThemeStore::importInteractively(std::move(completion));
    }
}

views::View BarTab::themeButtons(const views::StateHandle<State>& state) const {
    BarModel* m = model;
    // Copied for the button action, which tests it at the press: with no editor callback the click
    // still sounds but opens nothing.
    const std::function<void(ThemeDraft)> open = edit;
    const BarTab self = *this;
    views::View row = views::HStack(
        {linkButton("plus", tr("Своя тема"),
                    tr("Своя тема на основе текущей: цвета, движение, скорость"),
                    [m, open] {
                        UI2Sound::play(UI2Sound::Kind::tap);
                        // The draft is made at the press, so it starts from the theme current then
                        // and not from the one at build time.
                        if (open) open(draft(m->preset(), true));
                    }),
         linkButton("square.and.arrow.down", tr("Импорт…"),
                    tr("Тема из ссылки tessaline:// в буфере обмена или из файла .tessaline"),
                    [self, state] { self.importTheme(state); }),
         views::Spacer(0)},
        views::VAlign::Center, 16);
    // Styling the row once reaches both link buttons, so a button added to the row takes the same
    // look.
    return views::buttonStyle(row, UI2LinkButtonStyle{}).padding(views::EdgeInsets{.leading = 2});
}

views::View BarTab::themesSection(views::Ctx<BarTab>& ctx) const {
    const State& state = ctx.state();
    // Turns the stored choice into the shelf to show. The title, the tiles and the drop-down's
    // check mark all use this result, so they agree with one another.
    const BarShelf current = currentShelf(*model, state.shelf);
    const auto handle = ctx.handle();
    const bool reduce = ui2Reduce(ctx.environment());
    const BarTab self = *this;
    // The items are passed as a function, so the counting in shelfItems waits until the drop-down
    // asks for them. The function holds copies because it may run after this build has ended.
    std::vector<views::View> header{
        views::View(UI2Dropdown{.id = "shelf",
                                .title = current.title(),
                                .symbol = std::nullopt,
                                .help = tr("Раздел тем"),
                                .items = [self, current, handle, reduce] {
                                    return self.shelfItems(current, handle, reduce);
                                }}),
        views::Spacer(6)};
    // In other modes the header keeps just the drop-down and its spacer.
    if (model->mode() == Mode::theme) header.push_back(transport());
    std::vector<views::View> content{views::HStack(std::move(header), views::VAlign::Center, 6),
                                     grid(tiles(*model, current, edit, base::wallTime()))};
    // Shown between the grid and the import button until the timer in importTheme or a successful
    // import clears the flag.
    if (state.importFailed) {
        content.push_back(views::View(
            UI2Hint(views::LocalizedText("Не удалось прочитать тему Tessaline"))));
    }
    content.push_back(themeButtons(handle));
    return views::View(UI2Section{.id = "theme",
                                  .icon = "paintpalette.fill",
                                  .tint = UI2Icon::theme(),
                                  .title = tr("Темы"),
                                  .defaultOpen = true,
                                  .value = views::Text(themeValue(*model)),
                                  .content = views::VStack(std::move(content),
                                                           views::HAlign::Leading, 12)});
}

}  // namespace tessaline
