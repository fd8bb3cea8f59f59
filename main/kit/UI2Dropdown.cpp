/*
 * Draws a button that toggles one entry of a shared menu. The menu centre found in the environment
 * holds the open id; the button compares it with its own to choose its fill and chevron angle. A
 * press hands the centre the id and the rows, which are not drawn here. While open, the button
 * publishes its bounds as an anchor preference.
 */
#include <numbers>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Menu.h"
#include "main/kit/UI2Sound.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

views::View UI2Dropdown::body(views::Ctx<UI2Dropdown>& ctx) const {
    const std::shared_ptr<UI2MenuCenter> center = ui2Menu(ctx.environment());
    const bool open = center->openID() == id;
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const bool reduce = ui2Reduce(ctx.environment());
    const bool enabled = ctx.env(views::env::isEnabled);
    const bool hover = ctx.state().hover;
    // The closure asks the centre again instead of using `open`, which dates from the last
    // drawing. It must ask before `toggle`, which changes the answer and so the sound. `rows` runs
    // at each press, so the items are as current as that press; an empty function gives an empty
    // menu.
    auto press = [center, me = id, rows = items, reduce] {
        const bool wasOpen = center->openID() == me;
        UI2Sound::play(wasOpen ? UI2Sound::Kind::close : UI2Sound::Kind::open);
        views::withAnimation(UI2::spring(reduce, 0.3, 0.8), [&] {
            center->toggle(me, rows ? rows() : std::vector<UI2MenuItem>{});
        });
    };
    std::vector<views::View> parts;
    if (symbol) {
        parts.push_back(
            views::SystemImage(*symbol).font(views::FontSpec::system(11, text::Weight::Semibold)));
    }
    parts.push_back(views::Text(title).lineLimit(1));
    parts.push_back(views::SystemImage("chevron.down")
                        .font(views::FontSpec::system(8.5, text::Weight::Heavy))
                        .rotationEffect(open ? std::numbers::pi : 0));
    const views::Shape shape = views::RoundedRectangle(UI2::rSmall);
    const views::View label =
        views::HStack(std::move(parts), views::VAlign::Center, 7)
            .font(views::FontSpec::system(12, text::Weight::Semibold))
            .foregroundStyle(colors.tx())
            .padding(views::EdgeInsets{.leading = 11, .trailing = 11})
            .frame(std::nullopt, 30)
            .background(shape.fill(hover || open ? colors.card() : colors.fill())
                            .overlay(shape.strokeBorder(colors.line(), 1)))
            .contentShape(shape);
    auto state = ctx.handle();
    const views::View button =
        views::buttonStyle(views::Button(label, press),
                           [](const views::ButtonConfiguration& c) { return c.label; })
            .onHover([state](bool inside) {
                // With a weak GPU the hover state stays false, so the fill changes only with
                // `open`.
                if (UI2::weakGPU()) return;
                state.update([&](State& s) { s.hover = inside; });
            })
            .opacity(enabled ? 1 : 0.45)
            .help(help.value_or(""))
            .accessibilityElement(views::AxChildren::Combine)
            .accessibilityLabel(title);
    // A closed dropdown reports nullopt under the shared key, so its bounds are not taken for
    // those of an open menu.
    return button.anchorPreference<std::optional<views::Anchor>>(
        UI2MenuAnchorKey, [open](const views::Anchor& bounds) {
            return open ? std::optional(bounds) : std::nullopt;
        });
}

}  // namespace tessaline
