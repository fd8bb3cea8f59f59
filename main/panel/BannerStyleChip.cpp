// The style chips and their art: the letters drawn once in white, then composed per style.
#include "main/panel/BannerStyleChip.h"

#include <cmath>
#include <memory>
#include <vector>

#include "main/banner/BannerStyles.h"
#include "main/infra/Localization.h"
#include "main/kit/LayerImage.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Ring.h"
#include "main/panel/PlainButton.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"
#include "platform/views/Primitives.h"
#include "platform/views/TextCase.h"

namespace tessaline {

namespace {

using namespace views;

constexpr double kChipCorner = 10;

gfx::Color rgb(double r, double g, double b) {
    return gfx::Color::rgba(r, g, b);
}
gfx::Color grey(double v) {
    return gfx::Color::rgba(v, v, v);
}

// The platform's standard red, orange, yellow, green, blue and purple.
std::vector<gfx::Color> rainbowColors() {
    return {rgb(1, 0.23, 0.19),   rgb(1, 0.58, 0), rgb(1, 0.8, 0),
            rgb(0.2, 0.78, 0.35), rgb(0, 0.48, 1), rgb(0.69, 0.32, 0.87)};
}
const gfx::Color kNeonPink = rgb(1.0, 0.25, 0.85);
const gfx::Color kPixelYellow = rgb(1.0, 0.88, 0.30);
std::vector<gfx::Color> retroColors() {
    return {rgb(0.98, 0.83, 0.36), rgb(0.96, 0.45, 0.17), rgb(0.90, 0.22, 0.27)};
}

// Both passes, the white letters and the composed art, get their context here with the same size
// and scale, so the letters image covers the second context exactly when it is drawn into its
// bounds.
std::unique_ptr<gfx::BitmapContext> artContext(gfx::Size size) {
    return gfx::BitmapContext::make(size, StyleChipArt::scale);
}

// White letters on a clear ground, the meme's with their black outline; y grows upwards.
gfx::ImageRef letters(BannerStyle style, const text::TextLine& line, gfx::Size size) {
    auto ctx = artContext(size);
    if (!ctx) return nullptr;
    // The 5 and 4 are the margins that pointSize() adds on each side. The baseline is raised by
    // the descent as well: with a descent of 3 it sits at 7, and the lowest strokes end 4 pt above
    // the bottom edge.
    const gfx::Point origin{5, 4 + line.descent()};
    ctx->setFillColor(gfx::Color::white());
    if (style == BannerStyle::meme) {
        // The outline is 7 % of the font size wide, drawn over the filled letters.
        const gfx::Path path =
            line.path().transformed(gfx::AffineTransform::translation(origin.x, origin.y));
        // The fill comes before the stroke so that the black line covers the edge of the white
        // letter. The stroke is centred on the path: at 14 pt it is 0.98 pt wide, about half of it
        // outside the letter.
        ctx->fill(path);
        ctx->setStrokeColor(gfx::Color::black());
        ctx->setLineWidth(StyleChipArt::fontSize(style) * 0.07);
        // Round joins keep the sharp corners of letters from growing long spikes.
        ctx->setLineJoin(gfx::LineJoin::Round);
        ctx->stroke(path);
    } else {
        text::drawLine(*ctx, line, origin);
    }
    return ctx->makeImage();
}

// Draws the gradient across the art and keeps it only where the letters are.
void fillLetters(gfx::BitmapContext& ctx, const gfx::Image& letters, const gfx::Gradient& g,
                 gfx::Point from, gfx::Point to) {
    const gfx::Rect rect = ctx.bounds();
    // The gradient must already be in the context when the blend mode changes: DestinationIn keeps
    // what is there in proportion to the alpha of what is drawn next, so only the letters'
    // coverage counts, not their colour. The mode stays set afterwards, so anything drawn later in
    // this context would act as a mask too.
    ctx.drawLinearGradient(g, from, to);
    ctx.setBlendMode(gfx::BlendMode::DestinationIn);
    ctx.drawImage(letters, rect);
}

void compose(gfx::BitmapContext& ctx, BannerStyle style, const gfx::Image& t) {
    const gfx::Rect rect = ctx.bounds();
    const double w = rect.size.width;
    const double h = rect.size.height;
    // The first colour is at the top, since y grows upwards. For art 25 pt high the gradient runs
    // from 21 down to 4, leaving out the vertical margins so that the letters get the full range
    // of colours.
    const auto vertical = [&](const std::vector<gfx::Color>& colors) {
        fillLetters(ctx, t, gfx::Gradient::evenlySpaced(colors), {0, h - 4}, {0, 4});
    };
    switch (style) {
        case BannerStyle::neon:
            // The shadow stays set for both draws that follow, so each of them adds its own glow
            // around the letters.
            ctx.setShadow({.offset = {0, 0}, .blur = 5, .color = kNeonPink});
            ctx.drawImage(t, rect);
            ctx.drawImage(t, rect);  // the second pass deepens the glow
            break;
        case BannerStyle::rainbow:
            // The ends are moved in by the 5 pt side margins, so the first letter starts at red
            // and the last one ends at purple.
            fillLetters(ctx, t, gfx::Gradient::evenlySpaced(rainbowColors()), {5, 0}, {w - 5, 0});
            break;
        case BannerStyle::chrome:
            vertical({gfx::Color::white(), grey(0.55), grey(0.95)});
            break;
        case BannerStyle::retro:
            vertical(retroColors());
            break;
        case BannerStyle::pixel:
            // The single yellow goes through the same gradient and mask as the other fills, so
            // evenlySpaced() has to accept a list of one colour.
            vertical({kPixelYellow});
            break;
        // These letters are finished when they leave letters(). Filling them through the mask
        // would paint over the meme's black outline, because the outline is part of the same
        // coverage.
        case BannerStyle::meme:
        case BannerStyle::hand:
            ctx.drawImage(t, rect);
            break;
    }
}

}  // namespace

StyleChipArt& StyleChipArt::shared() {
    // The object is created at the first call and never deleted, so references to it and the
    // pictures it holds stay valid until the process ends.
    static auto* art = new StyleChipArt();
    return *art;
}

StyleChipArt::StyleChipArt(Renderer render) : render_(std::move(render)) {}

gfx::ImageRef StyleChipArt::image(BannerStyle style) {
    const std::string key(style.rawValue());
    if (auto found = images_.find(key); found != images_.end()) return found->second;
    gfx::ImageRef art = render_(style);
    // Only a picture that was really drawn is stored, so count() is the number of styles drawn
    // successfully, however many requests were made or failed.
    if (art) images_[key] = art;
    return art;
}

std::string StyleChipArt::text(BannerStyle style) {
    const std::string title = BannerStyles::title(style);
    // The bitmap and the text fallback both take their words from here, so they read the same. The
    // chip's accessibility label uses the plain title, without the capitals.
    return style == BannerStyle::meme ? views::uppercased(title) : title;
}

double StyleChipArt::fontSize(BannerStyle style) {
    return style == BannerStyle::pixel ? BannerStyles::pixelNative : 14;
}

gfx::Size StyleChipArt::pointSize(double textWidth, double textHeight) {
    // A line measured at 41.2 by 16.5 pt becomes 42 + 10 by 17 + 8, that is 52 by 25 pt. Rounding
    // up before the margins are added keeps fractional widths from being cut off.
    return {std::ceil(textWidth) + 10, std::ceil(textHeight) + 8};
}

gfx::ImageRef StyleChipArt::render(BannerStyle style) {
    const std::string words = text(style);
    const text::TextLine line =
        text::TextLine::make(words, BannerStyles::font(style, fontSize(style), words));
    // The leading is part of the height, and as the baseline is placed from the bottom edge, that
    // extra space ends up above the letters.
    const gfx::Size size = pointSize(line.width(), line.ascent() + line.descent() + line.leading());
    gfx::ImageRef t = letters(style, line, size);
    // A second context is needed because the letters serve as a mask or are drawn over themselves.
    // If the letters failed, no context is made and the result is none.
    auto ctx = t ? artContext(size) : nullptr;
    if (!ctx) return nullptr;
    compose(*ctx, style, *t);
    return ctx->makeImage();
}

View StyleChip::styled(const std::string& title, BannerStyle style) {
    const View text = Text(title).font(FontSpec::system(13, text::Weight::Bold));
    // No start or end is given here, so these gradients run between the default points of
    // LinearGradient; the rainbow sets its own to run sideways.
    const auto down = [](const std::vector<gfx::Color>& colors) {
        return LinearGradient{.gradient = gfx::Gradient::evenlySpaced(colors)};
    };
    switch (style) {
        case BannerStyle::neon:
            return text.foregroundStyle(rgb(1.0, 0.90, 0.98)).shadow(kNeonPink.withAlpha(0.95), 3);
        case BannerStyle::rainbow:
            return text.foregroundStyle(
                LinearGradient{.gradient = gfx::Gradient::evenlySpaced(rainbowColors()),
                               .start = UnitPoint::leading(),
                               .end = UnitPoint::trailing()});
        case BannerStyle::chrome:
            return text.foregroundStyle(down({gfx::Color::white(), grey(0.55), grey(0.93)}));
        case BannerStyle::retro:
            return text.foregroundStyle(down(retroColors()));
        case BannerStyle::meme: {
            View outlined = text.foregroundStyle(gfx::Color::white());
            // Four unblurred black copies, moved one point along each diagonal, stand in for the
            // stroked outline of the bitmap. Each shadow wraps the view made by the step before
            // it.
            for (const auto& [x, y] : {std::pair{1, 1}, {-1, -1}, {1, -1}, {-1, 1}})
                outlined = outlined.shadow(gfx::Color::black(), 0, x, y);
            return outlined;
        }
        case BannerStyle::pixel:
            return text.foregroundStyle(kPixelYellow);
        case BannerStyle::hand:
            return text.foregroundStyle(gfx::Color::white());
    }
    // Reached only by a value that matches no case above; the title is then shown without a fill
    // of its own.
    return text;
}

View StyleChip::body(Ctx<StyleChip>& ctx) const {
    const UI2Accent accent = ui2Accent(ctx.environment());
    StyleChipArt& cache = art ? *art : StyleChipArt::shared();
    const std::string title = BannerStyles::title(style);
    View content;
    if (gfx::ImageRef image = cache.image(style)) {
        // The image's size is in pixels and the frame's in points, so the 0.5 is the inverse of
        // StyleChipArt::scale and must change with it. Art 104 pixels wide is shown 52 pt wide.
        content = View(LayerImage{.image = image, .fill = false, .radius = 0})
                      .frame(image->width() * 0.5, image->height() * 0.5)
                      .id("styleChip.art");
    } else {
        content = styled(StyleChipArt::text(style), style)
                      .id("styleChip.text");
    }
    const Shape shape = RoundedRectangle(kChipCorner);
    View ground = shape.fill(grey(0.12));
    // The glow is the first child, so it lies behind the dark ground and shows only around the
    // chip's edge.
    if (selected)
        ground = ZStack(
            {View(UI2Glow{
                 .color = accent.c1, .radius = 7, .corner = kChipCorner, .opacity = 0.45, .y = 3}),
             ground});
    // The height is fixed at 32 and the width follows the content: art of 52 pt makes a chip of
    // 70. The check dot is moved 5 pt out past the corner, and the content shape set last keeps
    // the click area to the rounded chip.
    View chip = content.padding(EdgeInsets{.leading = 9, .trailing = 9})
                    .frame(std::nullopt, 32)
                    .background(ground)
                    .overlay(selected ? shape.strokeBorder(accent.gradient(), 2)
                                      : shape.strokeBorder(gfx::Color::rgba(1, 1, 1, 0.1), 0.5))
                    .overlay(View(UI2CheckDot{.on = selected, .size = 14}).offset(5, -5),
                             Alignment::topTrailing())
                    .contentShape(shape);
    // The children are hidden from accessibility, so the label, traits and identifier set here are
    // what the chip presents, whether it shows the bitmap or the text.
    return plainButton(chip, action)
        .accessibilityElement(AxChildren::Ignore)
        .accessibilityLabel(L("Стиль «%@»", title))
        .accessibilityAddTraits(selected ? kAxButton | kAxSelected : kAxButton)
        .accessibilityIdentifier("styleChip." + std::string(style.rawValue()));
}

}  // namespace tessaline
