// The banner's animations: the seed of a text, the random stream, the neon flicker's tracks
// (the same for the same text, the whole-sign stutter at every fifth event from the fourth,
// longer gaps for short texts) and their animations, the hum, drift and sheen on a built banner,
// each neon letter's own flicker and the ignition of the letters that are new, none of them with
// reduced motion, and a film of the neon sign lighting up and of the chrome sheen to look at
// (shots/banner/banner-life.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "main/banner/BannerLife.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

using namespace BannerArt;

struct SeedRow {
    const char* sentence;
    std::string text;
    std::uint64_t seed;
};

// FNV-1a xors each unit into the hash and then multiplies by the prime. The unit here is a scalar,
// so Ж goes in once as 0x416, where its UTF-8 form would go in as two bytes. The fixed values also
// hold the seed constant from run to run, which std::hash does not promise.
TEST(BannerLife, TheSeedIsFnv1aOverWholeUnicodeScalars) {
    const SeedRow rows[] = {
        {"the empty text gives the offset basis", "", 0xCBF29CE484222325ULL},
        {"one ASCII letter", "a", 0xAF63DC4C8601EC8CULL},
        {"two letters", "Hi", 0x09275F07B5BB95BAULL},
        {"a Cyrillic letter counts as its scalar U+0416, not two bytes", "Ж",
         0xAF67CB4C86089BA9ULL},
        {"an emoji counts as one scalar, not a surrogate pair", "🎉", 0xB111444C88DB9444ULL},
    };
    for (const SeedRow& row : rows) EXPECT_EQ(stableSeed(row.text), row.seed) << row.sentence;
}

// The expected numbers pin the whole stream. A change to a constant or to the order of steps would
// give every text another flicker.
TEST(BannerLife, TheRandomStreamIsSplitMix64) {
    BannerRandom random{1234567};
    EXPECT_EQ(random.next(), 6457827717110365317ULL);
    EXPECT_EQ(random.next(), 3203168211198807973ULL);
    EXPECT_EQ(random.next(), 9817491932198370423ULL);
    // A zero seed needs no special case, because SplitMix64 adds its increment before it mixes.
    BannerRandom zero{0};
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFULL);
    // Two streams with one seed: b gives the raw number from which the expected draw of a is
    // worked out.
    BannerRandom a{42};
    BannerRandom b{42};
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly, and the factor 2^-53
    // brings them into the range from 0 up to but not including 1.
    const double unit = static_cast<double>(b.next() >> 11) * 0x1.0p-53;
    EXPECT_DOUBLE_EQ(a.next(2, 5), 2 + 3 * unit) << "a uniform draw uses the top 53 bits";
}

TEST(BannerLife, TheSameTextGivesTheSameTracksAndAnotherTextOthers) {
    const NeonTracks once = neonTracks("Tessaline", 9);
    const NeonTracks again = neonTracks("Tessaline", 9);
    EXPECT_EQ(once.letters, again.letters);
    EXPECT_EQ(once.sign, again.sign);
    // Both calls ask for nine letters, so the difference can only come from the text.
    EXPECT_NE(neonTracks("Tessaline!", 9).letters, once.letters) << "one more character";
    ASSERT_EQ(once.letters.size(), 9u);
    for (const Track& track : once.letters) {
        ASSERT_FALSE(track.empty());
        // Each track opens with the letter fully lit at time 0; its events follow from index 1 on.
        EXPECT_EQ(track.front(), (TrackPoint{0, 1}));
        for (std::size_t i = 1; i < track.size(); ++i)
            EXPECT_LE(track[i - 1].t, track[i].t) << "times rise";
        // Strictly less, because trackAnimation() puts its own closing key at the very end of the
        // cycle.
        EXPECT_LT(track.back().t, kFlickerCycle);
    }
}

// The whole-sign stutters of the sign track: their start times.
std::vector<double> stutters(const Track& sign) {
    std::vector<double> starts;
    // After the opening point the sign track holds five points for each stutter, so the starts lie
    // at 1, 6, 11 and so on. With 11 points the loop takes 1 and 6 and stops, as a stutter from 11
    // would not be whole.
    for (std::size_t i = 1; i + 4 < sign.size(); i += 5) starts.push_back(sign[i].t);
    return starts;
}

TEST(BannerLife, EveryFifthEventFromTheFourthIsAStutterOfTheWholeSign) {
    // One letter falls under the longer gaps for short texts, four is the first count with normal
    // gaps, and twelve is more than the text has characters.
    for (const int letters : {1, 4, 12}) {
        const NeonTracks tracks = neonTracks("Hello, bar", letters);
        // The one taken off is the opening point at time 0.
        ASSERT_EQ((tracks.sign.size() - 1) % 5, 0u) << "only whole stutters on the sign";
        const auto starts = stutters(tracks.sign);
        // Stutters are the fourth event, the ninth and so on, so two of them mean that the cycle
        // holds at least nine events even with the long gaps of a single letter.
        ASSERT_GE(starts.size(), 2u) << letters << " letters";
        for (const double o : starts) {
            // The sign dips to 0.35, recovers, dips to 0.6 and is lit again within 0.2 s. A
            // stutter at 10 s has its points at 10, 10.03, 10.08, 10.15 and 10.2.
            const Track stutter{{o, 1}, {o + 0.03, 0.35f}, {o + 0.08, 1}, {o + 0.15, 0.6f},
                                {o + 0.2, 1}};
            const auto at = std::find(tracks.sign.begin(), tracks.sign.end(), stutter.front());
            ASSERT_NE(at, tracks.sign.end());
            EXPECT_TRUE(std::equal(stutter.begin(), stutter.end(), at)) << "sign at " << o;
            // The stutter is written into the letters' tracks as well as the sign's, since each
            // letter flickers by its own animation and would otherwise stay lit through it.
            for (const Track& letter : tracks.letters) {
                const auto in = std::find(letter.begin(), letter.end(), stutter.front());
                ASSERT_NE(in, letter.end()) << "every letter stutters at " << o;
                EXPECT_TRUE(std::equal(stutter.begin(), stutter.end(), in));
            }
        }
    }
}

// When the first two events start: the two earliest first events of the letters.
std::pair<double, double> firstEvents(const NeonTracks& tracks) {
    // Index 1 is a letter's first event, and letters without one are left out. The second smallest
    // time is the sign's second event as long as the first two fall on different letters. at()
    // throws if fewer than two letters have an event.
    std::vector<double> first;
    for (const Track& track : tracks.letters)
        if (track.size() > 1) first.push_back(track[1].t);
    std::sort(first.begin(), first.end());
    return {first.at(0), first.at(1)};
}

TEST(BannerLife, ThreeLettersOrFewerWaitLongerBetweenEvents) {
    // The first event draws the same numbers for three letters as for four, so only the gap
    // factor tells their second events apart.
    const auto [o0Short, o1Short] = firstEvents(neonTracks("Hello", 3));
    const auto [o0Long, o1Long] = firstEvents(neonTracks("Hello", 4));
    EXPECT_DOUBLE_EQ(o0Short, o0Long);
    EXPECT_GE(o0Long, 0.8);
    EXPECT_LT(o0Long, 2.2);
    // Where four letters would wait 5 s between the two events, three wait 7 s.
    EXPECT_NEAR(o1Short - o0Short, 1.4 * (o1Long - o0Long), 1e-9);
}

TEST(BannerLife, ATrackBecomesARepeatingOpacityAnimationOverFortySevenSeconds) {
    // A copy and not a reference, since the tracks it is taken from are a temporary that is gone
    // after this line.
    const Track track = neonTracks("Hi", 2).letters[0];
    const layers::KeyframeAnimation animation = trackAnimation(track, 123);
    EXPECT_EQ(animation.keyPath, "opacity");
    EXPECT_DOUBLE_EQ(animation.duration, 47);
    EXPECT_EQ(animation.repeatCount, layers::kForever);
    EXPECT_DOUBLE_EQ(animation.beginTime, 123);
    // One key more than the track has points: the closing key at 47 s. It is lit like the first
    // one, so the repeat shows no jump.
    ASSERT_EQ(animation.values.size(), track.size() + 1);
    ASSERT_EQ(animation.keyTimes.size(), track.size() + 1);
    EXPECT_DOUBLE_EQ(animation.keyTimes.back(), 1);
    EXPECT_DOUBLE_EQ(std::get<double>(animation.values.back()), 1) << "the cycle ends lit";
    for (std::size_t i = 0; i < track.size(); ++i) {
        // Key times are fractions of the cycle, so a point at 23.5 s becomes 0.5.
        EXPECT_DOUBLE_EQ(animation.keyTimes[i], track[i].t / 47);
        EXPECT_DOUBLE_EQ(std::get<double>(animation.values[i]), track[i].opacity);
    }
}

TEST(BannerLife, NeonLifeHasOneFlickerPerLetterASignAndAHum) {
    // Asks for no letters at all, to reach the lower limit of one.
    const NeonLife life = neonLife("Hi", 0, 50);
    EXPECT_EQ(life.letters.size(), 1u) << "at least one letter";
    ASSERT_TRUE(life.sign);
    ASSERT_TRUE(life.hum);
    EXPECT_DOUBLE_EQ(life.hum->duration, 6.1);
    EXPECT_DOUBLE_EQ(life.hum->beginTime, 50);
    EXPECT_EQ(life.hum->repeatCount, layers::kForever);
}

// Unlike the fixture of the letter motions it leaves the ignition switch alone, so neon letters
// light up here when they are new. The base class sets up first and the log is reloaded last, in
// the same order as there.
class BannerLifeLayerTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        Log::reloadForTesting();
        DevSim::resetForTesting();
        BannerLayer::devReduceMotion() = false;
    }
    void TearDown() override {
        BannerLayer::devReduceMotion() = false;
        DevSim::resetForTesting();
        ManualTimeTest::TearDown();
        Log::reloadForTesting();
    }
    // The text has ten characters but gives nine letters, as the space gets no actor.
    std::shared_ptr<BannerLayer> build(BannerStyle style) {
        auto banner = std::make_shared<BannerLayer>();
        banner->update("Hello, bar", style, BannerLayer::Range{0, 300}, 0, 24, 2, false, false);
        return banner;
    }
};

// Every layer of a tree that carries an animation under `key`.
int countKey(const layers::Layer& layer, const std::string& key) {
    int n = layer.animation(key) ? 1 : 0;
    for (const auto& sub : layer.sublayers()) n += countKey(*sub, key);
    // A mask is not among the sublayers, so an animation on it would be missed without this step.
    if (layer.mask()) n += countKey(*layer.mask(), key);
    return n;
}

// The expected total is perLetter times the number of letters, plus once. For the neon flicker
// that is 2 × 9 + 0 = 18 layers, for the hum 0 × 9 + 1 = 1.
struct MotionRow {
    BannerStyle style;
    std::string key;
    int perLetter;  // layers with the key per letter actor
    int once;       // and beside the letters
};

TEST_F(BannerLifeLayerTest, EachStyleAnimatesAsItsOwnAndNothingMovesWithReducedMotion) {
    const MotionRow rows[] = {
        {BannerStyle::neon, "hum", 0, 1},    {BannerStyle::neon, "life", 2, 0},
        {BannerStyle::neon, "neon.ignite", 1, 0},
        {BannerStyle::rainbow, "run", 1, 0}, {BannerStyle::chrome, "sheen", 1, 0},
        {BannerStyle::retro, "life", 0, 0},  {BannerStyle::hand, "life", 0, 0},
    };
    for (const MotionRow& row : rows) {
        // The row before left Reduce Motion on, so it is switched off before the next banner is
        // built.
        BannerLayer::devReduceMotion() = false;
        auto banner = build(row.style);
        ASSERT_TRUE(banner->content()) << row.style.id();
        EXPECT_EQ(banner->actors().size(), 9u) << row.style.id() << ": cut into letters";
        EXPECT_EQ(countKey(*banner, row.key),
                  row.perLetter * static_cast<int>(banner->actors().size()) + row.once)
            << row.style.id() << " " << row.key;
        // Switched before a second banner is built; the first one has been counted already and is
        // not looked at again.
        BannerLayer::devReduceMotion() = true;
        auto still = build(row.style);
        EXPECT_FALSE(still->hasAnimations() || countKey(*still, row.key) > 0)
            << row.style.id() << " " << row.key << " with reduced motion";
    }
}

TEST_F(BannerLifeLayerTest, TheAnimationsBeginAtTheEpochAndKeepItAcrossRebuilds) {
    auto banner = build(BannerStyle::neon);
    const double t0 = banner->epoch()->t;
    EXPECT_DOUBLE_EQ(banner->content()->animation("hum")->beginTime, t0);
    advance(3);
    // The zone moves 20 points to the right and the text stays, which is enough for a rebuild. The
    // hum still begins at t0, so after these 3 s it goes on 3 s into its run and does not start
    // over.
    banner->update("Hello, bar", BannerStyle::neon, BannerLayer::Range{20, 320}, 0, 24, 2, false,
                   false);
    EXPECT_EQ(banner->generation(), 2u);
    EXPECT_DOUBLE_EQ(banner->content()->animation("hum")->beginTime, t0) << "same phase";
}

// The letters (left to right) that carry an ignition.
std::vector<int> ignited(const BannerLayer& banner) {
    std::vector<int> out;
    for (std::size_t k = 0; k < banner.actors().size(); ++k)
        if (banner.actors()[k]->inner->animation("neon.ignite")) out.push_back(static_cast<int>(k));
    return out;
}

TEST_F(BannerLifeLayerTest, EachNeonLetterFlickersOnItsOwnAndOnlyNewLettersIgnite) {
    auto banner = std::make_shared<BannerLayer>();
    const BannerLayer::Range zone{0, 300};
    // Starts in chrome so that the change to neon comes with the same text: the letters count as
    // new because of the style alone.
    banner->update("Hi yo", BannerStyle::chrome, zone, 0, 24, 2, false, false);
    banner->update("Hi yo", BannerStyle::neon, zone, 0, 24, 2, false, false);
    ASSERT_EQ(banner->actors().size(), 4u);
    EXPECT_EQ(ignited(*banner), (std::vector<int>{0, 1, 2, 3})) << "from chrome every letter";
    EXPECT_EQ(banner->letterLife().size(), 4u);
    // Worked out apart from the banner with the same text, count and epoch, so the key times must
    // agree exactly. Both sides are looked up by raw, not by the position from left to right.
    const NeonLife life = neonLife("Hi yo", 4, banner->epoch()->t);
    for (const auto& actor : banner->actors()) {
        const auto& flicker = banner->letterLife().at(actor->raw);
        for (const auto& slice : actor->slices) EXPECT_EQ(slice->animation("life")->beginTime,
                                                          flicker->beginTime);
        // The cast gives null for an animation of another kind, which the ASSERT below catches
        // before the key times are read.
        const auto* own = dynamic_cast<const layers::KeyframeAnimation*>(flicker.get());
        const auto* expected = dynamic_cast<const layers::KeyframeAnimation*>(
            life.letters[static_cast<std::size_t>(actor->raw)].get());
        ASSERT_TRUE(own && expected);
        EXPECT_EQ(own->keyTimes, expected->keyTimes) << "letter " << actor->raw;
    }
    // The first four letters match the old text, so only index 4 is new.
    banner->update("Hi yoo", BannerStyle::neon, zone, 0, 24, 2, false, false);
    EXPECT_EQ(ignited(*banner), (std::vector<int>{4})) << "one more letter lights alone";
    // Letters are compared from the front and only up to the first difference. The a at index 1
    // differs, so y, o and o light again although they were there before.
    banner->update("Ha yoo", BannerStyle::neon, zone, 0, 24, 2, false, false);
    EXPECT_EQ(ignited(*banner), (std::vector<int>{1, 2, 3, 4})) << "after the shared H";
    BannerLayer::devIgnite() = false;
    banner->update("Hu", BannerStyle::neon, zone, 0, 24, 2, false, false);
    // Put back here because TearDown does not touch this switch, and later tests need it on.
    BannerLayer::devIgnite() = true;
    EXPECT_TRUE(ignited(*banner).empty()) << "ignition switched off";
}

// Frames `first` … `first` + 3 of a banner, `step` seconds apart from its epoch, as one row of
// the sheet; returns them.
std::vector<gfx::ImageRef> filmRow(gfx::BitmapContext& sheet, const BannerLayer& banner, int row,
                                   int first, double step) {
    std::vector<gfx::ImageRef> frames;
    const double w = banner.bounds().width();
    const double h = banner.bounds().height();
    for (int k = 0; k < 4; ++k) {
        // The frame number counts on from row to row: with a step of 0.25 the second row starts at
        // frame 4, which is 1 s after the epoch.
        const double t = banner.epoch()->t + step * (first + k);
        frames.push_back(layers::Renderer::renderImage(banner, 2, {.mediaTime = t}));
        // A failed render ends the row with a null frame at its end; the caller's checks on count
        // and content then stop the test.
        if (!frames.back()) return frames;
        // The sheet's y axis points up, so rows are counted down from the top. With banners 24
        // high on a sheet 126 high, row 0 lies at 96 and row 3 at 6, each with a gap of 6.
        const gfx::Rect at{6 + (w + 6) * k, sheet.size().height - (h + 6) * (row + 1), w, h};
        sheet.setFillColor(gfx::Color::hex(0x1E2030));
        sheet.fillRect(at);
        sheet.drawImage(*frames.back(), at);
    }
    return frames;
}

TEST_F(BannerLifeLayerTest, AFilmOfTheNeonSignOverThreeSecondsAndOfTheChromeSheen) {
    auto neon = build(BannerStyle::neon);
    auto chrome = build(BannerStyle::chrome);
    // The columns take the wider of the two banners, so that frames of either fit on the sheet.
    const double w = std::max(neon->bounds().width(), chrome->bounds().width());
    auto sheet = gfx::BitmapContext::make({6 + (w + 6) * 4, (24 + 6) * 4 + 6}, 2);
    ASSERT_TRUE(sheet);
    sheet->setFillColor(gfx::Color::hex(0x6A6F7A));
    sheet->fillRect({{0, 0}, sheet->size()});
    std::vector<gfx::ImageRef> neonFrames;
    for (int row = 0; row < 3; ++row)  // 0 … 2.75 s, a quarter second apart
        for (const auto& frame : filmRow(*sheet, *neon, row, row * 4, 0.25))
            neonFrames.push_back(frame);
    // The fourth row shows the sheen at 0, 0.35, 0.7 and 1.05 s.
    const auto sheen = filmRow(*sheet, *chrome, 3, 0, 0.35);
    const auto image = sheet->makeImage();
    ASSERT_TRUE(image);
    // Written before the frames are compared, so the picture is there to look at when one of the
    // checks below fails.
    ASSERT_TRUE(gfx::writePNG(*image, testing_support::shotsDir("banner") / "banner-life.png").ok());

    ASSERT_EQ(neonFrames.size(), 12u);
    ASSERT_EQ(sheen.size(), 4u);
    for (const auto& frame : neonFrames) ASSERT_TRUE(frame);
    EXPECT_GT(differingPixels(*neonFrames[0], *neonFrames[1]), 0) << "the sign hums";
    // Compares 0.35 s with 0.7 s. The threshold of 100 pixels asks for a visible move, not just a
    // few changed edge pixels.
    EXPECT_GT(differingPixels(*sheen[1], *sheen[2]), 100) << "the sheen crosses the letters";
    // A frame one full period after the epoch must match the first one pixel for pixel, so
    // anything else that moved on the chrome banner would have to fit into 5.5 s too.
    EXPECT_EQ(differingPixels(*sheen[0], *layers::Renderer::renderImage(
                                             *chrome, 2, {.mediaTime = chrome->epoch()->t + 5.5})),
              0)
        << "the sheen comes round every 5.5 s";
}

}  // namespace
}  // namespace tessaline::testing
