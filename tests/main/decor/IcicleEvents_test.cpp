// The icicle edge's rare events from the small fixture pack: how many drops, breaking icicles,
// glitter and snow clumps a bar gets for its width and how often each fires; the tips drops form
// at and how far they fall; a drop, a break and a clump moment by moment; icicles that grow
// slowly and never shrink below their length; and events left out for want of their sprite,
// their "motion" entry or their icicles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/main/decor/IcicleFixture.h"

namespace tessaline::testing {
namespace {

// Turn angles in the break test are written in degrees, while the sampled "transform.rotation.z"
// is in radians.
constexpr double kIcicleDegree = std::numbers::pi / 180;

// Counts go by W / k, not by W alone, so 1152 points at k = 0.8 must give the same figures as 1440
// at k = 1. The expected glitter fits one sparkle per 25 such points, rounded down: 1440 / 25 =
// 57.6 gives 57, 400 gives 16, 150 gives 6 and 7200 gives 288. The cycle lengths are compared
// exactly, so they hold just for the clock's middle draw.
TEST_F(IcicleEdgeTest, EventCountsAndIntervalsFollowTheBarsWidth) {
    struct Case {
        const char* what;
        double W, k;
        std::string placement;
        int drips, breaks, glitter, clumps;
        bool allBreak;            // fewer icicles than breaking slots: none grows
        double drip, brk, clump;  // cycle lengths at the event clock's middle draw
    };
    const std::string plain = R"(, "hero_every_pt": [60, 90])";
    const std::vector<Case> cases{
        {"a bar 1440 k wide", 1440, 1, plain, 6, 2, 57, 2, false, 24, 75, 40.625},
        {"the same bar at k = 0.8", 1152, 0.8, plain, 6, 2, 57, 2, false, 24, 75, 40.625},
        {"a bar 400 k wide", 400, 1, plain, 2, 1, 16, 1, false, 28.8, 135, 73.125},
        {"a preview neither breaks nor grows", 150, 1, plain, 2, 0, 6, 1, false, 38.4, 0, 97.5},
        {"five icicles on a bar with ten breaking slots all break", 7200, 1,
         R"(, "cluster_size": {"n": [1]}, "gap_between_clusters_pt": [1500, 1500])", 30, 5, 288, 10,
         true, 24, 37.5, 40.625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = pack({.placement = c.placement});
        const auto box = edge(*p, c.W, c.k);
        EXPECT_EQ(countKey(box, "drip"), c.drips);
        // Counted through grouped() because the shine and the star of a breaking icicle carry a
        // "break" animation too, as the growing test further down relies on. The period loops
        // below use animated() and so hold those lights to the same cycle as their icicle.
        EXPECT_EQ(grouped(box, "break").size(), static_cast<std::size_t>(c.breaks));
        EXPECT_EQ(countKey(box, "once"), c.glitter);
        EXPECT_EQ(countKey(box, "clump"), c.clumps);
        for (const auto& l : animated(box, "drip")) EXPECT_DOUBLE_EQ(periodOf(l, "drip"), c.drip);
        for (const auto& l : animated(box, "break")) EXPECT_DOUBLE_EQ(periodOf(l, "break"), c.brk);
        for (const auto& l : animated(box, "clump"))
            EXPECT_DOUBLE_EQ(periodOf(l, "clump"), c.clump);
        // Every icicle of a full bar either breaks now and then or grows, never both.
        const auto all = icicles(*box, *p);
        int growing = 0;
        // On a bar with breaks the two flags must differ, which rules out both an icicle with
        // neither animation and one with both. On the 150-point preview both must be absent.
        for (const Found& f : all) {
            const bool breaks = f.layer->animation("break") != nullptr;
            const bool grows = f.layer->animation("grow") != nullptr;
            if (c.breaks == 0)
                EXPECT_FALSE(breaks || grows) << f.sprite << " at " << f.at.x;
            else
                EXPECT_NE(breaks, grows) << f.sprite << " at " << f.at.x;
            growing += grows;
        }
        // Whatever does not break has to grow, so the growing count is the rest of the row. When
        // all break, the size check below also proves that the 1500-point gaps left room for just
        // five icicles, fewer than the ten slots.
        EXPECT_EQ(growing,
                  c.breaks == 0 || c.allBreak ? 0 : static_cast<int>(all.size()) - c.breaks);
        if (c.allBreak) {
            EXPECT_EQ(all.size(), static_cast<std::size_t>(c.breaks));
        }
        // Glitter sparkles in the snow, unseen between its plays.
        for (const auto& g : animated(box, "once")) {
            EXPECT_EQ(g->opacity(), 0);
            // The snow band runs from 0.4 k to 1.6 k below kIcicleT, since y grows upwards here.
            // At k = 0.8 that is 0.32 to 1.28 points down.
            EXPECT_GE(g->position().y, kIcicleT - 1.6 * c.k - 1e-9);
            EXPECT_LE(g->position().y, kIcicleT - 0.4 * c.k + 1e-9);
            EXPECT_GE(g->position().x, 0);
            EXPECT_LE(g->position().x, c.W);
        }
    }
}

TEST_F(IcicleEdgeTest, DropsFormOnlyAtTipsNineToFourteenDeepAndFallToTheSameLine) {
    struct Case {
        double tip;
        std::string longExtra;
        bool drops;
        double fall;  // points at k = 0.8
    };
    const std::vector<Case> cases{
        {8.9, "", false, 0},  {9, "", true, 12.5 * 0.8},           {14, "", true, 7.5 * 0.8},
        {14.1, "", false, 0}, {12, R"(, "drop": true)", false, 0},
    };
    const double k = 0.8;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tip) + c.longExtra);
        // A scale jitter of 1 keeps the icicles at their nominal length, which lets the tip height
        // below be compared to within 1e-9.
        const auto p = pack({.placement = R"(, "cluster_size": {"n": [1]}, "scale_jitter": 1)",
                             .tip = c.tip,
                             .longExtra = c.longExtra});
        const auto box = edge(*p, 400 * k, k);
        const auto drops = animated(box, "drip");
        ASSERT_EQ(drops.size(), c.drops ? 2u : 0u);
        std::vector<double> longs;
        for (const Found& f : icicles(*box, *p))
            if (f.sprite == "long") longs.push_back(f.at.x);
        for (const auto& drop : drops) {
            // The tip lies 2 pt into a 4 pt wide icicle: under its centre.
            EXPECT_NEAR(drop->position().y, kIcicleT - c.tip * k, 1e-9);
            EXPECT_TRUE(std::any_of(longs.begin(), longs.end(), [&](double x) {
                return std::fabs(x - drop->position().x) < 1e-9;
            }));
            EXPECT_EQ(drop->opacity(), 0);
            // The drop reaches the full distance 2.45 s after its event starts, so the sample is
            // taken a microsecond earlier, while that event is still playing.
            const double t = eventAt(*drop, "drip", 100) + 2.45 - 1e-6;
            EXPECT_NEAR(sample(*drop, "position.y", t) - drop->position().y, -c.fall, 1e-3);
        }
    }
}

// Plays the drip animation on a bare layer, without a pack or a row. The drop grows from a quarter
// of its size to full size in 1.6 s, has stretched to 1.15 by 2.0 s, then falls until 2.45 s,
// thinning to 0.9 and lengthening to 1.25. It stays opaque for the first 0.1 s of the fall and
// fades over the remaining 0.35 s. Halfway through the fall it has covered just 0.26 of D, so it
// speeds up on the way.
TEST_F(IcicleEdgeTest, ADropSwellsAtTheTipStretchesAndFalls) {
    auto drop = std::make_shared<layers::Layer>();
    drop->setPosition({10, 20});
    drop->setOpacity(0);
    // (A begin time of 0 would stand for the moment the animation is added.)
    const DecorKit::RareTiming timing{.period = 24, .start = 0.25, .end = 0.35, .begin = 50};
    const double D = 10;
    DecorKit::apply(*DecorBuild::EdgeKit::drip(timing.period, timing.start, D), *drop, "drip",
                    timing);
    struct Moment {
        double t;  // seconds after the drop starts
        double opacity, sx, sy, dy;
    };
    const std::vector<Moment> moments{
        {-1, 0, 0.25, 0.25, 0},
        {0.15, 0.5, 0.25 + 0.75 * 0.15 / 1.6, 0.25 + 0.75 * 0.15 / 1.6, 0},
        {1.6, 1, 1, 1, 0},
        {2.0, 1, 1, 1.15, 0},
        {2.225, 0.225 / 0.35, 1 - 0.1 * 0.225 / 0.45, 1.15 + 0.1 * 0.225 / 0.45, -0.26 * D},
        {2.45 - 1e-9, 0, 0.9, 1.25, -D},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.t);
        // The event starts at begin + start * period = 50 + 0.25 * 24 = 56 s. The moment at -1
        // therefore checks the rest state before it: unseen and at quarter size.
        const double at = 56 + m.t;
        EXPECT_NEAR(sample(*drop, "opacity", at), m.opacity, 1e-6);
        EXPECT_NEAR(sample(*drop, "transform.scale.x", at), m.sx, 1e-6);
        EXPECT_NEAR(sample(*drop, "transform.scale.y", at), m.sy, 1e-6);
        EXPECT_NEAR(sample(*drop, "position.y", at) - 20, m.dy, 1e-6);
    }
}

// The icicle wobbles 3 degrees each way, tips from 0.45 s to 28 degrees at 1.0 s and fades out as
// it falls 26 k. By 1.5 s it is back in place and upright but still unseen, so the jump does not
// show. Regrowth runs from 2.01 s to 14 s, a span of 11.99 s: at 8.0 s the length is 0.25 + 0.75 *
// 5.99 / 11.99, about 0.62.
TEST_F(IcicleEdgeTest, ABrokenIcicleTipsOverFallsAndGrowsBackFromAQuarter) {
    const double k = 0.8, tilt = 1.2 * kIcicleDegree;
    auto icicle = std::make_shared<layers::Layer>();
    icicle->setPosition({10, 31});
    // The layer starts with a tilt of its own, so the test shows that the break turns the icicle
    // relative to that tilt and returns to it instead of to upright.
    icicle->setTransform(layers::Transform3D::rotationZ(tilt));
    const DecorKit::RareTiming timing{.period = 60, .start = 0.1, .end = 0.35, .begin = 50};
    DecorKit::apply(*DecorBuild::EdgeKit::snap(timing.period, timing.start, k), *icicle, "break",
                    timing);
    struct Moment {
        double t;
        double turnDeg, dy, opacity, length;
    };
    const std::vector<Moment> moments{
        {0.1, 3, 0, 1, 1},
        {0.2, -3, 0, 1, 1},
        {0.7, 28 * 0.25 / 0.55, -6 * k, 1, 1},
        {1.0, 28, -26 * k, 0, 1},
        {1.5, 0, 0, 0, 1},
        {2.3, 0, 0, 0.5, 0.25 + 0.75 * 0.29 / 11.99},
        {8.0, 0, 0, 1, 0.25 + 0.75 * 5.99 / 11.99},
        {14.0, 0, 0, 1, 1},
        {30, 0, 0, 1, 1},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.t);
        // Again 50 + 0.1 * 60 = 56 s is the start of the event.
        const double at = 56 + m.t;
        EXPECT_NEAR(sample(*icicle, "transform.rotation.z", at), tilt + m.turnDeg * kIcicleDegree,
                    1e-6);
        EXPECT_NEAR(sample(*icicle, "position.y", at) - 31, m.dy, 1e-6);
        EXPECT_NEAR(sample(*icicle, "opacity", at), m.opacity, 1e-6);
        EXPECT_NEAR(sample(*icicle, "transform.scale.y", at), m.length, 1e-6);
    }
}

// Covers both fates of an icicle on a 1440-point bar. Clusters of one keep the icicles single, and
// a tip of 13 is deep enough for the star as well as the shine, so a broken icicle has two lights
// to lose.
TEST_F(IcicleEdgeTest, GrowingIciclesLengthenByTwelvePercentAndBrokenOnesLoseTheirLight) {
    // Single long icicles (and heroes), every one with a shine and a star at its tip.
    const auto p = pack({.placement = R"(, "cluster_size": {"n": [1]})", .tip = 13});
    const auto box = edge(*p, 1440);
    const auto growing = animated(box, "grow");
    ASSERT_FALSE(growing.empty());
    for (const auto& layer : growing) {
        const double P = periodOf(layer, "grow");
        EXPECT_GE(P, 50);
        EXPECT_LE(P, 70);
        double least = 10, most = 0;
        // Forty steps across one full period find the shortest and longest state whatever the
        // phase at 100 s. A step can miss the exact peak, hence the tolerance of 0.01 on 1.12,
        // while the lower bound of 1 is strict.
        for (int i = 0; i <= 40; ++i) {
            const double length = sample(*layer, "transform.scale.y", 100 + P * i / 40);
            least = std::min(least, length);
            most = std::max(most, length);
        }
        EXPECT_GE(least, 1 - 1e-9);
        EXPECT_NEAR(most, 1.12, 0.01);
    }
    // A breaking icicle's shine and star stay off from its fall until it has grown back, even
    // at the moments of the light cycle.
    const auto breaking = grouped(box, "break");
    int shines = 0, stars = 0;
    for (const auto& light : animated(box, "break")) {
        // Passing over the icicles themselves leaves their lights, which carry the same "break"
        // animation on top of their own light cycle.
        if (std::find(breaking.begin(), breaking.end(), light) != breaking.end()) continue;
        shines += light->animation("shine") != nullptr;
        stars += light->animation("glintOp") != nullptr;
        const double start = eventAt(*light, "break", 100);
        // Scans in 0.05 s steps up to 14 s, the moment a broken icicle is back at full length,
        // because a flash of the light cycle could fall anywhere in between.
        for (double t = 0.95; t <= 14; t += 0.05)
            ASSERT_LE(sample(*light, "opacity", start + t), 0) << t;
    }
    // A bar this wide has two breaking icicles, each with one shine and one star.
    EXPECT_EQ(shines, 2);
    EXPECT_EQ(stars, 2);
}

// The strip plays once at fps, holds its last frame and goes back to the first when the fall ends
// at 1.25 s. With 5 frames at 8 per second, 0.3 s gives 2.4, so frame 2, and 1.2 s gives 9.6,
// which is held at frame 4. A strip of one frame stays at frame 0 throughout.
TEST_F(IcicleEdgeTest, AClumpFallsDriftsAndCrumblesThroughItsStrip) {
    struct Case {
        int frames;
        std::vector<std::pair<double, int>> shown;  // seconds after the start, frame
    };
    const double fps = 8;
    const std::vector<Case> cases{
        {5, {{-0.5, 0}, {0.05, 0}, {0.13, 1}, {0.3, 2}, {0.55, 4}, {1.2, 4}, {1.3, 0}}},
        {1, {{-0.5, 0}, {0.3, 0}, {1.2, 0}, {1.3, 0}}},
    };
    const double k = 0.8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const DecorSprite sprite{.image = nullptr, .frames = c.frames, .fps = fps};
        auto lump = std::make_shared<layers::Layer>();
        lump->setPosition({50, 28});
        const DecorKit::RareTiming timing{.period = 20, .start = 0.5, .end = 0.6, .begin = 50};
        DecorKit::apply(*DecorBuild::EdgeKit::clump(timing.period, timing.start, k, sprite), *lump,
                        "clump", timing);
        for (const auto& [t, frame] : c.shown) {
            // The event starts at 50 + 0.5 * 20 = 60 s. A frame is chosen by moving the contents
            // rectangle along the strip, so frame 4 of 5 starts at 0.8 of the image width.
            const auto shown = lump->presentationAt(60 + t);
            EXPECT_NEAR(shown->contentsRect().origin.x, static_cast<double>(frame) / c.frames, 1e-9)
                << t;
        }
        const double end = 60 + 1.25 - 1e-9;
        // Distance of a fall that eases towards 16 k points per second with a time constant of
        // 0.35 s. At k = 0.8 the 1.25 s come to about 11.6 points, against 16 if the clump moved
        // at full speed from the start. The sideways drift is steady at 1.5 k per second, here 1.5
        // points in all.
        const double fallen = 16 * k * (1.25 - 0.35 * (1 - std::exp(-1.25 / 0.35)));
        EXPECT_NEAR(sample(*lump, "position.y", end) - 28, -fallen, 1e-6);
        EXPECT_NEAR(sample(*lump, "position.x", end) - 50, 1.5 * 1.25 * k, 1e-6);
        EXPECT_NEAR(sample(*lump, "opacity", 60 + 0.5), 1, 1e-9);
    }
}

// A centre further right moves the layer left by as much, and a larger second value raises it.
// Missing or unusable parts fall back one by one: "[6]" keeps the default 2 for y, while an empty
// list or a text gives [4, 2].
TEST_F(IcicleEdgeTest, AClumpHangsFromItsCentrePoint) {
    struct Case {
        std::string centre;
        double dx, dy;  // from the default [4, 2], points at k = 1
    };
    const std::vector<Case> cases{
        {"[4, 2]", 0, 0}, {"[6]", -2, 0}, {"[5, 3]", -1, 1}, {"[]", 0, 0}, {"\"x\"", 0, 0}};
    // ASSERT macros need a function returning void, so this lambda uses EXPECT and returns the
    // origin when no clump was found, which avoids calling front() on an empty list.
    auto clumpAt = [&](const std::string& centre) {
        const auto p =
            pack({.motion = R"([{"sprite": "snow_clump", "centre_pt": )" + centre + "}]"});
        const auto found = animated(edge(*p, 300), "clump");
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? gfx::Point{} : found.front()->position();
    };
    // The horizontal place of the clump is not known beforehand, so the cases are compared with
    // this default one. Its height is known and is checked on its own.
    const gfx::Point base = clumpAt("[4, 2]");
    EXPECT_NEAR(base.y, kIcicleT - 2.6 + 2, 1e-9);
    for (const Case& c : cases) {
        const gfx::Point at = clumpAt(c.centre);
        EXPECT_NEAR(at.x - base.x, c.dx, 1e-9) << c.centre;
        EXPECT_NEAR(at.y - base.y, c.dy, 1e-9) << c.centre;
    }
}

// Drops and clumps need both their sprite and a "motion" entry naming it, whereas glitter goes
// without an entry but still needs the event sprites. Malformed entries must not stop the reading
// of the list: the clump entry comes last, after three bad ones, and still counts. Growing depends
// on neither.
TEST_F(IcicleEdgeTest, AnEventWithoutItsSpriteOrItsMotionEntryIsLeftOut) {
    struct Case {
        const char* what;
        std::string motion;
        bool eventSprites;
        bool drips, glitter, clumps;
    };
    const std::vector<Case> cases{
        {"all there", R"([{"sprite": "drop"}, {"sprite": "snow_clump"}])", true, true, true, true},
        {"a drop entry without the drop sprite",
         R"([{"sprite": "drop"}, {"sprite": "snow_clump"}])", false, false, false, false},
        {"no motion entries", "[]", true, false, true, false},
        {"entries without a text sprite are passed over",
         R"([{"sprite": 3}, {"every_s": [1, 2]}, "drop", {"sprite": "snow_clump"}])", true, false,
         true, true},
        {"motion that is no list", R"({"sprite": "drop"})", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = pack({.motion = c.motion, .eventSprites = c.eventSprites});
        const auto box = edge(*p, 300);
        EXPECT_EQ(countKey(box, "drip") > 0, c.drips);
        EXPECT_EQ(countKey(box, "once") > 0, c.glitter);
        EXPECT_EQ(countKey(box, "clump") > 0, c.clumps);
        EXPECT_GT(countKey(box, "grow"), 0) << "icicles still grow";
    }
}

}  // namespace
}  // namespace tessaline::testing
