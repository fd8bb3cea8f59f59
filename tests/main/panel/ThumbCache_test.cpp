// The theme thumbnails: keys by look, one render per key in one pass with the still's fixed
// size, time, hero and text mode, `version` moving once per stored still (and telling the
// readers that asked), refused stills waiting in order for the engine's update, (a mend) a
// still that renders to nothing tried again a few times, and followed ready notices of another
// thumbnail source re-running the rows that wait for them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/model/DayHues.h"
#include "main/model/LightRamps.h"
#include "main/panel/ThumbCache.h"
#include "main/render/BarEngine.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Observation.h"
#include "platform/base/RunLoop.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using kit_testing::RecordedStills;

// The speed of 1.5 turns up again in the recorded jobs. Name and category are the same for every
// theme made here, so themes differ only by the arguments.
Preset thumbTheme(std::string id, RenderStyle style, std::vector<RGB> colors,
                  EffectSet effects = {}) {
    return Preset{.id = std::move(id),
                  .name = "Тема",
                  .colors = std::move(colors),
                  .style = style,
                  .speed = 1.5,
                  .effects = std::move(effects),
                  .custom = false,
                  .category = ThemeCategory::allCases().front()};
}

// In a key this palette reads #FF0000,#0000FF, in the order of the list.
const std::vector<RGB> kRedBlue{RGB{1, 0, 0}, RGB{0, 0, 1}};

TEST(ThumbCacheKeyTest, ALookIsItsStyleAndColoursAndTheDayLookNamesTheTheme) {
    const Preset night = thumbTheme("nightcity", RenderStyle::aurora, kRedBlue);
    Preset twin = thumbTheme("twin", RenderStyle::aurora, kRedBlue);
    // Speed and effects are changed here to show that neither is part of a key: the twin still
    // gets the plain key of the first theme.
    twin.speed = 3;
    twin.effects = {Effect::glow};
    struct Case {
        const char* what;
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {"the plain look", ThumbCache::key(night), "aurora|#FF0000,#0000FF"},
        {"the day look", ThumbCache::key(night, true), "aurora|#FF0000,#0000FF|day|nightcity"},
        {"another theme of equal style and colours shares the plain look", ThumbCache::key(twin),
         "aurora|#FF0000,#0000FF"},
        {"but not the day look", ThumbCache::key(twin, true), "aurora|#FF0000,#0000FF|day|twin"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected) << c.what;
}

class ThumbCacheTest : public testing_support::ManualTimeTest {
  protected:
    // The style is the same for every theme made here, so the colour alone keeps their keys apart:
    // theme(1) is 0x020406 and theme(2) is 0x030609.
    static Preset theme(int i) {
        return thumbTheme("t" + std::to_string(i), RenderStyle::liquid,
                          {RGB::fromHex(static_cast<std::uint32_t>(i + 1) * 0x010203)});
    }
    // Needed at two points: after an ask, to let the posted drain hand the job over, and after an
    // answer, to let the still be stored. Checks made before it see the state from before that
    // step.
    void settle() { base::RunLoop::main().drain(); }
    // A green picture made for the job of that call. The call must have been recorded already,
    // since at() throws for an index past the end.
    gfx::ImageRef picture(std::size_t call) {
        return RecordedStills::picture(stills.calls.at(call).job, gfx::Color::rgba(0, 1, 0));
    }

    // A member of the fixture, so it outlives the cache that each test creates in its own body
    // from stills.source().
    RecordedStills stills;
};

TEST_F(ThumbCacheTest, TwoAsksForOneLookRenderOnceWithTheThumbnailsStill) {
    ThumbCache cache(stills.source());
    const Preset t =
        thumbTheme("absflow", RenderStyle::absFlow, kRedBlue, {Effect::react, Effect::glow});
    EXPECT_EQ(cache.image(t, true), nullptr);
    EXPECT_EQ(cache.image(t, true), nullptr);
    EXPECT_TRUE(stills.calls.empty()) << "handed over by a drain posted to the main queue";
    settle();
    ASSERT_EQ(stills.calls.size(), 1u) << "asked twice, rendered once";
    const UI2StillJob& job = stills.calls[0].job;
    EXPECT_EQ(job.size, (gfx::Size{76, 28}));
    EXPECT_EQ(job.scale, 2);
    EXPECT_EQ(job.time, 7);
    // The middle of the still, half of its width of 76.
    EXPECT_EQ(job.heroX, 38);
    EXPECT_EQ(job.textMode, 2) << "the day look";
    EXPECT_EQ(job.spec.effects, EffectSet{Effect::glow}) << "no react";
    EXPECT_EQ(job.spec.palette, kRedBlue);
    EXPECT_EQ(job.spec.speed, 1.5);
    // Hue and ramp are looked up by the theme's id, not by its colours, so a day still belongs to
    // one theme even where the plain look is shared.
    EXPECT_EQ(job.spec.dayHue, DayHues::value(std::string("absflow")));
    EXPECT_EQ(job.spec.lightRamp, LightRamps::value(std::string("absflow")));
    // Kept to check that later asks return this very image.
    const gfx::ImageRef still = picture(0);
    stills.answer(0, still);
    EXPECT_EQ(cache.image(t, true), nullptr) << "stored on the main queue";
    settle();
    EXPECT_EQ(cache.image(t, true), still);
    // The ask is also what queues the plain look, so the next drain brings the second call.
    EXPECT_EQ(cache.image(t), nullptr) << "the plain look is a still of its own";
    settle();
    ASSERT_EQ(stills.calls.size(), 2u);
    EXPECT_EQ(stills.calls[1].job.textMode, 0);
}

TEST_F(ThumbCacheTest, ThemesOfEqualStyleAndColoursShareThePlainStillButNotTheDayStill) {
    ThumbCache cache(stills.source());
    const Preset first = thumbTheme("first", RenderStyle::aurora, kRedBlue);
    Preset second = thumbTheme("second", RenderStyle::aurora, kRedBlue);
    // A different speed does not split the key. It only shows whose theme the shared still was
    // rendered for: the job carries 1.5, not 4.
    second.speed = 4;
    cache.image(first);
    cache.image(second);
    settle();
    ASSERT_EQ(stills.calls.size(), 1u);
    EXPECT_EQ(stills.calls[0].job.spec.speed, 1.5) << "rendered for the theme asked first";
    const gfx::ImageRef still = picture(0);
    stills.answer(0, still);
    settle();
    EXPECT_EQ(cache.image(second), still);
    cache.image(first, true);
    cache.image(second, true);
    settle();
    // One shared plain still and two day stills.
    EXPECT_EQ(stills.calls.size(), 3u) << "each day look is its own";
}

TEST_F(ThumbCacheTest, VersionMovesByOnePerStoredStillAndTellsTheReadersThatAsked) {
    ThumbCache cache(stills.source());
    int reruns = 0;
    base::TrackingToken row;
    // Asks for the image inside the tracked closure, so that the row depends on the cache. The
    // token is kept in a variable outside the closure, and each call of track registers the row
    // afresh.
    std::function<void()> track = [&] {
        row = base::withObservationTracking([&] { cache.image(theme(1)); }, [&] { ++reruns; });
    };
    // The asks are handed over in order, so answers 0, 1 and 2 below belong to themes 1, 2 and 3.
    track();
    cache.image(theme(2));
    cache.image(theme(3));
    settle();
    ASSERT_EQ(stills.calls.size(), 3u);
    EXPECT_EQ(cache.version(), 0);
    stills.answer(0, picture(0));
    settle();
    EXPECT_EQ(cache.version(), 1);
    EXPECT_EQ(reruns, 1) << "the row that asked is told";
    track();
    stills.answer(1, nullptr);  // rendered to nothing
    settle();
    EXPECT_EQ(cache.version(), 1) << "a failed still moves nothing";
    EXPECT_EQ(reruns, 1);
    // Still the answer for theme 3: the new try of theme 2 is recorded behind it, as call 3. The
    // row only ever asked for theme 1 and is told all the same, because the notice goes with the
    // version and not with one key.
    stills.answer(2, picture(2));
    settle();
    EXPECT_EQ(cache.version(), 2);
    EXPECT_EQ(reruns, 2);
}

TEST_F(ThumbCacheTest, RefusedStillsWaitInOrderForTheEnginesUpdate) {
    bool ready = false;
    // Reads the flag by reference, so setting it later changes the source's answer without
    // touching the cache.
    stills.accepts = [&](const UI2StillJob&) { return ready; };
    ThumbCache cache(stills.source());
    for (int i = 1; i <= 3; ++i) cache.image(theme(i));
    settle();
    EXPECT_EQ(stills.refused, 3) << "all handed over in one pass";
    EXPECT_EQ(cache.queuedCount(), 3u);
    // Time alone must not start a new attempt; the posted notification further down is what does.
    advance(30);
    EXPECT_EQ(stills.refused, 3) << "nothing retried without an update";
    ready = true;
    base::NotificationCenter::shared().post(barEngineUpdated);
    settle();
    ASSERT_EQ(stills.calls.size(), 3u);
    // The palettes differ from theme to theme, so comparing them proves which theme each call was
    // for.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stills.calls[static_cast<std::size_t>(i)].job.spec.palette, theme(i + 1).colors)
            << "in the order asked";
    EXPECT_EQ(cache.queuedCount(), 0u);
}

// A mend: a still that rendered to nothing kept its key for the rest of the run, so that theme
// never got a thumbnail.
TEST_F(ThumbCacheTest, MendAStillThatRendersToNothingIsTriedThreeTimesInAll) {
    ThumbCache cache(stills.source());
    cache.image(theme(1));
    settle();
    ASSERT_EQ(stills.calls.size(), 1u);
    stills.answer(0, nullptr);
    settle();
    ASSERT_EQ(stills.calls.size(), 2u) << "tried again";
    stills.answer(1, nullptr);
    settle();
    ASSERT_EQ(stills.calls.size(), 3u);
    stills.answer(2, nullptr);
    settle();
    // Asking again for a key that was given up must not start a fourth render.
    cache.image(theme(1));
    settle();
    EXPECT_EQ(stills.calls.size(), 3u) << "given up after the third";
    EXPECT_EQ(cache.image(theme(1)), nullptr);

    // Attempts are counted for each key, so theme 2 starts afresh although theme 1 is used up. Its
    // two tries are calls 3 and 4, which makes five in all, and the four empty results leave the
    // version to be moved by the one stored still.
    cache.image(theme(2));
    settle();
    stills.answer(3, nullptr);
    settle();
    ASSERT_EQ(stills.calls.size(), 5u);
    stills.answer(4, picture(4));
    settle();
    EXPECT_TRUE(cache.image(theme(2))) << "the second try gives the still";
    EXPECT_EQ(cache.version(), 1);
}

// Another thumbnail source of the notch card's rows: stills that exist only once their art has
// loaded, announced by name with the key as object.
struct LateDecorStills {
    std::map<std::string, gfx::ImageRef> ready;
    gfx::ImageRef image(const std::string& key) const {
        const auto it = ready.find(key);
        return it == ready.end() ? nullptr : it->second;
    }
    // The still is stored before the notice goes out, so a row that runs again because of it finds
    // the picture.
    void finish(const std::string& key) {
        ready[key] = gfx::Image::filled(8, 8, gfx::Color::white());
        UI2Live::post(ThumbCache::decorReady, key);
    }
};

TEST_F(ThumbCacheTest, ARowAskedWhileItsArtLoadsShowsTheStillOnceTheSourceIsReady) {
    ThumbCache cache(stills.source());
    cache.follow(ThumbCache::decorReady);
    LateDecorStills decor;
    gfx::ImageRef shown;
    int runs = 0;
    base::TrackingToken row;
    // Reading notices() ties the row to the followed sources; its value is not used. The picture
    // itself comes from a plain map, which the tracking cannot see.
    std::function<void()> body = [&] {
        ++runs;
        cache.notices();
        shown = decor.image("garland|120x40");
    };
    // Registers the row again with itself as the callback, so that it also hears the notice after
    // this one. The first run is started by hand below, hence two runs after the first notice and
    // three after the second.
    std::function<void()> rerun = [&] {
        base::onMain([&] { row = base::withObservationTracking(body, rerun); });
    };
    row = base::withObservationTracking(body, rerun);
    EXPECT_EQ(shown, nullptr) << "the pack is loading: a placeholder";
    decor.finish("snow|120x40");
    settle();
    EXPECT_EQ(runs, 2) << "every followed notice re-runs the waiting rows";
    EXPECT_EQ(shown, nullptr);
    decor.finish("garland|120x40");
    settle();
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(shown) << "the row shows the still, not a stuck placeholder";
    EXPECT_EQ(cache.version(), 0) << "other sources' stills are not counted as thumbnails";
}

TEST_F(ThumbCacheTest, TheSharedCacheFollowsTheDecorationStills) {
    // The test never calls follow, so the shared cache must already be following this source. The
    // count is checked without draining the main queue: the reader is told during the post itself.
    int heard = 0;
    base::TrackingToken row =
        base::withObservationTracking([&] { ThumbCache::shared().notices(); }, [&] { ++heard; });
    UI2Live::post(ThumbCache::decorReady, "garland|120x40");
    EXPECT_EQ(heard, 1);
}

}  // namespace
