// CCSliderRow: a titled slider framed by a symbol at each end: the title in the kit's header
// font above, and below it the kit slider between the `low` and `high` symbols. It shows no
// value text and adds no behaviour to the kit slider; the value lives wherever the binding
// points. The theme editor builds its sliders from it. A view of the panel; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "main/kit/UI2Slider.h"
#include "platform/views/Binding.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct CCSliderRow {
    std::string title;  // already localised
    views::Binding<double> value;
    UI2Slider::Range range;
    std::string low;   // symbol name at the low end
    std::string high;  // symbol name at the high end

    // The row for a Russian title (looked up; the Russian text itself when untranslated).
    static CCSliderRow make(std::string_view title, views::Binding<double> value,
                            UI2Slider::Range range, std::string low, std::string high);

    views::View body(views::Ctx<CCSliderRow>& ctx) const;
};

}  // namespace tessaline
