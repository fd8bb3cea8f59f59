/*
 * Turns a settings row into nested views: the row calls `ui2Switch`, whose style wraps the
 * toggle's configuration in a body that reads accent, colour scheme, reduced motion and enabled
 * state from the environment and hands them to a button that only draws. A click travels the other
 * way: the button's action writes the inverted value to the caller's binding, and the drawing
 * follows from the `isOn` of the next configuration. Nothing here keeps the value between passes,
 * so it lives with the binding's owner.
 */
#include "main/kit/UI2Switch.h"

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Sound.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

// Accepts the width on offer but insists on the full height the text needs at that width, so a
// long translation wraps to more lines instead of being cut off.
views::View wrapping(views::View text) {
    return text.fixedSize(false, true);
}

// The switch of one toggle: a button in the switch's look that plays the click and flips the
// binding; the toggle around it speaks for it as a standard switch with its label.
struct UI2SwitchBody {
    views::ToggleConfiguration configuration;

    views::View body(views::Ctx<UI2SwitchBody>& ctx) const {
        const UI2Accent accent = ui2Accent(ctx.environment());
        const UI2Colors colors(ctx.env(views::env::colorScheme));
        const bool reduce = ui2Reduce(ctx.environment());
        const bool enabled = ctx.env(views::env::isEnabled);
        const bool on = configuration.isOn;
        const views::Binding<bool> binding = configuration.binding;
        // Captured by value, because the action runs after this body has returned and its locals
        // are gone.
        auto action = [binding, reduce] {
            // Read at the click instead of reusing `on`, which dates from the last pass and could
            // be stale if the binding changed since.
            const bool was = binding.get();
            UI2Sound::play(was ? UI2Sound::Kind::off : UI2Sound::Kind::on);
            // The framework animates a change only through the pass it schedules: the switch's
            // own spring stands here for the style's animation of the on state.
            views::withAnimation(UI2::spring(reduce, 0.42, 0.58), [&] { binding.set(!was); });
        };
        // A press counts only while enabled, so a disabled switch never widens its knob.
        auto look = [on, accent, colors, reduce, enabled](const views::ButtonConfiguration& c) {
            return views::View(UI2SwitchButton{.on = on,
                                               .pressed = c.isPressed && enabled,
                                               .accent = accent,
                                               .colors = colors,
                                               .reduce = reduce,
                                               .enabled = enabled});
        };
        // The button's own label is empty because `look` draws the whole control. Left visible to
        // accessibility, the button would be a second element beside the toggle.
        views::View button =
            views::buttonStyle(views::Button(views::View{}, action), look).accessibilityHidden();
        // The label is not drawn; it stays in the tree so the toggle is read with it.
        views::View label = configuration.label.frame(0, 0).clipped().allowsHitTesting(false);
        // As a background the label has no say in the layout: the size stays that of the button.
        return button.background(label);
    }
};

}  // namespace

// The header trait lets screen reader users jump from one group of controls to the next.
views::View UI2Caption::body(views::Ctx<UI2Caption>& ctx) const {
    return views::Text(text)
        .font(views::FontSpec::system(11.5, text::Weight::Semibold))
        .foregroundStyle(UI2Colors(ctx.env(views::env::colorScheme)).tx2())
        .accessibilityAddTraits(views::kAxHeader);
}

UI2Hint UI2Hint::verbatim(std::string text) { return UI2Hint(views::Text(std::move(text))); }

// The endless maximum width makes the hint fill its column, and the leading alignment keeps short
// texts at the left edge instead of centred.
views::View UI2Hint::body(views::Ctx<UI2Hint>& ctx) const {
    return wrapping(text.font(UI2::small())
                        .foregroundStyle(UI2Colors(ctx.env(views::env::colorScheme)).tx2()))
        .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                .alignment = views::Alignment::leading()});
}

// The knob keeps 3 points from the track's ends. At rest it spans 3 to 23 when off and 21 to 41
// when on; pressed, it grows towards the middle, to 3 to 28 or 16 to 41.
views::View UI2SwitchButton::body(views::Ctx<UI2SwitchButton>&) const {
    const double w = knobWidth();
    views::View track = views::Capsule().fill(on ? views::Paint(accent.horizontal())
                                                 : views::Paint(colors.track()));
    views::View knob = views::Capsule().fill(gfx::Color::white()).frame(w, 20).offset(knobX(), 0);
    // Drawn back to front: glow, track, knob. The leading alignment matters, since `knobX()` is an
    // offset from the left edge and would be wrong from a centred start.
    return views::ZStack({views::If(on, views::View(UI2Glow{.color = accent.c1,
                                                            .radius = 8,
                                                            .corner = 13,
                                                            .opacity = 0.5,
                                                            .y = 0})),
                          track, knob},
                         views::Alignment::leading())
        .frame(44, 26)
        .opacity(enabled ? 1 : 0.45)
        .contentShape(views::Capsule());
}

views::View UI2SwitchStyle::makeBody(const views::ToggleConfiguration& configuration) const {
    return views::View(UI2SwitchBody{configuration});
}

views::View ui2Switch(views::View label, views::Binding<bool> isOn) {
    return views::toggleStyle(views::Toggle(std::move(label), std::move(isOn)), UI2SwitchStyle{});
}

UI2ToggleRow::UI2ToggleRow(std::string_view title, std::optional<std::string_view> subtitle,
                           views::Binding<bool> isOn)
    : title(tr(title)),
      subtitle(subtitle ? std::optional<std::string>(tr(*subtitle)) : std::nullopt),
      isOn(std::move(isOn)) {}

views::View UI2ToggleRow::body(views::Ctx<UI2ToggleRow>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    std::vector<views::View> texts = {
        wrapping(views::Text(title).font(UI2::body()).foregroundStyle(colors.tx()))};
    if (subtitle) {
        texts.push_back(
            wrapping(views::Text(*subtitle).font(UI2::small()).foregroundStyle(colors.tx2())));
    }
    // The title is passed a second time as the switch's undrawn label, so the toggle is announced
    // by name. The spacer takes up the spare width and pushes the switch to the right end.
    return views::HStack({views::VStack(std::move(texts), views::HAlign::Leading, 2),
                          views::Spacer(6), ui2Switch(views::Text(title), isOn)},
                         views::VAlign::Center, 10);
}

}  // namespace tessaline
