// Detaching letters of a glowing style from the shared rendering: the letter gets its own
// pieces with its whole glow, its neighbourhood is painted over from the text without it, and
// reattaching gives back the very picture. Every letter's place is painted exactly once at any
// moment: by its slices or by one patch, never both and never two patches; a letter is never
// painted at home while it moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

// Detaches, moves and reattaches letters of short banners and checks both the bookkeeping and the
// rendered pictures. In a glowing style a detach hides the slices of the letter and of its free
// neighbours, gives the letter pieces of its own and records a patch under its index; reattach or
// settleAll undoes that. expectPaintedOnce holds the rule that ties slices and patches together.
// The calls in a test act on one banner in turn, so each depends on the state the one before left.
class BannerDetachTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        Log::reloadForTesting();
        DevSim::resetForTesting();
        BannerLayer::devReduceMotion() = false;
    }
    void TearDown() override {
        DevSim::resetForTesting();
        ManualTimeTest::TearDown();
        Log::reloadForTesting();
    }

    std::shared_ptr<BannerLayer> banner(const std::string& text,
                                        BannerStyle style = BannerStyle::neon) {
        auto layer = std::make_shared<BannerLayer>();
        layer->update(text, style, BannerLayer::Range{0, 300}, 0, 24, 2, false, false);
        // Random draws return their lower bound, so whatever depends on them repeats from run to
        // run.
        layer->setUniform([](double lo, double) { return lo; });
        return layer;
    }
    // The banner's model picture (the flicker left out, so pictures compare exactly).
    static gfx::ImageRef picture(const BannerLayer& layer) {
        // 2 is also the scale given to update; brightIn divides by it to get from pixels back to
        // points.
        return layers::Renderer::renderImage(layer, 2, {.animations = false});
    }
};

// Pixels whose channels differ by more than 0.1 anywhere.
int clearlyDiffering(const gfx::Image& a, const gfx::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const gfx::Color p = a.color(x, y);
            const gfx::Color q = b.color(x, y);
            // The largest channel difference decides, so a pixel counts once at most: 0.50 against
            // 0.58 passes, 0.50 against 0.65 counts. Both pictures need the same size, as the
            // loops run over that of a.
            if (std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b),
                          std::fabs(p.a - q.a)}) > 0.1)
                ++n;
        }
    return n;
}

// The pictures one under another on the dark bar, 2 px apart, left to look at.
bool writeSheet(const std::vector<gfx::ImageRef>& pictures, const std::string& name) {
    const int w = pictures.front()->width();
    const int h = pictures.front()->height();
    auto sheet = gfx::BitmapContext::makePixels(w, (h + 2) * static_cast<int>(pictures.size()));
    if (!sheet) return false;
    sheet->setFillColor(gfx::Color::hex(0x1E2030));
    sheet->fillRect(sheet->bounds());
    // y runs upwards, so the first picture goes to the top: four pictures 48 px high make a sheet
    // of 200, with picture 0 at 200 - 0 - 48 = 152 and picture 3 at 200 - 150 - 48 = 2.
    for (std::size_t k = 0; k < pictures.size(); ++k)
        sheet->drawImage(*pictures[k],
                         {0, sheet->size().height - (h + 2.0) * static_cast<double>(k) - h,
                          static_cast<double>(w), static_cast<double>(h)});
    const auto image = sheet->makeImage();
    return image && gfx::writePNG(*image, testing_support::shotsDir("banner") / name).ok();
}

bool slicesHidden(const BannerArt::GlyphActor& actor) {
    for (const auto& slice : actor.slices)
        if (!slice->isHidden()) return false;
    // A letter without slices counts as not hidden, so an empty list cannot pass for a covered
    // letter.
    return !actor.slices.empty();
}

// For every letter: its place is painted by its visible slices or by patches, exactly once.
void expectPaintedOnce(const BannerLayer& banner, const std::string& when) {
    for (int j = 0; j < static_cast<int>(banner.actors().size()); ++j) {
        const auto& actor = *banner.actors()[static_cast<std::size_t>(j)];
        // One visible slice is enough to count. After detach(0) on "ab c", letter 0 gets 0 here
        // and 1 from its own patch, whose near is {0, 1}; letter 2 gets 1 here and nothing from
        // patches. A sum of 0 would be a hole in the text, 2 a glow painted twice.
        int painted = slicesHidden(actor) ? 0 : 1;
        for (const auto& [owner, patch] : banner.patches())
            for (int n : patch.near) painted += n == j ? 1 : 0;
        EXPECT_EQ(painted, 1) << "letter " << j << " " << when;
    }
}

TEST_F(BannerDetachTest, DetachingTheFirstLetterPatchesItAndItsRightNeighbourOnly) {
    auto layer = banner("ab c");
    ASSERT_EQ(layer->actors().size(), 3u);
    const auto before = picture(*layer);
    layer->detach(0);
    ASSERT_EQ(layer->patches().count(0), 1u);
    EXPECT_EQ(layer->patches().at(0).near, (std::vector<int>{0, 1}));
    EXPECT_FALSE(layer->patches().at(0).layers.empty());
    const auto& first = *layer->actors()[0];
    EXPECT_FALSE(first.own.empty()) << "its own pieces with its whole glow";
    for (const auto& piece : first.own) EXPECT_EQ(piece->superlayer(), first.inner);
    EXPECT_TRUE(slicesHidden(first));
    EXPECT_TRUE(slicesHidden(*layer->actors()[1]));
    EXPECT_FALSE(slicesHidden(*layer->actors()[2])) << "letters further away are untouched";
    for (const auto& patch : layer->patches().at(0).layers)
        EXPECT_DOUBLE_EQ(patch->zPosition(), -0.5) << "below every letter";
    expectPaintedOnce(*layer, "after detach(0)");
    const auto detached = picture(*layer);
    ASSERT_TRUE(before && detached);
    EXPECT_LT(clearlyDiffering(*before, *detached), before->width() * before->height() / 100)
        << "at home a detached letter looks nearly as before";
    // Lifted, it takes its whole glow along and leaves the text without it behind.
    first.outer->setPosition(first.home + gfx::Point{0, 7});
    const auto lifted = picture(*layer);
    // Back home before reattaching, so the last comparison tests reattach and not this test's own
    // move.
    first.outer->setPosition(first.home);

    layer->reattach(0);
    EXPECT_TRUE(first.own.empty());
    EXPECT_TRUE(layer->patches().empty());
    for (const auto& actor : layer->actors()) EXPECT_FALSE(slicesHidden(*actor));
    const auto after = picture(*layer);
    EXPECT_EQ(differingPixels(*before, *after), 0) << "the very picture again";
    ASSERT_TRUE(writeSheet({before, detached, lifted, after}, "detach.png"));
}

// The space has no index and does not keep b and c from being neighbours: the patch of c at 2
// takes in b at 1, and near lists them in ascending order.
TEST_F(BannerDetachTest, TheLastLetterPatchesItselfAndItsLeftNeighbour) {
    auto layer = banner("ab c");
    layer->detach(2);
    EXPECT_EQ(layer->patches().at(2).near, (std::vector<int>{1, 2}));
}

TEST_F(BannerDetachTest, DetachingTwiceLeavesOneSetOfPiecesAndOnePatch) {
    auto layer = banner("abc");
    layer->detach(1);
    // The counts are taken after the first detach and must hold after the second; pieces added
    // again would paint the glow twice.
    const auto pieces = layer->actors()[1]->own.size();
    const auto patchLayers = layer->patches().at(1).layers.size();
    layer->detach(1);
    EXPECT_EQ(layer->actors()[1]->own.size(), pieces);
    EXPECT_EQ(layer->patches().at(1).layers.size(), patchLayers);
    EXPECT_EQ(layer->patches().size(), 1u);
}

TEST_F(BannerDetachTest, ADetachedNeonLetterKeepsItsOwnFlicker) {
    auto layer = banner("abc");
    layer->detach(1);
    const auto& actor = *layer->actors()[1];
    // Looked up by the actor's raw index. The begin times must be equal, as a flicker started
    // afresh would fall out of step with the letter's own.
    const auto& flicker = layer->letterLife().at(actor.raw);
    for (const auto& piece : actor.own) {
        ASSERT_TRUE(piece->animation("life"));
        EXPECT_EQ(piece->animation("life")->beginTime, flicker->beginTime);
    }
}

TEST_F(BannerDetachTest, StylesWithoutAHaloDetachNothing) {
    for (const BannerStyle style : {BannerStyle::chrome, BannerStyle::rainbow, BannerStyle::retro,
                                    BannerStyle::meme, BannerStyle::pixel}) {
        auto layer = banner("abc", style);
        ASSERT_EQ(layer->actors().size(), 3u) << style.id();
        layer->detach(1);
        EXPECT_TRUE(layer->patches().empty()) << style.id();
        EXPECT_TRUE(layer->actors()[1]->own.empty()) << style.id();
        layer->reattach(1);
        EXPECT_FALSE(slicesHidden(*layer->actors()[1])) << style.id();
    }
    // The counter-example: without it the loop above would also pass if detach did nothing in any
    // style.
    auto hand = banner("abc", BannerStyle::hand);
    hand->detach(1);
    EXPECT_EQ(hand->patches().size(), 1u) << "hand keeps a halo";
}

TEST_F(BannerDetachTest, AnIndexWithoutALetterDoesNothing) {
    auto layer = banner("abc");
    layer->detach(-1);
    layer->detach(3);
    layer->reattach(7);
    EXPECT_TRUE(layer->patches().empty());
}

// Steps on a five-letter banner, with the invariant checked after each.
struct Step {
    const char* sentence;
    std::function<void(BannerLayer&)> act;
};

// The steps share one banner, each starting from what the last one left, so adding or moving a
// step changes what the later ones should expect.
TEST_F(BannerDetachTest, EveryLetterIsPaintedOnceWhateverTheOrderOfDetachingAndReattaching) {
    auto layer = banner("abcde");
    ASSERT_EQ(layer->actors().size(), 5u);
    const auto before = picture(*layer);
    const Step steps[] = {
        {"letter 1 detached", [](BannerLayer& b) { b.detach(1); }},
        {"letter 3 detached beside the patch of 1",
         [](BannerLayer& b) {
             // Letters 2 and 4 both flank 3, but 2 is under the patch of 1; taking it in here as
             // well would paint it twice.
             b.detach(3);
             EXPECT_EQ(b.patches().at(3).near, (std::vector<int>{3, 4}))
                 << "letter 2 is already painted by the patch of 1";
         }},
        {"letter 1 reattached while 3 stays detached",
         [](BannerLayer& b) {
             // Letter 2 goes back to its own slices. The patch of 3 does not take it over,
             // although the two are neighbours.
             b.reattach(1);
             EXPECT_FALSE(slicesHidden(*b.actors()[2]));
             EXPECT_TRUE(slicesHidden(*b.actors()[4])) << "still under the patch of 3";
         }},
        {"letter 4, under the patch of 3, detached: that patch is merged back first",
         [](BannerLayer& b) {
             // Letter 3 loses its own pieces and then comes under the new patch as a plain
             // neighbour of 4. If its old patch stayed, letters 3 and 4 would each be painted by
             // two patches.
             b.detach(4);
             EXPECT_EQ(b.patches().count(3), 0u);
             EXPECT_TRUE(b.actors()[3]->own.empty());
             EXPECT_EQ(b.patches().at(4).near, (std::vector<int>{3, 4}));
         }},
        {"letter 0 knocked over", [](BannerLayer& b) { EXPECT_TRUE(b.knockFall(0, 1, 1)); }},
        {"letter 1, beside the fallen letter, detached: the fallen one is not painted over",
         [](BannerLayer& b) {
             // The fall of letter 0 had put letter 1 under its patch, so that patch goes first.
             // Letter 0 is away from home and stays out of the new one; its slices count as its
             // one painting.
             b.detach(1);
             EXPECT_EQ(b.patches().at(1).near, (std::vector<int>{1, 2}));
             EXPECT_EQ(b.patches().count(0), 0u) << "its covering patch merged back";
             EXPECT_FALSE(slicesHidden(*b.actors()[0])) << "the fallen letter shows its slices";
         }},
    };
    for (const Step& step : steps) {
        step.act(*layer);
        expectPaintedOnce(*layer, step.sentence);
    }
    layer->settleAll(false);
    EXPECT_TRUE(layer->patches().empty());
    expectPaintedOnce(*layer, "after settling");
    EXPECT_EQ(differingPixels(*before, *picture(*layer)), 0) << "the very picture again";
}

// Bright pixels (the tube's core) inside a rectangle of the banner's letter space.
int brightIn(const gfx::Image& image, const gfx::Rect& rect, const BannerLayer& banner) {
    int count = 0;
    const double left = banner.frame().minX();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The pixel's centre in letter space, with rows counted from the top while y runs
            // upwards: in an image 48 px high, row 0 lies at (48 - 0 - 0.5) / 2 = 23.75 and row 47
            // at 0.25.
            const double px = left + (x + 0.5) / 2;
            const double py = (image.height() - y - 0.5) / 2;
            if (!rect.contains({px, py})) continue;
            const gfx::Color c = image.color(x, y);
            // The mean of the channels tells a near-white core from coloured glow: (1, 0.8, 0.7)
            // has 0.83 and counts, (1, 0.1, 0.6) has 0.57 and does not.
            if (c.a > 0.8 && (c.r + c.g + c.b) / 3 > 0.75) ++count;
        }
    return count;
}

TEST_F(BannerDetachTest, ALetterKnockedAwayFromUnderANeighboursPatchIsNotLeftAtHome) {
    auto layer = banner("HIH");
    ASSERT_EQ(layer->actors().size(), 3u);
    const gfx::Rect home = layer->glyphs()[1].ink;
    const int lit = brightIn(*picture(*layer), home, *layer);
    // Keeps the limit at the end meaningful: lit / 5 is an integer division, so 21 gives 4, while
    // a value below 5 would give 0, which no count can be under.
    ASSERT_GT(lit, 20);
    ASSERT_TRUE(layer->knockFall(0, 1, 1));  // to the left, covering letter 1 with its patch
    // Letter 1 is under the patch of 0 at this point, so its fall has to take it out of that
    // patch, or the patch would go on showing it lit at home.
    ASSERT_TRUE(layer->knockFall(1, -1, 1));  // to the right, away from its home
    EXPECT_LT(brightIn(*picture(*layer), home, *layer), lit / 5)
        << "nothing of letter 1 stays lit at its home";
}

}  // namespace
}  // namespace tessaline::testing
