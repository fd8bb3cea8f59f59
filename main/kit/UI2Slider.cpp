/*
 * Turns pointer, key and accessibility input into values of a binding and draws the knob from that
 * binding. `fraction` maps the value to 0…1 and `track` places the knob with it; `valueAt` does
 * the reverse for a pointer position, and both must use the same travel of width minus knob or the
 * knob would drift from the pointer. `step` serves the keys and the adjust actions. The view's own
 * state holds just the drag and focus flags, which affect the knob's look.
 */
#include "main/kit/UI2Slider.h"

#include <algorithm>
#include <cmath>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

double UI2Slider::span(Range r) { return std::max(r.hi - r.lo, 0.0001); }

// `span` is above zero, so an empty range doesn't divide by zero. A value outside the range is
// drawn at the nearer end, and the binding keeps it unchanged.
double UI2Slider::fraction(double value, Range r) {
    return std::clamp((value - r.lo) / span(r), 0.0, 1.0);
}

// Measures from the knob's centre. With width 220 and range 0…1 the travel is 200, so x = 60 gives
// (60 - 10) / 200 = 0.25. With a travel under 1 the division is skipped, which avoids dividing by
// zero or a negative number.
double UI2Slider::valueAt(double x, double width, Range r) {
    const double u = width - knob;
    const double t = std::clamp(u >= 1 ? (x - knob / 2) / u : x - knob / 2, 0.0, 1.0);
    // A range narrower than the least span still writes a value inside it.
    return std::clamp(r.lo + span(r) * t, r.lo, std::max(r.lo, r.hi));
}

// On a range of 0…1, 20 parts make a step of 0.05, and a step up from 0.98 stops at 1.
double UI2Slider::step(double value, Range r, bool up, double parts) {
    const double by = span(r) / parts;
    return up ? std::min(value + by, r.hi) : std::max(value - by, r.lo);
}

// Rounding down keeps "100%" for the full end: 0.999 reads as 99%.
std::string UI2Slider::percent(double fraction) {
    return std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%";
}

views::View UI2Slider::track(double width, double f, const State& state,
                             const views::Environment& environment) const {
    const UI2Accent accent = ui2Accent(environment);
    const UI2Colors colors(environment.get(views::env::colorScheme));
    // The knob's left edge. At a fraction of 0.25 and width 220 it is 50, and the fill below is 10
    // + 50 = 60 wide, ending under the knob's centre. The halo is 8 wider than the knob, hence the
    // offset of x - 4. The fill's minimum of 6 matters only on a slider narrower than the knob,
    // where this can be negative.
    const double x = f * (width - knob);
    views::View thumb =
        views::ZStack({views::Circle()
                           .fill(accent.color1().multipliedAlpha(state.focused ? 0.6 : 0.35))
                           .frame(knob + 8, knob + 8),
                       views::Circle().fill(gfx::Color::white()).frame(knob, knob)})
            .scaleEffect(state.dragging ? 1.2 : 1.0)
            .offset(x - 4, 0);
    return views::ZStack({views::Capsule().fill(colors.track()).frame(width, 6),
                          views::Capsule().fill(accent.horizontal()).frame(std::max(knob / 2 + x, 6.0), 6),
                          thumb},
                         views::Alignment::leading())
        .frame(views::FrameSpec{.maxHeight = views::kInfinity, .alignment = views::Alignment::leading()});
}

views::View UI2Slider::body(views::Ctx<UI2Slider>& ctx) const {
    const views::Binding<double> binding = value;
    const Range r = range;
    const State state = ctx.state();
    const auto handle = ctx.handle();
    const views::Environment environment = ctx.environment();
    const double f = fraction(value.get(), r);
    auto strip = [this, binding, r, state, handle, environment, f](const views::GeometryProxy& g) {
        const double width = g.size.width;
        auto setDragging = [handle](bool on) {
            views::withAnimation(UI2::ease(0.15), [&] {
                handle.update([&](State& s) { s.dragging = on; });
            });
        };
        // A minimum distance of 0 makes the press itself the first change, so a click without
        // movement also sets the value.
        views::DragGesture drag{
            .minimumDistance = 0,
            .onChanged = [binding, r, width, state, setDragging](const views::DragValue& v) {
                // `state` is a copy from the last build. Once a rebuild has seen the flag set,
                // further moves skip the animated update and just write the value.
                if (!state.dragging) setDragging(true);
                binding.set(valueAt(v.location.x, width, r));
            },
            .onEnded = [setDragging](const views::DragValue&) { setDragging(false); }};
        return track(width, f, state, environment)
            .contentShape(views::Rectangle())
            .gesture(drag);
    };
    const bool keyboard = ctx.env(views::env::fullKeyboardAccess);
    return views::GeometryReader(strip)
        .frame(std::nullopt, 28)
        .focusable(keyboard)
        .focused(ctx.binding(&State::focused))
        .onMoveCommand([binding, r](views::MoveDirection d) {
            const bool up = d == views::MoveDirection::Up || d == views::MoveDirection::Right;
            // Reads the binding at the key press and not when the view was built, so successive
            // presses add up.
            binding.set(step(binding.get(), r, up, 20));
        })
        .accessibilityElement(views::AxChildren::Ignore)
        .accessibilityLabel(label)
        .accessibilityValue(valueText.value_or(percent(f)))
        .accessibilityAdjustableAction([binding, r](views::AdjustDirection d) {
            binding.set(step(binding.get(), r, d == views::AdjustDirection::Increment, 10));
        });
}

views::View UI2SliderRow::body(views::Ctx<UI2SliderRow>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const std::string formatted = text ? text(value.get()) : std::string();
    // The title and the value text are hidden from accessibility because the slider between them
    // already carries both. Fixed widths and equal-width digits keep the slider from shifting
    // while the number changes.
    return views::HStack(
        {views::Text(title)
             .font(UI2::body())
             .foregroundStyle(colors.tx())
             .lineLimit(1)
             .minimumScaleFactor(0.8)
             .frame(views::FrameSpec{.width = labelWidth, .alignment = views::Alignment::leading()})
             .accessibilityHidden(),
         views::View(UI2Slider{.value = value, .range = range, .label = title, .valueText = formatted}),
         views::Text(formatted)
             .font(views::FontSpec::system(12, text::Weight::Medium))
             .monospacedDigit()
             .foregroundStyle(colors.tx2())
             .frame(views::FrameSpec{.width = 40, .alignment = views::Alignment::trailing()})
             .accessibilityHidden()},
        views::VAlign::Center, 10);
}

}  // namespace tessaline
