// The theme strips' stills: the keys and scenes of theme and live-scene requests, one render per
// key with the still's fixed scene time, scale, hero and text mode, stills the engine refuses
// waiting for the engine's next update, failed keys asked for again, the store emptied whole
// at its 92nd still, and (a mend) a render that never answers freeing its key after 10 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/kit/UI2StripCache.h"
#include "main/model/DayHues.h"
#include "main/model/LightRamps.h"
#include "main/render/BarEngine.h"
#include "platform/base/RunLoop.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using kit_testing::RecordedStills;

// Pure red and blue make the colour part of a key easy to predict: #FF0000,#0000FF. The speed of
// 1.5 is checked again in the scene test.
Preset stripTheme(std::string id, RenderStyle style, EffectSet effects = {}) {
    return Preset{.id = std::move(id),
                  .name = "Тема",
                  .colors = {RGB{1, 0, 0}, RGB{0, 0, 1}},
                  .style = style,
                  .speed = 1.5,
                  .effects = std::move(effects),
                  .custom = false,
                  .category = ThemeCategory::allCases().front()};
}

TEST(UI2StripRequestTest, KeysNameStyleColoursWholePointSizeAndTheDayVariant) {
    const Preset theme = stripTheme("nightcity", RenderStyle::aurora);
    struct Case {
        const char* what;
        UI2StripRequest request;
        std::string key;
    };
    // Sizes that differ only in the fraction share a still: 300.9 × 50.99 has the same key as 300
    // × 50. A theme's normal key leaves out its id, so themes equal in style, colours and size
    // share one too; the day key adds the id and keeps them apart.
    const Case cases[] = {
        {"a theme", UI2StripRequest::preset(theme, {300, 50}), "aurora|#FF0000,#0000FF|300x50"},
        {"sizes are truncated", UI2StripRequest::preset(theme, {300.9, 50.99}),
         "aurora|#FF0000,#0000FF|300x50"},
        {"another size is another still", UI2StripRequest::preset(theme, {120, 50}),
         "aurora|#FF0000,#0000FF|120x50"},
        {"the day variant names the theme", UI2StripRequest::preset(theme, {300, 50}, true),
         "aurora|#FF0000,#0000FF|300x50|day|nightcity"},
        {"a live scene",
         UI2StripRequest::scene({.palette = {RGB{0, 1, 0}}, .style = RenderStyle::city}, "menu",
                                {80.5, 24}),
         "now|menu|city|#00FF00|80x24|false"},
        {"a live scene by day",
         UI2StripRequest::scene({.palette = {RGB{0, 1, 0}}, .style = RenderStyle::city}, "menu",
                                {80, 24}, true),
         "now|menu|city|#00FF00|80x24|true"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request.key, c.key) << c.what;
}

TEST(UI2StripRequestTest, AThemeSceneDropsReactAndTakesTheThemesDayHueAndLightRamp) {
    const Preset theme = stripTheme("absflow", RenderStyle::absFlow, {Effect::react, Effect::glow});
    // The scene must be the same for both values of `day`; the variant travels only in the still's
    // text mode, 2 by day and 0 otherwise.
    for (bool day : {false, true}) {
        const UI2StripRequest r = UI2StripRequest::preset(theme, {100, 30}, day);
        EXPECT_EQ(r.spec.effects, EffectSet{Effect::glow});
        EXPECT_EQ(r.spec.palette, theme.colors);
        EXPECT_EQ(r.spec.speed, 1.5);
        EXPECT_EQ(r.spec.progress, std::nullopt);
        EXPECT_TRUE(r.spec.veilDark);
        EXPECT_EQ(r.spec.dayHue, DayHues::value(std::string("absflow")));
        EXPECT_EQ(r.spec.lightRamp, LightRamps::value(std::string("absflow")));
        // Without this, the comparison above could pass with two empty ramps.
        ASSERT_TRUE(r.spec.lightRamp) << "the theme has a ramp, whatever `day` says";
        EXPECT_EQ(r.still().textMode, day ? 2 : 0);
    }
    const SceneSpec live{.palette = {RGB{0, 1, 0}},
                         .style = RenderStyle::comet,
                         .effects = {Effect::react, Effect::rim},
                         .progress = 0.4,
                         .shimmer = true};
    const UI2StripRequest now = UI2StripRequest::scene(live, "x", {50, 20});
    // The expected scene starts as a full copy, so the comparison also catches a change to any
    // field besides the two adjusted here.
    SceneSpec expected = live;
    expected.effects = {Effect::rim};
    expected.progress.reset();
    EXPECT_EQ(now.spec, expected) << "only react and the progress change";
}

class UI2StripCacheTest : public testing_support::ManualTimeTest {
  protected:
    // A theme of its own colour for each `i`.
    static UI2StripRequest request(int i) {
        // The id does not enter these keys and the style and size are fixed, so the colour alone
        // separates them. Multiples of 0x010203 stay distinct: 1 gives #010203 and 91 gives
        // #5BB711.
        Preset theme = stripTheme("t" + std::to_string(i), RenderStyle::liquid);
        theme.colors = {RGB::fromHex(static_cast<std::uint32_t>(i) * 0x010203)};
        return UI2StripRequest::preset(theme, {100, 30});
    }
    // Runs what waits on the main queue, both the pass that hands requests to the engine and the
    // storing of answers. Tests move the clock separately with `advance`.
    void settle() { base::RunLoop::main().drain(); }

    RecordedStills stills;
    // Must be declared before `posted`, which is a reference into it.
    kit_testing::HeardPosts heard{UI2StripCache::ready};
    std::vector<std::string>& posted = heard.objects;
};

TEST_F(UI2StripCacheTest, EachKeyIsRenderedOnceAtSceneTimeSevenAndScaleTwo) {
    UI2StripCache cache(stills.source());
    const UI2StripRequest r =
        UI2StripRequest::preset(stripTheme("nightcity", RenderStyle::aurora), {300, 50}, true);
    EXPECT_EQ(cache.image(r), nullptr);
    // The second request arrives before the first was handed over, so the key has to count as
    // asked from the moment it is queued.
    EXPECT_EQ(cache.image(r), nullptr);
    EXPECT_TRUE(stills.calls.empty()) << "handed over in one pass on the main queue";
    settle();
    ASSERT_EQ(stills.calls.size(), 1u) << "asked twice, rendered once";
    const UI2StillJob& job = stills.calls[0].job;
    EXPECT_EQ(job.spec, r.spec);
    EXPECT_EQ(job.size, (gfx::Size{300, 50}));
    EXPECT_EQ(job.scale, 2);
    EXPECT_EQ(job.time, 7);
    // The hero stands at the middle of the strip: 300 / 2.
    EXPECT_EQ(job.heroX, 150);
    EXPECT_EQ(job.textMode, 2) << "the day variant";
    auto still = RecordedStills::picture(job, gfx::Color::rgba(0, 1, 0));
    stills.answer(0, still);
    EXPECT_TRUE(posted.empty()) << "stored on the main queue";
    // An answer only queues the store, so the still and its notification appear after this second
    // pass.
    settle();
    EXPECT_EQ(posted, std::vector<std::string>{r.key});
    EXPECT_EQ(cache.image(r), still);
    settle();
    EXPECT_EQ(stills.calls.size(), 1u);
}

TEST_F(UI2StripCacheTest, WithoutAnEngineNothingIsQueued) {
    stills.canRender = false;
    UI2StripCache cache(stills.source());
    EXPECT_EQ(cache.image(request(1)), nullptr);
    EXPECT_EQ(cache.queuedCount(), 0u);
    // The key must stay free, otherwise the strip could not ask again once an engine is able to
    // render.
    EXPECT_FALSE(cache.isAsked(request(1).key));
}

TEST_F(UI2StripCacheTest, RefusedStillsWaitInOrderForTheEnginesNextUpdate) {
    bool ready = false;
    // The closure reads `ready` at each attempt, so setting it later changes the answer for stills
    // that are already waiting.
    stills.accepts = [&](const UI2StillJob&) { return ready; };
    UI2StripCache cache(stills.source());
    cache.image(request(1));
    cache.image(request(2));
    settle();
    EXPECT_EQ(stills.refused, 2);
    EXPECT_EQ(cache.queuedCount(), 2u);
    // These 30 s are well past the 10 s limit for an unanswered render. That limit must not drop
    // stills the engine has refused, since both are still rendered below.
    advance(30);
    EXPECT_EQ(stills.refused, 2) << "no retry without an update";
    ready = true;
    // The engine's notification is what starts the retry, so `ready` has to be true before it is
    // posted.
    base::NotificationCenter::shared().post(barEngineUpdated);
    settle();
    ASSERT_EQ(stills.calls.size(), 2u);
    EXPECT_EQ(stills.calls[0].job.spec, request(1).spec) << "oldest first";
    EXPECT_EQ(cache.queuedCount(), 0u);
}

TEST_F(UI2StripCacheTest, AStillThatFailsFreesItsKeyAndPostsNothing) {
    UI2StripCache cache(stills.source());
    cache.image(request(1));
    settle();
    // A null picture reports a failed render. It must still release the key, or later requests
    // would count as already asked and never reach the engine.
    stills.answer(0, nullptr);
    settle();
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(cache.isAsked(request(1).key));
    cache.image(request(1));
    settle();
    EXPECT_EQ(stills.calls.size(), 2u) << "asked for again";
}

TEST_F(UI2StripCacheTest, The92ndStillEmptiesTheStoreFirst) {
    UI2StripCache cache(stills.source());
    // All 92 requests are in flight before the first answer, so the store grows only through the
    // answers given below.
    for (int i = 0; i < 92; ++i) cache.image(request(i));
    settle();
    ASSERT_EQ(stills.calls.size(), 92u);
    for (std::size_t i = 0; i < 91; ++i)
        stills.answer(i, RecordedStills::picture(stills.calls[i].job, gfx::Color::white()));
    settle();
    EXPECT_EQ(cache.count(), 91u);
    stills.answer(91, RecordedStills::picture(stills.calls[91].job, gfx::Color::white()));
    settle();
    // The store is emptied before the new still goes in, so the 92nd is the one left: 91 stills
    // become 1, not 0.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.image(request(91)));
}

// A mend: a render that never answers kept its key asked for ever, so no strip of that key
// could get its still again.
TEST_F(UI2StripCacheTest, MendARenderThatNeverAnswersFreesItsKeyAfterTenSeconds) {
    UI2StripCache cache(stills.source());
    const UI2StripRequest r = request(1);
    cache.image(r);
    settle();
    ASSERT_EQ(stills.calls.size(), 1u);
    // The clock now stands at 9 s after the hand-over and the next advance brings it to exactly 10
    // s, so the two checks sit on either side of the limit.
    advance(9);
    cache.image(r);
    settle();
    EXPECT_EQ(stills.calls.size(), 1u) << "still in flight at 9 s";
    advance(1);
    cache.image(r);
    settle();
    ASSERT_EQ(stills.calls.size(), 2u) << "given up after 10 s and asked again";
    // The first render answers after all, late: the second keeps its key until it answers.
    stills.answer(0, nullptr);
    settle();
    // An answer has to be matched to its own render and not just to the key. Otherwise the late
    // failure of the first would free the key while the second is still running, and a third
    // render could start.
    EXPECT_TRUE(cache.isAsked(r.key));
    stills.answer(1, RecordedStills::picture(stills.calls[1].job, gfx::Color::white()));
    settle();
    EXPECT_FALSE(cache.isAsked(r.key));
    EXPECT_TRUE(cache.image(r));
}

TEST_F(UI2StripCacheTest, AnAnswerAfterTheCacheWentIsDropped) {
    // Held by pointer so the cache can be destroyed while its render is in flight.
    auto cache = std::make_unique<UI2StripCache>(stills.source());
    cache->image(request(1));
    settle();
    cache.reset();
    // The recorded callback outlives the cache, so answering must neither touch the destroyed
    // object nor post that a still is ready.
    stills.answer(0, RecordedStills::picture(stills.calls[0].job, gfx::Color::white()));
    settle();
    EXPECT_TRUE(posted.empty());
}

}  // namespace
