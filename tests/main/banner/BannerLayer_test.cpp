// The banner layer's rebuilds: the key, what changes it and what does not, the generation,
// clearing, where the banner and its ink stand, the epoch of the style, the build's log line and
// a text mask that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "main/banner/BannerStyles.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/layers/Renderer.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

using Range = BannerLayer::Range;

// One call of update(), as a value the tests vary field by field.
using Args = BannerLayer::Args;
// The starting point the tests alter. Its zone ends are fractions on purpose, so that cutting them
// to whole points for the key (100 and 300) can be told apart from using them as they are for the
// layout.
const Args kHi{.text = "Hi",
               .style = BannerStyle::neon,
               .zone = Range{100.7, 300.2},
               .baseY = 0,
               .barH = 24,
               .scale = 2};

void updateWith(BannerLayer& banner, const Args& a) {
    banner.update(a.text, a.style, a.zone, a.baseY, a.barH, a.scale, a.altNeon, a.lightBar);
}

class BannerLayerTest : public testing_support::ManualTimeTest {
  protected:
    // The base fixture is set up first, and in TearDown it is taken down before the log is
    // reloaded, so the log does not go on with what it held during the test. The switches are
    // static and shared by the whole process, so they are reset at both ends: a test that fails
    // halfway cannot pass its setting on to the next.
    void SetUp() override {
        ManualTimeTest::SetUp();
        Log::reloadForTesting();
        DevSim::resetForTesting();
        resetSwitches();
    }
    void TearDown() override {
        resetSwitches();
        DevSim::resetForTesting();
        ManualTimeTest::TearDown();
        Log::reloadForTesting();
    }
    static void resetSwitches() {
        BannerLayer::devReduceMotion() = false;
        BannerLayer::devQuiet() = false;
        BannerLayer::devIgnite() = true;
    }
    // Messages of the log that start with "banner:", in the log's order. With no log file the list
    // is empty, so a test that expects no lines would also pass then.
    std::vector<std::string> bannerLines() const {
        std::vector<std::string> out;
        if (auto url = Log::url())
            for (const std::string& line : testing_support::logMessages(*url))
                if (line.rfind("banner:", 0) == 0) out.push_back(line);
        return out;
    }

    // The framework makes a new fixture for each test, so this banner starts with generation 0 and
    // an empty key.
    std::shared_ptr<BannerLayer> banner = std::make_shared<BannerLayer>();
};

struct KeyRow {
    const char* sentence;
    Args args;
    bool reduced;
    std::string key;
};

TEST_F(BannerLayerTest, TheKeyJoinsTheInputsThatMatter) {
    Args flags = kHi;
    flags.altNeon = flags.lightBar = true;
    flags.scale = 1.5;
    Args negative = kHi;
    // Cutting toward zero turns −0.5 into 0 and 50.9 into 50. Rounding down would give −1 for the
    // first, and rounding to the nearest 51 for the second.
    negative.zone = Range{-0.5, 50.9};
    negative.style = BannerStyle::pixel;
    negative.barH = 37;
    Args none = kHi;
    none.zone.reset();
    const KeyRow rows[] = {
        {"zone ends are cut to whole points, bar and scale are written as decimals", kHi, false,
         "Hi|neon|100|300|24.0|2.0|false|false|false"},
        {"the colour flags and reduced motion are true or false", flags, true,
         "Hi|neon|100|300|24.0|1.5|true|true|true"},
        {"a zone end below zero is cut toward zero", negative, false,
         "Hi|pixel|0|50|37.0|2.0|false|false|false"},
        {"no zone writes both ends as a dash", none, false,
         "Hi|neon|-|-|24.0|2.0|false|false|false"},
    };
    for (const KeyRow& row : rows) {
        const Args& a = row.args;
        EXPECT_EQ(BannerLayer::rebuildKey(a.text, a.style, a.zone, a.barH, a.scale, a.altNeon,
                                          a.lightBar, row.reduced),
                  row.key)
            << row.sentence;
    }
    // The rows call rebuildKey() directly; this shows that update() stores the same key and that
    // the first build takes the generation from 0 to 1.
    updateWith(*banner, kHi);
    EXPECT_EQ(banner->key(), "Hi|neon|100|300|24.0|2.0|false|false|false");
    EXPECT_EQ(banner->generation(), 1u);
}

struct ChangeRow {
    const char* sentence;
    std::function<void(Args&)> change;
    bool rebuilds;
};

TEST_F(BannerLayerTest, OnlyAChangeOfAnInputOtherThanTheBaseLineRebuilds) {
    const ChangeRow rows[] = {
        {"the same arguments again", [](Args&) {}, false},
        {"another base line", [](Args& a) { a.baseY = 7; }, false},
        {"a zone end moved within its whole point (100.7 to 100.2)",
         [](Args& a) { a.zone->lower = 100.2; }, false},
        {"a zone end moved across a whole point (100.7 to 99.9)",
         [](Args& a) { a.zone->lower = 99.9; }, true},
        {"another text", [](Args& a) { a.text = "Ho"; }, true},
        {"another style", [](Args& a) { a.style = BannerStyle::chrome; }, true},
        {"another bar height", [](Args& a) { a.barH = 37; }, true},
        {"another scale", [](Args& a) { a.scale = 1; }, true},
        {"the second neon colours", [](Args& a) { a.altNeon = true; }, true},
        {"a light bar", [](Args& a) { a.lightBar = true; }, true},
    };
    for (const ChangeRow& row : rows) {
        // A new layer per row, so the first update is generation 1 and the second gives 2 exactly
        // when the row's change alters the key.
        auto layer = std::make_shared<BannerLayer>();
        updateWith(*layer, kHi);
        const auto frame = layer->frame();
        const auto content = layer->content();
        Args changed = kHi;
        row.change(changed);
        updateWith(*layer, changed);
        EXPECT_EQ(layer->generation(), row.rebuilds ? 2u : 1u) << row.sentence;
        // The content is compared by identity: a rebuild puts in a new layer, while a skipped one
        // must leave the old layer in place.
        EXPECT_EQ(layer->content() != content, row.rebuilds) << row.sentence;
        ASSERT_TRUE(layer->lastArgs()) << row.sentence;
        // The arguments are stored even when the key is unchanged. The base line is not part of
        // the key, so a call with baseY 7 is remembered here while the frame stays where the last
        // rebuild put it.
        EXPECT_EQ(layer->lastArgs()->baseY, changed.baseY) << "every call is remembered";
        if (!row.rebuilds) {
            EXPECT_EQ(layer->frame(), frame) << row.sentence << ": not moved";
        }
    }
}

TEST_F(BannerLayerTest, SwitchingReduceMotionRebuildsWithTheSameArguments) {
    updateWith(*banner, kHi);
    EXPECT_FALSE(banner->builtReduced());
    BannerLayer::devReduceMotion() = true;
    // The switch is not an argument of update(), so flipping it has no effect until the next call.
    // That call reads it into the last field of the key, which is what makes equal arguments
    // rebuild.
    updateWith(*banner, *banner->lastArgs());
    EXPECT_EQ(banner->generation(), 2u);
    EXPECT_TRUE(banner->builtReduced());
    EXPECT_EQ(banner->key(), "Hi|neon|100|300|24.0|2.0|false|false|true");
}

struct EmptyRow {
    const char* sentence;
    std::function<void(Args&)> change;
};

TEST_F(BannerLayerTest, NothingToShowClearsTheBannerAndStillCountsAsARebuild) {
    const EmptyRow rows[] = {
        {"an empty text", [](Args& a) { a.text = ""; }},
        {"a text of spaces", [](Args& a) { a.text = "    "; }},
        {"a text of line breaks and tabs", [](Args& a) { a.text = "\n\t \n"; }},
        {"a zone 30 points wide", [](Args& a) { a.zone = Range{100, 130}; }},
        {"no zone", [](Args& a) { a.zone.reset(); }},
        {"a bar height that is no number", [](Args& a) { a.barH = std::nan(""); }},
    };
    // Each row first shows "Hi" and then takes it away, so the zero frame and the empty fields are
    // the work of the clearing and not the state of a new layer. The NaN row matters because NaN
    // compares false with any number: a plain test for a height of zero or less would let it
    // through.
    for (const EmptyRow& row : rows) {
        auto layer = std::make_shared<BannerLayer>();
        updateWith(*layer, kHi);
        ASSERT_TRUE(layer->inkRange());
        Args empty = kHi;
        row.change(empty);
        updateWith(*layer, empty);
        EXPECT_EQ(layer->generation(), 2u) << row.sentence;
        EXPECT_EQ(layer->frame(), gfx::Rect{}) << row.sentence << ": zero frame";
        EXPECT_TRUE(layer->sublayers().empty()) << row.sentence;
        EXPECT_EQ(layer->shownText(), "") << row.sentence;
        EXPECT_FALSE(layer->inkRange()) << row.sentence;
        EXPECT_FALSE(layer->zone()) << row.sentence;
        EXPECT_FALSE(layer->builtStyle()) << row.sentence;
    }
}

TEST_F(BannerLayerTest, TheBannerIsEightyPointsWiderThanItsContentAndCentredInTheZone) {
    Args a = kHi;
    a.baseY = 5;
    updateWith(*banner, a);
    const auto content = banner->content();
    ASSERT_TRUE(content);
    const gfx::Rect frame = banner->frame();
    const gfx::Rect art = content->frame();
    EXPECT_DOUBLE_EQ(frame.width(), art.width() + 80);
    EXPECT_DOUBLE_EQ(frame.height(), 24);
    EXPECT_DOUBLE_EQ(frame.minY(), 5) << "the banner stands on the base line";
    EXPECT_DOUBLE_EQ(art.minX(), 40);
    // The 80 extra points are 40 on each side, so the content's left edge in the bar is the
    // frame's edge plus 40. The zone's middle is (100.7 + 300.2) / 2 = 200.45, from the uncut
    // ends, and the edge is rounded to a whole point. Content 50 wide would start at 200.45 − 25 =
    // 175.45, so at 175, with the frame at 135.
    const double x0 = frame.minX() + 40;
    EXPECT_DOUBLE_EQ(x0, std::round(200.45 - art.width() / 2)) << "centred in the zone";
    ASSERT_TRUE(banner->inkRange());
    // The ink range leaves out the pad at both ends of the content. With content 50 wide at 175 it
    // would run from 187 to 213.
    EXPECT_DOUBLE_EQ(banner->inkRange()->lower, x0 + 12) << "neon's pad is 12";
    EXPECT_DOUBLE_EQ(banner->inkRange()->upper, x0 + art.width() - 12);
    EXPECT_TRUE(banner->masksToBounds());
    EXPECT_EQ(banner->shownText(), "Hi");
    EXPECT_EQ(banner->zone(), kHi.zone);
    EXPECT_EQ(banner->builtStyle(), BannerStyle::neon);
    EXPECT_DOUBLE_EQ(banner->barHeight(), 24);
}

// Rows of the banner's picture whose alpha is at least half: their middle, in points from the
// bar's bottom.
double inkMiddle(const gfx::Image& image, double scale) {
    // −1 means that no inked row has been found yet. An image without ink ends as (48 + 0.5) / 2 =
    // 24.25 for a 24-point bar at scale 2, far from the expected 12, so a blank banner fails the
    // test too.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (alphaAt(image, x, y) >= 128) {
                // Rows are visited from the top down, so the first hit fixes `top` and the last
                // one leaves its row in `bottom`.
                if (top < 0) top = y;
                bottom = y;
            }
    // The 1 is added because the last row reaches to its lower edge. With 48 pixel rows at scale 2
    // and ink in rows 12 to 35, the middle is (12 + 35 + 1) / 2 = 24 from the top, and (48 − 24) /
    // 2 = 12 points from the bottom.
    return (image.height() - (top + bottom + 1) / 2.0) / scale;
}

// Styles whose look spreads evenly around the letters (no drop shadow below them).
TEST_F(BannerLayerTest, TheInkIsCentredVerticallyOnTheBar) {
    for (const BannerStyle style :
         {BannerStyle::neon, BannerStyle::meme, BannerStyle::chrome, BannerStyle::hand}) {
        for (const double bar : {24.0, 37.0}) {
            Args a = kHi;
            a.text = "Hello, Tessa";
            a.style = style;
            a.barH = bar;
            // One banner serves all the combinations. Style or bar height differs from the call
            // before, so the key changes and the picture is built anew.
            updateWith(*banner, a);
            const auto image = layers::Renderer::renderImage(*banner, 2, {.animations = false});
            ASSERT_TRUE(image);
            // The tolerance of one point is two device pixels at this scale.
            EXPECT_NEAR(inkMiddle(*image, 2), bar / 2, 1.0) << style.id() << " on " << bar;
        }
    }
}

TEST_F(BannerLayerTest, MemeShowsTheTextInCapitals) {
    Args a = kHi;
    // The outer blanks are trimmed and the inner one stays. The Cyrillic word shows that capitals
    // must work beyond ASCII, where a change byte by byte would leave it small.
    a.text = "  привет, tessa ";
    a.style = BannerStyle::meme;
    updateWith(*banner, a);
    EXPECT_EQ(banner->shownText(), "ПРИВЕТ, TESSA");
}

TEST_F(BannerLayerTest, TheEpochSurvivesRebuildsOfTheSameStyleAndRestartsWithAnother) {
    const double start = clock().mediaTime();
    updateWith(*banner, kHi);
    ASSERT_TRUE(banner->epoch());
    // The epoch is a style together with the time at which it began. The manual clock moves in
    // advance() alone, so the times can be compared exactly.
    EXPECT_DOUBLE_EQ(banner->epoch()->t, start);
    advance(5);
    Args moved = kHi;
    moved.zone = Range{140, 330};
    updateWith(*banner, moved);
    EXPECT_EQ(banner->generation(), 2u);
    EXPECT_DOUBLE_EQ(banner->epoch()->t, start) << "the neon keeps its phase";
    advance(2);
    moved.style = BannerStyle::chrome;
    updateWith(*banner, moved);
    EXPECT_EQ(banner->epoch()->style, BannerStyle::chrome);
    // 5 + 2 seconds have passed since the start, and the new style begins at the moment of its own
    // build.
    EXPECT_DOUBLE_EQ(banner->epoch()->t, start + 7);
    advance(1);
    updateWith(*banner, kHi);
    EXPECT_EQ(banner->epoch()->style, BannerStyle::neon);
    // The earlier neon epoch is not kept while another style is shown: 5 + 2 + 1 = 8 seconds after
    // the start, neon begins afresh.
    EXPECT_DOUBLE_EQ(banner->epoch()->t, start + 8) << "back to neon starts it again";
}

TEST_F(BannerLayerTest, TheBuildIsLoggedOneAndAHalfSecondsLater) {
    updateWith(*banner, kHi);
    // 1.4 seconds is just short of the delay of 1.5; the next 0.2 brings the clock to 1.6, past
    // it.
    advance(1.4);
    EXPECT_TRUE(bannerLines().empty());
    advance(0.2);
    const std::string font = BannerStyles::fontNames(BannerStyle::neon).front();
    ASSERT_EQ(banner->glyphs().size(), 2u);
    const gfx::Rect ink = banner->glyphs().front().ink;
    // The log line gives the ends of the ink cut to whole points, so the expected text is cut the
    // same way, from the first letter's ink.
    const std::string inkText = std::to_string(static_cast<int>(ink.minY())) + "…" +
                                std::to_string(static_cast<int>(ink.maxY()));
    // Comparing the whole list also shows that the build wrote a single line.
    EXPECT_EQ(bannerLines(),
              std::vector<std::string>{"banner: neon font=" + font +
                                       " 16 letters=2 cut=0.0 ms ink " + inkText + " bar 24"})
        << "a bar 24 high gives neon at 16 points; the manual clock stands still while cutting";
}

TEST_F(BannerLayerTest, OfABurstOfRebuildsOnlyTheLastIsLogged) {
    updateWith(*banner, kHi);
    advance(0.5);
    Args tall = kHi;
    tall.barH = 37;
    updateWith(*banner, tall);
    advance(0.5);
    Args pixel = tall;
    pixel.style = BannerStyle::pixel;
    updateWith(*banner, pixel);
    // The builds came at 0, 0.5 and 1.0 seconds, so their lines would be due at 1.5, 2.0 and 2.5.
    // At the end the clock is at 4.0, past them all, and a single line means that a later build
    // drops the one still waiting.
    advance(3);
    const auto lines = bannerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().rfind("banner: pixel font=", 0), 0u) << lines.front();
    EXPECT_NE(lines.front().find(" bar 37"), std::string::npos) << lines.front();
}

TEST_F(BannerLayerTest, AQuietBannerLogsNothing) {
    BannerLayer::devQuiet() = true;
    updateWith(*banner, kHi);
    // The switch is turned back before the line is due, so the silence shows that it is read when
    // the build schedules its line and not when the delay ends.
    BannerLayer::devQuiet() = false;
    advance(2);
    EXPECT_TRUE(bannerLines().empty()) << "quiet when the line was scheduled";
}

TEST_F(BannerLayerTest, ATextMaskThatCannotBeMadeShowsNothingAndKeepsItsKey) {
    updateWith(*banner, kHi);
    // Lets the line of the first build come out, so that it is known to be the first of the two
    // counted further down.
    advance(2);
    ASSERT_EQ(bannerLines().size(), 1u);
    const gfx::Rect frame = banner->frame();
    Args huge = kHi;
    // A bar 24 points high would need 24,000 pixel rows at this scale.
    huge.scale = 1000;  // far more pixels than a bitmap may have
    updateWith(*banner, huge);
    EXPECT_TRUE(banner->sublayers().empty());
    // Unlike an empty text, which sets the frame to zero, a failed mask takes away the sublayers
    // and the ink range but leaves the frame.
    EXPECT_EQ(banner->frame(), frame) << "the frame stays";
    EXPECT_FALSE(banner->inkRange());
    EXPECT_NE(banner->key(), "") << "kept: the same arguments would fail again";
    const auto failed = banner->generation();
    EXPECT_EQ(failed, 2u);
    // The stage updates on every re-synchronisation: a repeat costs nothing and leaves the
    // generation alone, so the pet's letters game is not stopped over and over.
    for (int i = 0; i < 5; ++i) updateWith(*banner, huge);
    EXPECT_EQ(banner->generation(), failed);
    advance(2);
    const auto lines = bannerLines();
    ASSERT_EQ(lines.size(), 2u) << "the failure is logged once; no build line";
    EXPECT_EQ(lines.back(), "banner: neon no text mask at 16 pt, scale 1000.0");
    // Going back to kHi changes the key, so it builds, and the huge arguments after it differ from
    // the stored key again. The failure is held by that key alone, so the second attempt is made
    // and raises the generation once more.
    updateWith(*banner, kHi);
    EXPECT_TRUE(banner->content()) << "shown again";
    EXPECT_EQ(banner->generation(), failed + 1);
    updateWith(*banner, huge);
    EXPECT_EQ(banner->generation(), failed + 2) << "a new key tries again";
    advance(2);
    const auto again = bannerLines();
    EXPECT_EQ(std::count(again.begin(), again.end(), lines.back()), 2) << "and says so again";
}

TEST_F(BannerLayerTest, APresentationCopyCarriesNoneOfTheBannersState) {
    updateWith(*banner, kHi);
    // The cast gives null if presentation() returns a plain layer, so the copy must be a
    // BannerLayer itself. It takes over the frame, but its generation, key and ink range are those
    // of a banner that has not been updated, so they cannot be read from the copy.
    const auto copy = std::dynamic_pointer_cast<BannerLayer>(banner->presentation());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frame(), banner->frame());
    EXPECT_EQ(copy->generation(), 0u);
    EXPECT_EQ(copy->key(), "");
    EXPECT_FALSE(copy->inkRange());
}

}  // namespace
}  // namespace tessaline::testing
