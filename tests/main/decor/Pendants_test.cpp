// The pendant ornaments built from a small fixture pack: the same seed gives the same row whatever
// the event clock says, a box too narrow for the start margin stays empty, a preview opens with a
// hero and has no sparkles or shooting star, the swing stays within its period and amplitude
// bounds, still frames replace turning when the pack asks for it, and packs whose gaps or depth
// levels would stall the row still finish it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "main/decor/DecorBuild.h"
#include "main/decor/HangingDecor.h"
#include "platform/layers/KeyframeAnimation.h"
#include "tests/main/decor/LightStringsFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kPendantsT = 31;

// Adapter that lets row() hand the builder to the fixture's build(). Chance comes from two
// separate sources: `rng` is seeded for the row, while `draw` is what the tests swap to stand for
// the event clock.
void pendantsBuilder(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
                     double scale, SeededRandom& rng, double now, const DecorKit::Uniform& draw) {
    DecorBuild::pendants(pack, box, W, T, k, scale, rng, now, draw);
}

// `top` is spliced into the manifest's top level, `clusters` into "pendants" → "clusters".
std::string pendantsManifest(const std::string& top = "", const std::string& clusters = "") {
    // Both splices land straight after a finished value, so a non-empty one has to begin with a
    // comma and must not end with one, as in `, "spin_still_share": 1`. With empty strings the
    // manifest is valid as it stands.
    return R"({"px_per_pt": 3,
      "threads": {"silk": {"strokes": [{"color": "#d8c08a", "width_pt": 0.5}]}},
      "hardware": {"cap": {"thread_top_pt": 1.0, "sprite": "cap"}},
      "thread_beads": {"share": 1, "sprites": ["bead"], "min_thread_pt": 2},
      "spin": {"fps": 6},
      "swing": {"mod_amp_factor": 0},
      "jitter": {"rest_deg": [0, 0]},
      "motion": [{"event": "gust"}, {"event": "twirl"}, {"event": "sequin"},
                 {"type": "glint"}])" + top + R"(,
      "pendants": {
        "start_pt": [10, 10],
        "hero": {"choose": ["hero_a", "hero_b"], "thread": "silk", "hardware": "cap",
                 "first_pt": [60, 60]},
        "clusters": {"items": {"ball": 1, "foil_ball": 1}, "thread": "silk"
                     )" + clusters + R"(}},
      "sprites": {
        "ball": {"file": "ball.png", "anchor": [0.5, 0]},
        "foil_ball": {"file": "foil.png", "anchor": [0.5, 0], "frames": 4,
                      "glint_pt": [[1, 2]]},
        "hero_a": {"file": "hero.png", "anchor": [0.5, 0], "frames": 4, "glint_pt": [[0, 3]]},
        "hero_b": {"file": "hero.png", "anchor": [0.5, 0], "frames": 4},
        "bead": {"file": "bead.png", "anchor": [0.5, 0.5]},
        "cap": {"file": "bead.png", "anchor": [0.5, 0.5]},
        "glint": {"file": "bead.png", "anchor": [0.5, 0.5]},
        "sequin": {"file": "bead.png", "anchor": [0.5, 0.5]}
      }})";
}

// Every layer of the tree, depth first.
void each(const layers::LayerRef& layer, const std::function<void(const layers::LayerRef&)>& f) {
    // A parent comes before its children and siblings keep their order, so two trees of the same
    // shape give dump() lines that match up one to one.
    f(layer);
    for (const auto& sub : layer->sublayers()) each(sub, f);
}

// Builds rows from the fixture pack and reads the result back out of the layer tree, by layer
// names, sprites and animation keys. The tests therefore depend on names such as "ornaments",
// "hardware", "swing" and "spin" staying as they are.
class PendantsTest : public LightStringsTest {
  protected:
    void TearDown() override {
        // The flag is global and outlives a test. Clearing it here keeps a test that stops while
        // it is set from turning the rows of later tests into previews.
        DecorBuild::preview = false;
        LightStringsTest::TearDown();
    }
    std::shared_ptr<DecorPack> pack(const std::string& top = "", const std::string& clusters = "",
                                    const std::string& id = "baubles") {
        // The last argument of blob has to agree with "frames" in the manifest: 4 for the foil
        // ball and the heroes, none for the plain ball and the bead. The bead picture also serves
        // the cap, the glint and the sequin.
        return fixture(id, pendantsManifest(top, clusters),
                       {{"ball.png", blob(6, 7, 0xc03030)},
                        {"foil.png", blob(6, 7, 0xd0b040, 4)},
                        {"hero.png", blob(10, 12, 0x3050c0, 4)},
                        {"bead.png", blob(2, 2, 0xffffff)}});
    }
    layers::LayerRef row(const DecorPack& p, double W, double k = 1, std::uint64_t seed = 7,
                         const DecorKit::Uniform& draw = fixedUniform(0.5)) {
        // Seed and event draw are fixed by default, so two rows that differ only in their pack can
        // be compared directly.
        return build(pendantsBuilder, p, W, kPendantsT, k, seed, 100, draw);
    }
    int stallLines() const {
        const auto lines = logLines();
        // Matches part of the builder's log message, so rewording that message means changing this
        // too. The count covers whatever the log already holds, which is why callers compare it
        // before and after a build.
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& l) {
            return l.find("a pendant step advanced") != std::string::npos;
        }));
    }
    static std::vector<layers::LayerRef> holders(const layers::Layer& box) {
        // The order of this list matters: front() is taken as the opening ornament, and neighbours
        // as successive choices.
        return child(box, "ornaments")->sublayers();
    }
    // The ornament's sprite layer: the last holder sublayer showing a sprite that is no bead,
    // glint or sequin.
    static std::string ornamentOf(const layers::Layer& holder, const DecorPack& p) {
        // Beads hang in the same holder, so only the names listed here count as ornaments. A new
        // cluster item in the manifest has to be added here too, or its holder comes back with an
        // empty name.
        std::string name;
        for (const auto& sub : holder.sublayers()) {
            const std::string s = spriteOf(*sub, p);
            if (s == "ball" || s == "foil_ball" || s.starts_with("hero")) name = s;
        }
        return name;
    }
    // The tree with every animation's duration, begin time and key times, except the begin times
    // and periods of the rare events, which the event clock draws, and the swing's values, whose
    // slower wobble starts at a phase the event clock draws too.
    static std::vector<std::string> dump(const layers::LayerRef& box, const DecorPack& p) {
        std::vector<std::string> out;
        each(box, [&](const layers::LayerRef& l) {
            char text[200];
            // snprintf cuts an overlong line at the buffer's size instead of running past it. The
            // x of contentsRect is included because it shows which frame of a strip a still
            // ornament rests on.
            std::snprintf(text, sizeof text, "%s|%s (%.4f, %.4f) %.3f×%.3f a%.2f c%.3f",
                          l->name().c_str(), spriteOf(*l, p).c_str(), l->position().x,
                          l->position().y, l->bounds().width(), l->bounds().height(), l->opacity(),
                          l->contentsRect().origin.x);
            std::string line = text;
            for (const std::string& key : l->animationKeys()) {
                // Written before the rare events are skipped, so an event that only one of two
                // rows has still shows up as a difference.
                line += " " + key;
                if (key == "glint" || key == "events" || key == "shoot" || key == "sequin") continue;
                const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(l->animation(key).get());
                if (a == nullptr) continue;
                // For the swing this records how many values there are and not the values
                // themselves.
                std::snprintf(text, sizeof text, " d%.5f b%.5f n%zu", a->duration, a->beginTime,
                              a->values.size());
                line += text;
                for (double t : a->keyTimes) line += " " + std::to_string(t);
            }
            out.push_back(line);
        });
        return out;
    }
};

TEST_F(PendantsTest, TheSameSeedGivesTheSameRowWhateverTheEventClockDraws) {
    const auto p = pack();
    const auto first = row(*p, 1440, 1, 7, fixedUniform(0.2));
    const auto second = row(*p, 1440, 1, 7, fixedUniform(0.8));
    // Guards against comparing two nearly empty rows, which would agree whatever the builder did.
    // The other seed below shows in turn that the dump is fine enough to tell rows apart.
    ASSERT_GT(holders(*first).size(), 20u);
    EXPECT_EQ(dump(first, *p), dump(second, *p));
    EXPECT_NE(dump(first, *p), dump(row(*p, 1440, 1, 8), *p)) << "another seed, another row";
}

// Width 16 is the exact limit: the row would start at 10 and end at 16 - 6 = 10, and that already
// leaves no room. Width 8 at k 0.5 is the same limit at half size, and 15 lies just below it.
TEST_F(PendantsTest, ABoxNoWiderThanTheStartMarginHangsNothingAndMovesNothing) {
    // The start margin is 10 pt; the row ends 6 k before the right edge.
    for (const auto& [W, k] : std::vector<std::pair<double, double>>{{16, 1}, {15, 1}, {8, 0.5}}) {
        const auto p = pack();
        const auto box = row(*p, W, k);
        EXPECT_TRUE(holders(*box).empty()) << W;
        EXPECT_TRUE(child(*box, "hardware")->sublayers().empty()) << W;
        // W is a structured binding, which not every compiler lets a lambda capture through [&],
        // so the init capture gives the lambda a copy.
        each(box, [&, W = W](const layers::LayerRef& l) { EXPECT_FALSE(l->hasAnimations()) << W; });
    }
}

TEST_F(PendantsTest, APreviewOpensWithAHeroAndHasNoSparklesOrShootingStar) {
    for (const std::string id : {"baubles", "stars"}) {
        const auto p = pack("", "", id);
        // Set only round the one build, since the full row built further down needs it off again.
        DecorBuild::preview = true;
        const auto box = row(*p, 150);
        DecorBuild::preview = false;
        ASSERT_FALSE(holders(*box).empty()) << id;
        EXPECT_TRUE(ornamentOf(*holders(*box).front(), *p).starts_with("hero")) << id;
        each(box, [&](const layers::LayerRef& l) {
            EXPECT_EQ(l->animation("events"), nullptr) << id;
            EXPECT_EQ(l->animation("shoot"), nullptr) << id;
        });
        // The full row of the same pack has both.
        const auto full = row(*p, 1440);
        EXPECT_FALSE(animated(full, "events").empty()) << id;
        // Only the pack with the id "stars" gets a shooting star, and then one for the whole row;
        // the manifest is otherwise the same for both ids.
        EXPECT_EQ(animated(full, "shoot").size(), id == "stars" ? 1u : 0u) << id;
    }
}

TEST_F(PendantsTest, HeroesNeverRepeatTheLastHeroAndClustersNeverRepeatTheLastItem) {
    const auto p = pack();
    const auto box = row(*p, 1440);
    // Heroes and cluster items are remembered separately, so a hero between two balls does not
    // excuse the second ball. With two names of each kind, never repeating means strict
    // alternation. Both start empty, which no first ornament can equal.
    std::string lastHero, lastItem;
    int heroes = 0;
    for (const auto& holder : holders(*box)) {
        const std::string name = ornamentOf(*holder, *p);
        std::string& last = name.starts_with("hero") ? lastHero : lastItem;
        heroes += name.starts_with("hero") ? 1 : 0;
        EXPECT_NE(name, last) << "at x " << holder->position().x;
        last = name;
    }
    // With only one or two heroes the check above would prove next to nothing.
    EXPECT_GE(heroes, 4);
}

TEST_F(PendantsTest, TheSwingLoopsEightPeriodsWithinItsPeriodAndAmplitudeBounds) {
    struct Case {
        std::string swing;
        double period;  // the loop is 8 of these, whatever the thread
        double degLo, degHi;
    };
    // NAN marks a case whose period depends on the thread, so only the general bounds are tested.
    // The huge factors run into the upper limits, 6 s and 7°, and the tiny ones into the lower
    // limits, 2.2 s and 4.5°.
    const std::vector<Case> cases{
        {R"("k_period": 0.88, "tip_max_pt": 1.6)", NAN, 4.5, 7},
        {R"("k_period": 100, "tip_max_pt": 100)", 6, 7, 7},
        {R"("k_period": 0.01, "tip_max_pt": 0.001)", 2.2, 4.5, 4.5},
    };
    for (const Case& c : cases) {
        // The manifest already has a "swing", so the test relies on the later of two equal keys
        // winning. The later object replaces the whole earlier one, which is why mod_amp_factor is
        // given again.
        const auto p = pack(R"(, "swing": {"mod_amp_factor": 0, )" + c.swing + "}");
        const auto box = row(*p, 600);
        for (const auto& holder : holders(*box)) {
            const auto a = std::dynamic_pointer_cast<const layers::KeyframeAnimation>(
                holder->animation("swing"));
            ASSERT_NE(a, nullptr);
            // 8 swings of 20 samples each, plus the one that closes the loop.
            ASSERT_EQ(a->values.size(), 161u);
            const double P = a->duration / 8;
            EXPECT_GE(P, 2.2 - 1e-9) << c.swing;
            EXPECT_LE(P, 6 + 1e-9) << c.swing;
            if (!std::isnan(c.period)) {
                EXPECT_NEAR(P, c.period, 1e-9) << c.swing;
            }
            double most = 0;
            // Samples lie 360 / 20 = 18° of phase apart, so the nearest is at most 9° from the
            // crest, and cos 9° is 0.9877. That is where the factor 0.987 on the lower bound comes
            // from. The upper bound needs no such allowance, since sampling can only miss the
            // crest downwards.
            for (const auto& v : a->values) most = std::max(most, std::abs(layers::asNumber(v)));
            const double deg = most * 180 / std::numbers::pi;
            // 20 samples a swing catch the crest to within 1.3 %.
            EXPECT_GE(deg, c.degLo * 0.987) << c.swing;
            EXPECT_LE(deg, c.degHi + 1e-9) << c.swing;
        }
    }
}

TEST_F(PendantsTest, AStillShareOfOneStopsEveryTurnAndZeroTurnsEveryStrip) {
    for (const double share : {1.0, 0.0}) {
        const auto p = pack(R"(, "spin_still_share": )" + std::to_string(share));
        const auto box = row(*p, 900);
        int strips = 0;
        for (const auto& holder : holders(*box)) {
            // The plain ball is a single picture without frames, so it has nothing to turn
            // through.
            if (ornamentOf(*holder, *p) == "ball") continue;
            ++strips;
            layers::LayerRef body;
            for (const auto& sub : holder->sublayers())
                if (spriteOf(*sub, *p) == ornamentOf(*holder, *p)) body = sub;
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->animation("spin") != nullptr, share == 0) << share;
            // A still strip has to show one of its 4 frames, a quarter of the picture's width; at
            // full width all four would be squeezed into the ornament.
            if (share == 1) {
                EXPECT_NEAR(body->contentsRect().width(), 0.25, 1e-9);
            }
        }
        // Without this, a row of nothing but plain balls would pass.
        EXPECT_GT(strips, 5);
    }
}

TEST_F(PendantsTest, PacksThatWouldStallTheRowStillFinishItWithOneLogLine) {
    struct Case {
        std::string why;
        std::string clusters;
        bool logs;
    };
    // The last two cases leave the row no way forward: a count of zero or less hangs nothing, and
    // a gap of 0 or below does not move the position on. An empty depth list is no stall, so it
    // must not log.
    const std::vector<Case> cases{
        {"no depth levels", R"(, "depth_levels": [])", false},
        {"negative counts and no gap", R"(, "count": [-3], "gap_pt": [0, 0])", true},
        {"empty clusters with a gap running backwards", R"(, "count": [0], "gap_pt": [-9, -2])",
         true},
    };
    for (const Case& c : cases) {
        const auto p = pack(R"(, "spin_still_share": 1)", c.clusters);
        // Taken before the build, so that lines logged by the earlier cases do not count. Exactly
        // one new line is expected, however many steps of the row had to be helped along.
        const int before = stallLines();
        const auto box = row(*p, 500);
        EXPECT_FALSE(holders(*box).empty()) << c.why << ": the heroes still hang";
        EXPECT_EQ(stallLines() - before, c.logs ? 1 : 0) << c.why;
        // Cluster members are only demanded where the count was left alone. In the other two cases
        // it is zero or negative, and the heroes are all the test asks for.
        if (!c.logs) {
            bool clusterMember = false;
            for (const auto& holder : holders(*box))
                clusterMember |= !ornamentOf(*holder, *p).starts_with("hero");
            EXPECT_TRUE(clusterMember) << c.why;
        }
    }
}

// ---- stripMotion
struct Strip {
    std::vector<double> times;  // key times
    // Already wrapped into the strip, unlike the cycle handed in: a 4 in a strip of 4 frames reads
    // as 0.
    std::vector<double> frames;  // contentsRect x, in frames
    double duration = 0;
    bool discrete = false;
};

// Runs stripMotion on a bare layer with a fixed seed and reads back its "spin" animation. If none
// was added the Strip comes back empty, which is what the tests for one frame and for no cycle
// look at.
Strip strip(int frames, const std::vector<int>& cycle, double fps,
            const std::optional<DecorBuild::Twirl>& twirl) {
    layers::Layer layer;
    SeededRandom rng(3);
    DecorBuild::stripMotion(layer, frames, cycle, fps, twirl, 100, rng);
    const auto a =
        std::dynamic_pointer_cast<const layers::KeyframeAnimation>(layer.animation("spin"));
    if (!a) return {};
    Strip out{.times = a->keyTimes, .duration = a->duration,
              .discrete = a->calculationMode == layers::CalculationMode::Discrete};
    // The contents rectangle is in fractions of the picture, so x times the frame count gives the
    // frame: 0.75 × 4 = 3. Rounding removes the noise of the division.
    for (const auto& v : a->values)
        out.frames.push_back(std::round(std::get<gfx::Rect>(v).origin.x * frames));
    return out;
}

// One pass is 4 frames at 4 a second, so 1 s. The twirl is due after 0.2 s, less than a pass, but
// the cycle still plays once in full. The twirl then takes 6 steps down from the cycle's first
// frame: 1, 0, -1, -2, -3, -4, which wrap to 1, 0, 3, 2, 1, 0.
TEST(StripMotion, ATwirlShorterThanOnePassPlaysTheCycleOnceThenTwirls) {
    const Strip s = strip(4, {1, 2, 3, 4}, 4, DecorBuild::Twirl{.every = 0.2, .length = 2,
                                                                  .steps = 6, .dir = -1});
    ASSERT_TRUE(s.discrete);
    EXPECT_NEAR(s.duration, 1 + 2, 1e-9);
    EXPECT_EQ(s.frames, (std::vector<double>{1, 2, 3, 0, 1, 0, 3, 2, 1, 0}));
    // Discrete key frames hold each value until the next key time, so the last value needs an end
    // time of its own: 10 values, 11 times. The indexing below also depends on this length.
    ASSERT_EQ(s.times.size(), s.frames.size() + 1);
    EXPECT_EQ(s.times.back(), 1);
    EXPECT_TRUE(std::is_sorted(s.times.begin(), s.times.end()));
    // The twirl starts slowly, hurries through its middle and ends slowly.
    const double first = s.times[5] - s.times[4];
    // The pass takes up times 0 to 3, so the twirl's six steps span times 4 to 10, and 6 to 7 is
    // the third of them, beside the middle.
    const double middle = s.times[7] - s.times[6];
    EXPECT_GT(first, middle);
}

TEST(StripMotion, PassesRepeatUntilTheTwirlIsDueAndAPlainLoopIsOnePass) {
    struct Case {
        std::string what;
        std::optional<DecorBuild::Twirl> twirl;
        double duration;
        std::size_t keys;
    };
    // A pass is 3 frames at 6 a second, 0.5 s. The passes before the twirl are rounded to the
    // nearest whole number, halves upwards: 1.65 / 0.5 = 3.3 gives 3, and 1.75 / 0.5 = 3.5 gives
    // 4. The keys are 3 for each pass, one for each twirl step, and the end time.
    const std::vector<Case> cases{
        {"no twirl", std::nullopt, 0.5, 3 + 1},
        {"a twirl due after 3.3 passes", DecorBuild::Twirl{.every = 1.65, .length = 1, .steps = 4},
         3 * 0.5 + 1, 3 * 3 + 4 + 1},
        {"a twirl due after 3.5 passes", DecorBuild::Twirl{.every = 1.75, .length = 1, .steps = 4},
         4 * 0.5 + 1, 4 * 3 + 4 + 1},
    };
    for (const Case& c : cases) {
        const Strip s = strip(6, {0, 2, 4}, 6, c.twirl);
        EXPECT_NEAR(s.duration, c.duration, 1e-9) << c.what;
        EXPECT_EQ(s.times.size(), c.keys) << c.what;
        EXPECT_EQ(s.times.back(), 1) << c.what;
    }
    // With nothing to step through, no animation is added at all, not even one that holds a single
    // frame.
    EXPECT_TRUE(strip(1, {0}, 4, std::nullopt).frames.empty()) << "one frame";
    EXPECT_TRUE(strip(4, {}, 4, std::nullopt).frames.empty()) << "no cycle";
}
}  // namespace
}  // namespace tessaline::testing
