/*
 * Draws the selection marks and backgrounds that tiles and rows share. The dot and the badge
 * differ only in colours and tick size and both go through one helper, which also gives them the
 * same animation. The ring places a dot over its tile, while the row uses a glow and two border
 * lines instead. Accent and scheme colours are read from the environment at each evaluation, and
 * the selected and hover flags come in from the caller.
 */
#include "main/kit/UI2Ring.h"

#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

// A disc with a heavy tick on it that shrinks to nothing and fades out when off. The fade sits
// inside the scale so that the spring's overshoot is not clipped.
views::View checkMark(views::View disc, views::Paint tick, double size, double tickSize, bool on, bool reduce) {
    // The mark stays in the view tree when off, at opacity 0 and scale 0.01, so turning it on
    // animates an existing view. The animation is tied to the on or off text, not to the size or
    // the colours.
    return views::ZStack({std::move(disc), views::SystemImage("checkmark")
                                               .font(views::FontSpec::system(tickSize, text::Weight::Black))
                                               .foregroundStyle(std::move(tick))})
        .frame(size, size)
        .opacity(on ? 1 : 0)
        .scaleEffect(on ? 1 : 0.01)
        .animation(UI2CheckDot::animation(reduce), on ? "on" : "off")
        .allowsHitTesting(false)
        .accessibilityHidden();
}

// A component, not a plain function, because the scheme and the accent can only be read from a
// context while the body is evaluated.
struct UI2RowModifier {
    views::View content;
    bool selected = false;
    bool hover = false;

    views::View body(views::Ctx<UI2RowModifier>& ctx) const {
        const UI2Colors colors(ctx.env(views::env::colorScheme));
        const UI2Accent accent = ui2Accent(ctx.environment());
        const views::Shape shape = views::RoundedRectangle(UI2::rTile);
        views::View fill = shape.fill(hover ? colors.fillHover() : colors.fill());
        // The glow comes first and so lies behind the fill. The fill depends on hover alone, so a
        // selected row still reacts to the pointer.
        views::View back = selected ? views::ZStack({views::View(UI2Glow{.color = accent.c1,
                                                                         .radius = 9,
                                                                         .corner = UI2::rTile,
                                                                         .opacity = 0.3,
                                                                         .y = 0}),
                                                     fill})
                                    : fill;
        // An unselected row gets clear lines instead of none, so both overlays exist in either
        // state and only their colours change.
        const gfx::Color inner = selected ? accent.color1().multipliedAlpha(0.75) : gfx::Color::clear();
        const gfx::Color outer = selected ? accent.color2().multipliedAlpha(0.4) : gfx::Color::clear();
        // The outer line lies just outside the row's edge: the shape grown by 1 point.
        return content.background(back)
            .overlay(shape.strokeBorder(inner, 1))
            .overlay(views::RoundedRectangle(UI2::rTile + 1).strokeBorder(outer, 1).padding(-1));
    }
};

}  // namespace

// The badge uses this too, through the shared helper. An empty result means the change is not
// animated.
std::optional<views::Animation> UI2CheckDot::animation(bool reduce) { return UI2::spring(reduce, 0.42, 0.48); }

views::View UI2CheckDot::body(views::Ctx<UI2CheckDot>& ctx) const {
    const UI2Accent accent = ui2Accent(ctx.environment());
    // The tick is half the diameter, 9 points in the default dot of 18, and takes the accent's ink
    // colour to stand out on white.
    return checkMark(views::Circle().fill(gfx::Color::white()), accent.ink().color(), size, size * 0.5, on,
                     ui2Reduce(ctx.environment()));
}

views::View UI2CheckBadge::body(views::Ctx<UI2CheckBadge>& ctx) const {
    const UI2Accent accent = ui2Accent(ctx.environment());
    return checkMark(views::Circle().fill(accent.gradient()), gfx::Color::white(), size, size * 0.48, on,
                     ui2Reduce(ctx.environment()));
}

// The padding is applied before the background, so the band adds to the tile's size: a 100 × 60
// tile makes a 104 × 64 ring.
views::View UI2Ring::body(views::Ctx<UI2Ring>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const UI2Accent accent = ui2Accent(ctx.environment());
    const views::Shape shape = views::RoundedRectangle(radius);
    // Where the tile is opaque the fill shows only as the 2-point band around it.
    views::View band =
        selected ? views::ZStack({views::View(UI2Glow{
                                      .color = accent.c1, .radius = 10, .corner = radius, .opacity = 0.45, .y = 6}),
                                  shape.fill(accent.gradient())})
                 : shape.fill(colors.line());
    // The dot is created even when the tile is not selected, with `on` false, so that it can
    // spring in later. Its padding of 6 counts from the ring's outer edge, which leaves 4 points
    // to the tile's edge.
    views::View dot = check ? views::View(UI2CheckDot{.on = selected, .size = 18}).padding(6) : views::View{};
    return content.padding(2).background(band).overlay(dot, views::Alignment::topTrailing());
}

views::View ui2Row(views::View content, bool selected, bool hover) {
    return views::View(UI2RowModifier{.content = std::move(content), .selected = selected, .hover = hover});
}

}  // namespace tessaline
