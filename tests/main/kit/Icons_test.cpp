// The 3D icons and the application icon the build draws: every name in both variants and
// densities, a tinted opaque tile with clear corners and a white symbol on it, dark variants
// darker than light ones; and a sheet of all of them (shots/kit/icons.png) to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/TextDrawing.h"
#include "tests/support/TestSupport.h"

namespace {

// Each name is the stem of four files: -light or -dark, with or without @2x. An icon left out of
// this list is not tested and does not appear on the sheet.
const std::vector<std::string> kNames = {
    "theme",  "music",  "look",    "looks", "pet",      "react",     "decor",  "festive", "banner",
    "notch",  "appearance", "power", "globe", "menubar", "leaf",    "access", "keyboard", "info",
    "mask",   "paw",    "mood",    "cursor", "bell",    "musicchip", "moon",   "battery", "sheen",
    "rim",    "glow",   "ripple",  "eye",   "gear",     "bar",       "heart"};
const std::vector<int> kAppIconSizes = {16, 32, 64, 128, 256, 512};

// Reads from the build's output, so the icons must have been drawn before these tests run.
std::filesystem::path iconsDir() { return testing_support::buildDir() / "Resources" / "Icons"; }

// A file that cannot be read is recorded as a failure but does not stop the test. The caller gets
// null and must check it before use.
gfx::ImageRef load(const std::string& file) {
    auto image = gfx::readPNG(iconsDir() / file);
    EXPECT_TRUE(image.ok()) << file << ": " << image.error();
    return image.ok() ? *image : nullptr;
}

// The Rec. 709 weights add up to 1, so white gives 1 and a grey gives its own level.
double luminance(const gfx::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

struct TileStats {
    int white = 0;       // opaque near-white pixels: the symbol
    double meanLuma = 0;  // over opaque pixels
};
TileStats stats(const gfx::Image& image) {
    TileStats s;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            gfx::Color c = image.color(x, y);
            // Leaves out the clear corners and the soft edges, which would distort the mean.
            if (c.a < 0.95) continue;
            ++opaque;
            s.meanLuma += luminance(c);
            s.white += c.r > 0.93 && c.g > 0.93 && c.b > 0.93;
        }
    }
    // An image without opaque pixels gets a mean of 0 instead of a division by zero.
    s.meanLuma /= std::max(opaque, 1);
    return s;
}

TEST(IconsTest, EveryIconComesInBothVariantsAndDensities) {
    for (const auto& name : kNames) {
        for (std::string variant : {"-light", "-dark"}) {
            for (auto [suffix, pixels] : {std::pair{"", 36}, std::pair{"@2x", 72}}) {
                auto image = load(name + variant + suffix + ".png");
                // Ends the whole test at the first missing file, because the lines below go
                // through the pointer.
                ASSERT_TRUE(image);
                EXPECT_EQ(image->width(), pixels) << name << variant << suffix;
                EXPECT_EQ(image->height(), pixels) << name << variant << suffix;
            }
        }
    }
}

TEST(IconsTest, ATintedTileWithClearCornersAndAWhiteSymbol) {
    for (const auto& name : kNames) {
        for (std::string variant : {"-light", "-dark"}) {
            auto image = load(name + variant + "@2x.png");
            ASSERT_TRUE(image);
            EXPECT_LT(image->pixel(1, 1).a, 10) << name << variant << ": the corner is clear";
            // One pixel in from the right edge, as the image is 72 wide. Values from pixel() are
            // compared on a scale of 0 to 255, those from color() on 0 to 1.
            EXPECT_LT(image->pixel(70, 1).a, 10) << name << variant;
            // Just inside the tile's left edge, halfway down: the tint, opaque and coloured.
            gfx::Color edge = image->color(9, 36);
            EXPECT_GT(edge.a, 0.97) << name << variant;
            // The gap between the strongest and the weakest channel is 0 for a pure grey, however
            // bright. A bluish 0.55, 0.58, 0.64 gives 0.09 and passes.
            double spread = std::max({edge.r, edge.g, edge.b}) - std::min({edge.r, edge.g, edge.b});
            EXPECT_GT(spread, 0.07) << name << variant << ": a tinted tile (the grey tint is bluish)";
            EXPECT_GT(stats(*image).white, 60) << name << variant << ": the white symbol";
        }
    }
}

TEST(IconsTest, DarkVariantsAreDarkerThanLightOnes) {
    for (const auto& name : kNames) {
        auto light = load(name + "-light@2x.png");
        auto dark = load(name + "-dark@2x.png");
        ASSERT_TRUE(light && dark);
        // Both means take in the white symbol as well as the tile, and the margin keeps a nearly
        // equal pair from passing.
        EXPECT_LT(stats(*dark).meanLuma, stats(*light).meanLuma - 0.03) << name;
    }
}

TEST(IconsTest, TheApplicationIconAtEverySize) {
    for (int size : kAppIconSizes) {
        auto icon = load("AppIcon-" + std::to_string(size) + ".png");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width(), size);
        EXPECT_EQ(icon->height(), size);
        EXPECT_LT(icon->pixel(0, 0).a, 10) << size << ": the corner is clear";
        // Multiplies before dividing, since 8 / 10 alone would be 0 in whole numbers. Size 16
        // looks at row 12, size 512 at row 409.
        EXPECT_GT(icon->pixel(size / 2, size * 8 / 10).a, 240) << size << ": the tile";
        if (size >= 64) {
            // The arch's crown: white, a little above the centre.
            gfx::Color crown = icon->color(size / 2, static_cast<int>(size * 0.41));
            EXPECT_GT(luminance(crown), 0.9) << size;
        }
    }
}

// The sheet: each icon light 1×, light 2×, dark 1×, dark 2× (the dark ones on a dark card), in
// columns of labelled rows; the application icon at every size along the bottom.
TEST(IconsTest, Sheet) {
    // perColumn is a double so that the division below keeps its fraction: 34 names over 12 give
    // 2.83, rounded up to 3 columns. Whole numbers would give 2 and lose the last names.
    const double row = 84, col = 400, perColumn = 12;
    int columns = static_cast<int>(std::ceil(kNames.size() / perColumn));
    // The extra 560 holds the bottom strip: 30 down to its label, 12 more to the icons and 512 for
    // the largest, 554 in all.
    double height = row * perColumn + 560;
    auto sheet = gfx::BitmapContext::make({col * columns + 20, height}, 1,
                                          gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::grey(0.96));
    auto font = text::Font::system(12);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // Goes down a column before starting the next. Index 14 lands in column 1, row 2, at x 410
        // and y 178.
        double x = 10 + col * static_cast<double>(i / static_cast<std::size_t>(perColumn));
        double y = 10 + row * static_cast<double>(i % static_cast<std::size_t>(perColumn));
        text::drawText(*sheet, kNames[i], font, {x, y + 44}, gfx::Color::grey(0.2));
        sheet->setFillColor(gfx::Color::grey(0.14));
        // The dark card goes down before the icons and spans x + 212 to x + 382, behind the dark
        // pair only.
        sheet->fillRect({x + 212, y, 170, 80});
        double px = x + 86;
        for (std::string variant : {"-light", "-dark"}) {
            auto one = load(kNames[i] + variant + ".png");
            auto two = load(kNames[i] + variant + "@2x.png");
            // A missing icon leaves a gap, and load has already recorded the failure. The offsets
            // 22 and 4 centre both sizes on y + 40.
            if (one) sheet->drawImage(*one, {px, y + 22, 36, 36});
            if (two) sheet->drawImage(*two, {px + 46, y + 4, 72, 72});
            // Moves from x + 86 to x + 222, ten units inside the dark card.
            px += 136;
        }
    }
    double x = 10, y = row * perColumn + 30;
    text::drawText(*sheet, "application icon 16 … 512 px", font, {x, y}, gfx::Color::grey(0.2));
    for (int size : kAppIconSizes) {
        if (auto icon = load("AppIcon-" + std::to_string(size) + ".png")) {
            sheet->drawImage(*icon, {x, y + 12, double(size), double(size)});
        }
        // Advances even when an icon failed to load, so the others keep their places.
        x += size + 14;
    }
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("kit") / "icons.png").ok());
}

}  // namespace
