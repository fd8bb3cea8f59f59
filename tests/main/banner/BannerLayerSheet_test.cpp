// The banner layer on a simulated menu bar: every style laid into a zone (marked in a lighter
// shade) by update(), on a dark bar 24 points high, then a light bar 37 high, and a text too
// long for its zone. The sheet is left to look at (shots/banner/banner-layer.png); probes check
// that nothing is drawn outside the banner layer and that the letters stand inside the zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "platform/text/TextDrawing.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

constexpr double kLayerSheetScale = 2;
constexpr double kBarWidth = 420;
constexpr double kLabelWidth = 70;
const BannerLayer::Range kZone{90, 340};

struct Row {
    BannerStyle style;
    double barH;
    bool light;
    std::string text;
};

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const BannerStyle style : BannerStyle::allCases())
        out.push_back({style, 24, false, "Привет, Tessaline!"});
    for (const BannerStyle style : {BannerStyle::neon, BannerStyle::chrome, BannerStyle::pixel})
        out.push_back({style, 37, true, "Hello, bar"});
    out.push_back({BannerStyle::retro, 24, false, "A banner far too long for the zone it is in, even at nine points"});
    return out;
}

gfx::Color barColour(bool light) {
    return light ? gfx::Color::hex(0xE4E2EA) : gfx::Color::hex(0x1E2030);
}

struct Cell {
    layers::LayerRef bar;
    std::shared_ptr<BannerLayer> banner;
    gfx::Rect rect;  // on the sheet, y up
};

Cell cell(const Row& row, double top, double sheetHeight) {
    // `top` is measured down from the sheet's upper edge while the rect's y goes up, hence the
    // subtraction: the first bar, at top 8 and 24 high, starts at y = sheetHeight − 32.
    Cell c{.bar = std::make_shared<layers::Layer>(),
           .banner = std::make_shared<BannerLayer>(),
           .rect = {kLabelWidth, sheetHeight - top - row.barH, kBarWidth, row.barH}};
    c.bar->setFrame(c.rect);
    c.bar->setBackgroundColor(barColour(row.light));
    auto zone = std::make_shared<layers::Layer>();
    zone->setFrame({kZone.lower, 0, kZone.width(), row.barH});
    zone->setBackgroundColor(row.light ? gfx::Color::grey(0, 0.04) : gfx::Color::grey(1, 0.04));
    // The tinted zone goes in before the banner so that it lies behind the letters.
    c.bar->addSublayer(zone);
    c.bar->addSublayer(c.banner);
    c.banner->update(row.text, row.style, kZone, 0, row.barH, kLayerSheetScale, false, row.light);
    return c;
}

// Adds up the red, green and blue differences and ignores alpha, so `by` is a total out of 765,
// and 0 asks for an exact match.
bool differs(const gfx::PixelRGBA8& p, const gfx::Color& colour, int by) {
    const auto q = gfx::PixelRGBA8::fromColor(colour);
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > by;
}

TEST(BannerLayerSheet, EveryStyleStandsInItsZoneAndDrawsNothingOutsideTheBanner) {
    const auto all = rows();
    // This sum must take the same steps as the loop that places the bars, 8 at the top and then
    // the bar plus 10 for each row, or the last bars would fall off the sheet.
    double height = 8;
    for (const Row& row : all) height += row.barH + 10;
    auto root = std::make_shared<layers::Layer>();
    root->setBounds({0, 0, kLabelWidth + kBarWidth + 10, height});
    root->setBackgroundColor(gfx::Color::hex(0x6A6F7A));
    std::vector<Cell> cells;
    double top = 8;
    for (const Row& row : all) {
        cells.push_back(cell(row, top, height));
        root->addSublayer(cells.back().bar);
        top += row.barH + 10;
    }
    auto context = gfx::BitmapContext::make(root->bounds().size, kLayerSheetScale);
    ASSERT_TRUE(context);
    // Animations are off and the time is fixed at 0, so the probes below look at a still picture
    // that does not depend on when the test runs.
    layers::Renderer::render(*root, *context, {.mediaTime = 0, .animations = false});
    const auto label = text::Font::system(11, text::Weight::Semibold);
    for (std::size_t k = 0; k < all.size(); ++k)
        text::drawText(*context, std::string(all[k].style.id()), label,
                       {8, cells[k].rect.midY() - 4}, gfx::Color::white());
    const auto image = context->makeImage();
    ASSERT_TRUE(image);
    ASSERT_TRUE(gfx::writePNG(*image, testing_support::shotsDir("banner") / "banner-layer.png").ok());

    for (std::size_t k = 0; k < all.size(); ++k) {
        const Cell& c = cells[k];
        const gfx::Color bar = barColour(all[k].light);
        ASSERT_TRUE(c.banner->inkRange()) << k;
        const gfx::Rect banner = c.banner->frame();
        int inked = 0;
        for (int py = 0; py < static_cast<int>(c.rect.height() * kLayerSheetScale); ++py) {
            // Image rows count down from the top, so height − maxY gives back the bar's `top`: 8
            // for the first bar, which is pixel row 16 at scale 2.
            const int y = static_cast<int>((height - c.rect.maxY()) * kLayerSheetScale) + py;
            for (int px = 0; px < static_cast<int>(kBarWidth * kLayerSheetScale); ++px) {
                // The middle of the pixel in bar points: px 0 is at 0.25. The banner's frame and
                // kZone are also measured from the bar's left edge, so they compare directly with
                // x.
                const double x = (px + 0.5) / kLayerSheetScale;
                const auto p =
                    image->pixel(static_cast<int>(c.rect.minX() * kLayerSheetScale) + px, y);
                const bool inZone = x >= kZone.lower && x <= kZone.upper;
                // Beyond the banner the bare bar must match exactly, but inside the zone the tint
                // shifts its colour: 4% of white over the dark bar adds about 9 + 9 + 8 = 26, and
                // 4% of black takes about 28 off the light one, both within 40.
                if (x < banner.minX() || x > banner.maxX()) {
                    EXPECT_FALSE(differs(p, bar, inZone ? 40 : 0))
                        << all[k].style.id() << " row " << k << " draws at x " << x
                        << " outside its banner";
                }
                // A difference above 240 counts as letter ink. Fainter glow may pass the ends of
                // the zone; ink this strong may not.
                if (differs(p, bar, 240)) {
                    ++inked;
                    EXPECT_TRUE(inZone) << all[k].style.id() << " row " << k << ": letter at x "
                                        << x << " outside the zone";
                }
            }
        }
        // Without this count a banner that drew nothing would pass the checks above.
        EXPECT_GT(inked, 200) << all[k].style.id() << " row " << k << " shows its letters";
    }
}

}  // namespace
}  // namespace tessaline::testing
