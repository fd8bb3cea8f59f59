// The garland built from a small fixture pack: the order of bulb classes on the spans, the
// preview that ignores the notch and the pill, the notch that is followed only with room on
// both sides, the animations under their keys sampled at set times, and manifest values that
// would stop the layout or divide by zero.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/Decor.h"
#include "main/decor/LightStrings.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/main/decor/LightStringsFixture.h"

namespace tessaline::testing {
namespace {

// Builds garlands from a JSON manifest and tiny images, then reads the result back from the layer
// tree: sublayers by name for the wire, hooks and bulbs, and animations by their keys. Layout and
// motion tests mostly call DecorBuild::garland directly, while those about the notch and the pill
// go through Decor::build, which finds the pack by name. The fixture therefore has to be set up
// with pack() before the facade is called. Motion tests fix the random draw, take event times from
// the animation's own key times and sample around them.
constexpr double kGarlandT = 31;

// The three arguments are pasted into the JSON as text. itemRules follows the "colors" object and
// must begin with a comma when it isn't empty; wire stands before a comma and must hold at least
// one entry; motion, when given, replaces the whole default list instead of adding to it.
std::string garlandManifest(const std::string& itemRules, const std::string& motion = "",
                            const std::string& wire = R"("span_pt": [112, 140])") {
    return R"({"px_per_pt": 3,
      "hooks": {"wire_rest_pt": 2.61, "margin_pt": [5, 12]},
      "wire": {)" + wire + R"(, "strokes": [{"color": "#173a20", "width_pt": 1.0}]},
      "item_rules": {"colors": {"c6": ["red"], "c7": ["red", "blue"], "c9": ["red"],
                                "hero": ["gold"]})" + itemRules + R"(},
      "motion": [)" + (motion.empty() ? R"({"what": "dip", "fraction": 0.5},
                 {"what": "flicker", "every_s": [25, 70]},
                 {"what": "chase", "every_s": [40, 90], "speed_pt_s": 150})" : motion) + R"(],
      "sprites": {
        "c6_red": {"file": "c6.png", "anchor": [0.5, 0.05]},
        "c6_red_dim": {"file": "c6.png", "anchor": [0.5, 0.05]},
        "c7_red": {"file": "c7.png", "anchor": [0.5, 0.05]},
        "c7_blue": {"file": "c7.png", "anchor": [0.5, 0.05]},
        "c9_red": {"file": "c9.png", "anchor": [0.5, 0.05]},
        "hero_gold": {"file": "hero.png", "frames": 2, "fps": 4, "anchor": [0.5, 0.05]},
        "hero_gold_low": {"file": "hero_low.png", "anchor": [0.5, 0.05]},
        "hook": {"file": "hook.png", "anchor": [0.5, 0.5]}
      }})";
}

class GarlandTest : public LightStringsTest {
  protected:
    // The pack gets the name "garland", the one DecorPack::named and the facade look up, so a test
    // can call this for its effect alone and ignore the result.
    std::shared_ptr<DecorPack> pack(const std::string& itemRules = "", const std::string& motion = "",
                                    const std::string& wire = R"("span_pt": [112, 140])") {
        return fixture("garland", garlandManifest(itemRules, motion, wire),
                       {{"c6.png", blob(4, 6, 0xff0000)},
                        {"c7.png", blob(5, 7, 0x0000ff)},
                        {"c9.png", blob(6, 8, 0x00ff00)},
                        {"hero.png", blob(8, 11, 0xffcc00, 2)},
                        {"hero_low.png", blob(8, 11, 0x806000)},
                        {"hook.png", blob(3, 5, 0x333333)}});
    }

    // The lit bulbs left to right as the bulbs layer holds them: (class, x in the box).
    static std::vector<std::pair<std::string, double>> bulbs(const layers::Layer& box,
                                                             const DecorPack& p) {
        std::vector<std::pair<std::string, double>> out;
        // Each holder must have a sublayer, and its last one names the bulb. The class is the text
        // before the first underscore, so "c6_red" gives "c6" and "hero_gold_low" gives "hero".
        for (const layers::LayerRef& holder : child(box, "bulbs")->sublayers()) {
            const std::string name = spriteOf(*holder->sublayers().back(), p);
            out.emplace_back(name.substr(0, name.find('_')), holder->position().x);
        }
        return out;
    }
    static gfx::Rect wireBounds(const layers::Layer& box) {
        const auto wire = child(box, "wire");
        EXPECT_FALSE(wire->sublayers().empty());
        // One sublayer is enough to measure, as the manifest gives the wire a single stroke.
        const auto* shape = dynamic_cast<const layers::ShapeLayer*>(wire->sublayers().front().get());
        return shape ? shape->path().boundingBox() : gfx::Rect{};
    }
    // The box the facade builds the garland into.
    layers::LayerRef viaFacade(double W, std::optional<NotchHug> notch, std::optional<double> pill) {
        // With a pill the garland is built into the host's first sublayer, and without one into
        // the host itself. The caller gets whichever holds the named layers.
        auto host = std::make_shared<layers::Layer>();
        host->setFrame({0, 0, W, 70});
        EXPECT_TRUE(
            Decor::build(BarDecor::garland, host, W, kGarlandT + 0.5, kGarlandT, 2, notch, pill));
        return pill ? host->sublayers().front() : host;
    }
};

TEST_F(GarlandTest, ASmallBulbOrAGlobeNeverFollowsItselfOnTheSpans) {
    struct Case {
        std::string weights;
        std::string repeated;
    };
    // The weights favour the tested class 50 to 1 over c7. Without the rule it would follow itself
    // nearly all the time, so a single lucky order can't pass.
    for (const Case& c : {Case{R"("c6": 10, "c7": 0.2)", "c6"}, Case{R"("c9": 10, "c7": 0.2)", "c9"}}) {
        const auto p = pack(R"(, "weights": {)" + c.weights + "}");
        const auto box = build(DecorBuild::garland, *p, 700, kGarlandT, 1);
        int repeatedCount = 0;
        std::string previous;
        for (const auto& [cls, x] : bulbs(*box, *p)) {
            if (cls == "hero") {  // a hero in between lets the class come again
                previous = cls;
                continue;
            }
            EXPECT_FALSE(cls == c.repeated && previous == c.repeated) << "at x " << x;
            repeatedCount += cls == c.repeated;
            previous = cls;
        }
        // Guards against passing for the wrong reason: a layout that left the class out altogether
        // would never repeat it either.
        EXPECT_GT(repeatedCount, 12) << c.repeated << " is the heavy class, every other bulb";
    }
}

TEST_F(GarlandTest, APreviewIgnoresTheNotchAndThePillAndPutsTheFirstHeroFourteenPointsIn) {
    // The result is dropped, but the call is needed: it puts the fixture in place for the facade
    // to load.
    pack();
    // At a width of 190 this notch would lie across the middle of the garland, so a detour could
    // not go unnoticed.
    const NotchHug notch{.x0 = 60, .x1 = 100, .bottom = kGarlandT, .top = kGarlandT + 24};
    const auto box = viaFacade(190, notch, 10);
    const auto p = DecorPack::named("garland");  // the facade's own load
    ASSERT_TRUE(p);
    const auto hooks = child(*box, "hooks")->sublayers();
    ASSERT_FALSE(hooks.empty());
    const double restY = hooks.front()->position().y;
    // y grows upwards and the wire sags from its hooks, so a highest point above the hooks' line
    // would mean that the wire climbs somewhere.
    EXPECT_LE(wireBounds(*box).maxY(), restY + 1e-9) << "no detour round the notch or the pill ends";
    for (const auto& hook : hooks) {
        EXPECT_DOUBLE_EQ(hook->position().y, restY);
        EXPECT_EQ(hook->transform(), layers::Transform3D::identity()) << "no hook on a pill end";
    }
    const double marginL = hooks.front()->position().x;
    const auto list = bulbs(*box, *p);
    const auto hero = std::find_if(list.begin(), list.end(), [](const auto& b) { return b.first == "hero"; });
    ASSERT_NE(hero, list.end());
    // The size factor is the height over 31.5, here 31 / 31.5 ≈ 0.984, which puts the hero's place
    // about 13.8 points past the left margin.
    const double k = kGarlandT / 31.5;
    EXPECT_GE(hero->second, marginL + 14 * k);
    // The bulb before the hero lies short of that place, which makes the hero the first bulb at or
    // beyond it.
    if (hero != list.begin()) {
        EXPECT_LT(std::prev(hero)->second, marginL + 14 * k);
    }
    EXPECT_LT(hero->second, marginL + 14 * k + 20);
}

TEST_F(GarlandTest, TheNotchIsFollowedOnlyWithMoreThanSixtyPointsOnBothSides) {
    const auto p = pack();
    struct Case {
        double x0, x1;
        bool follows;
    };
    // k = 1: the cut lies 3 + 8 pt outside the notch; the margins are 5 to 12 pt.
    for (const Case c : {Case{150, 300, true}, Case{60, 260, false}, Case{380, 460, false},
                         Case{90, 300, true}}) {
        // What counts is the room left after the 11 points to the cut and the margin. For x0 = 90
        // that is at least 90 − 11 − 12 = 67, so the wire follows; for x0 = 60 it is at most 60 −
        // 11 − 5 = 44. With x1 = 460 the right side has at most 500 − 460 − 11 − 5 = 24, however
        // much room the left has. The cases hold for any margin drawn.
        SCOPED_TRACE(c.x0);
        auto host = std::make_shared<layers::Layer>();
        host->setFrame({0, 0, 500, 70});
        const NotchHug notch{
            .x0 = c.x0, .x1 = c.x1, .bottom = kGarlandT + 0.5, .top = kGarlandT + 30};
        ASSERT_TRUE(Decor::build(BarDecor::garland, host, 500, kGarlandT + 1.5, 31.5, 2, notch,
                                 std::nullopt));
        // The notch's top is 30 points above kGarlandT, so a wire that rings it passes the
        // 10-point mark by far, and one running beneath stays below.
        EXPECT_EQ(wireBounds(*host).maxY() > kGarlandT + 10, c.follows);
        int above = 0;
        for (const auto& [cls, x] : bulbs(*host, *p)) above += x > c.x0 - 4 && x < c.x1 + 4;
        const auto holders = child(*host, "bulbs")->sublayers();
        // Bulbs are checked apart from the wire, since a wire round the notch could still be left
        // bare.
        const bool ringBulbs = std::any_of(holders.begin(), holders.end(), [](const auto& h) {
            return h->position().y > kGarlandT + 2;
        });
        EXPECT_EQ(ringBulbs, c.follows);
        EXPECT_GT(above, 3) << "bulbs hang under the notch either way";
    }
}

TEST_F(GarlandTest, TheLightsDipFlickerAndShowUnderTheirKeysAtTheirTimes) {
    const auto p = pack();
    const auto box = build(DecorBuild::garland, *p, 700, kGarlandT, 1, 7, 100, fixedUniform(0.5));
    // The light programme: on every holder and on the heroes' lit bulbs, between 0.18 and 1.
    const auto shows = animated(box, "show");
    EXPECT_EQ(shows.size(), child(*box, "bulbs")->sublayers().size());
    double lo = 1, hi = 0;
    // Steps of 0.37 s over 30 s give about 80 samples, enough to meet both the dim and the bright
    // parts of the programme without knowing its keys.
    for (double t = 100; t < 130; t += 0.37) {
        const double v = sample(*shows.front(), "opacity", t);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.18 - 1e-9);
    EXPECT_LT(lo, 0.6);
    EXPECT_GT(hi, 0.9);
    // A dip: dark 0.3 s into its period until 0.55 s, lit again after 1 s.
    const auto dips = animated(box, "dip");
    ASSERT_FALSE(dips.empty());
    for (const auto& lit : dips) {
        const auto* dip = dynamic_cast<const layers::KeyframeAnimation*>(lit->animation("dip").get());
        ASSERT_TRUE(dip);
        const double period = dip->duration;
        // Sampling one period after beginTime also shows that the dip repeats.
        const double p0 = dip->beginTime + period;  // a period that has begun
        EXPECT_NEAR(contribution(*lit, "dip", "opacity", p0 + 0.0005), 0, 0.01);
        // The dip is additive, so −1 takes away the full light and 0 leaves the light programme as
        // it is.
        EXPECT_NEAR(contribution(*lit, "dip", "opacity", p0 + 0.4), -1, 0.01);
        EXPECT_NEAR(contribution(*lit, "dip", "opacity", p0 + 1.2), 0, 0.01);
        // Exact comparison of doubles is right here because the periods are picked from a list and
        // not computed.
        EXPECT_TRUE(period == 3.556 || period == 5.333 || period == 10.667);
    }
    // A flicker: the lit glass goes dark twice; a hero's dimmed look shows meanwhile (a hero at
    // every place makes sure the flicker meets heroes).
    const auto heroes = pack(R"(, "hero_first_pt": 1, "hero_every_pt": 1)");
    const auto lit =
        build(DecorBuild::garland, *heroes, 700, kGarlandT, 1, 7, 100, fixedUniform(0.5));
    const auto flickers = animated(lit, "flicker");
    ASSERT_FALSE(flickers.empty());
    bool heroSeen = false;
    for (const auto& layer : flickers) {
        // Both animations act on the same opacity, and a dip within the sampled times would change
        // the differences expected below.
        if (layer->animation("dip")) continue;  // its own dips would add to the samples
        const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(layer->animation("flicker").get());
        ASSERT_TRUE(a);
        // The second key is where the event begins within its cycle; one whole duration is added
        // so that the animation has surely started.
        const double at = a->beginTime + a->duration + a->keyTimes[1] * a->duration;
        const bool low = spriteOf(*layer, *heroes) == "hero_gold_low";
        heroSeen |= low;
        // What the flicker adds to the light programme the lit glass runs too.
        const std::vector<double> times{at + 0.25, at + 0.5, at + 2.5};
        // Sampled once with the flicker and once without; the difference is the flicker's share
        // alone, whatever the light programme does at that time.
        std::vector<double> with;
        for (double t : times) with.push_back(sample(*layer, "opacity", t));
        // Holding the animation here keeps it alive while it is off the layer, so that it can be
        // put back for whatever reads the layer afterwards.
        const auto flicker = layer->animation("flicker");
        layer->removeAnimation("flicker");
        for (std::size_t i = 0; i < times.size(); ++i) with[i] -= sample(*layer, "opacity", times[i]);
        layer->add(*flicker, "flicker");
        // A hero's dimmed look mirrors the lit glass: it gains what the glass loses, 1 in the dark
        // and 0.15 at the half-second.
        EXPECT_NEAR(with[0], low ? 1 : -1, 0.01);
        EXPECT_NEAR(with[1], low ? 0.15 : -0.15, 0.01);
        EXPECT_NEAR(with[2], 0, 0.01);
    }
    // Heroes and chases: only span bulbs chase, heroes sway on their stubs.
    for (const auto& layer : animated(box, "chase"))
        EXPECT_NE(spriteOf(*layer, *p).substr(0, 4), "hero");
    EXPECT_FALSE(animated(box, "sway").empty());
    // Without this the branch for the dimmed look could go untested and the loop would still pass.
    EXPECT_TRUE(heroSeen);
}

TEST_F(GarlandTest, ValuesThatWouldStopTheLayoutFallBackWithOneLogLine) {
    struct Case {
        std::string wire, items, motion, logged;
    };
    const std::string span = R"("span_pt": [112, 140])";
    // Each case holds a value that would stall or break the arithmetic: spans of no length, gaps
    // that step backwards, an empty list to pick a period from, a speed to divide by. The negative
    // gap is the one without a log line, so its message is left empty and not counted.
    for (const Case& c : {
             Case{R"("span_pt": [0, 0])", "", "", "decor garland wire.span_pt is not positive, default used"},
             Case{span, R"(, "gap_pt": [-60, -40])", "", ""},
             Case{span, "", R"({"what": "dip", "fraction": 1, "period_s": []})",
                  "decor garland motion.period_s holds no usable periods, default used"},
             Case{span, "", R"({"what": "chase", "speed_pt_s": 0})",
                  "decor garland motion.speed_pt_s is not positive, default used"}}) {
        SCOPED_TRACE(c.wire + c.items + c.motion);
        const auto p = pack(c.items, c.motion, c.wire);
        const auto box = build(DecorBuild::garland, *p, 260, kGarlandT, 1);
        if (!c.logged.empty()) {
            EXPECT_EQ(logCount(c.logged), 1);
        }
        const auto list = bulbs(*box, *p);
        // The lower bound shows that bulbs are still hung, and the upper one that the layout did
        // not pile them up on a span that makes no progress.
        EXPECT_GT(list.size(), 6u);
        EXPECT_LT(list.size(), 2000u);
        // Whatever the gap says, the next bulb lies about a point further on at k = 1; 0.99 leaves
        // room for rounding. With gaps of −60 to −40 this least step is what moves the layout
        // forward.
        for (std::size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i].second - list[i - 1].second, 0.99);
        for (const auto& layer : animated(box, "dip")) {
            const double period = layer->animation("dip")->duration;
            EXPECT_TRUE(period == 3.556 || period == 5.333 || period == 10.667) << period;
        }
        for (const auto& layer : animated(box, "chase")) {
            const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(layer->animation("chase").get());
            // A division by a speed of 0 would show up here as an infinite or undefined key time.
            for (double t : a->keyTimes) EXPECT_TRUE(std::isfinite(t));
        }
    }
}

}  // namespace
}  // namespace tessaline::testing
