/*
 * Draws one pet tile and turns its inputs into what the figure plays. On each build, body() feeds
 * selection, hover and the kit's motion settings to figure(), and passes the result to stage(),
 * which layers the figure or the no-entry sign over the backdrop. Hovering takes one of two paths:
 * it either changes the card's state, which leads to a new build, or is only reported to UI2Live
 * under the key from liveKey(). Both the figure and that report take their key from liveKey(),
 * which keeps them matched.
 */
#include "main/panel/PetCard.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2FitText.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2PetFigure.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Sound.h"
#include "main/stage/PetKindInfo.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

constexpr double kGlowRadius = 72;  // points, from the middle of the stage's bottom edge

// The stage's backdrop: a dark wash, and the accent's first colour glowing up from the bottom.
views::View backdrop(bool dark, const gfx::Color& accent) {
    // The wash is twice as strong in the light scheme, 0.62 against 0.3, so the stage stays dark
    // there too.
    const views::Shape shape = views::RoundedRectangle(UI2::rTile - 2);
    return views::ZStack(
        {shape.fill(gfx::Color::black().withAlpha(dark ? 0.3 : 0.62)),
         views::GeometryReader([shape, accent](const views::GeometryProxy& g) {
             // Radial radii count in halves of the longer side.
             const double unit = std::max(std::max(g.size.width, g.size.height) / 2, 1.0);
             return shape.fill(views::RadialGradient{
                 gfx::Gradient{{{0, accent.withAlpha(0.5)}, {1, accent.withAlpha(0)}}},
                 views::UnitPoint::bottom(), 0, kGlowRadius / unit});
         })});
}

}  // namespace

PetCard::Figure PetCard::figure(PetKind kind, bool selected, bool hover, bool calm, bool lite,
                                bool layersOnly) {
    Figure f{.clip = selected || hover ? "walk" : "idle"};
    // An idle card in light mode stands still until it is hovered, while a selected one keeps
    // moving. Calm overrides both, yet the clip may still be "walk", so callers must read
    // `animate` and not infer motion from the clip name.
    f.animate = !calm && (selected || !lite || hover);
    if (layersOnly && !calm) f.hoverKey = liveKey(kind);
    return f;
}

std::string PetCard::liveKey(PetKind kind) { return "pet:" + std::string(kind.rawValue()); }

std::string PetCard::title(PetKind kind) {
    return kind == PetKind::off ? L("Без питомца") : PetKindInfo::title(kind);
}

views::View PetCard::stage(const Figure& shown, bool dark, const views::Environment& env) const {
    // The backdrop goes in first so that it lies beneath the figure or the sign.
    std::vector<views::View> layers{backdrop(dark, ui2Accent(env).color1())};
    if (kind == PetKind::off) {
        // The sign's frame fills the whole stage, which centres it although the stack aligns its
        // layers to the bottom.
        layers.push_back(views::SystemImage("nosign")
                             .font(views::FontSpec::system(22, text::Weight::Medium))
                             .foregroundStyle(gfx::Color::white().withAlpha(0.7))
                             .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                                     .maxHeight = views::kInfinity}));
    } else {
        layers.push_back(views::View(UI2PetFigure{.kind = kind,
                                                  .clip = shown.clip,
                                                  .animate = shown.animate,
                                                  .hoverKey = shown.hoverKey})
                             .frame(std::nullopt, figureHeight)
                             .padding(views::EdgeInsets{.bottom = 3}));
    }
    return views::ZStack(std::move(layers), views::Alignment::bottom())
        .frame(views::FrameSpec{.height = stageHeight, .maxWidth = views::kInfinity});
}

views::View PetCard::body(views::Ctx<PetCard>& ctx) const {
    const views::Environment& env = ctx.environment();
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const bool reduce = ui2Reduce(env);
    const bool hover = ctx.state().hover;
    // The hover passed here stays false on a weak GPU, because the handler below returns before it
    // touches the state. The figure then learns of the pointer only through its hover key.
    const Figure shown = figure(kind, selected, hover, ui2Calm(env), ui2Lite(env), UI2Live::layersOnly());
    const std::string name = title(kind);

    views::View label =
        views::VStack(
            {views::View(UI2Ring{.selected = selected,
                                 .radius = UI2::rTile,
                                 .check = true,
                                 .content = stage(shown, colors.dark, env)}),
             views::View(UI2FitText{.text = name,
                                    .size = 11.5,
                                    .weight = text::Weight::Semibold,
                                    .lines = 2,
                                    .minScale = 0.75,
                                    .align = views::TextAlignment::Center})
                 .foregroundStyle(selected ? colors.tx() : colors.tx2())
                 .padding(views::EdgeInsets{.leading = 2, .trailing = 2})},
            views::HAlign::Center, 6)
            .offset(0, hover && !reduce ? -3 : 0)
            .contentShape(views::Rectangle());
    // The closures below hold copies of the action, kind and state handle rather than `this`, so
    // they don't depend on how long this card value lives.
    const std::function<void()> run = action;
    views::View button = views::buttonStyle(
        views::Button(label,
                      [run] {
                          UI2Sound::play(UI2Sound::Kind::select);
                          // The action is empty by default, and calling an empty std::function
                          // throws. A card without one just plays the sound.
                          if (run) run();
                      }),
        [](const views::ButtonConfiguration& c) { return c.label; });
    const PetKind k = kind;
    auto handle = ctx.handle();
    return button
        .onHover([k, handle, reduce](bool inside) {
            // No state is written on this path, so moving the pointer over the grid doesn't
            // animate or rebuild the card. The "no pet" card has no figure to answer a key and
            // reports nothing.
            if (UI2::weakGPU()) {
                if (UI2Live::enabled() && k != PetKind::off) UI2Live::hover(liveKey(k), inside);
                return;
            }
            views::withAnimation(UI2::spring(reduce, 0.28, 0.72), [&] {
                handle.update([&](State& s) { s.hover = inside; });
            });
        })
        .accessibilityElement(views::AxChildren::Ignore)
        .accessibilityLabel(name)
        .accessibilityAddTraits(selected ? views::kAxButton | views::kAxSelected : views::kAxButton);
}

}  // namespace tessaline
