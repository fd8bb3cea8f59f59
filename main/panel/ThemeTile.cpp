/*
 * Sets a preview strip in a selection ring above a fitted title and makes the whole stack one
 * button. `body` reads the calm and lite settings from the environment and hands them to
 * `preview`, which decides whether the strip moves. The strip and the button's hover handler use
 * the same `hoverKey`, which is how the pointer reaches the strip. The edit button is stacked over
 * the main button, not put inside its label, so it keeps its own click, tooltip and accessibility
 * label.
 */
#include "main/panel/ThemeTile.h"

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2FitText.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2StripView.h"
#include "main/model/Presets.h"
#include "main/panel/PlainButton.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

// Equal to the height in `stripSize`, so the still is asked for at the height it is shown at;
// change both together.
constexpr double kStripHeight = 50;
constexpr double kStripCorner = 13;
constexpr double kStripPeriod = 60;

}  // namespace

// `onEdit` counts only by whether it is set, as function objects cannot be compared. A tile found
// equal may keep the closures it already has, so a new action under the same id brings no redraw
// by itself.
bool operator==(const ThemeTile& a, const ThemeTile& b) {
    return a.item.id == b.item.id && a.item.selected == b.item.selected && a.day == b.day &&
           a.item.preset.colors == b.item.preset.colors &&
           a.item.preset.name == b.item.preset.name && a.item.help == b.item.help &&
           static_cast<bool>(a.item.onEdit) == static_cast<bool>(b.item.onEdit);
}

views::View ThemeTile::editButton(const std::string& title) const {
    views::View glyph = views::SystemImage("pencil")
                            .font(views::FontSpec::system(9, text::Weight::Bold))
                            .foregroundStyle(gfx::Color::white())
                            .frame(20, 20)
                            .background(views::Circle().fill(gfx::Color::rgba(0, 0, 0, 0.6)));
    return plainButton(std::move(glyph), item.onEdit)
        .padding(5)
        .help(tr("Изменить тему"))
        .accessibilityLabel(L("Изменить тему «%@»", title));
}

views::View ThemeTile::preview(bool calm, bool lite) const {
    std::optional<std::string> key;
    if (!calm && UI2Live::layersOnly()) key = hoverKey(item.id);
    // Calm stops every strip, while lite leaves only the selected one moving: with calm false and
    // lite true, an unselected tile gets `animate` false.
    return views::View(UI2StripView{
        .request = UI2StripRequest::preset(item.preset, stripSize, day),
        .colors = item.preset.colors,
        .animate = !calm && (!lite || item.selected),
        .period = kStripPeriod,
        .radius = kStripCorner,
        .hoverKey = key})
        .frame(views::FrameSpec{.height = kStripHeight,
                                .maxWidth = views::kInfinity,
                                .alignment = views::Alignment::topLeading()});
}

views::View ThemeTile::body(views::Ctx<ThemeTile>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme), views::Contrast::Standard);
    const std::string title = Presets::title(item.preset, day);
    UI2Trace::body("Tile");
    const bool calm = ui2Calm(ctx.environment());
    views::View ring(UI2Ring{.selected = item.selected,
                             .radius = UI2::rTile,
                             .check = true,
                             .content = preview(calm, ui2Lite(ctx.environment()))});
    // A long title may take two lines and shrink to 0.75 of 11.5 points, about 8.6; the spacer
    // keeps a short one at the left.
    views::View name =
        views::HStack({views::View(UI2FitText{.text = title,
                                              .size = 11.5,
                                              .weight = text::Weight::Semibold,
                                              .lines = 2,
                                              .minScale = 0.75,
                                              .align = views::TextAlignment::Leading})
                           .foregroundStyle(item.selected ? colors.tx() : colors.tx2()),
                       views::Spacer(0)},
                      views::VAlign::Top, 0)
            .padding(views::EdgeInsets{.leading = 2, .trailing = 2});
    views::View label = views::VStack({std::move(ring), std::move(name)}, views::HAlign::Leading, 7)
                            .contentShape(views::Rectangle());
    // Copied out of the item because the button's closures can outlive this tile value.
    const std::function<void()> apply = item.apply;
    const std::string id = item.id;
    views::View button = plainButton(std::move(label), [apply] {
        UI2Sound::play(UI2Sound::Kind::select);
        views::withAnimation(UI2::ease(0.2), [&] {
            if (apply) apply();
        });
    });
    button = button
                 .onHover([id](bool inside) {
                     // Asked at each hover event, so switching live previews on or off needs no
                     // redraw here.
                     if (UI2Live::enabled()) UI2Live::hover(hoverKey(id), inside);
                 })
                 .help(item.help.value_or(title))
                 .accessibilityLabel(title);
    if (item.selected) button = button.accessibilityAddTraits(views::kAxSelected);
    if (!item.onEdit || !item.selected) return button;
    // Over the strip's top-left corner (inside the ring's 2-point band), as a button of its own.
    return views::ZStack({std::move(button), editButton(title).padding(2)},
                         views::Alignment::topLeading());
}

}  // namespace tessaline
