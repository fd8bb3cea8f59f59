/*
 * Builds the block of saved looks from the stored list in SavedLooks, the BarModel and the
 * module's own State. LooksModule::body lays out the hint, the name row and the list, and row()
 * turns a look into either a rename field or a LookRow. LookRow keeps nothing but its hover flag:
 * its actions arrive as closures that lead back to SavedLooks or to the module's State. Those
 * closures run after body has returned, so they hold copies of identifiers, the state handle and
 * the model pointer, and the model must outlive them.
 */
#include "main/themes/SavedLooksViews.h"

#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2StripView.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

// One styled name field; Return runs `commit`.
View nameField(Binding<std::string> text, std::function<void()> commit, const UI2Colors& c) {
    const Shape shape = RoundedRectangle(UI2::rSmall);
    return TextField(tr("Название набора"), std::move(text))
        .environment(env::plainTextField, true)
        .onSubmit(std::move(commit))
        .font(UI2::body())
        .foregroundStyle(c.tx())
        .padding(EdgeInsets{.leading = 10, .trailing = 10})
        .frame(FrameSpec{.height = 30, .maxWidth = kInfinity})
        .background(shape.fill(c.fill()))
        .overlay(shape.strokeBorder(c.line(), 1))
        .accessibilityLabel(tr("Название набора"));
}

// Callers pass the same closure here and to nameField, so a click and Return do exactly the same.
View primary(const char* title, std::function<void()> action, const std::string& id) {
    return buttonStyle(Button(Text(tr(title)), std::move(action)),
                       UI2PrimaryButtonStyle{.height = 30, .full = false})
        .id(id);
}

// Shared by the ellipsis menu and the context menu of a row, which therefore offer the same
// entries. Deleting stands behind a separator and runs at once, without a question.
std::vector<MenuEntry> rowMenu(const LookRow& row) {
    return {MenuEntry{.title = tr("Обновить из текущего"), .action = row.update},
            MenuEntry{.title = tr("Переименовать"), .action = row.rename},
            MenuEntry{.separator = true},
            MenuEntry{.title = tr("Удалить"), .action = row.remove}};
}

}  // namespace

// The mode decides which of the two stored theme identifiers counts. An empty result is a normal
// case: LookRow then draws its strip without a theme.
std::optional<Preset> LooksModule::previewTheme(const SavedLook& look) {
    return Presets::anyByID(look.mode == "music" ? look.musicPresetID : look.presetID);
}

View LooksModule::body(Ctx<LooksModule>& ctx) const {
    const State& state = ctx.state();
    const UI2Colors c = UI2Colors::of(ctx.environment());
    const auto handle = ctx.handle();
    BarModel* m = model;
    SavedLooks& looks = SavedLooks::shared();
    const std::vector<SavedLook>& items = looks.items();

    // Captures the model pointer and the handle by value, not `this` or `state`, because it runs
    // on a later click or Return.
    const auto commit = [m, handle] {
        UI2Sound::play(UI2Sound::Kind::on);
        std::string name;
        // The draft is read through the handle at the moment of the click; `state` above is what
        // this build saw and may be older than the typed text.
        handle.update([&name](State& s) {
            name = s.draft;
            s.naming = false;  // the draft keeps its text; the add button replaces it
        });
        // Runs after the state update is finished, with the name already copied out. A blank name
        // is replaced inside save(), and at the limit save() adds nothing, though the name row has
        // closed all the same.
        SavedLooks::shared().save(name, *m);
    };
    View add = buttonStyle(Button(HStack({SystemImage("plus").accessibilityHidden(), Text(tr("Сохранить текущий"))},
                                         VAlign::Center, 4)
                                      .lineLimit(1)
                                      .fixedSize(),
                                  [handle] {
                                      UI2Sound::play(UI2Sound::Kind::tap);
                                      // Asked for on the click, so looks added or removed since
                                      // this build count. With two looks the search starts at 3;
                                      // if a look already bears the name with 3, the draft gets 4.
                                      const std::string next = SavedLooks::shared().nextName();
                                      handle.update([&next](State& s) {
                                          s.draft = next;
                                          s.naming = true;
                                      });
                                  }),
                           UI2LinkButtonStyle{})
                   .help(tr("Сохранить бар, питомца и украшение как набор"))
                   .id("looks.add");
    std::vector<View> blocks{
        HStack({View(UI2Hint(Text(tr("Бар, питомец и украшение — одним щелчком.")))),
                state.naming ? View{} : add},
               VAlign::Center, 8)};
    // Cancel merely closes the row. The draft left behind does no harm, since the add button
    // overwrites it before the row opens again.
    if (state.naming) {
        blocks.push_back(
            HStack({nameField(ctx.binding(&State::draft), commit, c).id("looks.name"),
                    primary("Сохранить", commit, "looks.name.save"),
                    buttonStyle(Button(Text(tr("Отмена")),
                                       [handle] { handle.update([](State& s) { s.naming = false; }); }),
                                UI2SecondaryButtonStyle{.height = 30, .full = false})
                        .id("looks.name.cancel")},
                   VAlign::Center, 8));
    }
    // Hidden while naming, when the user is already doing what the hint suggests.
    if (items.empty() && !state.naming)
        blocks.push_back(View(UI2Hint(Text(tr("Пока пусто: настройте бар, питомца и украшение — и "
                                              "сохраните."))))
                             .opacity(0.8)
                             .id("looks.empty"));
    std::vector<View> rows;
    // The id comes from the look's identifier, as names may repeat and positions shift after a
    // deletion.
    for (const SavedLook& look : items) rows.push_back(row(look, state, handle, c).id("savedLook." + look.id));
    blocks.push_back(VStack(std::move(rows), HAlign::Center, 7));
    // The animation is tied to this text, which changes with the number of looks and with the name
    // row. With three looks, opening the row turns "3" into "3|naming", saving gives "4" and
    // cancelling gives "3" again. Renaming or refreshing a look leaves the text as it was.
    View content = VStack(std::move(blocks), HAlign::Leading, 8)
                       .animation(UI2::smooth(ui2Reduce(ctx.environment())),
                                  std::to_string(items.size()) + (state.naming ? "|naming" : ""));
    return View(UI2Section{.id = "looks",
                           .icon = "square.stack.3d.up.fill",
                           .tint = UI2Icon::looks(),
                           .title = tr("Мои наборы"),
                           .defaultOpen = true,
                           .content = content});
}

// State holds a single `renaming` identifier, so starting to rename another look turns the former
// row back into a LookRow and drops its unsaved text.
View LooksModule::row(const SavedLook& look, const State& state,
                      const StateHandle<State>& handle, const UI2Colors& c) const {
    BarModel* m = model;
    const std::string id = look.id;
    if (state.renaming == id) {
        // Takes the text and closes the field first, then renames in the store by identifier, in
        // the same order as saving a new look.
        const auto rename = [handle, id] {
            std::string name;
            handle.update([&name](State& s) {
                name = s.renameDraft;
                s.renaming.reset();
            });
            SavedLooks::shared().rename(id, name);
        };
        // Reading yields the text captured in this build, while writing goes to State, from which
        // the next build captures the new text. That is why `rename` above takes the name from
        // State and not from this binding.
        const Binding<std::string> text(
            [name = state.renameDraft] { return name; },
            [handle](std::string v) { handle.update([&v](State& s) { s.renameDraft = std::move(v); }); });
        return HStack({nameField(text, rename, c).id("looks.rename"),
                       primary("Сохранить", rename, "looks.rename.save")},
                      VAlign::Center, 8);
    }
    // `on` is worked out again in each build by comparing the look with the model, so the badge
    // goes out as soon as a rebuild finds a setting that differs.
    return View(LookRow{
        .look = look,
        .preset = previewTheme(look),
        .on = look.matches(*m),
        .apply =
            [m, look] {
                // Applying uses the copy of the look made for this row, whereas refreshing and
                // deleting pass the identifier and act on the stored entry.
                UI2Sound::play(UI2Sound::Kind::select);
                withAnimation(UI2::ease(0.2), [&] { SavedLooks::shared().apply(look, *m); });
            },
        .update = [m, id] { SavedLooks::shared().update(id, *m); },
        .rename =
            [handle, id, name = look.name] {
                // Text and identifier are set in one update, so the field opens already holding
                // the current name.
                handle.update([&](State& s) {
                    s.renameDraft = name;
                    s.renaming = id;
                });
            },
        .remove = [id] { SavedLooks::shared().remove(id); }});
}

View LookRow::body(Ctx<LookRow>& ctx) const {
    const UI2Colors c = UI2Colors::of(ctx.environment());
    const bool reduce = ui2Reduce(ctx.environment());
    const bool hover = ctx.state().hover;
    // Both variants stand still: a list of moving strips would cost drawing time without telling
    // the user more.
    View strip = preset ? View(UI2StripView{.request = UI2StripRequest::preset(*preset, {110, 34}),
                                            .colors = preset->colors,
                                            .animate = false,
                                            .radius = 10})
                        : View(UI2StripView{.animate = false, .radius = 10});
    // The strip is hidden from accessibility because the row's own label already speaks the name
    // and the summary.
    View label =
        HStack({strip.frame(70, 34).accessibilityHidden(),
                VStack({Text(look.name)
                            .font(FontSpec::system(13, text::Weight::Bold))
                            .foregroundStyle(c.tx())
                            .lineLimit(1),
                        Text(look.summary()).font(UI2::small()).foregroundStyle(c.tx2()).lineLimit(1)},
                       HAlign::Leading, 2),
                Spacer(4), View(UI2CheckBadge{.on = on, .size = 22}),
                Menu(SystemImage("ellipsis.circle")
                         .font(FontSpec::system(14))
                         .foregroundStyle(c.tx2()),
                     rowMenu(*this))
                    .fixedSize()
                    .id("savedLook.menu." + look.id)},
               VAlign::Center, 11)
            .padding(7);
    const Shape shape = RoundedRectangle(UI2::rTile);
    const auto handle = ctx.handle();
    // The style returns the bare label, leaving ui2Row to draw the selected and hover looks. The
    // content shape makes the whole rounded tile react to clicks, gaps included. With reduced
    // motion the row keeps its hover look but does not shift.
    View row = buttonStyle(Button(ui2Row(label, on, hover).contentShape(shape), apply),
                           [](const ButtonConfiguration& b) { return b.label; })
                   .offset(hover && !reduce ? 3 : 0, 0)
                   .onHover([handle](bool inside) {
                       // Leaving early keeps `hover` unchanged, so on a weak GPU passing the
                       // pointer over the list starts no animation.
                       if (UI2::weakGPU()) return;
                       withAnimation(UI2::ease(0.18),
                                     [&] { handle.update([inside](State& s) { s.hover = inside; }); });
                   })
                   .contextMenu(rowMenu(*this))
                   .accessibilityLabel(look.name + ", " + look.summary());
    // Tells assistive technology what the check badge shows to the eye.
    return on ? row.accessibilityAddTraits(kAxSelected) : row;
}

}  // namespace tessaline
