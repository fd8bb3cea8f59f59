/*
 * Builds the views of the kit's icons and the colour pairs they are filled with. The square first
 * asks `picture` for a usable 3D name; with one it hands over to `UI2Icon3D`, otherwise it layers
 * gradient, edge shine and symbol itself. Both ways end in the same size × size frame, so
 * switching the look does not move the layout.
 */
#include "main/kit/UI2Icon.h"

#include <cmath>

#include "main/kit/UI2Icons3D.h"
#include "main/model/RGB.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace UI2Icon {

namespace {
std::vector<gfx::Color> pair(std::uint32_t first, std::uint32_t second) {
    return {RGB::fromHex(first).color(), RGB::fromHex(second).color()};
}
}  // namespace

// Each tint is built on its first call and the same vector is returned from then on, so the
// references stay valid while the program runs.
#define TESSALINE_UI2_TINT(name, first, second)                    \
    const std::vector<gfx::Color>& name() {                        \
        static const std::vector<gfx::Color> tint = pair(first, second); \
        return tint;                                               \
    }
TESSALINE_UI2_TINT(theme, 0x7B6BFF, 0xC04FE0)
TESSALINE_UI2_TINT(music, 0xFF5F9E, 0xFF8A4C)
TESSALINE_UI2_TINT(look, 0x3AA8FF, 0x4A6CFF)
TESSALINE_UI2_TINT(looks, 0xFFB347, 0xFF7A59)
TESSALINE_UI2_TINT(pet, 0x2FD39A, 0x2A9DF4)
TESSALINE_UI2_TINT(react, 0xFF8A4C, 0xFF5F9E)
TESSALINE_UI2_TINT(decor, 0xFF5FA2, 0x8E5BFF)
TESSALINE_UI2_TINT(notch, 0x6C7BFF, 0x22C1C3)
TESSALINE_UI2_TINT(festive, 0x4FC3FF, 0x6C7BFF)
TESSALINE_UI2_TINT(banner, 0xFFC94A, 0xFF7A59)
TESSALINE_UI2_TINT(gray, 0x8E8AA6, 0x5F5A75)
TESSALINE_UI2_TINT(green, 0x34C77B, 0x1FA2A8)
#undef TESSALINE_UI2_TINT

}  // namespace UI2Icon

views::View UI2Icon3D::body(views::Ctx<UI2Icon3D>& ctx) const {
    const bool variant = dark.value_or(ctx.env(views::env::colorScheme) == views::ColorScheme::Dark);
    const auto picture = UI2Icons3D::image(name, variant);
    // A picture that `image` returns has at least one bitmap, so `best` has something to give
    // here. The clear fill keeps the space of a missing picture.
    views::View shown = picture ? views::Image(picture->best(ctx.env(views::env::displayScale)), true)
                                : views::Fill(gfx::Color::rgba(0, 0, 0, 0));
    return shown.frame(size, size).accessibilityHidden();
}

// Size 30 gives 24. Size 28 gives 25.76, rounded to 26 and capped to 24, so the picture does not
// shrink as the square grows past 30; size 22 gives 20.
double UI2IconSquare::pictureSide(double size) {
    if (size >= 30) return std::round(size * 0.8);
    return std::min(std::round(size * 0.92), 24.0);
}

std::optional<std::string> UI2IconSquare::picture(bool soft3D, bool dark) const {
    if (!soft3D) return std::nullopt;
    // An explicit `icon3D` wins and is used as it stands; only names found through the symbol have
    // "mood" replaced by the chosen set.
    const std::optional<std::string> name = icon3D ? icon3D : UI2Icons3D::squareName(symbol);
    if (!name || !UI2Icons3D::image(*name, dark)) return std::nullopt;
    return name;
}

views::View UI2IconSquare::body(views::Ctx<UI2IconSquare>& ctx) const {
    // Observed, so the square follows the settings page's switch at once.
    const bool soft3D = UI2Icons3D::shown();
    const bool dark = ctx.env(views::env::colorScheme) == views::ColorScheme::Dark;
    if (auto name = picture(soft3D, dark)) {
        // The picture gets no fixed variant and takes the colour scheme from its own environment.
        return views::View(UI2Icon3D{*name, pictureSide(size), std::nullopt}).frame(size, size);
    }
    const views::Shape shape = views::RoundedRectangle(0.3 * size);
    const views::LinearGradient fill{gfx::Gradient::evenlySpaced(colors), {0, 0}, {1, 1}};
    // The shine fades out at the centre, so only the upper half of the edge is lit.
    const views::LinearGradient shine{
        gfx::Gradient{{{0, gfx::Color::rgba(1, 1, 1, 0.38)}, {1, gfx::Color::rgba(1, 1, 1, 0)}}},
        views::UnitPoint::top(), views::UnitPoint::center()};
    return views::ZStack({shape.fill(fill), shape.strokeBorder(shine, 1),
                          views::SystemImage(symbol)
                              .font(views::FontSpec::system(0.5 * size, text::Weight::Semibold))
                              .foregroundStyle(gfx::Color::white())})
        .frame(size, size)
        .accessibilityHidden();
}

}  // namespace tessaline
