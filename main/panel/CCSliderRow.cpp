/*
 * Builds a labelled slider in two steps: make translates the title and moves the binding and
 * symbol names into the row, and body hands that same binding to the slider, so the row keeps no
 * number of its own.
 */
#include "main/panel/CCSliderRow.h"

#include <utility>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

// A fixed width for both symbols, so that tracks in stacked rows line up whatever symbols they
// use.
constexpr double kSymbolWidth = 18;

views::View endSymbol(const std::string& name, const UI2Colors& colors) {
    return views::SystemImage(name)
        .font(views::FontSpec::system(12, text::Weight::Medium))
        .foregroundStyle(colors.tx2())
        .frame(kSymbolWidth, std::nullopt)
        .accessibilityHidden();
}

}  // namespace

CCSliderRow CCSliderRow::make(std::string_view title, views::Binding<double> value,
                              UI2Slider::Range range, std::string low, std::string high) {
    // The lookup happens here, so a row filled in directly must bring a translated title.
    return CCSliderRow{.title = tr(title),
                       .value = std::move(value),
                       .range = range,
                       .low = std::move(low),
                       .high = std::move(high)};
}

views::View CCSliderRow::body(views::Ctx<CCSliderRow>& ctx) const {
    // Colours follow the light or dark scheme, but contrast is fixed at standard.
    const UI2Colors colors(ctx.env(views::env::colorScheme), views::Contrast::Standard);
    return views::VStack(
        {views::Text(title).font(UI2::header()).foregroundStyle(colors.tx()),
         views::HStack({endSymbol(low, colors),
                        views::View(UI2Slider{.value = value, .range = range, .label = title}),
                        endSymbol(high, colors)},
                       views::VAlign::Center, 10)},
        views::HAlign::Leading, 4);
}

}  // namespace tessaline
