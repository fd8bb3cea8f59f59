// The fairy lights' unlit glass: every bead with a "_dim" variant is stamped into one bitmap per
// string, under its beads, from the first frame of the variant's strip alone; a string without
// dim variants paints nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/LightStrings.h"
#include "tests/main/decor/LightStringsFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kDimT = 31;

// A front string of seed beads every 10 points; with `dim`, a four-frame "_dim" strip whose
// frames are green, red, blue and white squares of 4 points.
std::string dimManifest(bool dim) {
    return std::string(R"({"px_per_pt": 3,
      "strands": {"front": {"span_pt": [90, 90], "step_pt": [10, 10], "first_pt": 4}},
      "wire": {"strokes": [{"color": "#5c3214", "width_pt": 0.55}]},
      "item_rules": {"temp_p": {"warm": 1}, "seed_in_front": 1},
      "sprites": {
        "seed_warm": {"file": "seed.png", "anchor": [0.5, 0.5]})") +
           (dim ? R"(, "seed_warm_dim": {"file": "dim.png", "frames": 4, "anchor": [0.5, 0.5]})"
                : "") +
           "}}";
}

enum class Hue { green, red, blue, white, clear };

Hue hueOf(const gfx::Color& c) {
    if (c.a < 0.5) return Hue::clear;
    if (c.r > 0.8 && c.g > 0.8 && c.b > 0.8) return Hue::white;
    if (c.g > 0.6 && c.r < 0.4 && c.b < 0.4) return Hue::green;
    if (c.r > 0.6 && c.g < 0.4 && c.b < 0.4) return Hue::red;
    if (c.b > 0.6 && c.r < 0.4 && c.g < 0.4) return Hue::blue;
    return Hue::clear;  // an edge pixel, mixed with the clear around it
}

class FairyDimTest : public LightStringsTest {
  protected:
    std::shared_ptr<DecorPack> dimPack(bool dim) {
        const std::uint32_t colours[] = {0x00ff00, 0xff0000, 0x0000ff, 0xffffff};
        auto strip = DecorTest::strip(4, 12, 12, [&](gfx::BitmapContext& c, int frame) {
            c.setFillColor(gfx::Color::hex(colours[frame]));
            c.fillRect({0, 0, 12, 12});
        });
        std::map<std::string, gfx::ImageRef> files{{"seed.png", blob(1, 1, 0xffd080)}};
        if (dim) files["dim.png"] = strip;
        return fixture(dim ? "fairy-dim" : "fairy-plain", dimManifest(dim), files);
    }
    // The bitmaps painted into the string's "dim" layer.
    static std::vector<layers::LayerRef> dimBitmaps(const layers::Layer& box) {
        const auto front = child(box, "front string");
        for (const auto& layer : front->sublayers())
            if (layer->name() == "dim") return layer->sublayers();
        ADD_FAILURE() << "no dim layer in the front string";
        return {};
    }
};

TEST_F(FairyDimTest, AFourFrameDimStripPaintsOnlyItsFirstQuarterUnderEveryBead) {
    const auto p = dimPack(true);
    const auto box = build(DecorBuild::fairy, *p, 300, kDimT, 1);
    const auto bitmaps = dimBitmaps(*box);
    ASSERT_EQ(bitmaps.size(), 1u) << "one bitmap for the whole string";
    const layers::Layer& dim = *bitmaps.front();
    EXPECT_DOUBLE_EQ(dim.superlayer()->opacity(), 0.4);
    const gfx::ImageRef image = dim.contents();
    ASSERT_TRUE(image);
    const gfx::Rect frame = dim.frame();
    const double scale = image->width() / frame.width();
    EXPECT_NEAR(scale, 2, 1e-9);

    // Every pixel painted is the first frame's green: no red, blue or white anywhere.
    int green = 0, others = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            const Hue h = hueOf(image->color(x, y));
            green += h == Hue::green;
            others += h == Hue::red || h == Hue::blue || h == Hue::white;
        }
    EXPECT_EQ(others, 0);

    // Under each bead's centre lies the green glass, a 4-point square (8 pixels) at k = 1.
    const auto beads = sprites(*box, *p, [](const std::string& s) { return s == "seed_warm"; });
    ASSERT_GE(beads.size(), 20u);
    for (const Found& bead : beads) {
        const int px = static_cast<int>(std::floor((bead.at.x - frame.minX()) * scale));
        const int py = static_cast<int>(std::floor((frame.maxY() - bead.at.y) * scale));
        EXPECT_EQ(hueOf(image->color(px, py)), Hue::green) << "bead at x " << bead.at.x;
    }
    const double perBead = static_cast<double>(green) / static_cast<double>(beads.size());
    EXPECT_GT(perBead, 0.7 * 64) << "about 8 × 8 pixels of glass per bead";
    EXPECT_LT(perBead, 1.2 * 64);
}

TEST_F(FairyDimTest, AStringWithoutDimVariantsPaintsNoBitmap) {
    const auto p = dimPack(false);
    const auto box = build(DecorBuild::fairy, *p, 300, kDimT, 1);
    EXPECT_FALSE(sprites(*box, *p, [](const std::string& s) { return s == "seed_warm"; }).empty());
    EXPECT_TRUE(dimBitmaps(*box).empty());
}

}  // namespace
}  // namespace tessaline::testing
