// The fairy lights built from a small fixture pack: how many flares sparkle, a jar too deep to
// hang giving way to a bead at its place, each string deciding about the notch with its own
// gap, the animations under their keys sampled at set times, and manifest values that would
// stop the layout.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "main/decor/Decor.h"
#include "main/decor/LightStrings.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/main/decor/LightStringsFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kFairyT = 31;

struct Options {
    std::string strands = R"("front": {"span_pt": [90, 90], "step_pt": [30, 30], "first_pt": 4})";
    std::string items = R"("seed_in_front": 1)";
    double jarDepth = 6;
};

std::string fairyManifest(const Options& o) {
    return R"({"px_per_pt": 3,
      "strands": {)" + o.strands + R"(},
      "wire": {"strokes": [{"color": "#5c3214", "width_pt": 0.55}]},
      "item_rules": {"temp_p": {"warm": 1}, )" + o.items + R"(},
      "motion": [{"type": "sparkle", "every_s_per_640pt": [2, 5]},
                 {"type": "spark run", "every_s": [20, 60], "speed_pt_s": 140},
                 {"type": "firefly escapes", "every_s": [30, 80]}],
      "sprites": {
        "seed_warm": {"file": "seed.png", "anchor": [0.5, 0.3]},
        "seed_warm_dim": {"file": "seed.png", "anchor": [0.5, 0.3]},
        "seed_warm_flare": {"file": "flare.png", "anchor": [0.5, 0.5]},
        "dewa_warm": {"file": "dew.png", "anchor": [0.5, 0.3]},
        "dewb_warm": {"file": "dew.png", "anchor": [0.5, 0.3]},
        "jar": {"file": "jar.png", "frames": 2, "anchor": [0.5, 0.02], "depth_pt": )" +
           std::to_string(o.jarDepth) + R"(},
        "hook": {"file": "hook.png", "anchor": [0.5, 0.5]},
        "firefly": {"file": "fly.png", "anchor": [0.5, 0.5]}
      }})";
}

class FairyLightsTest : public LightStringsTest {
  protected:
    std::shared_ptr<DecorPack> pack(const Options& o = {}) {
        return fixture("fairy", fairyManifest(o),
                       {{"seed.png", blob(2, 3, 0xffd080)}, {"flare.png", blob(5, 5, 0xffffff)},
                        {"dew.png", blob(3, 4, 0xffe0a0)}, {"jar.png", blob(4, 6, 0x80c0a0, 2)},
                        {"hook.png", blob(2, 3, 0x553311)}, {"fly.png", blob(1.5, 1.5, 0xeeff66)}});
    }
    static bool isFlare(const std::string& name) { return name.ends_with("_flare"); }
    static double wireTop(const layers::Layer& string) {
        const auto* shape = dynamic_cast<const layers::ShapeLayer*>(string.sublayers().front().get());
        return shape ? shape->path().boundingBox().maxY() : NAN;
    }
};

TEST_F(FairyLightsTest, AllOfOneOrTwoFlaresSparkleThreeOfUpToElevenAndAQuarterOfMore) {
    const auto p = pack();
    std::set<std::string> seen;
    for (const double W : {40.0, 60.0, 120.0, 200.0, 700.0, 1500.0}) {
        const auto box = build(DecorBuild::fairy, *p, W, kFairyT, 1);
        const std::size_t n = sprites(*box, *p, isFlare).size();
        const std::size_t m = animated(box, "sparkle").size();
        const std::size_t expected = n < 3 ? n : n >= 12 ? n / 4 : 3;
        EXPECT_EQ(m, expected) << W << " pt: " << n << " flares";
        seen.insert(n < 3 ? "one or two" : n >= 12 ? "twelve or more" : "three to eleven");
        for (const auto& flare : animated(box, "sparkle")) EXPECT_TRUE(isFlare(spriteOf(*flare, *p)));
    }
    EXPECT_EQ(seen.size(), 3u) << "the widths cover every rule";
}

TEST_F(FairyLightsTest, AJarThatWouldHangTooDeepBecomesABeadAtTheSameX) {
    Options fits;
    fits.items += R"(, "jar_first_pt": 20, "jar_drop_pt": [3, 3])";
    Options deep = fits;
    deep.jarDepth = 30;
    const auto pFits = pack(fits);
    const auto hung = build(DecorBuild::fairy, *pFits, 400, kFairyT, 1);
    const auto jars = sprites(*hung, *pFits, [](const std::string& s) { return s == "jar"; });
    ASSERT_FALSE(jars.empty());
    const double jarX = jars.front().at.x;

    const auto pDeep = pack(deep);
    const auto box = build(DecorBuild::fairy, *pDeep, 400, kFairyT, 1);
    EXPECT_TRUE(sprites(*box, *pDeep, [](const std::string& s) { return s == "jar"; }).empty());
    const auto beads = sprites(*box, *pDeep, [](const std::string& s) { return s == "seed_warm"; });
    EXPECT_TRUE(std::any_of(beads.begin(), beads.end(),
                            [&](const Found& b) { return std::fabs(b.at.x - jarX) < 1e-9; }))
        << "a bead at x " << jarX;
    // With jars: fireflies wait at them, unseen until they escape; without: none.
    EXPECT_FALSE(child(*hung, "fireflies")->sublayers().empty());
    EXPECT_TRUE(child(*box, "fireflies")->sublayers().empty());
}

TEST_F(FairyLightsTest, EachStringDecidesAboutTheNotchWithItsOwnGap) {
    Options both;
    both.strands = R"("back": {"span_pt": [90, 90]}, "front": {"span_pt": [90, 90]})";
    pack(both);
    // k = 0.5: the front string's cut lies 6.8 pt left of the notch, the back string's 10.2 pt;
    // the margins are 2 to 5 pt, so at x0 = 42 only the front string has more than 30 pt.
    const NotchHug notch{.x0 = 42, .x1 = 200, .bottom = kFairyT, .top = kFairyT + 20};
    auto host = std::make_shared<layers::Layer>();
    host->setFrame({0, 0, 400, 60});
    ASSERT_TRUE(
        Decor::build(BarDecor::fairy, host, 400, kFairyT + 0.5, 15.75, 2, notch, std::nullopt));
    EXPECT_GT(wireTop(*child(*host, "front string")), kFairyT + 10) << "rings the notch";
    EXPECT_LE(wireTop(*child(*host, "back string")), kFairyT + 0.5) << "runs straight under it";
    const auto p = DecorPack::named("fairy");
    ASSERT_TRUE(p);
    const auto ring = [&](const std::string& string) {
        int n = 0;
        for (const auto& bead : sprites(*child(*host, string), *p, [](const std::string&) { return true; }))
            n += bead.layer->position().y > kFairyT + 1;
        return n;
    };
    EXPECT_GT(ring("front string"), 3);
    EXPECT_EQ(ring("back string"), 0);
}

TEST_F(FairyLightsTest, TheLightsSparkleRunAndEscapeUnderTheirKeysAtTheirTimes) {
    Options o;
    o.strands = R"("back": {"span_pt": [90, 90]}, "front": {"span_pt": [90, 90], "step_pt": [9, 9]})";
    o.items += R"(, "jar_first_pt": 20)";
    const auto p = pack(o);
    const auto box = build(DecorBuild::fairy, *p, 500, kFairyT, 1, 7, 100, fixedUniform(0.5));
    // Every bead runs the light programme, between 0.04 and 1.
    const auto beads = sprites(*box, *p, [](const std::string& s) { return s == "seed_warm"; });
    ASSERT_FALSE(beads.empty());
    for (const Found& b : beads) EXPECT_TRUE(b.layer->animation("show")) << b.at.x;
    // A sparkle: the flare shows fully 0.3 s into the event and is gone after 1.1 s.
    const auto flares = animated(box, "sparkle");
    ASSERT_FALSE(flares.empty());
    for (const auto& flare : flares) {
        const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(flare->animation("sparkle").get());
        const double at = a->beginTime + a->duration * (1 + a->keyTimes[1]);
        EXPECT_NEAR(contribution(*flare, "sparkle", "opacity", at - 0.05), 0, 0.01);
        EXPECT_NEAR(contribution(*flare, "sparkle", "opacity", at + 0.35), 1, 0.01);
        EXPECT_NEAR(contribution(*flare, "sparkle", "opacity", at + 1.2), 0, 0.01);
        EXPECT_DOUBLE_EQ(flare->opacity(), 0) << "unseen between sparkles";
    }
    // A spark run reaches the flares of a span one after another, at 140 pt/s.
    const auto runs = animated(box, "run");
    ASSERT_GE(runs.size(), 2u);
    const auto peak = [](const layers::Layer& l) {
        const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(l.animation("run").get());
        return a->beginTime + a->duration * a->keyTimes[2];
    };
    const double dx = runs[1]->position().x - runs[0]->position().x;
    EXPECT_NEAR(peak(*runs[1]) - peak(*runs[0]), dx / 140, 1e-6);
    EXPECT_NEAR(contribution(*runs[0], "run", "opacity", peak(*runs[0]) + runs[0]->animation("run")->duration),
                1, 0.01);
    // A firefly rises out of its jar, glowing, and fades out by 3.6 s.
    const auto flies = animated(box, "fly");
    ASSERT_FALSE(flies.empty());
    const auto& fly = flies.front();
    const auto* group = fly->animation("fly").get();
    const double begin = group->beginTime + group->duration;
    double start = 0;
    for (double t = begin; t < begin + group->duration; t += 0.05)
        if (sample(*fly, "opacity", t) > 0.01) {
            start = t;
            break;
        }
    ASSERT_GT(start, 0);
    EXPECT_GT(sample(*fly, "position.y", start + 2), fly->position().y + 1);
    EXPECT_NEAR(sample(*fly, "opacity", start + 1.5), 0.25 * std::sin(5 * 1.5) + 0.75, 0.1);
    EXPECT_NEAR(sample(*fly, "opacity", start + 3.7), 0, 0.01);
    // The jars sway and play their strips.
    const auto jars = sprites(*box, *p, [](const std::string& s) { return s == "jar"; });
    ASSERT_FALSE(jars.empty());
    EXPECT_TRUE(jars.front().layer->animation("strip"));
    EXPECT_TRUE(jars.front().layer->superlayer()->animation("sway"));
}

TEST_F(FairyLightsTest, StepsAndSpansThatAreNotPositiveFallBackWithOneLogLine) {
    struct Case {
        std::string strands, logged;
    };
    for (const Case& c :
         {Case{R"("front": {"step_pt": [0, 0]})",
               "decor fairy strands.front.step_pt is not positive, default used"},
          Case{R"("back": {"step_pt": [-3, 2]})",
               "decor fairy strands.back.step_pt is not positive, default used"},
          Case{R"("front": {"span_pt": [0, 0]})",
               "decor fairy strands.front.span_pt is not positive, default used"}}) {
        SCOPED_TRACE(c.strands);
        Options o;
        o.strands = c.strands;
        const auto p = pack(o);
        const auto box = build(DecorBuild::fairy, *p, 500, kFairyT, 1);
        const auto beads = sprites(*box, *p, [](const std::string& s) { return s == "seed_warm"; });
        EXPECT_GT(beads.size(), 20u);
        EXPECT_LT(beads.size(), 80u) << "the default step of 8 to 11 pt";
        EXPECT_EQ(logCount(c.logged), 1);
    }
}

// ---- The pieces: the pill-end bead step and the firefly's flight
TEST(FairyPieces, PillEndStepsAreSparserOnTheBackStrand) {
    struct Case {
        bool front;
        double k;
        double lo, hi;  // points
    };
    for (const Case c : {Case{true, 1, 8, 11}, Case{false, 1, 12, 16.5}, Case{false, 0.5, 6, 8.25}}) {
        SeededRandom rng(11);
        double least = 1e9, most = 0;
        for (int i = 0; i < 400; ++i) {
            const double step = DecorBuild::lamps::pillBeadStep({8, 11}, c.k, c.front, rng);
            least = std::min(least, step);
            most = std::max(most, step);
        }
        EXPECT_GE(least, c.lo - 1e-9) << c.front << " k " << c.k;
        EXPECT_LE(most, c.hi + 1e-9) << c.front << " k " << c.k;
        EXPECT_GT(most - least, 0.8 * (c.hi - c.lo)) << "the whole range is used";
    }
}

// The flight's three members as (key time, value) lists, in points at k.
std::vector<std::vector<double>> flightValues(double dir, double f, double k) {
    const auto group = std::dynamic_pointer_cast<layers::AnimationGroup>(
        DecorBuild::lamps::fireflyFlight(dir, f, k, 0.1, 36));
    std::vector<std::vector<double>> out;
    for (const auto& member : group->animations) {
        const auto& a = dynamic_cast<const layers::KeyframeAnimation&>(*member);
        std::vector<double> values;
        for (const auto& v : a.values) values.push_back(layers::asNumber(v));
        out.push_back(values);
    }
    return out;
}

TEST(FairyPieces, AFireflyIsHeldBetweenItsDepthLimitsAndMirrorsWithItsDirection) {
    // Values: the base, 37 samples a tenth of a second apart, the base again.
    const auto deep = flightValues(1, 30, 0.5);
    ASSERT_EQ(deep.size(), 3u);
    ASSERT_EQ(deep[1].size(), 39u);
    // At f = 30 the depth is held at 22 from the first sample: 8 k up at once.
    EXPECT_NEAR(deep[1][1], (30 - 22) * 0.5, 1e-9);
    for (std::size_t i = 1; i < 38; ++i) EXPECT_LE(30 - deep[1][i] / 0.5, 22 + 1e-9);
    // From f = 3 it reaches 1.5 below the line after about a second and stays there.
    const auto shallow = flightValues(1, 3, 1);
    EXPECT_GT(3 - shallow[1][1 + 5], 1.5 + 1e-9);
    for (std::size_t i = 1 + 14; i < 38; ++i) EXPECT_NEAR(3 - shallow[1][i], 1.5, 0.6);
    for (std::size_t i = 1; i < 38; ++i) EXPECT_GE(3 - shallow[1][i], 1.5 - 1e-9);
    // dir −1 mirrors the drift; the rise and the glow stay.
    const auto back = flightValues(-1, 30, 0.5);
    for (std::size_t i = 0; i < 39; ++i) {
        EXPECT_DOUBLE_EQ(back[0][i], -deep[0][i]);
        EXPECT_DOUBLE_EQ(back[1][i], deep[1][i]);
        EXPECT_DOUBLE_EQ(back[2][i], deep[2][i]);
    }
    EXPECT_NEAR(deep[0][37], (2.2 * std::sin(2.1 * 3.6) + 7.5 * 3.6) * 0.5, 1e-9);
    EXPECT_EQ(deep[2][37], 0) << "faded out by 3.6 s";
}

}  // namespace
}  // namespace tessaline::testing
