// The pieces the pendant and icicle builders stand on: the name lists, the frame sequences of a
// turning ornament, the "sequin" event, the glint picture (probed, and left to look at in
// shots/decor/glint.png), and the random choice and key-frame clean-up of an icicle.
#include <gtest/gtest.h>

#include "main/decor/HangingDecor.h"
#include "main/decor/DecorFX.h"
#include "platform/base/JsonReader.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

using namespace DecorBuild;
using Keys = std::vector<std::pair<double, double>>;

// An empty array gives an empty list, not nullopt, so a caller can tell "no levels given" from
// "not a list of numbers". One entry of another type voids the whole list: [3, "deep"] does not
// come back as [3].
TEST(PendantPieces, DepthLevelsKeepTheirOrderAndRefuseAnythingButNumbers) {
    EXPECT_EQ(PendantKit::depthLevels(base::Array{3, 7.5, 1}), (std::vector<double>{3, 7.5, 1}));
    EXPECT_EQ(PendantKit::depthLevels(base::Array{}), std::vector<double>{});
    EXPECT_EQ(PendantKit::depthLevels(base::Array{3, "deep"}), std::nullopt);
}

TEST(PendantPieces, TheChoiceListLeavesOutEveryCopyOfTheNameChosenLast) {
    const std::vector<std::string> names{"ball", "star", "ball", "bell"};
    struct Case {
        std::optional<std::string> excluded;
        std::vector<std::string> expected;
    };
    // A name that is not in the list acts like no exclusion at all: order and duplicates stay as
    // they are, so "ball" still stands there twice.
    const Case cases[] = {
        {"ball", {"star", "bell"}},
        {"moon", names},
        {std::nullopt, names},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PendantKit::choices(names, c.excluded), c.expected) << c.excluded.value_or("none");
}

// The numbers are not wrapped into the strip. Five frames from 3 run on to 7, and four frames
// backwards from 2 end at -1; it is left to stripMotion to bring them back into the strip.
TEST(PendantPieces, ASpinRunsOnceThroughTheStripFromItsStartEitherWay) {
    EXPECT_EQ(PendantKit::spinFrames(5, 3, 1), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(PendantKit::spinFrames(4, 2, -1), (std::vector<int>{2, 1, 0, -1}));
    EXPECT_TRUE(PendantKit::spinFrames(0, 2, 1).empty());
}

TEST(PendantPieces, ATorsionTwistsOneWayAndBackInNSteps) {
    // 30° on a 12-frame half turn: up to 2 frames; sin(π/4) × 2 = 1.41 rounds to 1.
    EXPECT_EQ(PendantKit::torsionFrames(8, 30, 1, 12), (std::vector<int>{0, 1, 2, 1, 0, -1, -2, -1}));
    // Direction -1 flips the sign of each step and leaves the timing alone.
    EXPECT_EQ(PendantKit::torsionFrames(8, 30, -1, 12), (std::vector<int>{0, -1, -2, -1, 0, 1, 2, 1}));
    // Halves round away from zero: 15° on 12 frames peaks at exactly ±1.
    EXPECT_EQ(PendantKit::torsionFrames(4, 15, 1, 12), (std::vector<int>{0, 1, 0, -1}));
    EXPECT_TRUE(PendantKit::torsionFrames(0, 30, 1, 12).empty());
    // Even counts only, since only they have a step at exactly half way, where the sine is back at
    // zero. The 40° on 24 frames peak at 40 / 180 × 24 = 5.33 frames, so a zero there is not just
    // a small swing rounded down.
    for (const int n : {8, 10, 12, 16}) {
        const auto frames = PendantKit::torsionFrames(n, 40, 1, 24);
        EXPECT_EQ(frames.front(), 0) << n;
        EXPECT_EQ(frames[n / 2], 0) << n;
    }
}

TEST(PendantPieces, TheSequinEntryIsTheFirstDictionaryNamedSequin) {
    // Each entry ahead of the match fails for a different reason: a bare string, a dictionary
    // without "event", an "event" that is a number, and another name. The n tells the first match
    // from the second.
    const base::Value events = *base::readJson(R"([
        "sequin",
        {"what": "sequin"},
        {"event": 4},
        {"event": "glint", "n": 1},
        {"event": "sequin", "n": 2},
        {"event": "sequin", "n": 3}
    ])");
    const base::Dict* found = PendantKit::sequinEntry(*events.array());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->find("n")->asNumber(), 2);
    EXPECT_EQ(PendantKit::sequinEntry(base::Array{}), nullptr);
    EXPECT_EQ(PendantKit::sequinEntry(base::Array{base::Dict{{"event", "glint"}}}), nullptr);
}

TEST(PendantPieces, AGlintIsAWarmStreakTrailingLeftOfAWhitePointInAHalo) {
    const double s = 1;
    const double scale = 2;
    const gfx::ImageRef glint = DecorFX::sprite(84 * s, scale, [&](gfx::BitmapContext& c, gfx::Point centre) {
        PendantKit::drawGlint(c, centre, s, scale);
    });
    ASSERT_TRUE(glint);
    ASSERT_EQ(glint->width(), 168);
    const int cx = 84, cy = 84;  // pixels
    // Offsets are in points with y pointing up, while image rows count downwards, hence the minus.
    // At scale 2, alpha(-8, 0) reads column 84 - 16 = 68 and alpha(0, 12) reads row 84 - 24 = 60.
    const auto alpha = [&](double dxPt, double dyPt) {
        return glint->color(cx + static_cast<int>(dxPt * scale), cy - static_cast<int>(dyPt * scale)).a;
    };
    EXPECT_GT(alpha(0, 0), 0.95);                  // the white point
    EXPECT_GT(glint->color(cx, cy).b, 0.9);        // white, not warm, at the core
    EXPECT_GT(alpha(3.5, 0), 0.08);                // the halo round it, fading out
    EXPECT_GT(alpha(0, 3.5), 0.08);
    EXPECT_LT(alpha(0, 12), 0.02);
    EXPECT_GT(alpha(-8, 0), 0.5);                  // the streak to the left ...
    EXPECT_GT(alpha(-8, 0), alpha(-30, 0));        // ... fading away from the centre
    EXPECT_LT(alpha(-8, 3), 0.05);                 // thin
    EXPECT_LT(alpha(12, 0), 0.02);                 // nothing trails to the right
    // The same pixel as alpha(-8, 0) above, 16 pixels being 8 points.
    const gfx::Color streak = glint->color(cx - 16, cy);
    EXPECT_GT(streak.r, streak.b + 0.05);          // warm
    ASSERT_TRUE(gfx::writePNG(*glint, testing_support::shotsDir("decor") / "glint.png"));
}

// Equal generator states after one choose and one nextUnit prove that exactly one number was used
// up. If a single name skipped its draw, everything drawn later from the same generator would
// shift with the length of the list.
TEST(EdgePieces, ChooseDrawsOnceForEveryNameEvenWhenThereIsOnlyOne) {
    SeededRandom a(42), b(42);
    EXPECT_EQ(EdgeKit::choose({"only"}, a), "only");
    b.nextUnit();
    EXPECT_EQ(a.s, b.s);
    SeededRandom c(42);
    EXPECT_EQ(EdgeKit::choose({}, c), std::nullopt);
    EXPECT_EQ(c.s, 42u);  // no draw
}

TEST(EdgePieces, ChooseGivesEveryNameAboutEqually) {
    SeededRandom rng(7);
    const std::vector<std::string> names{"a", "b", "c"};
    std::map<std::string, int> seen;
    // The expected count is 3000 / 3 = 1000 with a standard deviation of about 26, so the
    // tolerance of 120 is wide. The fixed seed makes the result repeatable.
    for (int i = 0; i < 3000; ++i) ++seen[*EdgeKit::choose(names, rng)];
    for (const auto& name : names) EXPECT_NEAR(seen[name], 1000, 120) << name;
}

TEST(EdgePieces, CleanKeepsKeyTimesIncreasingInsideTheCycle) {
    struct Case {
        Keys in, out;
        const char* why;
    };
    // Two limits apply. A time given as 23.99 or later is dropped, yet one pushed up by its
    // neighbour may stand at 23.991. In the last case 23.986 stays, the second becomes 23.991, and
    // the third would need 23.996, past 23.995, so it goes.
    const Case cases[] = {
        {{}, {}, "nothing stays nothing"},
        {{{5, 1}, {5, 2}}, {{5, 1}, {5.005, 2}}, "equal times come out 0.005 apart in input order"},
        {{{-3, 1}, {2, 2}}, {{-0.995, 1}, {2, 2}}, "a first pair at -3 moves to -0.995"},
        {{{4, 1}, {1, 2}, {2, 3}}, {{1, 2}, {2, 3}, {4, 1}}, "pairs are sorted by time"},
        {{{23.99, 1}, {24.5, 2}, {3, 3}}, {{3, 3}}, "times of 23.99 or more are dropped"},
        {{{23.986, 1}, {23.986, 2}, {23.986, 3}}, {{23.986, 1}, {23.991, 2}}, "pushed past 23.995: dropped"},
    };
    for (const Case& c : cases) {
        const Keys got = EdgeKit::clean(c.in);
        // Has to stop the test on a mismatch, because the loop below indexes c.out by the length
        // of the result.
        ASSERT_EQ(got.size(), c.out.size()) << c.why;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.out[i].first, 1e-9) << c.why;
            EXPECT_EQ(got[i].second, c.out[i].second) << c.why;
        }
    }
}

}  // namespace
}  // namespace tessaline
