/*
 * Turns a colour scheme and a contrast flag into the kit's colours, worked out anew at each call.
 * The getters branch on `dark` where the schemes differ, and line() is the only one that also
 * looks at contrast. of() takes both flags from the environment.
 */
#include "main/kit/UI2Colors.h"

namespace tessaline {

namespace {
// Channels run from 0 to 255 but alpha from 0 to 1, so the two scales must not be mixed.
gfx::Color c255(double r, double g, double b, double a = 1) {
    return gfx::Color::rgba(r / 255, g / 255, b / 255, a);
}
gfx::Color white(double a) { return gfx::Color::rgba(1, 1, 1, a); }
}  // namespace

UI2Colors UI2Colors::of(const views::Environment& env) {
    return UI2Colors(env.get(views::env::colorScheme), env.get(views::env::contrast));
}

gfx::Color UI2Colors::glass() const { return dark ? c255(24, 21, 36) : white(1); }
gfx::Color UI2Colors::solid() const { return dark ? c255(22, 19, 33) : c255(244, 242, 250); }
gfx::Color UI2Colors::card() const { return dark ? white(0.055) : white(0.62); }
gfx::Color UI2Colors::line() const {
    // More contrast means a more opaque line: 0.28 in place of 0.10.
    if (dark) return white(contrast ? 0.28 : 0.10);
    return c255(30, 20, 70, contrast ? 0.32 : 0.10);
}
gfx::Color UI2Colors::hi() const { return dark ? white(0.14) : white(0.90); }
gfx::Color UI2Colors::tx() const { return dark ? c255(246, 244, 255) : c255(25, 23, 38); }
gfx::Color UI2Colors::tx2() const { return dark ? c255(179, 175, 200) : c255(95, 90, 117); }
gfx::Color UI2Colors::fill() const { return dark ? white(0.07) : c255(40, 30, 90, 0.06); }
gfx::Color UI2Colors::fillHover() const { return dark ? white(0.11) : c255(40, 30, 90, 0.10); }
// A mid grey at a quarter opacity shows on light and dark alike, so no branch is needed.
gfx::Color UI2Colors::track() const { return c255(127, 127, 150, 0.25); }
gfx::Color UI2Colors::warn() const { return gfx::Color::rgba(1.0, 0.62, 0.2); }
gfx::Color UI2Colors::good() const { return gfx::Color::rgba(0.2, 0.78, 0.45); }

}  // namespace tessaline
