// The flip-book cache: frame counts by strip width, the frames asked of the engine (0.1 s of
// scene time apart from the still's 7 s), one job at a time (a newer request abandons the
// running one; the same key is in flight for 4 s), a refused or failed frame giving no
// flip-book, the atlas laid out frame by frame, the four newest atlases kept, and (a mend) late
// frames of an abandoned job of the same key leaving the new job's count alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/kit/UI2FlipCache.h"
#include "main/kit/UI2Live.h"
#include "platform/base/RunLoop.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using kit_testing::RecordedStills;

TEST(UI2FlipFramesTest, NarrowStripsGetThirtyFramesAndWideOnesNoFewerThanEight) {
    struct Case {
        double points;
        int frames;
    };
    const Case cases[] = {{76, 30},  {266.5, 30}, {267, 29}, {300, 26},
                          {400, 20}, {500, 16},   {1000, 8}, {1500, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(UI2FlipCache::frameCount(static_cast<int>(c.points * 2)), c.frames)
            << c.points << " pt";
}

TEST(UI2FlipFramesTest, TheAtlasLaysFrameIAtIWidths) {
    const gfx::Color colors[] = {gfx::Color::rgba(1, 0, 0), gfx::Color::rgba(0, 1, 0),
                                 gfx::Color::rgba(0, 0, 1)};
    std::vector<gfx::ImageRef> frames;
    for (const auto& c : colors) frames.push_back(gfx::Image::filled(4, 3, c));
    auto atlas = UI2FlipCache::compose(frames, 4, 3);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width(), 12);
    EXPECT_EQ(atlas->height(), 3);
    for (int i = 0; i < 3; ++i) {
        for (int x : {i * 4, i * 4 + 3}) {
            const auto p = atlas->pixel(x, 1);
            EXPECT_EQ(p.r, i == 0 ? 255 : 0) << "frame " << i << " x " << x;
            EXPECT_EQ(p.g, i == 1 ? 255 : 0) << "frame " << i << " x " << x;
            EXPECT_EQ(p.b, i == 2 ? 255 : 0) << "frame " << i << " x " << x;
        }
    }
    EXPECT_FALSE(UI2FlipCache::compose({}, 4, 3));
    EXPECT_FALSE(UI2FlipCache::compose(frames, 200000, 2000)) << "too large to make";
}

class UI2FlipCacheTest : public testing_support::ManualTimeTest {
  protected:
    static UI2StripRequest stripRequest(bool day = false) {
        return {.key = "aurora|#FF0000|76x20",
                .spec = {.palette = {RGB{1, 0, 0}}, .style = RenderStyle::aurora},
                .size = {76, 20},
                .day = day};
    }
    // Answers the accepted stills `from` … `to` − 1 with pictures of their own size.
    void answer(std::size_t from, std::size_t to, gfx::Color c = gfx::Color::white()) {
        for (std::size_t i = from; i < to; ++i)
            stills.answer(i, RecordedStills::picture(stills.calls[i].job, c));
    }
    void settle() { base::RunLoop::main().drain(); }

    RecordedStills stills;
    kit_testing::HeardPosts heard{UI2FlipCache::ready};
    std::vector<std::string>& posted = heard.objects;
};

TEST_F(UI2FlipCacheTest, FramesFollowTheStillsSceneTimeAtATenthOfASecondApart) {
    UI2FlipCache cache(stills.source());
    cache.request(stripRequest(true), "flip|a", {76, 20});
    ASSERT_EQ(stills.calls.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        const UI2StillJob& job = stills.calls[i].job;
        EXPECT_NEAR(job.time, 7 + 0.1 * static_cast<double>(i), 1e-9) << i;
        EXPECT_EQ(job.scale, 2);
        EXPECT_EQ(job.heroX, 38);
        EXPECT_EQ(job.size, (gfx::Size{76, 20}));
        EXPECT_EQ(job.textMode, 2);
    }
    answer(0, 30);
    EXPECT_TRUE(posted.empty()) << "composed off the main thread, stored on the main queue";
    settle();
    EXPECT_EQ(posted, std::vector<std::string>{"flip|a"});
    const auto atlas = cache.atlas("flip|a");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->n, 30);
    EXPECT_EQ(atlas->image->width(), 30 * 152);
    EXPECT_EQ(atlas->image->height(), 40);
    EXPECT_EQ(cache.rendering(), std::nullopt);
    cache.request(stripRequest(), "flip|a", {76, 20});
    EXPECT_EQ(stills.calls.size(), 30u) << "a stored key renders nothing";
}

TEST_F(UI2FlipCacheTest, NothingIsAskedForTooSmallAStripOrWithoutAnEngine) {
    UI2FlipCache cache(stills.source());
    cache.request(stripRequest(), "flip|low", {76, 7.9});
    cache.request(stripRequest(), "flip|narrow", {7.9, 20});
    cache.request(stripRequest(), "flip|nan", {std::nan(""), 20});
    stills.canRender = false;
    cache.request(stripRequest(), "flip|a", {76, 20});
    EXPECT_TRUE(stills.calls.empty());
    EXPECT_EQ(cache.rendering(), std::nullopt);
}

TEST_F(UI2FlipCacheTest, TheSameKeyIsInFlightForFourSeconds) {
    UI2FlipCache cache(stills.source());
    cache.request(stripRequest(), "flip|a", {76, 20});
    advance(3.9);
    cache.request(stripRequest(), "flip|a", {76, 20});
    EXPECT_EQ(stills.calls.size(), 30u) << "one job";
    advance(0.1);
    cache.request(stripRequest(), "flip|a", {76, 20});
    EXPECT_EQ(stills.calls.size(), 60u) << "started again from scratch";
}

TEST_F(UI2FlipCacheTest, ANewKeyAbandonsTheRunningJob) {
    UI2FlipCache cache(stills.source());
    cache.request(stripRequest(), "flip|a", {76, 20});
    answer(0, 10);
    cache.request(stripRequest(), "flip|b", {76, 20});
    EXPECT_EQ(cache.rendering(), "flip|b");
    answer(10, 30);  // the rest of A, late
    answer(30, 60);
    settle();
    EXPECT_EQ(posted, std::vector<std::string>{"flip|b"});
    EXPECT_FALSE(cache.atlas("flip|a"));
}

TEST_F(UI2FlipCacheTest, ARefusedFrameDropsTheJobAndAFailedFrameSpoilsTheFlipBook) {
    int offered = 0;
    stills.accepts = [&](const UI2StillJob&) { return ++offered <= 5; };
    UI2FlipCache cache(stills.source());
    cache.request(stripRequest(), "flip|a", {76, 20});
    EXPECT_EQ(stills.calls.size(), 5u);
    EXPECT_EQ(stills.refused, 1) << "no more frames asked after the refusal";
    EXPECT_EQ(cache.rendering(), std::nullopt);
    answer(0, 5);
    settle();
    EXPECT_TRUE(posted.empty());
    stills.accepts = nullptr;
    cache.request(stripRequest(), "flip|a", {76, 20});
    answer(5, 34);
    stills.answer(34, nullptr);
    settle();
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(cache.atlas("flip|a"));
}

TEST_F(UI2FlipCacheTest, TheFifthAtlasEvictsTheFirstStored) {
    UI2FlipCache cache(stills.source());
    for (int k = 0; k < 5; ++k) {
        cache.request(stripRequest(), "flip|" + std::to_string(k), {76, 20});
        answer(static_cast<std::size_t>(k) * 30, static_cast<std::size_t>(k + 1) * 30);
        settle();
        EXPECT_TRUE(cache.atlas("flip|0").has_value() == (k < 4)) << "after " << k + 1;
    }
    EXPECT_EQ(cache.count(), 4u);
    EXPECT_TRUE(cache.atlas("flip|1"));
    EXPECT_TRUE(cache.atlas("flip|4"));
}

// A mend: frames of an abandoned job for the same key were counted against the new job, so it
// ended early with empty slots and was dropped.
TEST_F(UI2FlipCacheTest, MendLateFramesOfAnAbandonedJobLeaveTheNewJobsCountAlone) {
    UI2FlipCache cache(stills.source());
    cache.request(stripRequest(), "flip|a", {76, 20});  // stills 0 … 29
    advance(4);
    cache.request(stripRequest(), "flip|a", {76, 20});  // stills 30 … 59
    ASSERT_EQ(stills.calls.size(), 60u);
    answer(31, 32);  // the new job's frame 1
    answer(1, 30);   // the old job's frames 1 … 29, late
    settle();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(cache.rendering(), "flip|a") << "the new job still waits for its own frames";
    answer(30, 31);
    answer(32, 60);
    settle();
    EXPECT_EQ(posted, std::vector<std::string>{"flip|a"});
    ASSERT_TRUE(cache.atlas("flip|a"));
    EXPECT_EQ(cache.atlas("flip|a")->n, 30);
}

}  // namespace
