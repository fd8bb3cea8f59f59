// The equaliser loops: their keys, the scene times of the twenty stills (slow scenes timed at
// a quarter speed), the two newest loops kept and announced, loops the engine refuses or
// answers with a hole waiting for its update, nothing asked below 8 pt or without an engine,
// and (mends) a loop whose stills never all come back abandoned after 10 s and started again,
// with the late stills of an abandoned or refused attempt ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/panel/EQDemoCache.h"
#include "main/render/BarEngine.h"
#include "platform/base/RunLoop.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using kit_testing::RecordedStills;

// Runs the loop cache against a recorder that stands in for the render engine, with time moved by
// hand. A request hands over one job for each still; the test answers jobs by their index in the
// recorder and drains the main loop, after which a complete loop is stored and its key posted.
// Indexes therefore tell attempts apart: a fully accepted attempt takes twenty, so a second one
// starts at 20, or at 5 when the first was refused after five. The themes made here carry the
// react effect so that a test can see it left out of the jobs.
Preset eqTheme(std::string id, RenderStyle style = RenderStyle::eqMirror, double speed = 1) {
    return Preset{.id = std::move(id),
                  .name = "Эквалайзер",
                  .colors = {RGB{1, 0, 0}, RGB{0, 0, 1}},
                  .style = style,
                  .speed = speed,
                  .effects = {Effect::react},
                  .custom = false,
                  .category = ThemeCategory::allCases().front()};
}

TEST(EQDemoKeyTest, IdStyleColoursTruncatedSizeAndTenthsOfTheScale) {
    const Preset p = eqTheme("eqclassic");
    struct Case {
        const char* what;
        gfx::Size size;
        double scale;
        std::string key;
    };
    // The colours are written as hex, so RGB{1, 0, 0} reads #FF0000. The size is cut, 44.9 to 44,
    // while the scale is rounded: 1.666 is 16.66 tenths and gives 17.
    const Case cases[] = {
        {"a retina preview", {120, 44}, 2, "eq|eqclassic|eqMirror|#FF0000,#0000FF|120x44@20"},
        {"fractions of a point are dropped",
         {120.6, 44.9},
         2,
         "eq|eqclassic|eqMirror|#FF0000,#0000FF|120x44@20"},
        {"a plain screen", {120, 44}, 1, "eq|eqclassic|eqMirror|#FF0000,#0000FF|120x44@10"},
        {"a scaled screen rounds to tenths",
         {120, 44},
         1.666,
         "eq|eqclassic|eqMirror|#FF0000,#0000FF|120x44@17"},
    };
    for (const Case& c : cases) EXPECT_EQ(EQDemoCache::key(p, c.size, c.scale), c.key) << c.what;
}

TEST(EQDemoKeyTest, TwentyStillsOverFourBeatsFromTheFirstBeatAfterSevenSeconds) {
    // Four beats at 112 a minute: 4 * 60 / 112 s.
    EXPECT_DOUBLE_EQ(EQDemoCache::loop, 2.142857142857143);
    const double beat = 60.0 / 112;  // speed 1
    const std::vector<double> t = EQDemoCache::stillTimes(1);
    ASSERT_EQ(t.size(), 20u);
    // A beat is 0.5357 s, so 13 beats end at 6.964 s and the 14th ends at 7.5 s, where the first
    // still is taken.
    EXPECT_NEAR(t[0], 14 * beat, 1e-9) << "13 beats end before 7 s, the 14th begins after";
    // Twenty stills over four beats make five a beat, 0.107 s apart.
    EXPECT_NEAR(t[1] - t[0], beat / 5, 1e-9);
    EXPECT_NEAR(t[19], 14 * beat + 19 * beat / 5, 1e-9);
    // Speed 0.1 is timed as 0.25: a beat of 0.1339 s, the 53rd at 7.098 s.
    const double slow = 0.25 * beat;
    const std::vector<double> s = EQDemoCache::stillTimes(0.1);
    EXPECT_NEAR(s[0], 53 * slow, 1e-9);
    EXPECT_NEAR(s[1] - s[0], slow / 5, 1e-9);
    // 0.25 is the floor: a speed of 0.1 gives the very same times.
    EXPECT_EQ(EQDemoCache::stillTimes(0.25), s);
}

class EQDemoCacheTest : public testing_support::ManualTimeTest {
  protected:
    // Lets answers and posts that wait on the main loop take effect; it does not move the clock.
    void settle() { base::RunLoop::main().drain(); }
    void ask(EQDemoCache& cache, const Preset& p, gfx::Size size = {120, 44}) {
        // The key and the request must use the same size and scale, since the tests look loops up
        // by a key built the same way.
        cache.request(p, EQDemoCache::key(p, size, 2), size, 2);
    }
    // Answers the accepted stills [from, from + 20) with pictures (`hole`: that one empty).
    // The pictures given are kept in `given`.
    void answerLoop(std::size_t from, int hole = -1) {
        // Only the last answered loop is kept, so a comparison with given is about that loop
        // alone.
        given.clear();
        for (std::size_t i = from; i < from + 20; ++i) {
            given.push_back(
                static_cast<int>(i - from) == hole
                    ? nullptr
                    : RecordedStills::picture(stills.calls[i].job, gfx::Color::white()));
            stills.answer(i, given.back());
        }
        settle();
    }

    RecordedStills stills;
    // Listens from before a test makes its cache, so an early post would be heard too.
    kit_testing::HeardPosts heard{EQDemoCache::ready};
    std::vector<gfx::ImageRef> given;
};

TEST_F(EQDemoCacheTest, ALoopIsTwentyStillsOfTheThemesSceneStoredAndAnnounced) {
    EQDemoCache cache(stills.source());
    // The slow speed shows that the jobs use the floored times and not the theme's raw speed.
    const Preset p = eqTheme("eqmirror", RenderStyle::eqMirror, 0.1);
    const std::string key = EQDemoCache::key(p, {120, 44}, 2);
    ask(cache, p);
    ask(cache, p);
    ASSERT_EQ(stills.calls.size(), 20u) << "asked twice, one loop";
    EXPECT_TRUE(cache.isRendering(key));
    const std::vector<double> times = EQDemoCache::stillTimes(0.1);
    for (std::size_t i = 0; i < 20; ++i) {
        const UI2StillJob& j = stills.calls[i].job;
        EXPECT_EQ(j.time, times[i]);
        EXPECT_EQ(j.size, (gfx::Size{120, 44}));
        EXPECT_EQ(j.scale, 2);
        // Half of the 120-point width.
        EXPECT_EQ(j.heroX, 60);
        EXPECT_EQ(j.textMode, 0);
        // eqTheme put react in, so an empty list proves that the cache removed it.
        EXPECT_TRUE(j.spec.effects.empty()) << "the kit's theme scene: no react";
    }
    answerLoop(0);
    EXPECT_EQ(heard.objects, std::vector<std::string>{key});
    const auto frames = cache.frames(key);
    ASSERT_TRUE(frames);
    EXPECT_EQ(*frames, given) << "all twenty, in the order of their scene times";
    EXPECT_FALSE(cache.isRendering(key));
    ask(cache, p);
    EXPECT_EQ(stills.calls.size(), 20u) << "a stored loop is not rendered again";
}

TEST_F(EQDemoCacheTest, TheThirdLoopEvictsTheOldest) {
    EQDemoCache cache(stills.source());
    const Preset a = eqTheme("a"), b = eqTheme("b"), c = eqTheme("c");
    // The three loops are asked for before any answer, so their jobs lie at 0, 20 and 40 and can
    // be finished in that order.
    for (const Preset* p : {&a, &b, &c}) ask(cache, *p);
    answerLoop(0);
    answerLoop(20);
    EXPECT_EQ(cache.count(), 2u);
    answerLoop(40);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_FALSE(cache.frames(EQDemoCache::key(a, {120, 44}, 2))) << "the oldest went";
    EXPECT_TRUE(cache.frames(EQDemoCache::key(b, {120, 44}, 2)));
    EXPECT_TRUE(cache.frames(EQDemoCache::key(c, {120, 44}, 2)));
    ask(cache, a);
    // Three loops of twenty and one more for the evicted theme.
    EXPECT_EQ(stills.calls.size(), 80u) << "an evicted loop is rendered again when asked";
}

TEST_F(EQDemoCacheTest, NothingIsAskedBelowEightPointsOrWithoutAnEngine) {
    EQDemoCache cache(stills.source());
    ask(cache, eqTheme("a"), {120, 7});
    ask(cache, eqTheme("a"), {7.9, 44});
    // Comparisons with NaN are false, so a plain "less than 8" check would let this width through.
    ask(cache, eqTheme("a"), {NAN, 44});
    stills.canRender = false;
    ask(cache, eqTheme("a"));
    EXPECT_TRUE(stills.calls.empty());
    // The engine is asked whether it can render before a job is offered, so there is not even a
    // refusal to count.
    EXPECT_EQ(stills.refused, 0);
}

TEST_F(EQDemoCacheTest, ALoopWithAHoleWaitsAndIsRenderedWholeAfterTheEnginesUpdate) {
    EQDemoCache cache(stills.source());
    const Preset p = eqTheme("a");
    const std::string key = EQDemoCache::key(p, {120, 44}, 2);
    ask(cache, p);
    // Still 13 comes back empty; the other nineteen are not kept for later, as the forty jobs
    // below show.
    answerLoop(0, 13);
    EXPECT_TRUE(heard.objects.empty());
    EXPECT_TRUE(cache.isWaiting(key));
    ask(cache, p);
    EXPECT_EQ(stills.calls.size(), 20u) << "a waiting loop is not asked again";
    // The new jobs are issued during the post itself, which is why they are counted without
    // draining the loop.
    base::NotificationCenter::shared().post(barEngineUpdated);
    ASSERT_EQ(stills.calls.size(), 40u) << "all twenty stills again";
    answerLoop(20);
    EXPECT_EQ(heard.objects, std::vector<std::string>{key});
}

// A mend: the stills a refused attempt had already issued came back into the next attempt's
// loop and were taken for its own.
TEST_F(EQDemoCacheTest, MendARefusedLoopWaitsAndItsEarlierStillsAreIgnored) {
    int accepted = 0;
    // Accepts five jobs and refuses the sixth. The first half stops the count at 5; the second
    // half is there to raise it and is true whenever it is reached.
    stills.accepts = [&](const UI2StillJob&) { return accepted < 5 && ++accepted > 0; };
    EQDemoCache cache(stills.source());
    const Preset p = eqTheme("a");
    const std::string key = EQDemoCache::key(p, {120, 44}, 2);
    ask(cache, p);
    EXPECT_EQ(stills.calls.size(), 5u);
    EXPECT_EQ(stills.refused, 1) << "issuing stops at the first refusal";
    EXPECT_TRUE(cache.isWaiting(key));
    EXPECT_FALSE(cache.isRendering(key));
    // With no test function the recorder accepts each job again.
    stills.accepts = nullptr;
    base::NotificationCenter::shared().post(barEngineUpdated);
    // Five old jobs and twenty new ones, so the new attempt starts at index 5.
    ASSERT_EQ(stills.calls.size(), 25u);
    for (std::size_t i = 0; i < 5; ++i)  // the old attempt's stills, late and black
        stills.answer(i, RecordedStills::picture(stills.calls[i].job, gfx::Color::black()));
    settle();
    EXPECT_TRUE(cache.isRendering(key)) << "the late stills finish nothing";
    answerLoop(5);
    EXPECT_EQ(heard.objects, std::vector<std::string>{key});
    ASSERT_TRUE(cache.frames(key));
    EXPECT_EQ(*cache.frames(key), given) << "the new attempt's stills alone";
}

// A mend: a loop one of whose stills never came back stayed rendering for the rest of the run,
// so no preview could get it.
TEST_F(EQDemoCacheTest, MendALoopThatNeverFinishesIsStartedAgainAfterTenSeconds) {
    EQDemoCache cache(stills.source());
    const Preset p = eqTheme("a");
    const std::string key = EQDemoCache::key(p, {120, 44}, 2);
    ask(cache, p);
    for (std::size_t i = 0; i < 19; ++i)  // the last still never answers
        stills.answer(i, RecordedStills::picture(stills.calls[i].job, gfx::Color::black()));
    settle();
    // 9.9 s and then 0.1 s put the checks on either side of the 10 s limit.
    advance(9.9);
    EXPECT_EQ(stills.calls.size(), 20u);
    EXPECT_TRUE(cache.isRendering(key));
    advance(0.1);
    ASSERT_EQ(stills.calls.size(), 40u) << "abandoned and started again";
    // This is the one still the first attempt lacked; if its tally were still kept, the loop would
    // now be complete and announced.
    stills.answer(19, RecordedStills::picture(stills.calls[19].job, gfx::Color::black()));
    settle();
    EXPECT_TRUE(heard.objects.empty()) << "the abandoned attempt's late still counts for nothing";
    answerLoop(20);
    EXPECT_EQ(heard.objects, std::vector<std::string>{key});
    ASSERT_TRUE(cache.frames(key));
    EXPECT_EQ(*cache.frames(key), given) << "only the second attempt's stills";
}

TEST_F(EQDemoCacheTest, MendALoopAbandonedThreeTimesOnlyFreesItsKey) {
    EQDemoCache cache(stills.source());
    const Preset p = eqTheme("a");
    const std::string key = EQDemoCache::key(p, {120, 44}, 2);
    ask(cache, p);
    // Four attempts of 10 s each: the first and three restarts, 4 * 20 = 80 jobs.
    advance(40);
    EXPECT_EQ(stills.calls.size(), 80u) << "started again three times";
    EXPECT_FALSE(cache.isRendering(key)) << "then given up";
    // Giving up leaves the key neither rendering nor waiting, so a new request is taken at once.
    ask(cache, p);
    EXPECT_EQ(stills.calls.size(), 100u) << "the next request starts it afresh";
    EXPECT_TRUE(cache.isRendering(key));
}

}  // namespace
