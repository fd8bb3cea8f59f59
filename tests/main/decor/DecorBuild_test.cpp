// The sprite-pack dispatcher and the manifest readers: which builder a pack runs and with which
// size factor, and what the loose manifest values read as.
#include <gtest/gtest.h>

#include "main/decor/DecorBuild.h"
#include "platform/base/JsonReader.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

// Feeds small JSON snippets to the manifest readers, seeded generators to the two name pickers,
// and temporary packs to the dispatcher. The reader tests pin down what a malformed value falls
// back to; the picker tests also compare the generator's state, since an extra draw would alter
// whatever is drawn after it. For the dispatcher, a pack is written first and then loaded by name,
// and recording builders registered in place of real ones note the arguments they receive. The
// builder registry is shared by the whole program, so those tests lean on their fixture to put the
// shipped builders back.
base::Value json(const std::string& text) {
    auto value = base::readJson(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : base::Value();
}

void expectRange(DecorBuild::Range r, double lower, double upper, const std::string& what) {
    EXPECT_DOUBLE_EQ(r.lower, lower) << what;
    EXPECT_DOUBLE_EQ(r.upper, upper) << what;
}

TEST(DecorBuildReaders, RangesTakeTheFirstTwoNumbersInEitherOrder) {
    struct Case {
        const char* value;  // nullptr: absent
        DecorBuild::Range range, drange;
    };
    const DecorBuild::Range fallback{1, 2};
    // Both readers sort the first two numbers and ignore a third, and one entry that is not a
    // number drops the whole list. They differ only for a bare number: range takes 7 as 7 to 7,
    // drange wants a list and falls back.
    const Case cases[] = {
        {"[12, 5]", {5, 12}, {5, 12}},  {"[3, 9, 100]", {3, 9}, {3, 9}},
        {"[7]", fallback, fallback},    {"7", {7, 7}, fallback},
        {"\"7\"", fallback, fallback},  {"[1, \"2\"]", fallback, fallback},
        {"null", fallback, fallback},   {nullptr, fallback, fallback},
    };
    for (const Case& c : cases) {
        const base::Value v = c.value ? json(c.value) : base::Value();
        // A null pointer stands for an absent key, which is a different input from a JSON null;
        // both must give the fallback.
        const base::Value* p = c.value ? &v : nullptr;
        const std::string what = c.value ? c.value : "absent";
        expectRange(DecorBuild::range(p, fallback), c.range.lower, c.range.upper, "range " + what);
        expectRange(DecorBuild::drange(p, fallback), c.drange.lower, c.drange.upper,
                    "drange " + what);
    }
}

TEST(DecorBuildReaders, EventIntervalsComeThreePointTwoTimesAsOften) {
    // The fallback is divided by 3.2 as well: 4 and 8 become 1.25 and 2.5.
    expectRange(DecorBuild::evRange(nullptr, {4, 8}), 1.25, 2.5, "absent");
    const base::Value v = json("[16, 6.4]");
    // 16 / 3.2 = 5 and 6.4 / 3.2 = 2, put in ascending order.
    expectRange(DecorBuild::evRange(&v, {4, 8}), 2, 5, "[16, 6.4]");
}

TEST(DecorBuildReaders, WeightsAreDictionariesOfNumbersOnly) {
    const base::Value good = json(R"({"a": 1, "b": 2.5})");
    EXPECT_EQ(DecorBuild::weights(&good), (std::map<std::string, double>{{"a", 1}, {"b", 2.5}}));
    // One value of the wrong type empties the whole table instead of being skipped, so a pack
    // cannot end up with part of its weights.
    const base::Value mixed = json(R"({"a": 1, "b": "2"})");
    EXPECT_TRUE(DecorBuild::weights(&mixed).empty());
    const base::Value list = json("[1, 2]");
    EXPECT_TRUE(DecorBuild::weights(&list).empty());
    EXPECT_TRUE(DecorBuild::weights(nullptr).empty());
}

TEST(DecorBuildReaders, ColoursIgnoreHashesAndLetterCaseAndFallBackToBlack) {
    // The channels come to 0.2, 0.4 and 0.6. The alpha is the caller's and survives a failed
    // parse, which gives black at 0.5 and not opaque black.
    const gfx::Color expected = gfx::Color::rgba(0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0.5);
    for (const char* text : {"#336699", "336699", "##336699#", "+336699", "#336699", "33669 9"}) {
        const gfx::Color c = DecorBuild::color(text, 0.5);
        const bool parses = std::string(text) != "33669 9";
        EXPECT_EQ(c, parses ? expected : gfx::Color::rgba(0, 0, 0, 0.5)) << text;
    }
    EXPECT_EQ(DecorBuild::color("#aBcDeF"), gfx::Color::rgba(0xab / 255.0, 0xcd / 255.0, 0xef / 255.0, 1));
    // Among these are a digit outside hexadecimal, a number of more than six digits and a negative
    // one; all read as black, opaque since no alpha is passed.
    for (const char* text : {"", "#", "#12G456", "123456789", "-123456"})
        EXPECT_EQ(DecorBuild::color(text), gfx::Color::black()) << '"' << text << '"';
}

TEST(DecorBuildReaders, StrokesFollowTheirDictionariesWithDefaults) {
    gfx::Path path;
    path.addLines({{0, 0}, {10, 0}});
    layers::Layer into;
    DecorBuild::strokes(path, {}, 1, 2, false, 1, into);
    EXPECT_TRUE(into.sublayers().empty());

    const base::Value list = json(R"([{}, {"color": "#ff0000", "alpha": 0.5, "width_pt": 2,
        "dash_pt": [1, 2], "offset_pt": 3}, {"offset_pt": [1, 2]}, {"offset_pt": [0, 0]}])");
    // The four entries are an empty dictionary for the defaults, a fully described stroke, and an
    // offset pair with and without movement. Each gives one sublayer, in list order.
    DecorBuild::strokes(path, *list.array(), 1.5, 2, false, 2, into);
    ASSERT_EQ(into.sublayers().size(), 4u);
    const auto layer = [&](std::size_t i) {
        return std::dynamic_pointer_cast<layers::ShapeLayer>(into.sublayers()[i]);
    };
    EXPECT_EQ(layer(0)->strokeColor(), DecorBuild::color("#555555"));
    // The default width of 0.8 is multiplied by the size factor 1.5 and by the width factor 2,
    // giving 2.4.
    EXPECT_DOUBLE_EQ(layer(0)->lineWidth(), 0.8 * 1.5 * 2);
    EXPECT_FALSE(layer(0)->fillColor());
    EXPECT_EQ(layer(0)->lineCap(), gfx::LineCap::Round);
    EXPECT_EQ(layer(0)->lineJoin(), gfx::LineJoin::Round);
    EXPECT_TRUE(layer(0)->transform().isIdentity());
    EXPECT_DOUBLE_EQ(layer(0)->contentsScale(), 2);
    EXPECT_EQ(layer(1)->strokeColor(), gfx::Color::rgba(1, 0, 0, 0.5));
    // Dash lengths take the size factor only: 1 and 2 become 1.5 and 3.
    EXPECT_EQ(layer(1)->lineDashPattern(), (std::vector<double>{1.5, 3}));
    // A dashed stroke needs butt caps, because round ones would lengthen each dash by the line
    // width and eat into the gaps.
    EXPECT_EQ(layer(1)->lineCap(), gfx::LineCap::Butt);
    // Offsets point down the art: a number moves a horizontal stroke down.
    EXPECT_EQ(layer(1)->transform(), layers::Transform3D::translation(0, -4.5));
    // In a pair, x keeps its sign and y is flipped, since layer coordinates run upward: [1, 2] at
    // 1.5 gives 1.5 and -3.
    EXPECT_EQ(layer(2)->transform(), layers::Transform3D::translation(1.5, -3));
    EXPECT_TRUE(layer(3)->transform().isIdentity());

    layers::Layer vertical;
    const base::Value one = json(R"([{"offset_pt": 2}])");
    DecorBuild::strokes(path, *one.array(), 1, 1, true, 1, vertical);
    // On a vertical bar a single number moves the stroke along x, with its sign kept.
    EXPECT_EQ(std::dynamic_pointer_cast<layers::ShapeLayer>(vertical.sublayers()[0])->transform(),
              layers::Transform3D::translation(2, 0));
}

TEST(DecorBuildPick, DrawsByWeightInNameOrder) {
    SeededRandom rng(3);
    EXPECT_FALSE(DecorBuild::pick({{"a", 0}, {"b", 0}}, std::nullopt, rng));
    // The second argument is a name to avoid, but it gives way when no other name is left to draw.
    EXPECT_EQ(DecorBuild::pick({{"a", 1}}, std::string("a"), rng), "a");
    // {"a": 1, "b": 3}: "a" exactly when the draw (0 … 4) is below 1.
    for (int i = 0; i < 200; ++i) {
        // Copying the generator lets the test see the coming draw without using it up. It works
        // because pick makes exactly this one draw, from 0 to the sum of the weights, so r = 0.8
        // means "a" and r = 2.5 means "b". The map sorts its names, so writing "b" first changes
        // nothing.
        SeededRandom probe = rng;
        const double r = probe.d(0, 4);
        EXPECT_EQ(DecorBuild::pick({{"b", 3}, {"a", 1}}, std::nullopt, rng), r < 1 ? "a" : "b");
    }
    SeededRandom again(3);
    // With "b" avoided only "a" remains, whatever the draw.
    EXPECT_EQ(DecorBuild::pick({{"a", 1}, {"b", 3}}, std::string("b"), again), "a");
    // Nothing is drawn when the weights are all zero.
    SeededRandom untouched(9);
    (void)DecorBuild::pick({{"a", 0}}, std::nullopt, untouched);
    // A draw without a result would shift the sequence for everything built later from the same
    // generator.
    EXPECT_EQ(untouched.s, SeededRandom(9).s);
}

TEST(DecorBuildBag, HandsOutEveryNameOncePerRoundNeverTwiceInARow) {
    SeededRandom rng(11);
    DecorBuild::Bag bag({"a", "b", "c", "d"});
    // Kept outside the rounds so that the first name of a round is also compared with the last of
    // the round before, the one place where a fresh shuffle could repeat a name.
    std::optional<std::string> previous;
    for (int round = 0; round < 50; ++round) {
        std::set<std::string> seen;
        for (int i = 0; i < 4; ++i) {
            const auto name = bag.next(rng);
            ASSERT_TRUE(name);
            EXPECT_NE(name, previous);
            seen.insert(*name);
            previous = name;
        }
        EXPECT_EQ(seen.size(), 4u);
    }
    DecorBuild::Bag one({"x"});
    SeededRandom quiet(5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one.next(quiet), "x");
    // With a single name there is nothing to shuffle: it may repeat, and the generator stays
    // untouched.
    EXPECT_EQ(quiet.s, SeededRandom(5).s);
    DecorBuild::Bag empty({});
    EXPECT_FALSE(empty.next(quiet));
}

class DecorBuildTest : public DecorTest {
  protected:
    // What the last recorded build was given, and how many builds there were.
    struct Seen {
        int runs = 0;
        double k = 0;
        bool preview = false;
        double W = 0;
    };
    // The returned builder holds a reference to seen, so that object has to live through each
    // build that can run it. It adds no layers.
    DecorBuild::Builder recorder(Seen& seen) {
        return [&seen](const DecorPack&, layers::Layer&, double W, double, double k, double,
                       SeededRandom&, double) {
            ++seen.runs;
            seen.k = k;
            seen.W = W;
            // Has to be read during the build, because the flag is already cleared when build
            // returns.
            seen.preview = DecorBuild::preview;
        };
    }
};

TEST_F(DecorBuildTest, PacksRunTheBuilderOfTheirNameOrOfTheirLayout) {
    Seen garland;
    Seen pendants;
    registerPackBuilder("garland", recorder(garland));
    registerPackBuilder("pendants", recorder(pendants));
    // Packs named after a builder that is not there (the fixture restores the shipped ones).
    DecorBuild::unregisterBuilder("leaves");
    DecorBuild::unregisterBuilder("bunting");
    DecorBuild::unregisterBuilder("edge");
    layers::Layer box;
    SeededRandom rng(1);
    // A pack that fails to load also yields false, so the check on pack keeps that apart from a
    // pack with no builder.
    const auto run = [&](const std::string& id, const std::string& manifest) {
        writePack(id, manifest);
        const auto pack = DecorPack::named(id);
        EXPECT_TRUE(pack) << id;
        return pack && DecorBuild::build(*pack, box, 500, 40, 31.5, 2, rng, 0);
    };
    // The pack's own name wins over its layout: edge is unregistered here, yet the build succeeds.
    EXPECT_TRUE(run("garland", R"({"layout": "edge"})"));
    EXPECT_EQ(garland.runs, 1);
    // No builder is called baubles, so the layout decides.
    EXPECT_TRUE(run("baubles", R"({"layout": "pendants"})"));
    EXPECT_EQ(pendants.runs, 1);
    EXPECT_FALSE(run("stars", "{}"));            // no layout
    EXPECT_FALSE(run("icicles", R"({"layout": "edge"})"));  // edge has no builder registered
    EXPECT_FALSE(run("leaves", "{}"));           // named, but not registered
    // A layout that is not a string counts as none.
    EXPECT_FALSE(run("bunting", R"({"layout": 3})"));
    // Two builds succeeded; the four refused ones must not have reached either recorder.
    EXPECT_EQ(garland.runs + pendants.runs, 2);
}

TEST_F(DecorBuildTest, TheSizeFactorFollowsTheHangAndShortBarsArePreviews) {
    Seen seen;
    registerPackBuilder("garland", recorder(seen));
    writePack("garland", "{}");
    const auto pack = DecorPack::named("garland");
    ASSERT_TRUE(pack);
    struct Case {
        double W, H, k;
        bool preview;
    };
    // The factor is H / 31.5 held between 0.45 and 1.2: 10 gives 0.32 and is raised to 0.45, 50
    // gives 1.59 and is cut to 1.2. The preview flag depends on the width alone, as the two cases
    // with H 10 show.
    for (const Case c : {Case{120, 20, 20 / 31.5, true}, Case{1000, 10, 0.45, false},
                         Case{1000, 50, 1.2, false}, Case{80, 10, 0.45, true},
                         Case{300, 31.5, 1, false}}) {
        layers::Layer box;
        SeededRandom rng(1);
        ASSERT_TRUE(DecorBuild::build(*pack, box, c.W, 40, c.H, 2, rng, 0));
        EXPECT_DOUBLE_EQ(seen.k, c.k) << c.W << " × " << c.H;
        EXPECT_EQ(seen.preview, c.preview) << c.W << " × " << c.H;
        // The flag is shared state; left set after a short bar, it would turn the next full-width
        // build into a preview.
        EXPECT_FALSE(DecorBuild::preview);
    }
}

}  // namespace
}  // namespace tessaline::testing
