/*
 * Draws a toggle chip from the caller's `on` flag and reports clicks without changing that flag
 * itself. body() builds a row of mark, title and spacer, gives it a background chosen from on,
 * inWindow and hover, wraps it in a button, then adds hover, help and accessibility around that.
 * Hover is the only state the chip keeps, and it is changed through a handle from the pointer
 * callback.
 */
#include "main/kit/UI2Chip.h"

#include "main/infra/Localization.h"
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

views::Shape chipShape() { return views::RoundedRectangle(UI2::rChip); }

views::View chipBackground(bool on, bool inWindow, bool hover, const UI2Accent& accent,
                           const UI2Colors& colors) {
    // The order of the cases matters: a chip that is on in the panel leaves here, so the next test
    // means on in a window, and the last return means off. Hover changes only the off look.
    if (on && !inWindow) {
        return views::ZStack({views::View(UI2Glow{.color = accent.c1,
                                                  .radius = 9,
                                                  .corner = UI2::rChip,
                                                  .opacity = 0.42,
                                                  .y = 5}),
                              chipShape().fill(accent.gradient())});
    }
    if (on) {
        // At 0.18 the tint is faint enough for the normal text colour, which is why body() turns
        // the text white only when the chip is on outside a window.
        return chipShape()
            .fill(accent.color1().multipliedAlpha(0.18))
            .overlay(chipShape().strokeBorder(accent.color1().multipliedAlpha(0.85), 1));
    }
    return chipShape()
        .fill(hover ? colors.fillHover() : colors.fill())
        .overlay(chipShape().strokeBorder(colors.line(), 1));
}

}  // namespace

std::optional<std::string> UI2Chip::picture(const std::string& symbol, bool soft3D, bool dark) {
    if (!soft3D) return std::nullopt;
    return UI2Icons3D::pictureIn(UI2Icons3D::chip(), symbol, dark);
}

views::View UI2Chip::mark(bool dark, const gfx::Color& offDot) const {
    if (!symbol) {
        return views::Circle()
            .fill(on ? gfx::Color::white().multipliedAlpha(0.9) : offDot.multipliedAlpha(0.55))
            .frame(8, 8);
    }
    const bool soft3D = UI2Icons3D::shown();
    if (const auto name = picture(*symbol, soft3D, dark)) {
        // A picture of 18 points with −2 on each side takes 14 in the row, the same width as the
        // symbol's frame below, so titles line up in a grid whichever of the two marks is drawn.
        return views::View(UI2Icon3D{.name = *name, .size = 18, .dark = on ? std::optional(true) : std::nullopt})
            .padding(views::EdgeInsets{.leading = -2, .trailing = -2});
    }
    return views::SystemImage(*symbol)
        .font(views::FontSpec::system(11.5, text::Weight::Semibold))
        .frame(14, std::nullopt);
}

views::View UI2Chip::body(views::Ctx<UI2Chip>& ctx) const {
    const views::ColorScheme scheme = ctx.env(views::env::colorScheme);
    const UI2Colors colors(scheme);
    const UI2Accent accent = ui2Accent(ctx.environment());
    const bool reduce = ui2Reduce(ctx.environment());
    const bool enabled = ctx.env(views::env::isEnabled);
    const bool inWindow = ctx.env(ui2env::inWindow);
    const bool hover = ctx.state().hover;
    // The click keeps the values of this drawing by copy. The sound names the state being entered,
    // so a chip that is on plays "off".
    const bool wasOn = on;
    const std::function<void()> run = action;
    auto click = [wasOn, run, reduce] {
        UI2Sound::play(wasOn ? UI2Sound::Kind::off : UI2Sound::Kind::on);
        // The action runs inside the animation call, so the state change it makes is what gets
        // animated. An empty action is skipped.
        views::withAnimation(UI2::spring(reduce, 0.35, 0.78), [&] {
            if (run) run();
        });
    };
    // The infinite maximum width fills the grid cell, and the spacer with the leading alignment
    // keeps the content at the left. The height of 36 is a minimum, so a two-line title can make
    // the chip taller.
    views::View row =
        views::HStack({mark(scheme == views::ColorScheme::Dark, colors.tx()),
                       views::View(UI2FitText{.text = title,
                                              .size = 12.5,
                                              .weight = text::Weight::Semibold,
                                              .lines = 2,
                                              .minScale = 0.75}),
                       views::Spacer(0)},
                      views::VAlign::Center, 8)
            .foregroundStyle(on && !inWindow ? gfx::Color::white() : colors.tx())
            .padding(views::EdgeInsets{.leading = 11, .trailing = 11})
            .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                    .minHeight = 36,
                                    .alignment = views::Alignment::leading()})
            .background(chipBackground(on, inWindow, hover, accent, colors))
            .contentShape(chipShape());
    views::View button = views::buttonStyle(views::Button(row, click),
                                            [](const views::ButtonConfiguration& c) { return c.label; });
    // The pointer callback runs after this call has returned, so it holds a copy of the handle
    // instead of ctx.
    auto handle = ctx.handle();
    // The one-point lift needs hover, motion allowed and an enabled chip, while the hover fill
    // asks only for hover. The children are combined into one accessibility element, so the title
    // and the on or off value are read together.
    return button
        .onHover([handle](bool inside) {
            // With a weak GPU the hover state is never written, so neither the hover fill nor the
            // lift appears.
            if (UI2::weakGPU()) return;
            views::withAnimation(UI2::ease(0.15), [&] {
                handle.update([&](State& s) { s.hover = inside; });
            });
        })
        .offset(0, hover && !reduce && enabled ? -1 : 0)
        .opacity(enabled ? 1 : 0.45)
        .help(help.value_or(""))
        .accessibilityElement(views::AxChildren::Combine)
        .accessibilityLabel(title)
        .accessibilityValue(tr(on ? "включено" : "выключено"))
        .accessibilityAddTraits(views::kAxButton);
}

}  // namespace tessaline
