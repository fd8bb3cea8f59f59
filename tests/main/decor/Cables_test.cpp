// The cables: ports and chains on narrow bars, an empty build when one port fits, the power
// cycle's surge and blackout timing, the LED colours, the pill ends' surges landing at the
// curls' real ends, and the braid's stripe that keeps its gaps.
// Sheet: build/<preset>/shots/decor/cable-rows.png, a straight cable of each row at k 0.45, 1
// and 1.2, eight pixels to the point.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/CablesParts.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

using DecorFX::RGB;

const layers::KeyframeAnimation& keyframes(const layers::Animation& a) {
    return dynamic_cast<const layers::KeyframeAnimation&>(a);
}
const layers::AnimationGroup& groupOf(const layers::Layer& layer, const std::string& key) {
    return dynamic_cast<const layers::AnimationGroup&>(*layer.animation(key));
}
// The seconds of the cycle at which the key points of a cycle-long track fall.
std::vector<double> seconds(const layers::KeyframeAnimation& a, double period) {
    std::vector<double> out;
    for (double t : a.keyTimes) out.push_back(t * period);
    return out;
}

class CablesTest : public ProceduralTest {};

TEST_F(CablesTest, ABarWithRoomForOnePortGivesFiveEmptyLayersAndTrue) {
    auto art = pack("cables");
    ASSERT_TRUE(art);
    layers::Layer box;
    SeededRandom rng(1);
    EXPECT_TRUE(DecorFX::cables(art.get(), box, 40, 32, 31.5, 2, rng, 0));
    ASSERT_EQ(box.sublayers().size(), 5u);
    for (const auto& layer : box.sublayers()) EXPECT_TRUE(layer->sublayers().empty());
}

TEST_F(CablesTest, ANarrowBarChainsNeighboursAndEveryOtherPortWithOnePlugOnTheFirst) {
    const double W = 190;  // k = 1: narrow; ports at 9 and then every 30 … 36
    const auto host = build(BarDecor::cables, W, 31.5);
    ASSERT_EQ(host->sublayers().size(), 5u);
    const auto& plugs = host->sublayers()[1]->sublayers();
    ASSERT_EQ(plugs.size(), 1u);
    EXPECT_DOUBLE_EQ(plugs[0]->position().x, 9);
    // Port sprites stand at the exits: one port per 30 … 36 points.
    int ports = 0;
    for (const auto& layer : host->sublayers()[2]->sublayers())
        if (!layer->hasAnimations() && layer->opacity() == 1) ++ports;
    ASSERT_GE(ports, 5);
    // Surges: row 0 over the ports' neighbours, row 2 over every other port; no row 1.
    const auto& surge = host->sublayers()[4]->sublayers();
    int strokes = 0, entryFlashes = 0;
    for (const auto& layer : surge) {
        if (dynamic_cast<const layers::ShapeLayer*>(layer.get())) ++strokes;
        if (layer->animation("flash") && std::abs(layer->bounds().width() - 13) < 1e-9) ++entryFlashes;
    }
    EXPECT_EQ(strokes, 4) << "two rows, two strokes each";
    EXPECT_EQ(entryFlashes, (ports - 1) + (ports - 1) / 2);
}

TEST_F(CablesTest, ThePowerCycleSurgesFirstAtFourSecondsAndBlacksOutForTwo) {
    const auto host = build(BarDecor::cables, 900, 31.5);
    const auto& surge = host->sublayers()[4]->sublayers();
    ASSERT_FALSE(surge.empty());
    const auto& glow = groupOf(*surge.front(), "surge");
    const double P = glow.duration;
    EXPECT_GE(P, 40);
    EXPECT_LE(P, 60);
    const auto strokeEnd = keyframes(*glow.animations[0]);
    EXPECT_EQ(strokeEnd.keyPath, "strokeEnd");
    EXPECT_NEAR(strokeEnd.keyTimes[1] * P, 4, 1e-9);

    const auto blackout = host->sublayers()[3]->animation("blackout");
    ASSERT_TRUE(blackout);
    const auto& dark = keyframes(*blackout);
    EXPECT_DOUBLE_EQ(dark.duration, P);
    const auto at = seconds(dark, P);
    const double tB = at[1];
    EXPECT_GE(tB, 4 + 20);
    EXPECT_LE(tB, 4 + 30);
    const std::vector<double> expected{0, tB, tB + 0.06, tB + 1.9, tB + 2.0, P};
    ASSERT_EQ(at.size(), expected.size());
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], expected[i], 1e-9) << i;
    std::vector<double> values;
    for (const auto& v : dark.values) values.push_back(layers::asNumber(v));
    EXPECT_EQ(values, (std::vector<double>{1, 1, 0, 0, 1, 1}));
    // The LEDs go dark over their blinking from 0.05 s to 2.3 s.
    const auto leds = withKey(*host->sublayers()[2], "blackout");
    ASSERT_FALSE(leds.empty());
    const auto& off = keyframes(*leds.front()->animation("blackout"));
    EXPECT_TRUE(off.additive);
    EXPECT_NEAR(seconds(off, P)[2], tB + 0.05, 1e-9);
    EXPECT_NEAR(seconds(off, P)[3], tB + 2.3, 1e-9);
}

TEST_F(CablesTest, PortBShowsAmberThenGreenAndTheOthersGreen) {
    const RGB amber = RGB::hex(0xFFB12E), green = RGB::hex(0x46FF7E);
    struct Case {
        const char* port;
        int led;
        RGB color;
    };
    for (const Case c : {Case{"port_b", 0, amber}, Case{"port_b", 1, green}, Case{"port_b", 5, green},
                         Case{"port_a", 0, green}, Case{"port_c", 0, green}, Case{"port_c", 1, green}})
        EXPECT_EQ(DecorFX::CablesParts::ledColor(c.port, c.led), c.color) << c.port << " " << c.led;
    // Built: among the LEDs (blinking layers) some glow amber and more glow green.
    const auto host = build(BarDecor::cables, 900, 31.5);
    int ambers = 0, greens = 0;
    for (const auto& led : withKey(*host->sublayers()[2], "blink")) {
        const auto& img = *led->contents();
        const auto c = img.color(img.width() / 2 + 2, img.height() / 2);
        if (c.r > c.g) ++ambers;
        else ++greens;
    }
    EXPECT_GT(ambers, 0);
    EXPECT_GT(greens, ambers);
}

TEST_F(CablesTest, OnAPillTheRowZeroSurgeEndsAtTheRightCurlNotAtTheFirstPort) {
    const auto host = build(BarDecor::cables, 900, 31.5, 2, std::nullopt, 12.0);
    const auto clip = host->sublayers().front();
    ASSERT_EQ(clip->name(), "pillClip");
    const double boxW = 900 - 2 * (6 + 12);
    const auto& layers = clip->sublayers();
    ASSERT_EQ(layers.size(), 5u);
    const auto& plugs = layers[1]->sublayers();
    ASSERT_GE(plugs.size(), 2u);
    const layers::Layer* burst = nullptr;
    for (const auto& layer : layers[4]->sublayers())
        if (layer->animation("flash") && std::abs(layer->bounds().width() - 20) < 1e-9) {
            burst = layer.get();
            break;
        }
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->position().x, boxW) << "the row-0 burst lands at the right curl's outer end";
    EXPECT_GT(burst->position().y, 31.5) << "up beside the pill's right end";
    // The jolt goes to the plug nearest that end: the last one.
    EXPECT_TRUE(plugs.back()->animation("surgeKick"));
    EXPECT_FALSE(plugs.front()->animation("surgeKick") && plugs.size() > 2);
}

// A straight cable of `row` from x 4 to 64 at y 10, stroked as the painting does (round caps
// and joins) at eight pixels to the point.
std::unique_ptr<gfx::BitmapContext> straightCable(int row, double k) {
    auto c = gfx::BitmapContext::make({68, 20}, 8);
    if (!c) return nullptr;
    c->setFillColor(gfx::Color::rgba(0.93, 0.93, 0.95, 1));
    c->fillRect(c->bounds());
    c->setLineCap(gfx::LineCap::Round);
    c->setLineJoin(gfx::LineJoin::Round);
    gfx::Path path;
    path.moveTo({4, 10});
    path.lineTo({64, 10});
    DecorFX::CablesParts::strokeCable(*c, {.row = row, .path = path, .length = 60}, k);
    return c;
}

TEST_F(CablesTest, TheBraidStripeKeepsItsGapsWhereThePlainStripesRunUnbroken) {
    struct Case {
        int row;
        double k;
        bool braid;
    };
    const Case cases[] = {{0, 1, false}, {1, 0.45, true}, {1, 1, true},
                          {1, 1.2, true}, {2, 1, false}};
    std::vector<gfx::ImageRef> rows;
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " at k " + std::to_string(c.k));
        const auto context = straightCable(c.row, c.k);
        ASSERT_TRUE(context);
        rows.push_back(context->makeImage());
        // Along the stripe, between its middle (0.2 w up) and the cable's, clear of the
        // highlight: the mid colour where the stripe is, the darker body in its gaps.
        const auto& style = DecorFX::CablesParts::style(c.row);
        const double w = style.w * c.k;
        const int y = static_cast<int>(std::lround((20 - (10 + 0.1 * w)) * 8));
        const RGB mid = style.mid, base = style.base;
        const double split = 255 * (mid.r + base.r) / 2;
        int gapPixels = 0, dashes = 0;
        bool inGap = true;
        for (int x = 14 * 8; x < 54 * 8; ++x) {
            const bool gap = context->pixel(x, y).r < split;
            gapPixels += gap;
            if (inGap && !gap) ++dashes;
            inGap = gap;
        }
        const double share = gapPixels / (40.0 * 8);
        if (c.braid) {
            // Dashes of 0.9 k and gaps of 0.6 k: 40 % of the stripe is gap, 40 / 1.5 k dashes.
            EXPECT_NEAR(share, 0.4, 0.08);
            EXPECT_NEAR(dashes, 40 / (1.5 * c.k), 2);
        } else {
            EXPECT_EQ(gapPixels, 0);
        }
    }
    sheet(rows, "cable-rows");
}

}  // namespace
}  // namespace tessaline::testing
