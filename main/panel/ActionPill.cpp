/*
 * Builds the capsule label of an action button from its fields and the surrounding environment.
 * The icon choice decides what goes before the translated title, and the accent decision sets both
 * the text colour and the background. The result has no action of its own.
 */
#include "main/panel/ActionPill.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/kit/LayerImage.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Section.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

ActionPill::Icon ActionPill::icon() const {
    if (image) return Icon::image;
    if (symbol) return Icon::symbol;
    return Icon::none;
}

// A 30 × 20 picture gives 1.5. The cast comes before the division, which would otherwise drop the
// fraction.
double ActionPill::aspect(const gfx::Image& image) {
    return static_cast<double>(image.width()) / std::max(image.height(), 1);
}

views::View ActionPill::body(views::Ctx<ActionPill>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const UI2Accent accent = ui2Accent(ctx.environment());
    const bool enabled = ctx.env(views::env::isEnabled);
    const bool accented = accentLook(prominent, ctx.env(ui2env::inWindow));
    const std::string shown = tr(title);

    std::vector<views::View> row;
    switch (icon()) {
        case Icon::image:
            // The height is fixed and the width follows from the aspect: at 1.5 it is 1.5 × 15 =
            // 22.5 points. Reading through the image reference is valid here because icon() has
            // just found it set.
            row.push_back(views::View(LayerImage{.image = image, .fill = false, .radius = 0})
                              .aspectRatio(aspect(*image), views::ContentMode::Fit)
                              .frame(std::nullopt, iconHeight));
            break;
        case Icon::symbol:
            row.push_back(views::SystemImage(*symbol).font(
                views::FontSpec::system(11, text::Weight::Bold)));
            break;
        case Icon::none:
            break;
    }
    // Keeps the title at its natural width, so a tight row does not shorten it.
    row.push_back(views::Text(shown)
                      .font(views::FontSpec::system(12, text::Weight::Semibold))
                      .lineLimit(1)
                      .fixedSize(true, false));

    // One shape serves as fill and as content shape, so the clickable area matches what is drawn.
    const views::Shape capsule = views::Capsule();
    // The glow comes first in the stack and so lies behind the gradient; its corner of half the
    // height, 16, follows the capsule's ends.
    views::View background =
        accented ? views::ZStack({views::View(UI2Glow{.color = accent.c1,
                                                      .radius = 8,
                                                      .corner = height / 2,
                                                      .opacity = 0.38,
                                                      .y = 4}),
                                  capsule.fill(accent.gradient())})
                 : capsule.fill(colors.fillHover());
    // The order matters: padding and height come before the background, so the capsule covers
    // them, and opacity comes after it, so a disabled pill dims as a whole. Accessibility ignores
    // the parts and reads the title alone.
    return views::HStack(std::move(row), views::VAlign::Center, 6)
        .foregroundStyle(accented ? gfx::Color::white() : colors.tx())
        .padding(views::EdgeInsets{.leading = 13, .trailing = 13})
        .frame(std::nullopt, height)
        .background(background)
        .opacity(enabled ? 1 : 0.45)
        .contentShape(capsule)
        .accessibilityElement(views::AxChildren::Ignore)
        .accessibilityLabel(shown);
}

}  // namespace tessaline
