// The decoration over a strip: where it hangs for each strip and edge, the still's key, the
// cache's one render per key and per turn of the main loop, its retries while a pack is not
// there (the overlay waiting for it shows the still once it comes), the 41st still emptying the
// store, and the overlay's three shapes: empty, live and still, with a resize rebuilding once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/kit/UI2Live.h"
#include "main/panel/DecorOverlayCache.h"
#include "main/panel/DecorStripOverlay.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Backend.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitHostedSpy.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// Covers the decoration from its geometry up to hosted overlays. An overlay works out where it
// hangs, turns that into a key and asks the shared cache; the cache renders on main loop turns and
// posts the key, and the overlays waiting for it take the picture. The tests step through this by
// hand, running queued work with turn() and letting retry and resize delays pass with advance().
// Missing art is imitated by pointing the process-wide resource path at an empty folder, so the
// fixture has to put that path back.
TEST(DecorStripOverlayTest, TheDecorationHangsFromTheEdgeKeepingTenPointsAboveTheBottom) {
    struct Case {
        const char* what;
        double height;
        std::optional<double> edge;
        double top;
        double hang;
    };
    // The rows fit one calculation: hold the edge between 0 and height - 10, then top = height -
    // edge + 0.5 and hang = height - edge kept within 8 to 30. With no edge and height 60 the edge
    // is 24, giving 36.5 and 36 cut to 30. With height 30 and edge 40 the edge becomes 20, giving
    // 10.5 and 10. With height 6 the edge becomes 0, giving 6.5 and 6 raised to 8.
    const Case cases[] = {
        {"without an edge the line is 40 % down", 60, std::nullopt, 36.5, 30},
        {"an edge 42 pt down a strip 80 pt high", 80, 42, 38.5, 30},
        {"an edge below the strip keeps 10 pt", 30, 40, 10.5, 10},
        {"a negative edge hangs from the top", 30, -5, 30.5, 30},
        {"a short strip hangs at least 8 pt", 12, 10, 10.5, 10},
        {"a strip under 10 pt hangs from its top", 6, 3, 6.5, 8},
    };
    for (const Case& c : cases) {
        const auto h = DecorStripOverlay::hanging(c.height, c.edge);
        EXPECT_DOUBLE_EQ(h.top, c.top) << c.what;
        EXPECT_DOUBLE_EQ(h.hang, c.hang) << c.what;
    }
}

TEST(DecorStripOverlayTest, AStillsKeyDropsFractionsAndRoundsTheScale) {
    // 120.7 becomes 120 and 36.5 becomes 36, so geometries that differ by less than a point can
    // share one still. The scale is written in tenths: 2 gives 20.
    EXPECT_EQ(DecorOverlayCache::key(BarDecor::garland, {120.7, 44.9}, 36.5, 30, 2),
              "garland|120x44|36|30@20");
    // 1.25 is 12.5 tenths, which rounds up to 13 where the lengths would be cut.
    EXPECT_EQ(DecorOverlayCache::key(BarDecor::neon, {300, 60}, 10.5, 10, 1.25),
              "neon|300x60|10|10@13");
}

// Gives each test a fresh cache, the built resources and hosts that stay alive until TearDown.
class DecorOverlayTest : public kit_testing::MotionTest {
  protected:
    void SetUp() override {
        MotionTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        // Comes after the path is switched, so the test does not start with packs loaded by an
        // earlier one.
        DecorPack::resetForTesting();
    }
    void TearDown() override {
        // The overlays hold a raw pointer to the cache, so their hosts must go before the cache
        // does.
        hosts_.clear();
        cache_.reset();
        DecorPack::resetForTesting();
        base::Bundle::main().resourcePath = saved_;
        MotionTest::TearDown();
    }
    // Shows the overlay at `size` and hands back its hosted view.
    DecorStripOverlay::V& show(DecorStripOverlay overlay, gfx::Size size) {
        // Replaces whatever cache the overlay came with, so a test can look at the requests in
        // cache_.
        overlay.cache = cache_.get();
        DecorStripOverlay::V* made = nullptr;
        // The host owns the view, and hosts_ keeps the host, so the returned reference stays good
        // when later overlays are shown.
        hosts_.push_back(std::make_unique<views::Host>(
            views::View(kit_testing::Spied<DecorStripOverlay>{overlay, &made})));
        hosts_.back()->setSize(size);
        hosts_.back()->update();
        return *made;
    }
    void request(BarDecor decor, gfx::Size size, double scale = 2) {
        // Uses the same placement as an overlay without an edge, so the key matches what such an
        // overlay would ask for: 200 by 60 gives 36 and 30.
        const auto h = DecorStripOverlay::hanging(size.height, std::nullopt);
        cache_->request(decor, DecorOverlayCache::key(decor, size, h.top, h.hang, scale), size,
                        h.top, h.hang, scale);
    }
    static int turn() { return base::RunLoop::main().drain(); }

    std::shared_ptr<DecorOverlayCache> cache_ = std::make_shared<DecorOverlayCache>();
    std::vector<std::unique_ptr<views::Host>> hosts_;
    std::filesystem::path saved_;
};

TEST_F(DecorOverlayTest, OneRenderPerKeyAndPerTurnOfTheMainLoop) {
    kit_testing::HeardPosts heard(DecorOverlayCache::ready);
    request(BarDecor::garland, {200, 60});
    request(BarDecor::garland, {200, 60});  // queued already: dropped
    request(BarDecor::neon, {200, 60});
    request(BarDecor::none, {200, 60});  // nothing to draw
    ASSERT_EQ(cache_->queued().size(), 2u);
    // A task queued now runs after the first job and before the second.
    std::size_t between = 0;
    base::DispatchQueue::main().async([&] { between = cache_->stored(); });
    // One drain runs both renders and the task between them, because it also runs work that is
    // queued while it is draining.
    turn();
    EXPECT_EQ(between, 1u) << "one render per turn";
    EXPECT_EQ(cache_->stored(), 2u);
    // The posts carry the keys and come in the order of the requests.
    EXPECT_EQ(heard.objects,
              (std::vector<std::string>{"garland|200x60|36|30@20", "neon|200x60|36|30@20"}));
    const gfx::ImageRef still = cache_->image("garland|200x60|36|30@20");
    ASSERT_TRUE(still);
    // 200 by 60 points at scale 2 make 400 by 120 pixels.
    EXPECT_EQ(still->width(), 400);
    EXPECT_EQ(still->height(), 120);
    request(BarDecor::garland, {200, 60});
    EXPECT_TRUE(cache_->queued().empty()) << "a stored still is not rendered again";
    EXPECT_FALSE(DecorPack::cache().contains("garland")) << "the pack is let go after the render";
}

TEST_F(DecorOverlayTest, TheFortyFirstStillEmptiesTheStoreFirst) {
    // The widths 40 to 79 give forty different keys, which fills the store exactly.
    for (int i = 0; i < 40; ++i) request(BarDecor::neon, {40.0 + i, 30});
    turn();
    EXPECT_EQ(cache_->stored(), 40u);
    request(BarDecor::neon, {80, 30});
    turn();
    // The store is emptied before the new still goes in, so the count is 1 and not 0 or 41.
    EXPECT_EQ(cache_->stored(), 1u);
    // At height 30 the default edge is 12 points down, hence 18.5 and 18.
    EXPECT_TRUE(cache_->image(DecorOverlayCache::key(BarDecor::neon, {80, 30}, 18.5, 18, 2)));
}

TEST_F(DecorOverlayTest, AnOverlayAskedWhileItsPackIsMissingShowsTheStillOnceItComes) {
    testing_support::TempDir empty;
    base::Bundle::main().resourcePath = empty.path();  // the pack cannot load yet
    DecorStripOverlay::V& first = show({.decor = BarDecor::garland}, {200, 60});
    // The second overlay finds its key queued already, yet it still has to get the picture when
    // the post comes.
    DecorStripOverlay::V& second = show({.decor = BarDecor::garland}, {200, 60});
    const std::string key = "garland|200x60|36|30@20";
    EXPECT_EQ(first.wantedStill, key);
    EXPECT_EQ(second.wantedStill, key);
    ASSERT_EQ(cache_->queued().size(), 1u) << "two overlays of one geometry share one render";
    turn();
    EXPECT_EQ(cache_->stored(), 0u);
    EXPECT_TRUE(cache_->queued().empty()) << "the failed job waits 2 s";
    // The two steps land on either side of the 2 s wait: the count is still 1 at 1.9 s and becomes
    // 2 at 2.0 s.
    advance(1.9);
    EXPECT_EQ(cache_->rendersForTesting(), 1);
    advance(0.1);
    EXPECT_EQ(cache_->rendersForTesting(), 2) << "tried again 2 s later";
    EXPECT_EQ(first.still->contents(), nullptr) << "the overlay stays empty meanwhile";
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    // The art is back, but the cache finds out at its next retry, 2 s after the failed second try.
    advance(2);
    ASSERT_TRUE(cache_->image(key));
    EXPECT_EQ(first.still->contents(), cache_->image(key)) << "the ready post shows the still";
    EXPECT_EQ(second.still->contents(), cache_->image(key));
    EXPECT_EQ(first.still->frame(), (gfx::Rect{0, 0, 200, 60}));
}

TEST_F(DecorOverlayTest, AStillThatNeverBuildsIsTriedSixtyTimesTwoSecondsApart) {
    testing_support::TempDir empty;
    base::Bundle::main().resourcePath = empty.path();
    request(BarDecor::garland, {200, 60});
    turn();
    // The first try runs in turn() and the other 59 follow 2 s apart, so the last comes at 118 s
    // and the remaining time shows that no 61st is made.
    advance(200);
    EXPECT_EQ(cache_->rendersForTesting(), 60);
    EXPECT_TRUE(cache_->queued().empty());
    request(BarDecor::garland, {200, 60});
    EXPECT_EQ(cache_->queued().size(), 1u) << "asking again starts afresh";
    // The count of tries restarts at 0, so a new request gets the full number of retries again.
    EXPECT_EQ(cache_->queued().front().attempt, 0);
}

TEST_F(DecorOverlayTest, AnimateBuildsTheLiveDecorationUnlessMotionIsReducedOrThereIsNone) {
    DecorStripOverlay::V& live = show({.decor = BarDecor::neon, .animate = true}, {200, 60});
    ASSERT_TRUE(live.live);
    EXPECT_FALSE(live.live->sublayers().empty()) << "the decoration is built into the view";
    // A live decoration draws itself, so no key is wanted and the cache is left alone.
    EXPECT_FALSE(live.wantedStill);
    EXPECT_TRUE(cache_->queued().empty());

    DecorStripOverlay::V& none = show({.decor = BarDecor::none, .animate = true}, {200, 60});
    EXPECT_FALSE(none.live);
    EXPECT_FALSE(none.wantedStill);
    EXPECT_EQ(none.still->contents(), nullptr);

    // Set before the overlay is shown; the same request to animate then falls back to a still.
    backend_->reduce = true;
    DecorStripOverlay::V& calm = show({.decor = BarDecor::neon, .animate = true}, {200, 60});
    EXPECT_FALSE(calm.live);
    EXPECT_EQ(calm.wantedStill, "neon|200x60|36|30@20");
}

TEST_F(DecorOverlayTest, ResizingAStillOverlayRebuildsOnceAQuarterSecondAfterTheLastChange) {
    DecorStripOverlay::V& v = show({.decor = BarDecor::neon}, {200, 60});
    turn();
    const gfx::ImageRef before = v.still->contents();
    ASSERT_TRUE(before);
    views::Host& host = *hosts_.back();
    // Each change comes 0.1 s after the last, inside the quarter second, so the wait begins again
    // each time.
    for (double w : {210.0, 220.0, 230.0}) {
        host.setSize({w, 60});
        host.update();
        advance(0.1);
    }
    EXPECT_EQ(v.wantedStill, "neon|200x60|36|30@20") << "no rebuild while the size keeps changing";
    EXPECT_EQ(v.still->frame().size, (gfx::Size{200, 60})) << "the old still keeps its size";
    // With the 0.1 s from the loop this makes 0.3 s since the last change, enough for the rebuild
    // to begin.
    advance(0.2);
    EXPECT_EQ(v.wantedStill, "neon|230x60|36|30@20");
    turn();
    // The new key is wanted as soon as the rebuild starts, but the frame changes when the new
    // still arrives, so the old picture is not stretched.
    EXPECT_EQ(v.still->frame().size, (gfx::Size{230, 60}));
    EXPECT_NE(v.still->contents(), before);
}

TEST_F(DecorOverlayTest, TooSmallOrOffScreenOverlaysBuildNothing) {
    // Each overlay fails on one side alone: 19 points is too narrow at a good height, and 11
    // points too low at a good width.
    DecorStripOverlay::V& small = show({.decor = BarDecor::neon}, {19, 60});
    DecorStripOverlay::V& flat = show({.decor = BarDecor::neon}, {200, 11});
    EXPECT_FALSE(small.shown);
    EXPECT_FALSE(flat.shown);
    EXPECT_TRUE(cache_->queued().empty());
}

}  // namespace
