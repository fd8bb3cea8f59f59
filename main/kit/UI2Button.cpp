/*
 * Draws the kit's push buttons. A style's call operator gets only the button's configuration, so
 * it packs label, press state and sizes into a look component, whose body can then read the
 * accent, colour scheme and enabled flag from its environment. Lit backgrounds share litShape(),
 * and both capsule looks share capsuleFrame(). The pill draws a label and leaves the click to
 * whoever wraps it, while the round button builds the whole button, sound and action included.
 */
#include "main/kit/UI2Button.h"

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2Sound.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"
#include "platform/views/Storage.h"

namespace tessaline {

namespace {

views::FontSpec buttonFont(double size, text::Weight weight = text::Weight::Semibold) {
    return views::FontSpec::system(size, weight);
}

// A label padded sideways and framed to a height, as wide as offered when `full`.
views::View capsuleFrame(const views::View& label, double padding, double height, bool full) {
    // The padding comes first so that it lies inside the frame: a label 60 wide with a padding of
    // 13 takes 86 when not full. The infinite maximum width takes what is offered, and the last
    // frame fixes the height without touching the width.
    return label.padding(views::EdgeInsets{.leading = padding, .trailing = padding})
        .frame(views::FrameSpec{.maxWidth = full ? std::optional(views::kInfinity) : std::nullopt})
        .frame(std::nullopt, height);
}

// An accent shape that is lit: its glow below, the gradient on top.
views::View litShape(const views::Shape& shape, const UI2Accent& accent, UI2Glow glow) {
    // The stack draws its children in order, so the glow has to stay first. Its corner comes from
    // the caller and must fit the shape: half the height for a capsule, half the size for a
    // circle.
    return views::ZStack({views::View(glow), shape.fill(accent.gradient())});
}

// The look of a button in the primary style.
struct UI2PrimaryButtonLook {
    // The style operators below fill these fields by position (label, pressed, height, full), so a
    // field added or moved here has to be matched there. The same holds for the other two looks.
    views::View label;
    bool pressed = false;
    double height = 34;
    bool full = true;

    views::View body(views::Ctx<UI2PrimaryButtonLook>& ctx) const {
        const UI2Accent accent = ui2Accent(ctx.environment());
        const bool enabled = ctx.env(views::env::isEnabled);
        views::View capsule = views::Capsule().fill(accent.gradient());
        // Disabled, the bare gradient is used without its glow. The opacity further down is
        // applied after the background, so it fades label and capsule together.
        views::View background =
            enabled ? litShape(views::Capsule(), accent,
                               UI2Glow{.color = accent.c1, .radius = 8, .corner = height / 2,
                                       .opacity = 0.4, .y = 5})
                    : capsule;
        // The press scale goes through UI2::ease(0.12), which gives no animation.
        return capsuleFrame(label.font(buttonFont(13)).foregroundStyle(gfx::Color::white()), 18,
                            height, full)
            .background(background)
            .opacity(enabled ? 1 : 0.5)
            .scaleEffect(pressed ? 0.97 : 1)
            .contentShape(views::Capsule());
    }
};

// Shows a press through the fill alone, by changing from fillHover() to track(). The fillHover()
// colour is the resting fill here and has nothing to do with the pointer.
struct UI2SecondaryButtonLook {
    views::View label;
    bool pressed = false;
    double height = 30;
    bool full = false;

    views::View body(views::Ctx<UI2SecondaryButtonLook>& ctx) const {
        const UI2Colors colors(ctx.env(views::env::colorScheme));
        const bool enabled = ctx.env(views::env::isEnabled);
        return capsuleFrame(label.font(buttonFont(12)).foregroundStyle(colors.tx()), 13, height, full)
            .background(views::Capsule().fill(pressed ? colors.track() : colors.fillHover()))
            .opacity(enabled ? 1 : 0.45)
            .contentShape(views::Capsule());
    }
};

struct UI2LinkButtonLook {
    views::View label;
    bool pressed = false;

    views::View body(views::Ctx<UI2LinkButtonLook>& ctx) const {
        const UI2Accent accent = ui2Accent(ctx.environment());
        const bool dark = ctx.env(views::env::colorScheme) == views::ColorScheme::Dark;
        // The accent is moved towards the contrasting side of the background: 35 percent white
        // mixed in on dark, the value capped by ink() on light.
        const RGB ink = dark ? accent.c1.mix(RGB::white, 0.35) : accent.ink();
        // The rectangular content shape makes the label's whole box take the click, including the
        // gaps between letters.
        return label.font(buttonFont(12))
            .foregroundStyle(ink.color())
            .opacity(pressed ? 0.6 : 1)
            .contentShape(views::Rectangle());
    }
};

}  // namespace

views::View UI2PrimaryButtonStyle::operator()(const views::ButtonConfiguration& c) const {
    return views::View(UI2PrimaryButtonLook{c.label, c.isPressed, height, full});
}

views::View UI2SecondaryButtonStyle::operator()(const views::ButtonConfiguration& c) const {
    return views::View(UI2SecondaryButtonLook{c.label, c.isPressed, height, full});
}

views::View UI2LinkButtonStyle::operator()(const views::ButtonConfiguration& c) const {
    return views::View(UI2LinkButtonLook{c.label, c.isPressed});
}

std::optional<std::string> UI2PillLabel::picture(const std::string& symbol, bool soft3D, bool dark) {
    // The switch and the scheme are passed in rather than read here, so both the drawing code and
    // a test can ask for any combination.
    if (!soft3D) return std::nullopt;
    return UI2Icons3D::pictureIn(UI2Icons3D::pill(), symbol, dark);
}

views::View UI2PillLabel::icon(bool dark) const {
    // The negative padding lets a picture of 19 points take only 16 in the row (19 − 1.5 − 1.5),
    // so it does not push the title away. When the pill is on, the picture is told it stands on
    // dark whatever the scheme, since the accent gradient is then behind it. Without a picture the
    // system symbol is drawn.
    if (const auto name = picture(symbol, UI2Icons3D::shown(), dark)) {
        return views::View(UI2Icon3D{.name = *name, .size = 19, .dark = on ? std::optional(true) : std::nullopt})
            .padding(views::EdgeInsets{.leading = -1.5, .trailing = -1.5});
    }
    return views::SystemImage(symbol).font(buttonFont(12));
}

views::View UI2PillLabel::body(views::Ctx<UI2PillLabel>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const UI2Accent accent = ui2Accent(ctx.environment());
    const views::Shape shape = views::RoundedRectangle(UI2::rSmall);
    // The order of the pushes is the order in the row: icon, title, chevron. The row's spacing of
    // 6 falls only between parts that exist.
    std::vector<views::View> parts = {icon(colors.dark)};
    if (title) parts.push_back(views::Text(*title).font(buttonFont(12)).lineLimit(1));
    if (chevron) {
        parts.push_back(views::SystemImage("chevron.down")
                            .font(buttonFont(8, text::Weight::Heavy))
                            .opacity(0.7));
    }
    // The border belongs to the off state only; when on, the gradient and its glow mark the edge.
    views::View background =
        on ? litShape(shape, accent,
                      UI2Glow{.color = accent.c1, .radius = 8, .corner = UI2::rSmall,
                              .opacity = 0.38, .y = 4})
           : shape.fill(colors.fill()).overlay(shape.strokeBorder(colors.line(), 1));
    // An icon alone gets no side padding, so the minimum width of 32 and the height of 32 make a
    // square around it. A title brings 11 points on each side, and the pill grows with its text.
    const double padding = title ? 11 : 0;
    return views::HStack(std::move(parts), views::VAlign::Center, 6)
        .foregroundStyle(on ? gfx::Color::white() : colors.tx())
        .padding(views::EdgeInsets{.leading = padding, .trailing = padding})
        .frame(views::FrameSpec{.minWidth = 32})
        .frame(std::nullopt, 32)
        .background(background)
        .contentShape(shape);
}

views::View UI2RoundButton::body(views::Ctx<UI2RoundButton>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const UI2Accent accent = ui2Accent(ctx.environment());
    views::View background =
        on ? litShape(views::Circle(), accent,
                      UI2Glow{.color = accent.c1, .radius = 6, .corner = size / 2, .opacity = 0.4, .y = 3})
           : views::Circle().fill(colors.fill());
    // The symbol follows the button's size: the default of 28 gives a font of about 12 points. The
    // content shape keeps clicks in the corners outside the circle from counting.
    views::View label = views::SystemImage(symbol)
                            .font(buttonFont(size * 0.43, text::Weight::Bold))
                            .foregroundStyle(on ? gfx::Color::white() : colors.tx())
                            .frame(size, size)
                            .background(background)
                            .contentShape(views::Circle());
    // Copied, so that the click handler owns its action and does not refer back to this view
    // value, which may be gone by the time of the click. An empty action is skipped, because
    // calling an empty std::function throws; the sound plays either way.
    const std::function<void()> run = action;
    auto click = [run] {
        UI2Sound::play(UI2Sound::Kind::tap);
        if (run) run();
    };
    // The plain style: the label as it is, with no hover or press look.
    return views::buttonStyle(views::Button(label, click),
                              [](const views::ButtonConfiguration& c) { return c.label; })
        .help(help)
        .accessibilityLabel(help);
}

}  // namespace tessaline
