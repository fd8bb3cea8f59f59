/*
 * Draws the catalogue of looks as a grid of clickable cards and runs what happens on a click, on
 * saving and on undo. The module's body creates the three actions and hands apply and save down
 * through the grid to each card, which calls them from its button and its context menu. Applying
 * changes the shared model and records the earlier state in the module's own view state; that
 * record makes the undo bar appear, and either a delayed task or the undo itself clears it. The
 * actions run after body has returned, so they hold the model pointer and the state handle by
 * value.
 */
#include "main/themes/LooksSection.h"

#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2PetFigure.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2StripView.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/themes/LookTitles.h"
#include "main/themes/SavedLooks.h"
#include "main/themes/SavedLooksViews.h"
#include "platform/base/DispatchQueue.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

View presetPreview(const LookPreset& look, bool wide) {
    const std::optional<Preset> theme = look.thumb();
    // The size in the request follows the card's width, 460 or 150, while the frame below lets the
    // strip stretch to the room it gets at a height of 40. Without a theme a bare strip keeps the
    // same place and radius.
    View strip = theme ? View(UI2StripView{
                             .request = UI2StripRequest::preset(*theme, {wide ? 460.0 : 150.0, 40}),
                             .colors = theme->colors,
                             .animate = false,
                             .radius = 9})
                       : View(UI2StripView{.animate = false, .radius = 9});
    std::vector<View> layers{strip.frame(FrameSpec{.height = 40, .maxWidth = kInfinity})
                                 .accessibilityHidden()};
    // The pet is a separate layer in the bottom trailing corner of the strip. Like the strip it is
    // hidden from accessibility, because the card's own label already names the pet.
    if (look.variant.pet != PetKind::off)
        layers.push_back(View(UI2PetFigure{.kind = look.variant.pet, .clip = "idle", .animate = false})
                             .frame(std::nullopt, 30)
                             .padding(EdgeInsets{.trailing = 3})
                             .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity,
                                              .alignment = Alignment::bottomTrailing()})
                             .accessibilityHidden());
    return ZStack(std::move(layers));
}

View presetCards(BarModel& model,
                 const std::function<void(const LookPreset&)>& apply,
                 const std::function<void(const LookPreset&)>& save) {
    const std::vector<LookPreset>& all = LookPreset::all();
    // The looks left over after full rows of three get a row of their own with wider cards. With
    // eleven looks rest is 2: indexes 0 to 8 fill three rows, and 9 and 10 share the last one.
    const std::size_t rest = all.size() % 3;
    // The captures by reference hold only because card is called within this function. The two
    // callbacks it builds outlive it, so they copy the look and the action.
    const auto card = [&](const LookPreset& look, bool wide) {
        return View(LookPresetCard{.preset = look,
                                   .on = look.matches(model),
                                   .wide = wide,
                                   .apply = [apply, look] { apply(look); },
                                   .save = [save, look] { save(look); }})
            .id("look." + look.id);
    };
    std::vector<View> narrow, wide;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i < all.size() - rest)
            narrow.push_back(card(all[i], false));
        else
            wide.push_back(card(all[i], true));
    }
    std::vector<View> grids{LazyVGrid(std::vector<GridItem>(3, GridItem::flexible(10)),
                                      std::move(narrow), HAlign::Center, 8, 8)};
    // Skipped when the catalogue divides evenly by three; otherwise there is one column for each
    // remaining look, so the row is filled.
    if (!wide.empty()) {
        std::vector<GridItem> columns(wide.size(), GridItem::flexible(10));
        grids.push_back(LazyVGrid(std::move(columns), std::move(wide), HAlign::Center, 8, 8));
    }
    return VStack(std::move(grids), HAlign::Center, 8);
}

View undoBar(const std::function<void()>& undo) {
    View button = buttonStyle(Button(HStack({SystemImage("arrow.uturn.backward").accessibilityHidden(),
                                             Text(tr("Вернуть как было")).lineLimit(1)},
                                            VAlign::Center, 4),
                                     undo),
                              UI2LinkButtonStyle{})
                      .id("looks.undo");
    return VStack({HStack({button, Spacer(0)}, VAlign::Center, 12)}, HAlign::Leading, 6)
        .transition(Transition::fade());
}

}  // namespace

View LooksTab::body(Ctx<LooksTab>&) const {
    return VStack({View(LookPresetsModule{.model = model}), View(LooksModule{.model = model})},
                  HAlign::Center, UI2::gap);
}

View LookPresetsModule::body(Ctx<LookPresetsModule>& ctx) const {
    const State& state = ctx.state();
    const auto handle = ctx.handle();
    BarModel* m = model;
    // Applies the look, then records it for the undo bar and schedules the bar's removal.
    const auto apply = [m, handle](const LookPreset& look) {
        UI2Sound::play(UI2Sound::Kind::select);
        // Carries the result out of the animation closure. It is dereferenced further down, so the
        // closure must have run by the time withAnimation returns.
        std::optional<LookPresetSnapshot> snapshot;
        withAnimation(UI2::ease(0.2), [&] { snapshot = LookPresets::apply(look, *m); });
        int tick = 0;
        handle.update([&](State& s) {
            // Undo after several applies in a row returns to the state before the first.
            const LookPresetSnapshot before = s.last ? s.last->before : *snapshot;
            // The identifier moves on to the newest look while the earlier state is carried over
            // from the existing record.
            s.last = Last{.id = look.id, .before = before};
            tick = ++s.tick;
        });
        // Each apply starts its own timer and none is cancelled; the tick decides which one
        // counts. With applies at 0 s and 10 s, the timer firing at 15 s holds tick 1, sees 2 and
        // does nothing, and the one at 25 s clears the bar.
        base::DispatchQueue::main().asyncAfter(kUndoFor, [handle, tick] {
            handle.update([tick](State& s) {
                if (s.tick == tick) s.last.reset();
            });
        });
    };
    const auto save = [m](const LookPreset& look) {
        // SavedLooks captures from the model, so the look has to be applied before it can be
        // saved, and it stays applied. The returned snapshot is not recorded, so saving does not
        // open the undo bar.
        LookPresets::apply(look, *m);
        SavedLooks::shared().save(tr(look.name), *m);
        UI2Sound::play(UI2Sound::Kind::on);
    };
    const auto undo = [m, handle] {
        UI2Sound::play(UI2Sound::Kind::tap);
        std::optional<LookPresetSnapshot> before;
        // Takes the state out and clears the record in one update, so a second tap finds nothing
        // to restore. A timer still pending then resets a record that is already empty, or is
        // ignored if a newer apply has raised the tick.
        handle.update([&before](State& s) {
            if (s.last) before = s.last->before;
            s.last.reset();
        });
        if (before) withAnimation(UI2::ease(0.2), [&] { before->restore(*m); });
    };
    const bool showUndo = state.last && LookPreset::byID(state.last->id).has_value();
    // The animation is keyed on the identifier of the last look, which becomes an empty string
    // once the record is cleared. Both the arrival and the departure of the undo bar therefore
    // change the key, while applying the same look again does not.
    View content = VStack({View(UI2Hint(Text(tr("Тема, питомец и украшение — одним щелчком.")))),
                           presetCards(*model, apply, save),
                           showUndo ? undoBar(undo) : View{}},
                          HAlign::Leading, 8)
                       .animation(UI2::smooth(ui2Reduce(ctx.environment())),
                                  state.last ? state.last->id : std::string());
    return View(UI2Section{.id = "presets",
                           .icon = "sparkles.rectangle.stack.fill",
                           .tint = UI2Icon::festive(),
                           .title = tr("Готовые наборы"),
                           .defaultOpen = true,
                           .content = content});
}

View LookPresetCard::body(Ctx<LookPresetCard>& ctx) const {
    const UI2Colors c = UI2Colors::of(ctx.environment());
    const bool reduce = ui2Reduce(ctx.environment());
    const bool hover = ctx.state().hover;
    std::vector<View> details;
    if (preset.variant.festive)
        details.push_back(SystemImage("snowflake")
                              .font(FontSpec::system(9, text::Weight::Semibold))
                              .help(tr("Новый год")));
    details.push_back(Text(LookTitles::decor(preset.variant.decor)).lineLimit(1).minimumScaleFactor(0.85));
    // The badge shares a stack with the preview and sits in the top leading corner, away from the
    // pet in the bottom trailing one.
    View label =
        VStack({ZStack({presetPreview(preset, wide),
                        View(UI2CheckBadge{.on = on, .size = 16})
                            .padding(3)
                            .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity,
                                             .alignment = Alignment::topLeading()})}),
                Text(tr(preset.name))
                    .font(FontSpec::system(12.5, text::Weight::Bold))
                    .foregroundStyle(c.tx())
                    .lineLimit(1)
                    .minimumScaleFactor(0.85),
                HStack(std::move(details), VAlign::Center, 3).font(UI2::small()).foregroundStyle(c.tx2())},
               HAlign::Leading, 4)
            .padding(7);
    const Shape shape = RoundedRectangle(UI2::rTile);
    View row = ui2Row(label, on, hover).contentShape(shape);
    const auto handle = ctx.handle();
    // The style returns the label untouched, so the card's appearance comes from ui2Row. The lift
    // by 2 is dropped under reduced motion, though the hover state still reaches the row.
    View card = buttonStyle(Button(row, apply), [](const ButtonConfiguration& b) { return b.label; })
                    .offset(0, hover && !reduce ? -2 : 0)
                    .onHover([handle](bool inside) {
                        // On a weak GPU the hover state is not set, so the card neither lifts nor
                        // passes a hover to the row.
                        if (UI2::weakGPU()) return;
                        withAnimation(UI2::ease(0.18),
                                      [&] { handle.update([inside](State& s) { s.hover = inside; }); });
                    })
                    .contextMenu({MenuEntry{.title = tr("Сохранить в Мои наборы"), .action = save}})
                    .accessibilityLabel(tr(preset.name) + ", " + preset.summary());
    // Tells assistive technology what the check badge shows visually.
    return on ? card.accessibilityAddTraits(kAxSelected) : card;
}

}  // namespace tessaline
