/*
 * Draws a row of equal-height segments and reports a click by its position. `body` reads the
 * accent, scheme, window flag and icon setting once into a `Look` and hands it to `segment` for
 * each index, so the whole row is drawn from the same settings. `segment` builds the label, puts
 * `pill` behind the selected one and wraps it in a button whose action calls `choose`. The strip
 * doesn't change `selected` itself, so the pill moves when the owner passes in a new value.
 */
#include "main/kit/UI2Segmented.h"

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Sound.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

views::View pill(bool inWindow, const UI2Accent& accent) {
    const views::Shape shape = views::RoundedRectangle(12);
    if (inWindow) return shape.fill(gfx::Color::white().multipliedAlpha(0.92));
    return views::ZStack({views::View(UI2Glow{.color = accent.c1,
                                              .radius = 8,
                                              .corner = 12,
                                              .opacity = 0.42,
                                              .y = 4}),
                          shape.fill(accent.gradient())});
}

// The inline picture: the 3D icon when it is on and found, else the glyph, else nothing.
views::View picture(const UI2SegmentLook& look, bool soft3D, bool selected, bool dark) {
    // The image is looked up before the icon view is chosen, so a name with no image falls back to
    // the glyph instead of leaving a gap.
    if (soft3D && look.icon3D && UI2Icons3D::image(*look.icon3D, true)) {
        return views::View(UI2Icon3D{.name = *look.icon3D,
                                     .size = 18,
                                     .dark = selected ? std::optional(true) : std::optional(dark)});
    }
    return look.glyph;
}

}  // namespace

double UI2SegmentStrip::inlineWidth(const UI2SegmentLook& look, bool soft3D) {
    // The 24 is the 18-point icon plus the row's spacing of 6, and the other 6 is the title's side
    // padding of 3 + 3. A title 40 wide with a picture gives 40 + 6 + 24 = 70. The image itself
    // isn't looked up here, so a named icon reserves its room even when `picture` finds none.
    const bool expectsPicture = (soft3D && look.icon3D) || !look.glyph.empty();
    return UI2::textWidth(look.title, 12.5, text::Weight::Semibold) + 6 + (expectsPicture ? 24 : 0);
}

views::View UI2SegmentStrip::segment(std::size_t index, const Look& env) const {
    const bool inWindow = env.inWindow, dark = env.dark, soft3D = env.soft3D, reduce = env.reduce;
    const UI2SegmentLook& look = segments[index];
    const bool isSelected = selected == index;
    const std::function<void(std::size_t)> write = choose;
    // Runs at a later click, so it captures copies and not `this` or the look. `isSelected` is the
    // state this segment was drawn with.
    auto action = [isSelected, write, index, reduce] {
        if (isSelected) return;
        UI2Sound::play(UI2Sound::Kind::select);
        // The write happens inside the animation so that the changes it causes move with the
        // spring.
        views::withAnimation(UI2::spring(reduce, 0.45, 0.72), [&] {
            if (write) write(index);
        });
    };
    auto title = [&look](double size) {
        return views::Text(look.title)
            .font(views::FontSpec::system(size, text::Weight::Semibold))
            .lineLimit(1)
            .minimumScaleFactor(0.75)
            .padding(views::EdgeInsets{.leading = 3, .trailing = 3});
    };
    // The stacked form shows the glyph whatever the 3D setting; the inline form goes through
    // `picture`.
    views::View label = stacked
        ? views::VStack({look.glyph, title(11.5)}, views::HAlign::Center, 4)
        : views::HStack({picture(look, soft3D, isSelected, dark), title(12.5)},
                        views::VAlign::Center, 6);
    // Selected text must stand out from its pill: near-black on the window's near-white one, white
    // on the accent gradient. The others follow the colour scheme.
    const gfx::Color colour = !isSelected ? UI2Colors(dark ? views::ColorScheme::Dark
                                                           : views::ColorScheme::Light).tx2()
                              : inWindow  ? gfx::Color::black().multipliedAlpha(0.85)
                                          : gfx::Color::white();
    label = label.foregroundStyle(colour).frame(
        views::FrameSpec{.minWidth = stacked ? 0 : inlineWidth(look, soft3D),
                         .maxWidth = views::kInfinity,
                         .maxHeight = views::kInfinity});
    // Added after the frame, so the pill fills the whole segment and not just the text.
    if (isSelected) label = label.background(pill(inWindow, env.accent));
    // Makes the empty area around the title clickable too.
    label = label.contentShape(views::Rectangle());
    views::View button = views::buttonStyle(views::Button(label, action),
                                            [](const views::ButtonConfiguration& c) { return c.label; });
    button = button.help(look.help.value_or(""))
                 .accessibilityElement(views::AxChildren::Combine)
                 .accessibilityLabel(look.title);
    return isSelected ? button.accessibilityAddTraits(views::kAxSelected) : button;
}

views::View UI2SegmentStrip::body(views::Ctx<UI2SegmentStrip>& ctx) const {
    const views::ColorScheme scheme = ctx.env(views::env::colorScheme);
    const UI2Colors colors(scheme);
    const bool inWindow = ctx.env(ui2env::inWindow);
    const bool reduce = ui2Reduce(ctx.environment());
    const Look look{.accent = ui2Accent(ctx.environment()),
                    .inWindow = inWindow,
                    .dark = scheme == views::ColorScheme::Dark,
                    .soft3D = UI2Icons3D::shown(),
                    .reduce = reduce};
    std::vector<views::View> row;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        row.push_back(segment(i, look));
    }
    const views::Shape shape = views::RoundedRectangle(UI2::rTile);
    // The padding comes before the fixed height and so counts within it: a height of 36 leaves 30
    // for the segments.
    return views::HStack(std::move(row), views::VAlign::Center, 0)
        .padding(3)
        .frame(std::nullopt, height)
        .background(shape.fill(colors.fill()).overlay(shape.strokeBorder(colors.line(), 1)));
}

}  // namespace tessaline
