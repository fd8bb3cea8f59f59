#include "main/kit/UI2Glow.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "main/kit/UI2Colors.h"
#include "main/kit/UI2GlowCache.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/layers/Transaction.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

// The three spans of one axis of a nine-part picture: unit spans of the picture and the
// lengths they take in a destination of `length` points. The middle span stretches; when the
// destination is shorter than the two ends, the ends shrink in proportion.
struct Spans {
    std::array<double, 4> unit;
    std::array<double, 4> at;
};

Spans spans(double centerStart, double centerLength, double pictureLength, double length) {
    double head = centerStart * pictureLength;
    double tail = (1 - centerStart - centerLength) * pictureLength;
    if (head + tail > length && head + tail > 0) {
        const double f = length / (head + tail);
        head *= f;
        tail *= f;
    }
    return {{0, centerStart, centerStart + centerLength, 1},
            {0, head, std::max(length - tail, head), length}};
}

// Draws `picture` stretched in nine parts over `bounds` (layer space, y up): the corners keep
// their size, the edges stretch along one axis and the middle along both. The halo is a blur,
// so bilinear sampling shows it as the best filter would, at a small part of the cost (the
// best filter made the glows of a panel's first drawing a sixth of its opening).
void drawNineParts(gfx::BitmapContext& ctx, const UI2GlowCache::Glow& picture, const gfx::Rect& bounds) {
    const gfx::Image& image = *picture.image;
    const double pw = image.width() / picture.scale;
    const double ph = image.height() / picture.scale;
    const Spans xs = spans(picture.center.origin.x, picture.center.size.width, pw, bounds.size.width);
    // Layer space and the unit rectangle both count y upwards; pixel rows count downwards.
    const Spans ys = spans(picture.center.origin.y, picture.center.size.height, ph, bounds.size.height);
    ctx.setInterpolation(gfx::Interpolation::Low);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const gfx::Rect at{bounds.origin.x + xs.at[col], bounds.origin.y + ys.at[row],
                               xs.at[col + 1] - xs.at[col], ys.at[row + 1] - ys.at[row]};
            const int x0 = static_cast<int>(std::lround(xs.unit[col] * image.width()));
            const int x1 = static_cast<int>(std::lround(xs.unit[col + 1] * image.width()));
            const int y0 = static_cast<int>(std::lround((1 - ys.unit[row + 1]) * image.height()));
            const int y1 = static_cast<int>(std::lround((1 - ys.unit[row]) * image.height()));
            if (at.size.width <= 0 || at.size.height <= 0 || x1 <= x0 || y1 <= y0) continue;
            if (gfx::ImageRef part = gfx::crop(image, {x0, y0, x1 - x0, y1 - y0})) ctx.drawImage(*part, at);
        }
    }
}

}  // namespace

UI2Glow::V::V() : glow(std::make_shared<layers::Layer>()) {
    layer()->setMasksToBounds(false);
    glow->setContentsGravity(layers::ContentsGravity::Resize);
    layer()->addSublayer(glow);
}

void UI2Glow::V::apply() {
    const gfx::Rect element = bounds().insetBy(outset, outset);
    const gfx::Size size{std::max(element.size.width, 0.0), std::max(element.size.height, 0.0)};
    const double c = effectiveCorner(corner, size);
    const auto picture = UI2GlowCache::image(color, radius, c, opacity);
    if (!picture) return;
    layers::TransactionScope scope(true);
    glow->setContentsScale(picture->scale);
    glow->setFrame(haloFrame({element.origin.x, element.origin.y, size.width, size.height}, radius, y,
                             isFlipped()));
    const UI2GlowCache::Glow shown = *picture;
    glow->setDrawFunction([shown](gfx::BitmapContext& ctx, const layers::Layer& layer) {
        drawNineParts(ctx, shown, layer.bounds());
    });
    glow->setNeedsDisplay();
}

gfx::Rect UI2Glow::haloFrame(const gfx::Rect& element, double radius, double y, bool flipped) {
    const gfx::Rect grown = element.insetBy(-2 * radius, -2 * radius);
    return grown.offsetBy(0, flipped ? y : -y);
}

double UI2Glow::effectiveCorner(double corner, gfx::Size element) {
    return std::min({corner, element.height / 2, element.width / 2});
}

double UI2Glow::outset() const { return 2 * radius + std::fabs(y); }

views::View UI2Glow::body(views::Ctx<UI2Glow>&) const {
    return views::View(UI2GlowHost{*this}).padding(-outset()).accessibilityHidden();
}

std::shared_ptr<UI2Glow::V> UI2GlowHost::make() const {
    auto view = std::make_shared<UI2Glow::V>();
    update(*view);
    return view;
}

void UI2GlowHost::update(UI2Glow::V& view) const {
    view.color = glow.color;
    view.radius = glow.radius;
    view.corner = glow.corner;
    view.opacity = glow.opacity;
    view.y = glow.y;
    view.outset = glow.outset();
    view.apply();
}

views::View UI2TopHighlight::body(views::Ctx<UI2TopHighlight>& ctx) const {
    const gfx::Color hi = UI2Colors(ctx.env(views::env::colorScheme)).hi();
    const gfx::Gradient stops{{{0, hi.withAlpha(0)}, {1.0 / 3, hi}, {2.0 / 3, hi}, {1, hi.withAlpha(0)}}};
    return views::Fill(views::LinearGradient{stops, views::UnitPoint::leading(),
                                             views::UnitPoint::trailing()})
        .frame(std::nullopt, 1)
        .padding(views::EdgeInsets{.top = 0.5, .leading = 0.55 * radius, .trailing = 0.55 * radius})
        .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                .maxHeight = views::kInfinity,
                                .alignment = views::Alignment::top()})
        .allowsHitTesting(false)
        .accessibilityHidden();
}

views::View UI2CardModifier::body(views::Ctx<UI2CardModifier>& ctx) const {
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    const views::Shape shape = views::RoundedRectangle(radius);
    const gfx::Color edge = colors.line().multipliedAlpha(lifted ? 1.4 : 1);
    return content.background(shape.fill(colors.card()))
        .overlay(shape.strokeBorder(edge, 1).allowsHitTesting(false))
        .overlay(views::View(UI2TopHighlight{radius}));
}

views::View ui2Card(views::View content, double radius, bool lifted) {
    return views::View(UI2CardModifier{std::move(content), radius, lifted});
}

gfx::Color ui2Hex(std::uint32_t value) { return RGB::fromHex(value).color(); }

}  // namespace tessaline
