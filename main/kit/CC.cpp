/*
 * Draws a filled shape behind a view as a card; ccGlass wraps its arguments in the modifier, whose
 * body chooses between the two looks.
 */
#include "main/kit/CC.h"

#include "main/kit/UI2Colors.h"
#include "platform/views/Primitives.h"

namespace tessaline {

views::View CCGlassModifier::body(views::Ctx<CCGlassModifier>& ctx) const {
    if (white) {
        return content.background(
            shape.fill(gfx::Color::rgba(1, 1, 1)).shadow(gfx::Color::rgba(0, 0, 0, 0.14), 3, 0, 1));
    }
    // Only this look follows the environment's colours; the white one is fixed.
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    return content.background(shape.fill(colors.card()))
        .overlay(shape.strokeBorder(colors.line(), 1));
}

views::View ccGlass(views::View content, views::Shape shape, bool white) {
    return views::View(CCGlassModifier{std::move(content), std::move(shape), white});
}

}  // namespace tessaline
