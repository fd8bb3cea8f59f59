// The live artwork of the menu logos: built still, switched between poses without restarting
// what runs, nothing left behind in the still pose, the animations each logo registers and how
// they are timed, the layers the flip-books and sparkles show. Leaves shots/menubar/
// menu-logos.png: every logo's still at scale 2 as drawn and enlarged, then eight moments of
// its live artwork a quarter of a second apart (2 s), enlarged.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "main/menubar/MenuLogoArtwork.h"
#include "main/menubar/MenuLogos.h"
#include "platform/base/Clock.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Renderer.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

using layers::Layer;

class MenuLogoArtworkTest : public testing_support::ManualTimeTest {};

// Every layer below the root (masks included), depth first.
void collect(const Layer& layer, std::vector<const Layer*>& out) {
    // A mask hangs on its layer and is not among the sublayers, so it is added by hand. The
    // pointers are borrowed and hold only while the artwork lives.
    for (const auto& sub : layer.sublayers()) {
        out.push_back(sub.get());
        if (sub->mask()) out.push_back(sub->mask().get());
        collect(*sub, out);
    }
}

std::vector<const Layer*> tree(const MenuLogoArtwork& art) {
    std::vector<const Layer*> out;
    collect(*art.root(), out);
    return out;
}

// Counts what actually runs on the layers and not what anims() lists, so an animation that was
// added without being registered is found too.
int runningAnimations(const MenuLogoArtwork& art) {
    int n = 0;
    for (const Layer* l : tree(art)) n += static_cast<int>(l->animations().size());
    return n;
}

// Several layers may carry an animation under the same key, so the keys are counted and not just
// gathered.
std::map<std::string, int> keyCounts(const MenuLogoArtwork& art) {
    std::map<std::string, int> counts;
    for (const auto& a : art.anims()) ++counts[a.key];
    return counts;
}

TEST_F(MenuLogoArtworkTest, EachLogoRegistersItsAnimations) {
    // A logo that is added to the catalog needs a row here: at() throws for an unknown identifier
    // instead of letting it pass.
    const std::map<std::string, std::map<std::string, int>> expected{
        {"early", {{"move", 1}, {"run", 6}, {"breathe", 1}, {"twinkle", 1}}},
        {"newyear", {{"twinkle", 5}, {"glint", 1}, {"spark", 3}, {"rock", 1}}},
        {"neon", {{"breathe", 2}, {"flicker", 1}}},
        {"retro", {{"frames", 1}}},
        {"glitter", {{"frames", 1}, {"move", 1}, {"spark", 4}}},
        {"disco", {{"frames", 1}, {"spark", 3}}},
    };
    for (const auto& item : MenuLogos::all()) {
        MenuLogoArtwork art(item.id, 2);
        EXPECT_EQ(keyCounts(art), expected.at(item.id)) << item.id;
    }
}

TEST_F(MenuLogoArtworkTest, ANewArtworkIsStillAndShowsItsStillPose) {
    for (const auto& item : MenuLogos::all()) {
        MenuLogoArtwork art(item.id, 2);
        EXPECT_FALSE(art.animating()) << item.id;
        EXPECT_EQ(runningAnimations(art), 0) << item.id;
        // With bounds, anchor point and position fixed like this, the artwork fills 22 × 22 points
        // from its parent's origin, whichever logo it shows.
        EXPECT_EQ(art.root()->bounds(), (gfx::Rect{0, 0, 22, 22}));
        EXPECT_EQ(art.root()->anchorPoint(), (gfx::Point{0, 0}));
        EXPECT_EQ(art.root()->position(), (gfx::Point{0, 0}));
    }
    MenuLogoArtwork early("early", 2);
    // The moving parts, the shine and the runners, are invisible in the still pose, and the
    // breathing layer rests at 0.8. These are the layers' own values, which show whenever no
    // animation covers them.
    for (const auto& a : early.anims()) {
        if (a.key == "move" || a.key == "run") {
            EXPECT_EQ(a.layer->opacity(), 0) << a.key;
        }
        if (a.key == "breathe") {
            EXPECT_DOUBLE_EQ(a.layer->opacity(), 0.8);
        }
    }
    MenuLogoArtwork newYear("newyear", 2);
    for (const auto& a : newYear.anims()) {
        if (a.key == "spark") {
            EXPECT_EQ(a.layer->opacity(), 0);
        }
        if (a.key == "glint") {
            EXPECT_DOUBLE_EQ(a.layer->opacity(), 0.85);
        }
    }
}

TEST_F(MenuLogoArtworkTest, AnimatingTwiceRestartsNothingAndStillLeavesNoRegisteredAnimation) {
    for (const auto& item : MenuLogos::all()) {
        SCOPED_TRACE(item.id);
        MenuLogoArtwork art(item.id, 1);
        art.setAnimating(true);
        EXPECT_TRUE(art.animating());
        // Shared pointers keep the first animations alive. Otherwise a new one could be given the
        // address of a freed one, and the comparison of pointers below would mean nothing.
        std::vector<std::shared_ptr<const layers::Animation>> first;
        for (const auto& a : art.anims()) first.push_back(a.layer->animation(a.key));
        for (const auto& a : first) ASSERT_NE(a, nullptr);
        advance(0.4);
        // A repeated call must leave the running animations alone; restarting them would make the
        // picture jump back to its start.
        art.setAnimating(true);
        for (std::size_t i = 0; i < first.size(); ++i) {
            const auto& a = art.anims()[i];
            EXPECT_EQ(a.layer->animation(a.key), first[i]) << a.key << " left running as it was";
        }
        art.setAnimating(false);
        EXPECT_FALSE(art.animating());
        for (const auto& a : art.anims()) EXPECT_EQ(a.layer->animation(a.key), nullptr) << a.key;
        // The loop above asks for the registered keys only; this also covers anything else left on
        // a layer.
        EXPECT_EQ(runningAnimations(art), 0);
        art.setAnimating(true);
        for (std::size_t i = 0; i < first.size(); ++i) {
            const auto& a = art.anims()[i];
            ASSERT_NE(a.layer->animation(a.key), nullptr);
            // After a stop the animations are added anew, so the objects differ from the first
            // ones and the cycle starts from its beginning.
            EXPECT_NE(a.layer->animation(a.key), first[i]) << a.key << " restarted afresh";
        }
    }
}

TEST_F(MenuLogoArtworkTest, SparkKeysRiseStrictlyAndFlashInTurn) {
    using Keys = std::vector<std::pair<double, double>>;
    // The pairs are time and brightness. Sparkle k of n has the slot from k/n to (k + 1)/n and
    // peaks in its middle: for k = 1 of 3 that is dark at 1/3, bright at 1/2, dark at 2/3. A first
    // slot needs no extra dark key at 0 and a last one none at 1, because a doubled time would
    // break the strict rise.
    EXPECT_EQ(sparkKeys(0, 1), (Keys{{0, 0}, {0.5, 1}, {1, 0}}));
    EXPECT_EQ(sparkKeys(0, 4), (Keys{{0, 0}, {0.125, 1}, {0.25, 0}, {1, 0}}));
    EXPECT_EQ(sparkKeys(3, 4), (Keys{{0, 0}, {0.75, 0}, {0.875, 1}, {1, 0}}));
    EXPECT_EQ(sparkKeys(0, 3), (Keys{{0, 0}, {1.0 / 6, 1}, {1.0 / 3, 0}, {1, 0}}));
    EXPECT_EQ(sparkKeys(1, 3), (Keys{{0, 0}, {1.0 / 3, 0}, {0.5, 1}, {2.0 / 3, 0}, {1, 0}}));
    EXPECT_EQ(sparkKeys(2, 3), (Keys{{0, 0}, {2.0 / 3, 0}, {5.0 / 6, 1}, {1, 0}}));
}

TEST_F(MenuLogoArtworkTest, TheGlitterSparklesPeakInTurnAndScaleAboutTheirCentres) {
    MenuLogoArtwork art("glitter", 2);
    art.setAnimating(true);
    // Read right after the start with the clock standing still, so this is the very moment at
    // which the animations begin.
    const double start = base::mediaTime();
    std::vector<const MenuLogoArtwork::Registered*> sparks;
    for (const auto& a : art.anims())
        if (a.key == "spark") sparks.push_back(&a);
    ASSERT_EQ(sparks.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const auto& layer = *sparks[static_cast<std::size_t>(k)]->layer;
        const gfx::Point p = MenuLogoArt::glitterSparks()[static_cast<std::size_t>(k)];
        // The drawing has its origin in the middle and y downwards, the layer tree its origin at
        // the bottom left and y upwards. Hence 11 is added to x, and y is taken from 11.
        EXPECT_EQ(layer.position(), (gfx::Point{p.x + 11, 11 - p.y}));
        // The layer still covers the whole 22 × 22 area although its position is the sparkle's
        // centre. The anchor point has to move together with the position; otherwise the bitmap
        // would be shifted, or the sparkle would scale about the wrong point.
        EXPECT_NEAR(layer.frame().minX(), 0, 1e-9);
        EXPECT_NEAR(layer.frame().minY(), 0, 1e-9);
        EXPECT_NEAR(layer.frame().width(), 22, 1e-9);
        // Four sparkles share 2.4 s, so each has a slot of 0.6 s and peaks 0.3 s into it: at 0.3,
        // 0.9, 1.5 and 2.1 s.
        const double peak = start + 0.3 + 0.6 * k;
        // Takes a media time, converts it to the layer's own time and returns the layer as it
        // would look then, so the clock need not be moved.
        auto at = [&](double t) { return layer.presentationAt(layer.localTime(t)); };
        EXPECT_NEAR(at(peak)->opacity(), 1, 1e-9) << k;
        EXPECT_NEAR(at(peak - 0.3)->opacity(), 0, 1e-9) << k;
        EXPECT_NEAR(at(peak + 2.4)->opacity(), 1, 1e-9) << k << " every 2.4 s";
        // Half way up the flash the scale is half way from 0.15 to 1, which is 0.575.
        EXPECT_NEAR(layers::decompose(at(peak - 0.15)->transform()).scaleX, 0.15 + 0.85 * 0.5,
                    1e-9);
    }
}

TEST_F(MenuLogoArtworkTest, TheEarlyRunnersFormACometStartingAtTheTopOfTheRing) {
    MenuLogoArtwork art("early", 2);
    art.setAnimating(true);
    const double start = base::mediaTime();
    std::vector<const Layer*> runners;
    for (const auto& a : art.anims())
        if (a.key == "run") runners.push_back(a.layer.get());
    ASSERT_EQ(runners.size(), 6u);
    auto where = [](const Layer* l, double t) { return l->presentationAt(l->localTime(t))->position(); };
    // The ring has its centre at (11, 11) and a radius of 8.75, so its top is at y 19.75, y
    // running upwards here.
    const gfx::Point top = where(runners[0], start);
    EXPECT_NEAR(top.x, 11, 1e-6);
    EXPECT_NEAR(top.y, 19.75, 1e-6);
    // A quarter turn in 1.2 s means 4.8 s for a whole one.
    const gfx::Point later = where(runners[0], start + 1.2);  // a quarter turn, clockwise
    EXPECT_NEAR(later.x, 19.75, 0.05);
    EXPECT_NEAR(later.y, 11, 0.05);
    for (int i = 1; i < 6; ++i) {
        // Runner i passes each place 0.07 × i s after the first, so it is compared at that later
        // time. Together with the shrinking widths checked below, this makes the tail of the
        // comet.
        const gfx::Point behind = where(runners[static_cast<std::size_t>(i)], start + 2 + 0.07 * i);
        const gfx::Point lead = where(runners[0], start + 2);
        EXPECT_NEAR(behind.x, lead.x, 0.02) << i;
        EXPECT_NEAR(behind.y, lead.y, 0.02) << i;
        EXPECT_LT(runners[static_cast<std::size_t>(i)]->bounds().size.width,
                  runners[static_cast<std::size_t>(i) - 1]->bounds().size.width);
    }
}

TEST_F(MenuLogoArtworkTest, TheNewYearDotsPulseOutOfStepWithinTheirRanges) {
    MenuLogoArtwork art("newyear", 2);
    art.setAnimating(true);
    const double start = base::mediaTime();
    // Counts the twinkling layers alone, and so it matches the index in nyDots() only as long as
    // the dots are registered in the order of that table.
    int i = 0;
    for (const auto& a : art.anims()) {
        if (a.key != "twinkle") continue;
        const Layer& dot = *a.layer;
        const double low = MenuLogoArt::nyDots()[static_cast<std::size_t>(i)].large ? 0.6 : 0.5;
        auto at = [&](double t) { return dot.presentationAt(dot.localTime(t))->opacity(); };
        // Dot i is 0.53 × i s into its 1.6 s pulse when the animation starts.
        const double sinceLow = std::fmod(0.53 * i, 1.6);
        const double toLow = sinceLow == 0 ? 0 : 1.6 - sinceLow;
        EXPECT_NEAR(at(start + toLow), low, 1e-6) << i;
        EXPECT_NEAR(at(start + toLow + 0.8), 1.0, 1e-6) << i;
        ++i;
    }
    // Without this the loop would also pass if no dot were registered at all.
    EXPECT_EQ(i, 5);
}

TEST_F(MenuLogoArtworkTest, FlipBooksShowTheirStillImageWhenStill) {
    const struct {
        const char* id;
        void (*draw)(MenuLogoArt::Ctx&, double);
        double stillPhase;
        std::size_t frames;
    } cases[] = {{"retro", MenuLogoArt::retroStripes, 0, 24},
                 {"glitter", MenuLogoArt::glitterDotsArt, 0.3, 12},
                 {"disco", MenuLogoArt::discoTilesArt, 0, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MenuLogoArtwork art(c.id, 2);
        // Started and stopped first, so that the image compared is the one left after running and
        // not merely the one set at construction.
        art.setAnimating(true);
        art.setAnimating(false);
        const MenuLogoArtwork::Registered* flip = nullptr;
        for (const auto& a : art.anims())
            if (a.key == "frames") flip = &a;
        ASSERT_NE(flip, nullptr);
        const auto expected =
            MenuLogoArt::image(2, [&](MenuLogoArt::Ctx& ctx) { c.draw(ctx, c.stillPhase); });
        const auto& shown = flip->layer->contents();
        ASSERT_TRUE(shown && expected);
        EXPECT_EQ(shown->width(), 44);
        // All bytes are compared: the still pose is the drawing at its still phase, which is 0.3
        // for glitter, and not whichever frame was showing last.
        EXPECT_EQ(std::vector<std::uint8_t>(shown->data(), shown->data() + shown->byteCount()),
                  std::vector<std::uint8_t>(expected->data(), expected->data() + expected->byteCount()));
        const auto* book = dynamic_cast<const layers::KeyframeAnimation*>(flip->animation.get());
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->values.size(), c.frames);
        // Discrete shows each frame as it is until the next one is due. Any other mode might blend
        // two drawings.
        EXPECT_EQ(book->calculationMode, layers::CalculationMode::Discrete);
    }
}

TEST_F(MenuLogoArtworkTest, AnUnknownLogoIsAnEmptyRootThatOnlyChangesItsFlag) {
    MenuLogoArtwork art("Neon", 2);
    EXPECT_TRUE(art.root()->sublayers().empty());
    EXPECT_TRUE(art.anims().empty());
    // There is nothing to animate, yet the flag follows the call, so a caller can treat an unknown
    // logo like the others.
    art.setAnimating(true);
    EXPECT_TRUE(art.animating());
    EXPECT_TRUE(art.root()->sublayers().empty());
}

TEST_F(MenuLogoArtworkTest, EarlyIsThirteenLayersAndOneMaskAndTinyScalesGiveOnePixelBitmaps) {
    // The bitmaps would be 22 × 0.01 = 0.22 pixels wide and are raised to one. The layers
    // themselves are all still built.
    MenuLogoArtwork art("early", 0.01);
    const auto layers = tree(art);
    EXPECT_EQ(layers.size(), 14u) << "13 layers and the shine band's mask";
    std::set<int> sizes;
    for (const Layer* l : layers)
        if (l->contents()) sizes.insert(l->contents()->width());
    // A set holding just 1 means that every bitmap found in the tree has this width.
    EXPECT_EQ(sizes, (std::set<int>{1}));
}

// ---- the sheet

gfx::ImageRef film(const MenuLogoArtwork& art, double t) {
    // Draws the tree as it looks at the given media time. The clock stays where it is, so one
    // running artwork yields all eight moments.
    return layers::Renderer::renderImage(*art.root(), 2, {.mediaTime = t});
}

TEST_F(MenuLogoArtworkTest, SheetOfEveryLogoStillAndMoving) {
    constexpr int kCell = 88, kBig = 176, kGap = 10, kMoments = 8;
    const auto& logos = MenuLogos::all();
    // This comes to 10 + 44 + 10 + 176 + 10 + 8 × 98 = 1034 pixels. Each logo adds a row of 186,
    // so the sheet grows with the catalog.
    const int width = kGap + 44 + kGap + kBig + kGap + kMoments * (kCell + kGap);
    const int height = static_cast<int>(logos.size()) * (kBig + kGap) + kGap;
    auto sheet = gfx::BitmapContext::makePixels(width, height, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    ASSERT_NE(sheet, nullptr);
    sheet->setFillColor(gfx::Color::grey(0.82));
    sheet->fillRect(sheet->bounds());
    double y = kGap;
    for (const auto& item : logos) {
        const auto still = MenuLogoArt::still(item.id, 2);
        ASSERT_NE(still, nullptr);
        sheet->drawImage(*still, {kGap, y, 44, 44});
        sheet->save();
        // Enlarging without interpolation keeps every pixel a hard square, 4 × 4 here. Saving and
        // restoring around it confines the setting to this one drawing.
        sheet->setInterpolation(gfx::Interpolation::None);
        sheet->drawImage(*still, {kGap + 44 + kGap, y, kBig, kBig});
        sheet->restore();
        MenuLogoArtwork art(item.id, 2);
        art.setAnimating(true);
        // All moments are counted from here, so the first picture shows the animations at their
        // very start.
        const double start = base::mediaTime();
        double x = kGap + 44 + kGap + kBig + kGap;
        for (int k = 0; k < kMoments; ++k) {
            const auto frame = film(art, start + 0.25 * k);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->width(), 44);
            sheet->save();
            sheet->setInterpolation(gfx::Interpolation::None);
            // The smaller cells are centred in the row: (176 − 88) / 2 = 44 below its top.
            sheet->drawImage(*frame, {x, y + (kBig - kCell) / 2.0, kCell, kCell});
            sheet->restore();
            x += kCell + kGap;
        }
        y += kBig + kGap;
    }
    const auto written =
        gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("menubar") / "menu-logos.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline
