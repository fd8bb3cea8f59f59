// `UI2Slider`, the kit's continuous slider: a thin track filled with the accent up to a white
// knob, driven by the pointer (a press jumps to the pointer, a drag follows it), the arrow keys
// under full keyboard access (5 % of the range a press) and the accessibility adjust actions
// (10 %). It writes its binding and shows no text; `UI2SliderRow` puts a title before it and
// the caller's formatted value after it. A range narrower than 0.0001 is treated as that wide
// for the conversions, but a pointer never writes a value outside the range. Views of the kit;
// main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/views/Binding.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2Slider {
    struct Range {
        double lo = 0;
        double hi = 1;
    };
    struct State {
        bool dragging = false;
        bool focused = false;
    };
    static constexpr double knob = 20;

    views::Binding<double> value;
    Range range;
    std::string label;
    std::optional<std::string> valueText;  // none: the slider's own percentage

    // max(hi − lo, 0.0001).
    static double span(Range r);
    // Where `value` sits along the range, clamped to 0…1.
    static double fraction(double value, Range r);
    // The value under the pointer at `x` on a slider `width` wide, inside the range.
    static double valueAt(double x, double width, Range r);
    // One step of span / `parts` up or down from `value`, clamped only at the end it moves to.
    static double step(double value, Range r, bool up, double parts);
    // The announced percentage: the whole part of fraction × 100 and "%".
    static std::string percent(double fraction);

    views::View body(views::Ctx<UI2Slider>& ctx) const;

  private:
    views::View track(double width, double fraction, const State& state,
                      const views::Environment& environment) const;
};

struct UI2SliderRow {
    std::string title;  // shown as given, and the slider's label
    views::Binding<double> value;
    UI2Slider::Range range;
    double labelWidth = 100;
    std::function<std::string(double)> text;

    views::View body(views::Ctx<UI2SliderRow>& ctx) const;
};

}  // namespace tessaline
